/*
 * Turns the front panel keys into two menus on three message lines: one chooses and changes
 * constants, with a password for the engineer level, the other switches entries between AUTO and
 * MANUAL and steps their manual value. RunFrontPanelKeys is one pass, to be called repeatedly; it
 * derives steps from the keys, then runs the SET menu and after it the A/M menu, each handling its
 * one current state. Both states live as bytes in the controller image, and the menus share the
 * middle line's id cell and the key repeat timing. ResetMenuStates picks the states a run starts
 * from.
 */
#include "simulation/KeypadStateMachine.h"

#include "platform/MillisecondClock.h"
#include "simulation/ControllerImage.h"
#include "simulation/DisplayMessageList.h"
#include "simulation/ExecSchema.h"

#include <algorithm>
#include <charconv>

namespace {
constexpr size_t kTop = 0;
constexpr size_t kMiddle = 1;
constexpr size_t kBottom = 2;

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
// Must be kPasswordLength characters long, because m_pwPos indexes the copy of this text from 0 to
// 5 during entry.
const std::string kPasswordTemplate = "A     ";
const std::string kPasswordAccepted = "Password Accepted";
const std::string kPasswordRejected = "Password Rejected";
const std::string kAutoText = "AUTO";
const std::string kManualText = "MANUAL";
const std::string kMixedText = "MIXED";
const std::string kSetTitlePrefix = "SET:";
const std::string kManualValuePrefix = "M:";
const std::string kNoText;

// Returns a reference, so a missing text needs an object that outlives the call; kNoText is that
// object.
const std::string& TextOrEmpty(const std::string* text)
{
    return text != nullptr ? *text : kNoText;
}

// The exit item -1 turns into 4294967295 here, so a handler has to rule out kExitItem before it
// looks up an entry with the result.
uint32_t Index(int32_t index)
{
    return static_cast<uint32_t>(index);
}

// The image keeps the menu states as plain bytes; a byte naming no state is handled as the
// menus' fallback case.
template <typename State> State StateOf(uint8_t stored)
{
    // Both enums have uint8_t as their fixed underlying type, so the cast is defined for every
    // byte, even one without an enumerator.
    return static_cast<State>(stored);
}

void GoTo(ControllerImage& image, SetMenuState state)
{
    image.setMenuState = static_cast<uint8_t>(state);
}

void GoTo(ControllerImage& image, AMMenuState state)
{
    image.amMenuState = static_cast<uint8_t>(state);
}

// Where the SET menu goes once its entries may be shown: straight into the one entry, into the
// list of several, or to whenNone without any.
SetMenuState OpeningStateFor(uint32_t entries, SetMenuState whenNone)
{
    if (entries == 1)
        return SetMenuState::openEntry;
    return entries > 1 ? SetMenuState::openList : whenNone;
}
} // namespace

CKeypadStateMachine::~CKeypadStateMachine()
{
    ReleaseMessages();
}

// The lists were given the addresses of this object's id cells, so their entries are withdrawn
// before the cells go away. The image must still exist at this point. Clearing m_image makes a
// second call do nothing; the next pass sets it again.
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

// Sets only the states and the access level; the texts follow once RunFrontPanelKeys runs. A
// single A/M entry starts in its stored mode, several start with the summary of their modes, and
// none leaves that menu idle.
void CKeypadStateMachine::ResetMenuStates(CExecSchema& schema)
{
    ControllerImage& image = schema.Image();
    GoTo(image, SetMenuState::idle);
    image.setAccessLevel = kOperatorLevel;
    const uint32_t count = schema.GetAMCount();
    if (count == 0)
        GoTo(image, AMMenuState::idle);
    else if (count == 1)
        GoTo(image,
             schema.GetAMMode(0) == kAMModeManual ? AMMenuState::startInManual : AMMenuState::startInAuto);
    else
        GoTo(image, AMMenuState::summary);
}

// Cuts the label to 15 characters before adding the mode: a label of 20 characters in manual gives
// 15 + 3 + 6 = 24 characters. A mode other than kAMModeAuto reads as MANUAL.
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
    // The clamp keeps the result within the buffer: digits of -3 counts as 0 and 25 as 20. A value
    // of 2.5 with 2 digits becomes "2.50", and std::to_chars ignores the locale.
    const int precision = std::clamp(digits, 0, kMaxDigits);
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                      std::chars_format::fixed, precision);
    return std::string(text, result.ec == std::errc() ? result.ptr : text);
}

// Zero in a cell means that nothing is queued under it. QueueLineText and AddModeText test for
// that before they reuse a cell.
void CKeypadStateMachine::Remove(CDisplayMessageList& list, uint8_t& idCell)
{
    list.RemoveMessage(&idCell);
    idCell = 0;
}

