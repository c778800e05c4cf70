#pragma once

#include "simulation/KeypadMenuState.h"

#include <cstdint>
#include <string>

class CDisplayMessageList;
class CExecSchema;
struct ControllerImage;

// The SET and A/M menus of the simulated controller's six keys. One object per simulation run
// (the simulation thread owns it), so several views simulate at once without sharing state.
//
// Its texts are queued in the image's display-message lists by pointer: destroy the object (or
// call ReleaseMessages) while the compiled schema it ran on is still alive.
class CKeypadStateMachine
{
public:
    CKeypadStateMachine() = default;
    ~CKeypadStateMachine();
    CKeypadStateMachine(const CKeypadStateMachine&) = delete;
    CKeypadStateMachine& operator=(const CKeypadStateMachine&) = delete;

    // One pass, after the scan and the text-line update.
    void RunFrontPanelKeys(CExecSchema& schema);

    // The menu states of a new run: SET idle at Operator Level, and the A/M menu by its list
    // (idle when empty, startInManual or startInAuto for one entry, summary for several).
    static void ResetMenuStates(CExecSchema& schema);

    // Takes this object's messages off the lists of the image it last ran on.
    void ReleaseMessages();

    // "label - AUTO" or "label - MANUAL", the label cut to 15 characters.
    static void FormatAMEntryText(std::string& out, const std::string& label, int mode);
    // value in fixed notation with digits decimals (0 to 20; beyond is held at 20).
    static std::string FormatFixed(float value, int digits);

    int32_t GetSetIndex() const { return m_setIndex; }
    int32_t GetAMIndex() const { return m_amIndex; }
    uint8_t GetPasswordPosition() const { return m_pwPos; }
    const std::string& GetPasswordText() const { return m_textBuf1; }

private:
    enum class Step : uint8_t
    {
        none,
        decrease, // left (A/M) or down (SET)
        increase, // right (A/M) or up (SET)
    };

    bool Held(uint8_t key) const { return (m_keyNow & key) != 0; }
    bool UpDownHeld() const;
    Step LeftRightStep(const ControllerImage& image, uint32_t now);
    Step UpDownStep(const ControllerImage& image, uint32_t now);
    // What every state of a menu looks at in one pass, read once at its start.
    struct SetMenuPass
    {
        uint32_t now = 0;
        Step step = Step::none;
        uint32_t constants = 0;         // SET entries
        uint32_t operatorConstants = 0; // those with Operator Level access
        bool operatorLevel = true;
        bool setHeld = false;
        bool accessChange = false; // up and down held together while Engineer-Level entries exist
        // The entries the current access level shows.
        uint32_t Visible() const { return operatorLevel ? operatorConstants : constants; }
    };
    struct AMMenuPass
    {
        uint32_t now = 0;
        Step step = Step::none;
        uint32_t count = 0; // A/M entries
        bool amHeld = false;
        bool setIdle = false;
        uint32_t index = 0; // the selected entry at the start of the pass
    };

    void RunSetMenu(CExecSchema& schema, uint32_t now, Step step);
    void OnSetIdle(CExecSchema& schema, const SetMenuPass& pass);
    void OnSetHeld(CExecSchema& schema, const SetMenuPass& pass);
    void OnAdjustEntry(CExecSchema& schema, const SetMenuPass& pass);
    void OpenList(CExecSchema& schema, const SetMenuPass& pass);
    void OnChooseSetEntry(CExecSchema& schema, const SetMenuPass& pass);
    void OnAccessChange(CExecSchema& schema, const SetMenuPass& pass);
    void OnPasswordPrompt(CExecSchema& schema, const SetMenuPass& pass);
    void OnEnterPasswordChar(CExecSchema& schema, const SetMenuPass& pass);
    void OnNextPasswordChar(CExecSchema& schema, const SetMenuPass& pass);
    void CheckPassword(CExecSchema& schema, const SetMenuPass& pass);
    void CloseSetMenu(CExecSchema& schema);

    void RunAMMenu(CExecSchema& schema, uint32_t now, Step step);
    void OnAMIdle(CExecSchema& schema, const AMMenuPass& pass);
    void EnterManual(CExecSchema& schema, const AMMenuPass& pass);
    void OnManualAdjust(CExecSchema& schema, const AMMenuPass& pass);
    void AdjustManualValue(CExecSchema& schema, const AMMenuPass& pass);
    void TakeModeRequestsInManual(CExecSchema& schema, const AMMenuPass& pass);
    void LeaveManual(CExecSchema& schema, const AMMenuPass& pass);
    void StartInStoredMode(CExecSchema& schema);
    void OnChooseAMEntry(CExecSchema& schema, const AMMenuPass& pass);
    void OnHeldOnManualEntry(CExecSchema& schema, const AMMenuPass& pass);
    void ShowAMSummary(CExecSchema& schema, const AMMenuPass& pass);

    void QueueLineText(const std::string& text, CDisplayMessageList& list, uint8_t& idCell);
    void AddModeText(CExecSchema& schema, const std::string& text, size_t line, uint8_t& idCell,
                     uint8_t priority);
    static void Remove(CDisplayMessageList& list, uint8_t& idCell);

    void OpenEntry(CExecSchema& schema);
    void ShowSetValue(CExecSchema& schema);
    void ShowAMStateOnOpen(CExecSchema& schema);
    void ShowAMEntryText(CExecSchema& schema);
    void ShowPasswordTemplate(CExecSchema& schema);
    void ApplyPendingRequests(CExecSchema& schema);
    int32_t NextAllowedEntry(const CExecSchema& schema, int32_t from, bool forward) const;
    bool EntryAllowed(const CExecSchema& schema, int32_t index) const;

    ControllerImage* m_image = nullptr;

    uint8_t m_keyNow = 0;
    uint8_t m_keyPrev = 0;
    uint32_t m_keyChangeMs = 0;
    uint32_t m_repeatStampMs = 0;
    bool m_repeating = false;
    uint8_t m_lrHeld = 0; // 0 none, 1 left, 2 right
    uint8_t m_udHeld = 0; // 0 none, 3 up, 4 down
    uint32_t m_setActivityMs = 0;
    uint32_t m_amKeyMs = 0;
    uint8_t m_setTitleId = 0; // top line
    uint8_t m_setValueId = 0; // middle line
    uint8_t m_amStateId = 0;  // bottom line
    uint8_t m_amTitleId = 0;  // top line
    float m_lastSetValue = 0.0f;
    float m_lastAMValue = 0.0f;
    std::string m_textBuf1;    // the SET value or the password
    std::string m_textBuf2;    // the A/M entry text or manual value on the middle line
    std::string m_amStateText; // "M:" and the manual value on the bottom line
    int32_t m_setIndex = 0;
    int32_t m_amIndex = 0;
    uint8_t m_pwPos = 0;
};
