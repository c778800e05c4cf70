#pragma once

#include <cstdint>
#include <string>

class CArchive;
class CExecAMBase;
class CExecConstantBase;

// The settings an A/M station and a remote A/M button both keep, how both store them and what
// both give their execution blocks. The two stand on different bases (a publisher and a
// receiver), so they take these as a second, plain base.
class CAMStationPart
{
public:
    static constexpr int32_t kMaxDigits = 20;

    float GetIncrement() const { return m_increment; }
    bool IsBumpless() const { return m_bumpless; }
    uint8_t GetProfile() const { return m_profile; }
    float GetRate() const { return m_rate; }
    bool UsesAlphanumerics() const { return m_alphanumerics; }
    int32_t GetDigits() const { return m_digits; }
    bool IsLocked() const { return m_lock; }
    float GetThreshold() const { return m_threshold; }
    uint32_t GetActivationTime() const { return m_activationTime; }

protected:
    void CopyStationFrom(const CAMStationPart& other) { *this = other; }
    // Both store the settings in this order with one flag of their own between the lock and the
    // threshold (a station's network access, a remote button's disabled faceplate).
    void WriteStationPart(CArchive& ar, bool ownFlag) const;
    // Everything but the name and the range, which the operator itself holds.
    void FillStationBlock(CExecAMBase& block) const;
    template <class Fields> void StationFields(Fields& f) const
    {
        f.increment = m_increment;
        f.bumpless = m_bumpless;
        f.profile = m_profile;
        f.rate = m_rate;
        f.alphanumerics = m_alphanumerics;
        f.digits = m_digits;
        f.lock = m_lock;
        f.threshold = m_threshold;
        f.activationTime = m_activationTime;
    }

    float m_increment = 0.1f;
    bool m_alphanumerics = true;
    int32_t m_digits = 2;
    bool m_bumpless = true;
    uint8_t m_profile = 1;
    bool m_lock = false;
    float m_rate = 60.0f;
    float m_threshold = 0.1f;
    uint32_t m_activationTime = 500;
};

// The SET-menu settings a constant and a remote constant both keep, stored by both in one order
// and given to both execution blocks alike.
class CSetMenuConstantPart
{
public:
    static constexpr int32_t kEngineerLevel = 2;
    static constexpr int32_t kMaxDigits = 20;

    int32_t GetAccess() const { return m_access; }
    float GetIncrement() const { return m_increment; }
    int32_t GetDigits() const { return m_digits; }
    const std::string& GetLowLabel() const { return m_lowLabel; }
    const std::string& GetHighLabel() const { return m_highLabel; }

protected:
    CSetMenuConstantPart(const char* lowLabel, const char* highLabel)
        : m_lowLabel(lowLabel), m_highLabel(highLabel)
    {
    }
    void CopyConstantFrom(const CSetMenuConstantPart& other) { *this = other; }
    // Access level, labels, increment and digits.
    void WriteConstantPart(CArchive& ar) const;
    // The menu entry's access level, increment, digits and labels.
    void FillConstantBlock(CExecConstantBase& block) const;
    template <class Fields> void ConstantFields(Fields& f) const
    {
        f.access = m_access;
        f.increment = m_increment;
        f.digits = m_digits;
        f.lowLabel = m_lowLabel;
        f.highLabel = m_highLabel;
    }

    int32_t m_access = 0;
    float m_increment = 1.0f;
    int32_t m_digits = 2;
    std::string m_lowLabel;
    std::string m_highLabel;
};