// Replaces the text the cell stands for, so repeated calls do not pile up messages on the line.
void CKeypadStateMachine::QueueLineText(const std::string& text, CDisplayMessageList& list, uint8_t& idCell)
{
    if (idCell != 0)
        Remove(list, idCell);
    const bool scrolls = text.size() > kTextLineWidth;
    // A text wider than the line gets 100 per character, so 50 characters would give 5000. The cap
    // limits the product to 100,000,000, well inside 32 bits.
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

// Compares with the whole mask because both keys must be down; a plain non-zero test would accept
// either one.
bool CKeypadStateMachine::UpDownHeld() const
{
    return (m_keyNow & kKeyUpDown) == kKeyUpDown;
}

// Gives one step when a key goes down and further steps while it stays down. m_lrHeld is 0 for no
// key, 1 for left and 2 for right; with both down at first, right wins. m_repeating and
// m_repeatStampMs are shared with UpDownStep, so a change to their use affects both key pairs.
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
    // The pass that notices the release gives no step; a key already down in its place is picked
    // up one pass later.
    if (!Held(m_lrHeld == 1 ? kKeyLeft : kKeyRight)) {
        m_lrHeld = 0;
        m_repeating = false;
        return Step::none;
    }
    // Only the manual value repeats. In the A/M list each press moves by one entry however long
    // the key is held.
    if (StateOf<AMMenuState>(image.amMenuState) != AMMenuState::manualAdjust)
        return Step::none;
    // The stamp is not renewed when the delay ends. With a delay of 500 and a repeat time of 100,
    // the press steps at once, the first pass after 500 ms only turns repeating on, the pass after
    // it steps, and later steps come more than 100 ms apart.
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

// Works as LeftRightStep does, with m_udHeld at 3 for up and 4 for down.
CKeypadStateMachine::Step CKeypadStateMachine::UpDownStep(const ControllerImage& image, uint32_t now)
{
    if (m_udHeld == 0) {
        // Both keys pressed together ask for a change of access level, so they must not step a
        // value as well.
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
    const SetMenuState setState = StateOf<SetMenuState>(image.setMenuState);
    // A value and a password character repeat while the key is held; the list of entries moves
    // once per press.
    if (setState != SetMenuState::adjustEntry && setState != SetMenuState::enterPasswordChar)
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

// Runs one pass. The clock and the keys are read once, so both menus decide on the same time and
// key code.
void CKeypadStateMachine::RunFrontPanelKeys(CExecSchema& schema)
{
    ControllerImage& image = schema.Image();
    // Set before the menus run, because EntryAllowed reads the access level through it and
    // ReleaseMessages needs it later.
    m_image = &image;
    const uint32_t now = ReadClockMs();
    m_keyNow = ReadKeyCode(&image);
    // A change of any key restarts this time, and OnSetHeld measures from it how long SET has been
    // down.
    if (m_keyNow != m_keyPrev)
        m_keyChangeMs = now;

    // The idle test matters because m_setActivityMs is out of date while the menu is closed. The
    // close state set here is carried out by RunSetMenu in this same pass.
    if (StateOf<SetMenuState>(image.setMenuState) != SetMenuState::idle &&
        ElapsedMs(now, m_setActivityMs) > image.setTimeoutMs)
        GoTo(image, SetMenuState::close);

    // Both steps are taken on each pass, even if no menu uses them, so that a release is noticed
    // in every state.
    const Step amStep = LeftRightStep(image, now);
    const Step setStep = UpDownStep(image, now);
    // The SET menu goes first, so the A/M menu sees whether SET is idle after this pass's
    // transition and picks its text line accordingly.
    RunSetMenu(schema, now, setStep);
    RunAMMenu(schema, now, amStep);
    m_keyPrev = m_keyNow;
}

// Higher numbers need more rights: an entry of level 2 is refused at operator level 1. Needs
// m_image, so it may run only within a pass.
bool CKeypadStateMachine::EntryAllowed(const CExecSchema& schema, int32_t index) const
{
    return schema.GetConstantAccessLevel(Index(index)) <= m_image->setAccessLevel;
}

// Entries above the current access level are skipped. With entries 0 to 2, of which 1 needs the
// engineer level, an operator going forward moves from 0 to 2, then to -1, then to 0.
int32_t CKeypadStateMachine::NextAllowedEntry(const CExecSchema& schema, int32_t from, bool forward) const
{
    // The entries and the exit item (-1) form a ring: the exit item lies after the last entry
    // and before the first.
    const int32_t count = static_cast<int32_t>(schema.GetConstantCount());
    int32_t index = from;
    // The ring has count + 1 places, so this many tries visit each one once. The exit item is
    // accepted at any level, which ends the search even if no entry is allowed.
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

// m_setIndex must name an entry here, not the exit item. A digital constant shows its high label
// for any value other than 0. The text goes through m_textBuf1, which also holds the password
// during entry.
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

// Moves the A/M information to the bottom line, since the SET menu needs the other two. With
// several A/M entries nothing is shown.
void CKeypadStateMachine::ShowAMStateOnOpen(CExecSchema& schema)
{
    ControllerImage& image = schema.Image();
    const uint32_t count = schema.GetAMCount();
    const bool amIdle = StateOf<AMMenuState>(image.amMenuState) == AMMenuState::idle;
    if (!amIdle && count <= 1) {
        Remove(image.messageList[kBottom], m_amStateId);
        if (schema.GetAMUseAlphanumerics(0)) {
            // The manual value stood on the middle line under the cell that the SET menu is about
            // to use.
            Remove(image.messageList[kMiddle], m_setValueId);
            m_amStateText = kManualValuePrefix + FormatFixed(schema.GetAMValue(0), schema.GetAMDigits(0));
            QueueLineText(m_amStateText, image.messageList[kBottom], m_amStateId);
        } else {
            AddModeText(schema, kManualText, kBottom, m_amStateId, kBottomModePriority);
        }
    } else if (amIdle && count == 1) {
        Remove(image.messageList[kBottom], m_amStateId);
        AddModeText(schema, schema.GetAMMode(0) == kAMModeAuto ? kAutoText : kManualText, kBottom,
                    m_amStateId, kBottomModePriority);
    }
}

void CKeypadStateMachine::OpenEntry(CExecSchema& schema)
{
    ControllerImage& image = schema.Image();
    // Has to come before ShowSetValue: it may withdraw the middle line's message, which would
    // otherwise be the value just queued.
    if (image.showAMState)
        ShowAMStateOnOpen(schema);
    // OnSetIdle starts from index 0, which may be an engineer entry. With levels 2, 1, 2 the loop
    // selects index 1, the one entry an operator may change.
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

// Collects what the handlers need and runs the handler of the current state. The level in pass is
// the one from before the handler, so a change of level counts from the next pass on.
void CKeypadStateMachine::RunSetMenu(CExecSchema& schema, uint32_t now, Step step)
{
    const ControllerImage& image = schema.Image();
    SetMenuPass pass;
    pass.now = now;
    pass.step = step;
    pass.constants = schema.GetConstantCount();
    pass.operatorConstants = schema.GetOperatorConstantCount();
    pass.operatorLevel = image.setAccessLevel != kEngineerLevel;
    pass.setHeld = Held(kKeySet);
    // Some entries need Engineer Level: up and down together change the access level.
    pass.accessChange = pass.operatorConstants < pass.constants && UpDownHeld();

    switch (StateOf<SetMenuState>(image.setMenuState)) {
    case SetMenuState::idle:
        OnSetIdle(schema, pass);
        break;
    case SetMenuState::heldOneEntry:
    case SetMenuState::heldSeveralEntries:
        OnSetHeld(schema, pass);
        break;
    case SetMenuState::openEntry:
        // Waiting for the release keeps the press that opened the entry from being taken as the
        // press that leaves it.
        if (!pass.setHeld) {
            GoTo(schema.Image(), SetMenuState::adjustEntry);
            m_setActivityMs = now;
            OpenEntry(schema);
        }
        break;
    case SetMenuState::adjustEntry:
        OnAdjustEntry(schema, pass);
        break;
    case SetMenuState::closing:
        if (!pass.setHeld) {
            m_setActivityMs = now;
            GoTo(schema.Image(), SetMenuState::close);
        }
        break;
    case SetMenuState::openList:
        if (!pass.setHeld)
            OpenList(schema, pass);
        break;
    case SetMenuState::chooseEntry:
        OnChooseSetEntry(schema, pass);
        break;
    case SetMenuState::accessChange:
        OnAccessChange(schema, pass);
        break;
    case SetMenuState::passwordPrompt:
        if (!pass.setHeld)
            OnPasswordPrompt(schema, pass);
        break;
    case SetMenuState::enterPasswordChar:
        OnEnterPasswordChar(schema, pass);
        break;
    case SetMenuState::nextPasswordChar:
        OnNextPasswordChar(schema, pass);
        break;
    case SetMenuState::close:
    default: // an unknown state closes the menu
        CloseSetMenu(schema);
        break;
    }
}

void CKeypadStateMachine::OnSetIdle(CExecSchema& schema, const SetMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    // With two or more A/M entries, an active A/M menu uses the same title and value cells, so SET
    // is ignored until it is idle. A single entry in manual does not block SET.
    if (!pass.setHeld ||
        (StateOf<AMMenuState>(image.amMenuState) != AMMenuState::idle && schema.GetAMCount() >= 2))
        return;
    const uint32_t visible = pass.Visible();
    SetMenuState next = SetMenuState::idle;
    if (visible == 1)
        next = SetMenuState::heldOneEntry;
    else if (visible > 1)
        next = SetMenuState::heldSeveralEntries;
    else if (pass.operatorLevel && pass.constants > 0)
        next = SetMenuState::passwordPrompt;
    if (next != SetMenuState::idle) {
        GoTo(image, next);
        m_setActivityMs = pass.now;
        m_setIndex = 0;
    }
}

void CKeypadStateMachine::OnSetHeld(CExecSchema& schema, const SetMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    // setActivationMs below 100 opens at once rather than never.
    const uint32_t activationMs = image.setActivationMs > 100 ? image.setActivationMs - 100 : 0;
    if (!pass.setHeld) {
        GoTo(image, SetMenuState::idle);
        return;
    }
    // Counted from the last key change, so SET must have been held without another key going up or
    // down. A setActivationMs of 2000 opens after 1900 ms; releasing earlier returns to idle.
    if (ElapsedMs(pass.now, m_keyChangeMs) < activationMs)
        return;
    if (StateOf<SetMenuState>(image.setMenuState) == SetMenuState::heldOneEntry) {
        GoTo(image, SetMenuState::openEntry);
        return;
    }
    GoTo(image, SetMenuState::openList);
    // Moves the selection to the first entry an operator may see, so the list does not open on a
    // hidden one: levels 2, 2, 1 give index 2.
    if (pass.operatorLevel) {
        for (uint32_t i = 0; i < pass.constants; ++i) {
            if (schema.GetConstantAccessLevel(i) < kEngineerLevel) {
                m_setIndex = static_cast<int32_t>(i);
                break;
            }
        }
    }
}

// SET is tested first, then the two-key change of access level, and only then a step, so one pass
// does one of these.
void CKeypadStateMachine::OnAdjustEntry(CExecSchema& schema, const SetMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    if (pass.setHeld) {
        GoTo(image, pass.Visible() <= 1 ? SetMenuState::closing : SetMenuState::openList);
        m_setActivityMs = pass.now;
        return;
    }
    if (pass.accessChange) {
        GoTo(image, SetMenuState::accessChange);
        return;
    }
    if (pass.step != Step::none) {
        const uint32_t index = Index(m_setIndex);
        const float increment = schema.GetConstantIncrement(index);
        const float value = schema.GetConstantValue(index);
        schema.SetConstantValue(pass.step == Step::increase ? value + increment : value - increment, index);
        m_setActivityMs = pass.now;
    }
    // Reads the value back instead of showing the computed one, so the line shows what the schema
    // holds, and a change made elsewhere while the entry is open appears too.
    if (const float value = schema.GetConstantValue(Index(m_setIndex)); value != m_lastSetValue) {
        m_lastSetValue = value;
        ShowSetValue(schema);
    }
}

void CKeypadStateMachine::OpenList(CExecSchema& schema, const SetMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    auto& lists = image.messageList;
    GoTo(image, SetMenuState::chooseEntry);
    m_setActivityMs = pass.now;
    // Comes before the entry name is queued, because it may withdraw whatever the middle line's
    // cell stands for.
    if (image.showAMState)
        ShowAMStateOnOpen(schema);
    QueueLineText(kSetMenuText, lists[kTop], m_setTitleId);
    QueueLineText(TextOrEmpty(schema.GetConstantName(Index(m_setIndex))), lists[kMiddle], m_setValueId);
    m_lastSetValue = -1.0f;
}

void CKeypadStateMachine::OnChooseSetEntry(CExecSchema& schema, const SetMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    if (pass.setHeld) {
        m_setActivityMs = pass.now;
        // Both target states wait for SET to be released, so this press is not used twice.
        GoTo(image, m_setIndex == kExitItem ? SetMenuState::closing : SetMenuState::openEntry);
    } else if (pass.accessChange) {
        GoTo(image, SetMenuState::accessChange);
    } else if (pass.step != Step::none) {
        m_setActivityMs = pass.now;
        // Down moves on through the list and up moves back: from entry 0, down looks at entry 1
        // first and up reaches the exit item.
        m_setIndex = NextAllowedEntry(schema, m_setIndex, pass.step == Step::decrease);
        QueueLineText(m_setIndex == kExitItem ? kSetExitText
                                              : TextOrEmpty(schema.GetConstantName(Index(m_setIndex))),
                      image.messageList[kMiddle], m_setValueId);
    }
}

void CKeypadStateMachine::OnAccessChange(CExecSchema& schema, const SetMenuPass& pass)
{
    // Either key still down keeps the menu waiting. Leaving earlier would let the remaining key
    // act as a step in the password entry.
    if ((m_keyNow & kKeyUpDown) != 0)
        return;
    ControllerImage& image = schema.Image();
    m_setActivityMs = pass.now;
    if (pass.operatorLevel) {
        GoTo(image, SetMenuState::passwordPrompt);
    } else {
        // Going down to operator level needs no password. The menu closes, so the next opening
        // counts the entries for the new level.
        image.setAccessLevel = kOperatorLevel;
        GoTo(image, SetMenuState::closing);
    }
}

void CKeypadStateMachine::OnPasswordPrompt(CExecSchema& schema, const SetMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    // Without a configured password the engineer level is granted directly and the entries open,
    // if there are any.
    if (schema.GetEngineeringPassword().has_value()) {
        GoTo(image, SetMenuState::enterPasswordChar);
        QueueLineText(kPasswordTitle, image.messageList[kTop], m_setTitleId);
        m_pwPos = 0;
        m_textBuf1 = kPasswordTemplate;
        ShowPasswordTemplate(schema);
    } else {
        image.setAccessLevel = kEngineerLevel;
        GoTo(image, OpeningStateFor(pass.constants, SetMenuState::idle));
        // The level change may have been started on the exit item, and the states that follow look
        // up an entry by this index.
        if (m_setIndex < 0)
            m_setIndex = 0;
    }
}

// Changes the character at m_pwPos within 33 to 126, wrapping at both ends: up from '~' gives '!',
// down from '!' gives '~'. A space cannot be chosen; it only fills positions not reached yet.
void CKeypadStateMachine::OnEnterPasswordChar(CExecSchema& schema, const SetMenuPass& pass)
{
    if (pass.setHeld) {
        m_setActivityMs = pass.now;
        GoTo(schema.Image(), SetMenuState::nextPasswordChar);
    } else if (pass.step != Step::none && m_pwPos < m_textBuf1.size()) {
        char& c = m_textBuf1[m_pwPos];
        if (pass.step == Step::increase)
            c = c >= kLastPasswordChar ? kFirstPasswordChar : static_cast<char>(c + 1);
        else
            c = c <= kFirstPasswordChar ? kLastPasswordChar : static_cast<char>(c - 1);
        // Stepping through the characters counts as activity, as adjusting a value does.
        m_setActivityMs = pass.now;
        ShowPasswordTemplate(schema);
    }
}

void CKeypadStateMachine::OnNextPasswordChar(CExecSchema& schema, const SetMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    if (pass.setHeld) {
        // Holding SET counts as activity, so the menu does not time out before the character is
        // accepted.
        m_setActivityMs = pass.now;
    } else if (m_pwPos + 1u >= kPasswordLength) {
        // Positions run from 0 to 5: releasing SET at position 5 starts the check, and at position
        // 2 it moves on to 3.
        CheckPassword(schema, pass);
    } else {
        ++m_pwPos;
        m_textBuf1[m_pwPos] = 'A';
        ShowPasswordTemplate(schema);
        GoTo(image, SetMenuState::enterPasswordChar);
    }
}

void CKeypadStateMachine::CheckPassword(CExecSchema& schema, const SetMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    auto& middle = image.messageList[kMiddle];
    Remove(middle, m_setValueId);
    const auto& password = schema.GetEngineeringPassword();
    // The whole buffer is compared, so all six entered characters have to match.
    const bool accepted = password.has_value() && *password == m_textBuf1;
    // The verdict is queued without an id cell, so the menu texts that follow neither replace nor
    // withdraw it.
    middle.AddMessage(nullptr, false, accepted ? &kPasswordAccepted : &kPasswordRejected, 1000,
                      kJustifyCenter, kPresentSteady, 1000, 0, kLinePriority, image.textBrightness, 0,
                      nullptr, nullptr);
    if (accepted) {
        image.setAccessLevel = kEngineerLevel;
        GoTo(image, OpeningStateFor(pass.constants, SetMenuState::idle));
    } else {
        // After a rejection the menu goes on with the operator entries, or closes if there are
        // none. SET is already up here, so the chosen state can act on the next pass.
        GoTo(image, OpeningStateFor(pass.operatorConstants, SetMenuState::close));
    }
}

// Withdraws the menu's texts from all three lines. The bottom one belongs to the A/M entry but was
// shown only because the SET menu was open.
void CKeypadStateMachine::CloseSetMenu(CExecSchema& schema)
{
    ControllerImage& image = schema.Image();
    auto& lists = image.messageList;
    GoTo(image, SetMenuState::idle);
    Remove(lists[kTop], m_setTitleId);
    Remove(lists[kMiddle], m_setValueId);
    Remove(lists[kBottom], m_amStateId);
    // A single entry in manual gets its value back on the middle line. AdjustManualValue would not
    // do it, as it redraws only when the value changes.
    if (StateOf<AMMenuState>(image.amMenuState) != AMMenuState::idle && schema.GetAMCount() == 1 &&
        schema.GetAMMode(0) == kAMModeManual && image.showAMState && schema.GetAMUseAlphanumerics(0)) {
        m_textBuf2 = FormatFixed(schema.GetAMValue(0), schema.GetAMDigits(0));
        QueueLineText(m_textBuf2, lists[kMiddle], m_setValueId);
    }
}

// Uses m_amIndex rather than the pass's index, because OnChooseAMEntry may have moved the
// selection after the pass data was collected.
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

// Carries out the mode changes requested from outside the keypad, for all entries at once.
void CKeypadStateMachine::ApplyPendingRequests(CExecSchema& schema)
{
    for (uint32_t i = 0; i < schema.GetAMCount(); ++i) {
        const int notice = schema.GetAMModeNotice(i);
        if (notice == 0)
            continue;
        if (!schema.GetAMLockedInManual(i))
            schema.SetAMMode(notice, i);
        // Cleared for a locked entry too: its request is dropped, not kept until the lock ends.
        schema.ClearAMModeNotice(i);
    }
}

// Runs the handler of the current state, one transition at most per pass. The states that wait for
// A/M to be released keep one press from acting in two states.
void CKeypadStateMachine::RunAMMenu(CExecSchema& schema, uint32_t now, Step step)
{
    ControllerImage& image = schema.Image();
    AMMenuPass pass;
    pass.now = now;
    pass.step = step;
    pass.count = schema.GetAMCount();
    pass.amHeld = Held(kKeyAM);
    pass.setIdle = StateOf<SetMenuState>(image.setMenuState) == SetMenuState::idle;
    // Meaningless while the exit item is selected; OnChooseAMEntry tests m_amIndex for that before
    // using it.
    pass.index = Index(m_amIndex);

    switch (StateOf<AMMenuState>(image.amMenuState)) {
    case AMMenuState::idle:
        OnAMIdle(schema, pass);
        break;
    case AMMenuState::manualPressed:
        GoTo(image, AMMenuState::enterManual);
        break;
    case AMMenuState::enterManual:
        if (!pass.amHeld)
            EnterManual(schema, pass);
        break;
    case AMMenuState::manualAdjust:
        OnManualAdjust(schema, pass);
        break;
    case AMMenuState::leaveManual:
        if (!pass.amHeld)
            LeaveManual(schema, pass);
        break;
    case AMMenuState::switchToAuto:
        // The mode changes one pass after LeaveManual has put up the AUTO texts.
        schema.SetAMMode(kAMModeAuto, pass.index);
        GoTo(image, AMMenuState::idle);
        break;
    case AMMenuState::startInManual:
    case AMMenuState::startInAuto:
        StartInStoredMode(schema);
        break;
    case AMMenuState::menuPressed:
        GoTo(image, AMMenuState::openMenu);
        break;
    case AMMenuState::openMenu:
        if (!pass.amHeld) {
            GoTo(image, AMMenuState::chooseEntry);
            QueueLineText(kAMMenuText, image.messageList[kTop], m_setTitleId);
            ShowAMEntryText(schema);
            m_lastAMValue = -1.0f;
        }
        break;
    case AMMenuState::chooseEntry:
        OnChooseAMEntry(schema, pass);
        break;
    case AMMenuState::heldOnManualEntry:
        OnHeldOnManualEntry(schema, pass);
        break;
    case AMMenuState::summary:
        if (!pass.amHeld)
            ShowAMSummary(schema, pass);
        break;
    case AMMenuState::summaryShown:
    default:
        GoTo(image, AMMenuState::idle);
        break;
    }
}

// A single entry goes straight to manual, even with the SET menu open. Several entries need the
// SET menu to be idle, because the A/M menu takes over its title and value cells.
void CKeypadStateMachine::OnAMIdle(CExecSchema& schema, const AMMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    if (pass.amHeld) {
        if (pass.count == 1) {
            GoTo(image, AMMenuState::manualPressed);
            m_amIndex = 0;
        } else if (pass.count > 1 && pass.setIdle) {
            GoTo(image, AMMenuState::menuPressed);
            m_amIndex = 0;
        }
    } else if (image.amChanged.load(std::memory_order_relaxed) != 0) {
        if (pass.count == 1) {
            // Only a request for MANUAL starts anything here; a request for AUTO is just cleared.
            if (schema.GetAMModeNotice(0) == kAMModeManual) {
                GoTo(image, AMMenuState::manualPressed);
                m_amIndex = 0;
            }
            schema.ClearAMModeNotice(0);
            image.amChanged.store(0, std::memory_order_relaxed);
        } else if (pass.setIdle) {
            // While the SET menu is open this branch is not taken and amChanged stays set, so the
            // requests wait until that menu has closed.
            GoTo(image, AMMenuState::summary);
            image.amChanged.store(0, std::memory_order_relaxed);
            ApplyPendingRequests(schema);
        }
    }
}

// Runs only after A/M is released, since OnManualAdjust would take a key still down as the wish to
// leave.
void CKeypadStateMachine::EnterManual(CExecSchema& schema, const AMMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    GoTo(image, AMMenuState::manualAdjust);
    schema.SetAMMode(kAMModeManual, pass.index);
    Remove(image.messageList[kTop], m_amTitleId);
    if (image.showAMState) {
        AddModeText(schema, kManualText, kTop, m_amTitleId, kTopModePriority);
        // With the SET menu open the bottom line carries the mode. An entry using alphanumerics
        // shows its value there instead, through AdjustManualValue.
        if (pass.count == 1 && !schema.GetAMUseAlphanumerics(0) && !pass.setIdle)
            AddModeText(schema, kManualText, kBottom, m_amStateId, kBottomModePriority);
    }
    m_lastAMValue = -1.0f;
}

// A press of A/M returns to the menu if there are several entries, or leaves manual if the only
// one is not locked. Mode requests come next, and a step is used only on a pass without either.
void CKeypadStateMachine::OnManualAdjust(CExecSchema& schema, const AMMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    if (pass.amHeld) {
        if (pass.count > 1)
            GoTo(image, AMMenuState::menuPressed);
        else if (!schema.GetAMLockedInManual(pass.index))
            GoTo(image, AMMenuState::leaveManual);
    } else if (image.amChanged.load(std::memory_order_relaxed) == 0) {
        AdjustManualValue(schema, pass);
    } else {
        TakeModeRequestsInManual(schema, pass);
    }
}

void CKeypadStateMachine::AdjustManualValue(CExecSchema& schema, const AMMenuPass& pass)
{
    const uint32_t index = pass.index;
    if (pass.step != Step::none) {
        const float increment = schema.GetAMIncrement(index);
        const float value = schema.GetAMValue(index);
        schema.SetAMValue(pass.step == Step::increase ? value + increment : value - increment, index);
    }
    const float value = schema.GetAMValue(index);
    // An unchanged value is not queued again, so its message is not restarted on each pass.
    // Setting m_lastAMValue to another number forces a redraw.
    if (value == m_lastAMValue)
        return;
    m_lastAMValue = value;
    if (!schema.GetAMUseAlphanumerics(index))
        return;
    auto& lists = schema.Image().messageList;
    const std::string number = FormatFixed(value, schema.GetAMDigits(index));
    // The middle line is free only while the SET menu is idle. Otherwise the value goes to the
    // bottom line with a prefix, for example "M:2.5" for 2.5 with one digit.
    if (pass.setIdle) {
        m_textBuf2 = number;
        QueueLineText(m_textBuf2, lists[kMiddle], m_setValueId);
    } else {
        m_amStateText = kManualValuePrefix + number;
        QueueLineText(m_amStateText, lists[kBottom], m_amStateId);
    }
}

void CKeypadStateMachine::TakeModeRequestsInManual(CExecSchema& schema, const AMMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    // Cleared before the notices are read, so a flag raised after this point survives until the
    // next pass.
    image.amChanged.store(0, std::memory_order_relaxed);
    if (pass.count > 1) {
        // Has to be read first, because ApplyPendingRequests clears the notices. A request for the
        // entry being adjusted ends the adjustment and returns to the menu; requests for others
        // leave it running.
        const bool selectedHadOne = schema.GetAMModeNotice(pass.index) != 0;
        ApplyPendingRequests(schema);
        if (selectedHadOne)
            GoTo(image, AMMenuState::menuPressed);
    } else if (pass.count == 1) {
        // The entry is already in manual, so only a request for AUTO has an effect, and a locked
        // entry ignores that as well.
        if (schema.GetAMModeNotice(0) == kAMModeAuto && !schema.GetAMLockedInManual(0))
            GoTo(image, AMMenuState::leaveManual);
        schema.ClearAMModeNotice(0);
    }
}

// Only the texts change here; the switchToAuto state sets the mode itself on the next pass.
void CKeypadStateMachine::LeaveManual(CExecSchema& schema, const AMMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    auto& lists = image.messageList;
    GoTo(image, AMMenuState::switchToAuto);
    Remove(lists[kTop], m_amTitleId);
    if (image.showAMState)
        AddModeText(schema, kAutoText, kTop, m_amTitleId, kTopModePriority);
    // With the SET menu open the middle line holds the constant's value and must stay, so AUTO
    // goes to the bottom line. Otherwise the middle line still shows the manual value, which is
    // withdrawn.
    if (!pass.setIdle)
        AddModeText(schema, kAutoText, kBottom, m_amStateId, kBottomModePriority);
    else
        Remove(lists[kMiddle], m_setValueId);
}

void CKeypadStateMachine::StartInStoredMode(CExecSchema& schema)
{
    ControllerImage& image = schema.Image();
    // Read before GoTo overwrites the state byte, which is the only thing that tells the two
    // starts apart.
    const bool manual = StateOf<AMMenuState>(image.amMenuState) == AMMenuState::startInManual;
    // The next pass takes its entry index from here, and switchToAuto and manualAdjust both act on
    // it.
    m_amIndex = 0;
    Remove(image.messageList[kTop], m_amTitleId);
    if (image.showAMState)
        AddModeText(schema, manual ? kManualText : kAutoText, kTop, m_amTitleId, kTopModePriority);
    if (manual) {
        // Stands for no value shown yet, so the next pass displays the stored manual value without
        // a key being pressed.
        m_lastAMValue = -10'000'000.0f;
        GoTo(image, AMMenuState::manualAdjust);
    } else {
        GoTo(image, AMMenuState::switchToAuto);
    }
}

void CKeypadStateMachine::OnChooseAMEntry(CExecSchema& schema, const AMMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    if (pass.amHeld) {
        // Start of the press, from which OnHeldOnManualEntry tells a long hold from a short one.
        m_amKeyMs = pass.now;
        if (m_amIndex == kExitItem) {
            GoTo(image, pass.count == 1 ? AMMenuState::leaveManual : AMMenuState::summary);
        } else if (schema.GetAMMode(pass.index) == kAMModeAuto) {
            // An entry in AUTO switches as soon as A/M goes down; one in manual first waits to see
            // how long the key is held.
            schema.SetAMMode(kAMModeManual, pass.index);
            ShowAMEntryText(schema);
            GoTo(image, AMMenuState::manualPressed);
        } else {
            GoTo(image, AMMenuState::heldOnManualEntry);
        }
    } else if (image.amChanged.load(std::memory_order_relaxed) != 0) {
        image.amChanged.store(0, std::memory_order_relaxed);
        ApplyPendingRequests(schema);
        ShowAMEntryText(schema);
    } else if (pass.step != Step::none) {
        // The entries and the exit item form a ring, here without a check of access levels. With
        // three entries, right goes from 0 to -1 and then to 2, and left goes from 2 to -1.
        const int32_t n = static_cast<int32_t>(pass.count);
        if (pass.step == Step::increase) // right: the previous entry
            m_amIndex = m_amIndex <= kExitItem ? n - 1 : m_amIndex - 1;
        else
            m_amIndex = m_amIndex + 1 >= n ? kExitItem : m_amIndex + 1;
        ShowAMEntryText(schema);
    }
}

void CKeypadStateMachine::OnHeldOnManualEntry(CExecSchema& schema, const AMMenuPass& pass)
{
    // Releasing A/M after 1500 ms goes on to adjust the value, after 2500 ms back to the list.
    const bool longPress = ElapsedMs(pass.now, m_amKeyMs) >= kAMLongPressMs;
    if (!pass.amHeld) {
        GoTo(schema.Image(), longPress ? AMMenuState::chooseEntry : AMMenuState::manualPressed);
        return;
    }
    // The switch happens while the key is still down, so the new mode is visible before the
    // release. The test for manual keeps it from being repeated on later passes, and a locked
    // entry stays as it is.
    if (longPress && schema.GetAMMode(pass.index) == kAMModeManual &&
        !schema.GetAMLockedInManual(pass.index)) {
        schema.SetAMMode(kAMModeAuto, pass.index);
        ShowAMEntryText(schema);
    }
}

// Ends the A/M menu: puts the common mode on the top line and takes the menu's title away. The
// summaryShown state then goes idle on the next pass, leaving the mode text in place.
void CKeypadStateMachine::ShowAMSummary(CExecSchema& schema, const AMMenuPass& pass)
{
    ControllerImage& image = schema.Image();
    auto& lists = image.messageList;
    const uint32_t count = pass.count;
    GoTo(image, AMMenuState::summaryShown);
    Remove(lists[kTop], m_amTitleId);
    if (image.showAMState && count > 0) {
        // Each entry is compared with entry 0: AUTO, AUTO, MANUAL gives MIXED, while a single
        // entry can't be mixed.
        bool mixed = false;
        for (uint32_t i = 1; i < count; ++i)
            mixed = mixed || schema.GetAMMode(i) != schema.GetAMMode(0);
        const std::string& text =
            mixed ? kMixedText : (schema.GetAMMode(0) == kAMModeAuto ? kAutoText : kManualText);
        AddModeText(schema, text, kTop, m_amTitleId, kTopModePriority);
    }
    Remove(lists[kTop], m_setTitleId);
    // The middle line is cleared only while the SET menu is idle, as it would otherwise hold that
    // menu's text.
    if (pass.setIdle)
        Remove(lists[kMiddle], m_setValueId);
    else
        Remove(lists[kBottom], m_amStateId);
}
