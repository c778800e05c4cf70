#include "simulation/KeypadStateMachine.h"

#include "simulation/ControllerImage.h"
#include "simulation/DisplayMessageList.h"
#include "simulation/ExecSchema.h"
#include "platform/MillisecondClock.h"

#include <algorithm>
#include <charconv>

namespace {
constexpr size_t kTop = 0;
constexpr size_t kMiddle = 1;
constexpr size_t kBottom = 2;

constexpr uint8_t kSetIdle = 1;
constexpr uint8_t kAMIdle = 1;
constexpr uint8_t kOperatorLevel = 1;
constexpr uint8_t kEngineerLevel = 2;
constexpr int32_t kExitItem = -1;
constexpr uint32_t kAMLongPressMs = 2001;
constexpr uint8_t kLinePriority = 4;
constexpr uint8_t kTopModePriority = 3;
constexpr uint8_t kBottomModePriority = 4;
constexpr uint8_t kQueuedBrightness = 10;
constexpr int kMaxDigits = 20;
constexpr size_t kMaxAMLabel = 15;
constexpr size_t kPasswordLength = 6;
constexpr char kFirstPasswordChar = 33; // '!'
constexpr char kLastPasswordChar = 126; // '~'

const std::string kSetMenuText = "SET MENU";
const std::string kSetExitText = "Press SET to exit set mode";
const std::string kAMMenuText = "A/M MENU";
const std::string kAMExitText = "Press A/M to exit A/M MENU mode";
const std::string kPasswordTitle = "PASSWORD";
const std::string kPasswordTemplate = "A     ";
const std::string kPasswordAccepted = "Password Accepted";
const std::string kPasswordRejected = "Password Rejected";
const std::string kAutoText = "AUTO";
const std::string kManualText = "MANUAL";
const std::string kMixedText = "MIXED";
const std::string kSetTitlePrefix = "SET:";
const std::string kManualValuePrefix = "M:";
const std::string kNoText;

const std::string& TextOrEmpty(const std::string* text)
{
    return text != nullptr ? *text : kNoText;
}

uint32_t Index(int32_t index)
{
    return static_cast<uint32_t>(index);
}
} // namespace

CKeypadStateMachine::~CKeypadStateMachine()
{
    ReleaseMessages();
}

void CKeypadStateMachine::ReleaseMessages()
{
    if (m_image == nullptr)
        return;
    Remove(m_image->messageList[kTop], m_setTitleId);
    Remove(m_image->messageList[kTop], m_amTitleId);
    Remove(m_image->messageList[kMiddle], m_setValueId);
    Remove(m_image->messageList[kBottom], m_amStateId);
    m_image = nullptr;
}

void CKeypadStateMachine::ResetMenuStates(CExecSchema& schema)
{
    ControllerImage& image = schema.Image();
    image.setMenuState = kSetIdle;
    image.setAccessLevel = kOperatorLevel;
    const uint32_t count = schema.GetAMCount();
    if (count == 0)
        image.amMenuState = kAMIdle;
    else if (count == 1)
        image.amMenuState = schema.GetAMMode(0) == kAMModeManual ? 12 : 13;
    else
        image.amMenuState = 21;
}

void CKeypadStateMachine::FormatAMEntryText(std::string& out, const std::string& label, int mode)
{
    out.assign(label, 0, std::min(label.size(), kMaxAMLabel));
    out += " - ";
    out += mode == kAMModeAuto ? kAutoText : kManualText;
}

std::string CKeypadStateMachine::FormatFixed(float value, int digits)
{
    // 3.4E38 has 39 digits; with a sign, a point and 20 decimals this is always enough.
    char text[80];
    const int precision = std::clamp(digits, 0, kMaxDigits);
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                      std::chars_format::fixed, precision);
    return std::string(text, result.ec == std::errc() ? result.ptr : text);
}

void CKeypadStateMachine::Remove(CDisplayMessageList& list, uint8_t& idCell)
{
    list.RemoveMessage(&idCell);
    idCell = 0;
}

