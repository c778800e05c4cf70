#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CArchive;
class CDisplayOperation;

// The settings of the controller that runs a schema: loop time, SET and A/M menu timing,
// display refresh and brightness, broadcast latency, the two controller passwords with their
// prompt flags, and the order of the SET and A/M menus. The schema document owns one and
// stores it in the schema file; the menu lists are written by the document as object indexes.
class CControllerOptions
{
public:
    // Limits the option pages enforce (times in ms unless noted).
    static constexpr uint32_t kMaxTime = 28'800'000;
    static constexpr uint32_t kMinLoopSamplingTime = 10;
    static constexpr uint32_t kMinBroadcastLatency = 10;
    static constexpr uint32_t kMinSetActivationTime = 100;
    static constexpr uint32_t kMinSetModeTimeout = 1'000;
    static constexpr uint32_t kMinKeyRepeatDelay = 10;
    static constexpr uint32_t kMinKeyRepeatTime = 10;
    static constexpr uint32_t kMinDisplayUpdateTime = 100;
    static constexpr uint8_t kMaxTextBrightness = 15;
    // Control ids of the option pages' limited values (FindValueOutOfRange, UsableValue).
    static constexpr int kLoopTimeControl = 300;
    static constexpr int kBroadcastLatencyControl = 301;
    static constexpr int kDisplayUpdateControl = 302;
    static constexpr int kTextBrightnessControl = 303;
    static constexpr int kSetActivationControl = 310;
    static constexpr int kSetTimeoutControl = 311;
    static constexpr int kSetRepeatDelayControl = 312;
    static constexpr int kSetRepeatTimeControl = 313;
    static constexpr int kAMRepeatDelayControl = 315;
    static constexpr int kAMRepeatTimeControl = 316;
    // A controller password is empty or exactly this long; it is stored NUL-terminated in
    // kPasswordFieldSize bytes.
    static constexpr size_t kPasswordLength = 6;
    static constexpr size_t kPasswordFieldSize = 7;

    enum class PasswordKind
    {
        engineering,
        communications
    };

    CControllerOptions();

    // Back to the defaults of a new schema, menu lists emptied.
    void Reset();

    // Writes or reads the stored form; the reader takes the file version from the archive's
    // object schema. Fields an older file lacks keep their defaults. The menu lists are not
    // part of this form.
    void Serialize(CArchive& ar);

    // Control id of the first value outside the limits of its option page (300..316), or 0.
    int FindValueOutOfRange() const;
    // The page limits of the value edited on that control; false for another control id.
    static bool LimitsOf(int controlId, uint32_t& low, uint32_t& high);
    // The value of the option edited on that control, brought within its page's limits: a file
    // keeps whatever it held (a loop time of 0 included), the image and the simulation get this.
    uint32_t UsableValue(int controlId) const;

    // The check made when the user leaves the passwords page, for one password and its
    // re-entered copy: 0 when accepted, else the message id to report.
    static int CheckPasswordEntry(PasswordKind kind, const std::string& entered,
                                  const std::string& reentered);

    const std::string& GetEngineeringPassword() const { return m_engineeringPassword; }
    const std::string& GetCommunicationsPassword() const { return m_communicationsPassword; }
    // Keep at most six characters, ending at an embedded NUL as the stored form would.
    void SetEngineeringPassword(const std::string& password);
    void SetCommunicationsPassword(const std::string& password);

    // Menu-list helpers for the document: appending skips an operator already listed.
    bool AppendSetMenuOperator(CDisplayOperation* op);
    bool AppendAMMenuOperator(CDisplayOperation* op);
    // Drops an operator from both lists (it is being deleted).
    void RemoveOperator(const CDisplayOperation* op);
    void ClearMenuLists();

    uint32_t m_loopSamplingTime;
    uint32_t m_minBroadcastLatency;
    uint32_t m_setActivationTime;
    uint32_t m_setModeTimeout;
    uint32_t m_setKeyRepeatDelay;
    uint32_t m_setKeyRepeatTime;
    uint32_t m_amKeyRepeatDelay;
    uint32_t m_amKeyRepeatTime;
    uint32_t m_displayUpdateTime;
    bool m_showAMState;
    uint8_t m_textBrightness;
    // Adjustable constants in SET menu order and A/M operators in A/M menu order; not owned.
    std::vector<CDisplayOperation*> m_setMenuOperators;
    std::vector<CDisplayOperation*> m_amMenuOperators;
    bool m_promptOnErase;
    bool m_promptOnImport;
    bool m_promptOnExport;

private:
    void SetScalarDefaults();

    std::string m_engineeringPassword;
    std::string m_communicationsPassword;
};