void CKeypadStateMachine::QueueLineText(const std::string& text, CDisplayMessageList& list, uint8_t& idCell)
{
    if (idCell != 0)
        Remove(list, idCell);
    const bool scrolls = text.size() > kTextLineWidth;
    const uint32_t entryMs =
        scrolls ? static_cast<uint32_t>(std::min<size_t>(text.size(), 1'000'000)) * 100 : 0;
    list.AddMessage(&idCell, true, &text, entryMs, kJustifyCenter, kPresentSteady, scrolls ? 1000 : 100,
                    kRepeatEndless, kLinePriority, kQueuedBrightness, 0, nullptr, nullptr);
}

void CKeypadStateMachine::AddModeText(CExecSchema& schema, const std::string& text, size_t line,
                                      uint8_t& idCell, uint8_t priority)
{
    ControllerImage& image = schema.Image();
    // A cell that still names a queued entry would lose it for good when overwritten.
    if (idCell != 0)
        Remove(image.messageList[line], idCell);
    image.messageList[line].AddMessage(&idCell, true, &text, 0, kJustifyCenter, kPresentSteady, 100,
                                       kRepeatEndless, priority, image.textBrightness, 0, nullptr, nullptr);
}

bool CKeypadStateMachine::UpDownHeld() const
{
    return (m_keyNow & kKeyUpDown) == kKeyUpDown;
}

CKeypadStateMachine::Step CKeypadStateMachine::LeftRightStep(const ControllerImage& image, uint32_t now)
{
    if (m_lrHeld == 0) {
        if (Held(kKeyRight)) {
            m_lrHeld = 2;
            m_repeatStampMs = now;
            return Step::increase;
        }
        if (Held(kKeyLeft)) {
            m_lrHeld = 1;
            m_repeatStampMs = now;
            return Step::decrease;
        }
        return Step::none;
    }
    if (!Held(m_lrHeld == 1 ? kKeyLeft : kKeyRight)) {
        m_lrHeld = 0;
        m_repeating = false;
        return Step::none;
    }
    if (image.amMenuState != 9)
        return Step::none;
    if (m_repeating) {
        if (ElapsedMs(now, m_repeatStampMs) > image.amRepeatMs) {
            m_repeatStampMs = now;
            return m_lrHeld == 1 ? Step::decrease : Step::increase;
        }
    } else if (ElapsedMs(now, m_repeatStampMs) > image.amRepeatDelayMs) {
        m_repeating = true;
    }
    return Step::none;
}

CKeypadStateMachine::Step CKeypadStateMachine::UpDownStep(const ControllerImage& image, uint32_t now)
{
    if (m_udHeld == 0) {
        if (UpDownHeld())
            return Step::none;
        if (Held(kKeyDown)) {
            m_udHeld = 4;
            m_repeatStampMs = now;
            return Step::decrease;
        }
        if (Held(kKeyUp)) {
            m_udHeld = 3;
            m_repeatStampMs = now;
            return Step::increase;
        }
        return Step::none;
    }
    if (!Held(m_udHeld == 4 ? kKeyDown : kKeyUp)) {
        m_udHeld = 0;
        m_repeating = false;
        return Step::none;
    }
    if (image.setMenuState != 4 && image.setMenuState != 25)
        return Step::none;
    if (m_repeating) {
        if (ElapsedMs(now, m_repeatStampMs) > image.setRepeatMs) {
            m_repeatStampMs = now;
            return m_udHeld == 4 ? Step::decrease : Step::increase;
        }
    } else if (ElapsedMs(now, m_repeatStampMs) > image.setRepeatDelayMs) {
        m_repeating = true;
    }
    return Step::none;
}

void CKeypadStateMachine::RunFrontPanelKeys(CExecSchema& schema)
{
    ControllerImage& image = schema.Image();
    m_image = &image;
    const uint32_t now = ReadClockMs();
    m_keyNow = ReadKeyCode(&image);
    if (m_keyNow != m_keyPrev)
        m_keyChangeMs = now;

    if (image.setMenuState != kSetIdle && ElapsedMs(now, m_setActivityMs) > image.setTimeoutMs)
        image.setMenuState = 6;

    const Step amStep = LeftRightStep(image, now);
    const Step setStep = UpDownStep(image, now);
    RunSetMenu(schema, now, setStep);
    RunAMMenu(schema, now, amStep);
    m_keyPrev = m_keyNow;
}

bool CKeypadStateMachine::EntryAllowed(const CExecSchema& schema, int32_t index) const
{
    return schema.GetConstantAccessLevel(Index(index)) <= m_image->setAccessLevel;
}

int32_t CKeypadStateMachine::NextAllowedEntry(const CExecSchema& schema, int32_t from, bool forward) const
{
    // The entries and the exit item (-1) form a ring: the exit item lies after the last entry
    // and before the first.
    const int32_t count = static_cast<int32_t>(schema.GetConstantCount());
    int32_t index = from;
    for (int32_t tries = 0; tries <= count; ++tries) {
        if (forward)
            index = index + 1 >= count ? kExitItem : index + 1;
        else
            index = index <= kExitItem ? count - 1 : index - 1;
        if (index == kExitItem || EntryAllowed(schema, index))
            return index;
    }
    return kExitItem;
}

void CKeypadStateMachine::ShowSetValue(CExecSchema& schema)
{
    const uint32_t index = Index(m_setIndex);
    const float value = schema.GetConstantValue(index);
    if (schema.IsConstantDigital(index))
        m_textBuf1 = TextOrEmpty(value != 0.0f ? schema.GetConstantHighLabel(index)
                                               : schema.GetConstantLowLabel(index));
    else
        m_textBuf1 = FormatFixed(value, schema.GetConstantDigits(index));
    QueueLineText(m_textBuf1, schema.Image().messageList[kMiddle], m_setValueId);
}

void CKeypadStateMachine::ShowAMStateOnOpen(CExecSchema& schema)
{
    ControllerImage& image = schema.Image();
    const uint32_t count = schema.GetAMCount();
    if (image.amMenuState != kAMIdle && count <= 1) {
        Remove(image.messageList[kBottom], m_amStateId);
        if (schema.GetAMUseAlphanumerics(0)) {
            Remove(image.messageList[kMiddle], m_setValueId);
            m_amStateText = kManualValuePrefix + FormatFixed(schema.GetAMValue(0), schema.GetAMDigits(0));
            QueueLineText(m_amStateText, image.messageList[kBottom], m_amStateId);
        } else {
            AddModeText(schema, kManualText, kBottom, m_amStateId, kBottomModePriority);
        }
    } else if (image.amMenuState == kAMIdle && count == 1) {
        Remove(image.messageList[kBottom], m_amStateId);
        AddModeText(schema, schema.GetAMMode(0) == kAMModeAuto ? kAutoText : kManualText, kBottom,
                    m_amStateId, kBottomModePriority);
    }
}

void CKeypadStateMachine::OpenEntry(CExecSchema& schema)
{
    ControllerImage& image = schema.Image();
    if (image.showAMState)
        ShowAMStateOnOpen(schema);
    if (image.setAccessLevel == kOperatorLevel && schema.GetOperatorConstantCount() == 1) {
        for (uint32_t i = 0; i < schema.GetConstantCount(); ++i) {
            if (schema.GetConstantAccessLevel(i) == kOperatorLevel) {
                m_setIndex = static_cast<int32_t>(i);
                break;
            }
        }
    }
    const std::string& label = TextOrEmpty(schema.GetConstantName(Index(m_setIndex)));
    if (!label.empty()) {
        std::string& title = schema.GetSetTitleText();
        title = kSetTitlePrefix;
        title += label;
        QueueLineText(title, image.messageList[kTop], m_setTitleId);
    } else {
        QueueLineText(kSetMenuText, image.messageList[kTop], m_setTitleId);
    }
    ShowSetValue(schema);
    m_lastSetValue = -1.0f;
}

void CKeypadStateMachine::ShowPasswordTemplate(CExecSchema& schema)
{
    QueueLineText(m_textBuf1, schema.Image().messageList[kMiddle], m_setValueId);
}

void CKeypadStateMachine::RunSetMenu(CExecSchema& schema, uint32_t now, Step step)
{
    ControllerImage& image = schema.Image();
    auto& lists = image.messageList;
    const uint32_t constants = schema.GetConstantCount();
    const uint32_t operatorConstants = schema.GetOperatorConstantCount();
    const bool operatorLevel = image.setAccessLevel != kEngineerLevel;
    const bool setHeld = Held(kKeySet);
    // Some entries need Engineer Level: up and down together change the access level.
    const bool accessChange = operatorConstants < constants && UpDownHeld();
    // setActivationMs below 100 opens at once rather than never.
    const uint32_t activationMs = image.setActivationMs > 100 ? image.setActivationMs - 100 : 0;

    switch (image.setMenuState) {
    case 1:
        if (setHeld && (image.amMenuState == kAMIdle || schema.GetAMCount() < 2)) {
            const uint32_t visible = operatorLevel ? operatorConstants : constants;
            uint8_t next = 0;
            if (visible == 1)
                next = 2;
            else if (visible > 1)
                next = 14;
            else if (operatorLevel && constants > 0)
                next = 24;
            if (next != 0) {
                image.setMenuState = next;
                m_setActivityMs = now;
                m_setIndex = 0;
            }
        }
        break;
    case 2:
    case 14:
        if (!setHeld) {
            image.setMenuState = kSetIdle;
        } else if (ElapsedMs(now, m_keyChangeMs) >= activationMs) {
            if (image.setMenuState == 2) {
                image.setMenuState = 3;
            } else {
                image.setMenuState = 15;
                if (operatorLevel) {
                    for (uint32_t i = 0; i < constants; ++i) {
                        if (schema.GetConstantAccessLevel(i) < kEngineerLevel) {
                            m_setIndex = static_cast<int32_t>(i);
                            break;
                        }
                    }
                }
            }
        }
        break;
    case 3:
        if (!setHeld) {
            image.setMenuState = 4;
            m_setActivityMs = now;
            OpenEntry(schema);
        }
        break;
    case 4:
        if (setHeld) {
            const uint32_t visible = operatorLevel ? operatorConstants : constants;
            image.setMenuState = visible <= 1 ? 5 : 15;
            m_setActivityMs = now;
            break;
        }
        if (accessChange) {
            image.setMenuState = 23;
            break;
        }
        if (step != Step::none) {
            const uint32_t index = Index(m_setIndex);
            const float increment = schema.GetConstantIncrement(index);
            const float value = schema.GetConstantValue(index);
            schema.SetConstantValue(step == Step::increase ? value + increment : value - increment, index);
            m_setActivityMs = now;
        }
        if (const float value = schema.GetConstantValue(Index(m_setIndex)); value != m_lastSetValue) {
            m_lastSetValue = value;
            ShowSetValue(schema);
        }
        break;
    case 5:
        if (!setHeld) {
            m_setActivityMs = now;
            image.setMenuState = 6;
        }
        break;
    case 15:
        if (!setHeld) {
            image.setMenuState = 16;
            m_setActivityMs = now;
            if (image.showAMState)
                ShowAMStateOnOpen(schema);
            QueueLineText(kSetMenuText, lists[kTop], m_setTitleId);
            QueueLineText(TextOrEmpty(schema.GetConstantName(Index(m_setIndex))), lists[kMiddle],
                          m_setValueId);
            m_lastSetValue = -1.0f;
        }
        break;
    case 16:
        if (setHeld) {
            m_setActivityMs = now;
            image.setMenuState = m_setIndex == kExitItem ? 5 : 3;
        } else if (accessChange) {
            image.setMenuState = 23;
        } else if (step != Step::none) {
            m_setActivityMs = now;
            m_setIndex = NextAllowedEntry(schema, m_setIndex, step == Step::decrease);
            QueueLineText(m_setIndex == kExitItem ? kSetExitText
                                                  : TextOrEmpty(schema.GetConstantName(Index(m_setIndex))),
                          lists[kMiddle], m_setValueId);
        }
        break;
    case 23:
        if ((m_keyNow & kKeyUpDown) == 0) {
            m_setActivityMs = now;
            if (operatorLevel) {
                image.setMenuState = 24;
            } else {
                image.setAccessLevel = kOperatorLevel;
                image.setMenuState = 5;
            }
        }
        break;
    case 24:
        if (!setHeld) {
            if (schema.GetEngineeringPassword().has_value()) {
                image.setMenuState = 25;
                QueueLineText(kPasswordTitle, lists[kTop], m_setTitleId);
                m_pwPos = 0;
                m_textBuf1 = kPasswordTemplate;
                ShowPasswordTemplate(schema);
            } else {
                image.setAccessLevel = kEngineerLevel;
                image.setMenuState = constants == 1 ? 3 : (constants > 1 ? 15 : kSetIdle);
                if (m_setIndex < 0)
                    m_setIndex = 0;
            }
        }
        break;
    case 25:
        if (setHeld) {
            m_setActivityMs = now;
            image.setMenuState = 26;
        } else if (step != Step::none && m_pwPos < m_textBuf1.size()) {
            char& c = m_textBuf1[m_pwPos];
            if (step == Step::increase)
                c = c >= kLastPasswordChar ? kFirstPasswordChar : static_cast<char>(c + 1);
            else
                c = c <= kFirstPasswordChar ? kLastPasswordChar : static_cast<char>(c - 1);
            // Stepping through the characters counts as activity, as adjusting a value does.
            m_setActivityMs = now;
            ShowPasswordTemplate(schema);
        }
        break;
    case 26:
        if (setHeld) {
            m_setActivityMs = now;
        } else if (m_pwPos + 1u >= kPasswordLength) {
            Remove(lists[kMiddle], m_setValueId);
            const auto& password = schema.GetEngineeringPassword();
            const bool accepted = password.has_value() && *password == m_textBuf1;
            lists[kMiddle].AddMessage(nullptr, false, accepted ? &kPasswordAccepted : &kPasswordRejected,
                                      1000, kJustifyCenter, kPresentSteady, 1000, 0, kLinePriority,
                                      image.textBrightness, 0, nullptr, nullptr);
            if (accepted) {
                image.setAccessLevel = kEngineerLevel;
                image.setMenuState = constants == 1 ? 3 : (constants > 1 ? 15 : kSetIdle);
            } else {
                image.setMenuState = operatorConstants == 1 ? 3 : (operatorConstants > 1 ? 15 : 6);
            }
        } else {
            ++m_pwPos;
            m_textBuf1[m_pwPos] = 'A';
            ShowPasswordTemplate(schema);
            image.setMenuState = 25;
        }
        break;
    case 6:
    default: // an unknown state closes the menu
        image.setMenuState = kSetIdle;
        Remove(lists[kTop], m_setTitleId);
        Remove(lists[kMiddle], m_setValueId);
        Remove(lists[kBottom], m_amStateId);
        if (image.amMenuState != kAMIdle && schema.GetAMCount() == 1 &&
            schema.GetAMMode(0) == kAMModeManual && image.showAMState && schema.GetAMUseAlphanumerics(0)) {
            m_textBuf2 = FormatFixed(schema.GetAMValue(0), schema.GetAMDigits(0));
            QueueLineText(m_textBuf2, lists[kMiddle], m_setValueId);
        }
        break;
    }
}

void CKeypadStateMachine::ShowAMEntryText(CExecSchema& schema)
{
    auto& middle = schema.Image().messageList[kMiddle];
    if (m_amIndex == kExitItem) {
        QueueLineText(kAMExitText, middle, m_setValueId);
        return;
    }
    const uint32_t index = Index(m_amIndex);
    FormatAMEntryText(m_textBuf2, TextOrEmpty(schema.GetAMName(index)), schema.GetAMMode(index));
    QueueLineText(m_textBuf2, middle, m_setValueId);
}

void CKeypadStateMachine::ApplyPendingRequests(CExecSchema& schema)
{
    for (uint32_t i = 0; i < schema.GetAMCount(); ++i) {
        const int notice = schema.GetAMModeNotice(i);
        if (notice == 0)
            continue;
        if (!schema.GetAMLockedInManual(i))
            schema.SetAMMode(notice, i);
        schema.ClearAMModeNotice(i);
    }
}

void CKeypadStateMachine::RunAMMenu(CExecSchema& schema, uint32_t now, Step step)
{
    ControllerImage& image = schema.Image();
    auto& lists = image.messageList;
    const uint32_t count = schema.GetAMCount();
    const bool amHeld = Held(kKeyAM);
    const bool setIdle = image.setMenuState == kSetIdle;
    const uint32_t index = Index(m_amIndex);

    switch (image.amMenuState) {
    case 1:
        if (amHeld) {
            if (count == 1) {
                image.amMenuState = 7;
                m_amIndex = 0;
            } else if (count > 1 && setIdle) {
                image.amMenuState = 17;
                m_amIndex = 0;
            }
        } else if (image.amChanged.load(std::memory_order_relaxed) != 0) {
            if (count == 1) {
                if (schema.GetAMModeNotice(0) == kAMModeManual) {
                    image.amMenuState = 7;
                    m_amIndex = 0;
                }
                schema.ClearAMModeNotice(0);
                image.amChanged.store(0, std::memory_order_relaxed);
            } else if (setIdle) {
                image.amMenuState = 21;
                image.amChanged.store(0, std::memory_order_relaxed);
                ApplyPendingRequests(schema);
            }
        }
        break;
    case 7:
        image.amMenuState = 8;
        break;
    case 8:
        if (!amHeld) {
            image.amMenuState = 9;
            schema.SetAMMode(kAMModeManual, index);
            Remove(lists[kTop], m_amTitleId);
            if (image.showAMState) {
                AddModeText(schema, kManualText, kTop, m_amTitleId, kTopModePriority);
                if (count == 1 && !schema.GetAMUseAlphanumerics(0) && !setIdle)
                    AddModeText(schema, kManualText, kBottom, m_amStateId, kBottomModePriority);
            }
            m_lastAMValue = -1.0f;
        }
        break;
    case 9:
        if (amHeld) {
            if (count > 1)
                image.amMenuState = 17;
            else if (!schema.GetAMLockedInManual(index))
                image.amMenuState = 10;
        } else if (image.amChanged.load(std::memory_order_relaxed) == 0) {
            if (step != Step::none) {
                const float increment = schema.GetAMIncrement(index);
                const float value = schema.GetAMValue(index);
                schema.SetAMValue(step == Step::increase ? value + increment : value - increment, index);
            }
            if (const float value = schema.GetAMValue(index); value != m_lastAMValue) {
                m_lastAMValue = value;
                if (schema.GetAMUseAlphanumerics(index)) {
                    const std::string number = FormatFixed(value, schema.GetAMDigits(index));
                    if (setIdle) {
                        m_textBuf2 = number;
                        QueueLineText(m_textBuf2, lists[kMiddle], m_setValueId);
                    } else {
                        m_amStateText = kManualValuePrefix + number;
                        QueueLineText(m_amStateText, lists[kBottom], m_amStateId);
                    }
                }
            }
        } else {
            image.amChanged.store(0, std::memory_order_relaxed);
            if (count > 1) {
                const bool selectedHadOne = schema.GetAMModeNotice(index) != 0;
                ApplyPendingRequests(schema);
                if (selectedHadOne)
                    image.amMenuState = 17;
            } else if (count == 1) {
                if (schema.GetAMModeNotice(0) == kAMModeAuto && !schema.GetAMLockedInManual(0))
                    image.amMenuState = 10;
                schema.ClearAMModeNotice(0);
            }
        }
        break;
    case 10:
        if (!amHeld) {
            image.amMenuState = 11;
            Remove(lists[kTop], m_amTitleId);
            if (image.showAMState)
                AddModeText(schema, kAutoText, kTop, m_amTitleId, kTopModePriority);
            if (!setIdle)
                AddModeText(schema, kAutoText, kBottom, m_amStateId, kBottomModePriority);
            else
                Remove(lists[kMiddle], m_setValueId);
        }
        break;
    case 11:
        schema.SetAMMode(kAMModeAuto, index);
        image.amMenuState = kAMIdle;
        break;
    case 12:
    case 13:
        m_amIndex = 0;
        Remove(lists[kTop], m_amTitleId);
        if (image.showAMState) {
            AddModeText(schema, image.amMenuState == 12 ? kManualText : kAutoText, kTop, m_amTitleId,
                        kTopModePriority);
        }
        if (image.amMenuState == 12) {
            m_lastAMValue = -10'000'000.0f;
            image.amMenuState = 9;
        } else {
            image.amMenuState = 11;
        }
        break;
    case 17:
        image.amMenuState = 18;
        break;
    case 18:
        if (!amHeld) {
            image.amMenuState = 19;
            QueueLineText(kAMMenuText, lists[kTop], m_setTitleId);
            ShowAMEntryText(schema);
            m_lastAMValue = -1.0f;
        }
        break;
    case 19:
        if (amHeld) {
            m_amKeyMs = now;
            if (m_amIndex == kExitItem) {
                image.amMenuState = count == 1 ? 10 : 21;
            } else if (schema.GetAMMode(index) == kAMModeAuto) {
                schema.SetAMMode(kAMModeManual, index);
                ShowAMEntryText(schema);
                image.amMenuState = 7;
            } else {
                image.amMenuState = 20;
            }
        } else if (image.amChanged.load(std::memory_order_relaxed) != 0) {
            image.amChanged.store(0, std::memory_order_relaxed);
            ApplyPendingRequests(schema);
            ShowAMEntryText(schema);
        } else if (step != Step::none) {
            const int32_t n = static_cast<int32_t>(count);
            if (step == Step::increase) // right: the previous entry
                m_amIndex = m_amIndex <= kExitItem ? n - 1 : m_amIndex - 1;
            else
                m_amIndex = m_amIndex + 1 >= n ? kExitItem : m_amIndex + 1;
            ShowAMEntryText(schema);
        }
        break;
    case 20: {
        const bool longPress = ElapsedMs(now, m_amKeyMs) >= kAMLongPressMs;
        if (amHeld) {
            if (longPress && schema.GetAMMode(index) == kAMModeManual && !schema.GetAMLockedInManual(index)) {
                schema.SetAMMode(kAMModeAuto, index);
                ShowAMEntryText(schema);
            }
        } else {
            image.amMenuState = longPress ? 19 : 7;
        }
        break;
    }
    case 21:
        if (!amHeld) {
            image.amMenuState = 22;
            Remove(lists[kTop], m_amTitleId);
            if (image.showAMState && count > 0) {
                bool mixed = false;
                for (uint32_t i = 1; i < count; ++i)
                    mixed = mixed || schema.GetAMMode(i) != schema.GetAMMode(0);
                const std::string& text =
                    mixed ? kMixedText : (schema.GetAMMode(0) == kAMModeAuto ? kAutoText : kManualText);
                AddModeText(schema, text, kTop, m_amTitleId, kTopModePriority);
            }
            Remove(lists[kTop], m_setTitleId);
            if (setIdle)
                Remove(lists[kMiddle], m_setValueId);
            else
                Remove(lists[kBottom], m_amStateId);
        }
        break;
    default:
        image.amMenuState = kAMIdle;
        break;
    }
}
