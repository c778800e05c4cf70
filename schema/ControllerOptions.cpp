/*
 * Keeps a controller's settings: their defaults, their stored form and their limits. The stored
 * form has no field tags, so both branches of Serialize must keep the same field order, and the
 * file version decides which fields are read. Loaded numbers are kept as found;
 * FindValueOutOfRange reports them and UsableValue returns a clamped copy, both working from the
 * OptionLimits table. Passwords are cut by PasswordText both when set and when loaded. The menu
 * lists hold plain pointers, so RemoveOperator has to run before a listed operator is destroyed.
 */
#include "schema/ControllerOptions.h"

#include "platform/Archive.h"

#include <algorithm>
#include <array>

namespace {
constexpr int kMsgEngineeringPasswordsDiffer = 28719;
constexpr int kMsgEngineeringPasswordLength = 28720;
constexpr int kMsgCommunicationsPasswordsDiffer = 28721;
constexpr int kMsgCommunicationsPasswordLength = 28722;

// A stored password field holds at most six characters, ending at the first NUL.
std::string PasswordText(const std::string& field)
{
    // Without a NUL, find returns npos, the largest size_t, and the minimum falls back to six;
    // substr accepts a count past the end. "ABC" stays whole, "ABCDEFGH" becomes "ABCDEF", and a
    // NUL after "AB" leaves "AB".
    const size_t end = std::min(field.find('\0'), CControllerOptions::kPasswordLength);
    return field.substr(0, end);
}

bool AppendUnique(std::vector<CDisplayOperation*>& list, CDisplayOperation* op)
{
    // Refusing null as well as duplicates gives an operator one place in the menu order; the first
    // position wins.
    if (op == nullptr || std::find(list.begin(), list.end(), op) != list.end())
        return false;
    list.push_back(op);
    return true;
}
} // namespace

CControllerOptions::CControllerOptions()
{
    // The scalar members have no initial values in the class, so a new one must be added to
    // SetScalarDefaults or it starts undefined. The lists start empty by themselves.
    SetScalarDefaults();
}

// Leaves the menu lists alone, because Serialize calls this too and the lists are not part of what
// it reads.
void CControllerOptions::SetScalarDefaults()
{
    m_loopSamplingTime = 100;
    m_minBroadcastLatency = 500;
    m_setActivationTime = 100;
    m_setModeTimeout = 60'000;
    m_setKeyRepeatDelay = 2'500;
    m_setKeyRepeatTime = 100;
    m_amKeyRepeatDelay = 2'500;
    m_amKeyRepeatTime = 100;
    m_displayUpdateTime = 500;
    m_showAMState = true;
    m_textBrightness = 10;
    m_engineeringPassword.clear();
    m_communicationsPassword.clear();
    m_promptOnErase = false;
    m_promptOnImport = false;
    m_promptOnExport = false;
}

void CControllerOptions::Reset()
{
    SetScalarDefaults();
    ClearMenuLists();
}

void CControllerOptions::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Storing writes the full layout without version tests; a new field needs a matching read
        // under a new version threshold.
        ar.WriteU32(m_loopSamplingTime);
        ar.WriteU32(m_minBroadcastLatency);
        ar.WriteU32(m_setActivationTime);
        ar.WriteU32(m_setModeTimeout);
        ar.WriteU32(m_setKeyRepeatDelay);
        ar.WriteU32(m_setKeyRepeatTime);
        ar.WriteU32(m_amKeyRepeatDelay);
        ar.WriteU32(m_amKeyRepeatTime);
        ar.WriteU32(m_displayUpdateTime);
        ar.WriteU32(m_showAMState ? 1 : 0);
        ar.WriteU32(m_textBrightness);
        ar.WriteFixed(m_engineeringPassword, kPasswordFieldSize);
        ar.WriteFixed(m_communicationsPassword, kPasswordFieldSize);
        ar.WriteU32(m_promptOnErase ? 1 : 0);
        ar.WriteU32(m_promptOnImport ? 1 : 0);
        ar.WriteU32(m_promptOnExport ? 1 : 0);
        return;
    }

    const uint32_t version = ar.GetObjectSchema();
    // Defaults come first so that a field missing from the file does not keep what this object
    // held before. A version 100 file leaves the broadcast latency at 500 and both passwords
    // empty.
    SetScalarDefaults();
    m_loopSamplingTime = ar.ReadU32();
    if (version >= 190)
        m_minBroadcastLatency = ar.ReadU32();
    if (version >= 100)
        m_setActivationTime = ar.ReadU32();
    m_setModeTimeout = ar.ReadU32();
    m_setKeyRepeatDelay = ar.ReadU32();
    m_setKeyRepeatTime = ar.ReadU32();
    if (version >= 105) {
        m_amKeyRepeatDelay = ar.ReadU32();
        m_amKeyRepeatTime = ar.ReadU32();
    } else {
        // Before version 105 there was one pair of key repeat times in the file, so the A/M keys
        // take the SET values just read, not the defaults.
        m_amKeyRepeatDelay = m_setKeyRepeatDelay;
        m_amKeyRepeatTime = m_setKeyRepeatTime;
    }
    m_displayUpdateTime = ar.ReadU32();
    m_showAMState = ar.ReadU32() != 0;
    // The file holds 32 bits but the member 8, so only the low byte is kept.
    if (version >= 96)
        m_textBrightness = static_cast<uint8_t>(ar.ReadU32() & 0xFF);
    if (version >= 105)
        m_engineeringPassword = PasswordText(ar.ReadFixed(kPasswordFieldSize));
    if (version >= 198) {
        m_communicationsPassword = PasswordText(ar.ReadFixed(kPasswordFieldSize));
        m_promptOnErase = ar.ReadU32() != 0;
        m_promptOnImport = ar.ReadU32() != 0;
        m_promptOnExport = ar.ReadU32() != 0;
    }
}

namespace {
// One option's current value with its limits, both inclusive.
struct OptionLimit
{
    int controlId;
    uint32_t value;
    uint32_t low;
    uint32_t high;
};

// The rows are copies made on each call, so later changes to o do not show in them. A limited
// option needs a row here, or UsableValue gives 0 for it and LimitsOf fails.
std::array<OptionLimit, 10> OptionLimits(const CControllerOptions& o)
{
    using C = CControllerOptions;
    return {{
        {C::kLoopTimeControl, o.m_loopSamplingTime, C::kMinLoopSamplingTime, C::kMaxTime},
        {C::kBroadcastLatencyControl, o.m_minBroadcastLatency, C::kMinBroadcastLatency, C::kMaxTime},
        {C::kDisplayUpdateControl, o.m_displayUpdateTime, C::kMinDisplayUpdateTime, C::kMaxTime},
        {C::kTextBrightnessControl, o.m_textBrightness, 0, C::kMaxTextBrightness},
        {C::kSetActivationControl, o.m_setActivationTime, C::kMinSetActivationTime, C::kMaxTime},
        {C::kSetTimeoutControl, o.m_setModeTimeout, C::kMinSetModeTimeout, C::kMaxTime},
        {C::kSetRepeatDelayControl, o.m_setKeyRepeatDelay, C::kMinKeyRepeatDelay, C::kMaxTime},
        {C::kSetRepeatTimeControl, o.m_setKeyRepeatTime, C::kMinKeyRepeatTime, C::kMaxTime},
        {C::kAMRepeatDelayControl, o.m_amKeyRepeatDelay, C::kMinKeyRepeatDelay, C::kMaxTime},
        {C::kAMRepeatTimeControl, o.m_amKeyRepeatTime, C::kMinKeyRepeatTime, C::kMaxTime},
    }};
}
} // namespace

uint32_t CControllerOptions::UsableValue(int controlId) const
{
    // The member itself stays unchanged: a stored loop time of 0 yields 10, and 30000000 yields
    // 28800000. An unknown control id falls through to 0.
    for (const OptionLimit& l : OptionLimits(*this))
        if (l.controlId == controlId)
            return std::clamp(l.value, l.low, l.high);
    return 0;
}

bool CControllerOptions::LimitsOf(int controlId, uint32_t& low, uint32_t& high)
{
    // The limits do not depend on the values, so a default object serves this static method. On
    // failure low and high stay untouched.
    for (const OptionLimit& l : OptionLimits(CControllerOptions())) {
        if (l.controlId == controlId) {
            low = l.low;
            high = l.high;
            return true;
        }
    }
    return false;
}

int CControllerOptions::FindValueOutOfRange() const
{
    // Rows are in ascending id order, so the lowest offending control is reported. A SET mode
    // timeout of 999 gives 311; 0 can mean success because no row uses it as an id.
    for (const OptionLimit& l : OptionLimits(*this)) {
        if (l.value < l.low || l.value > l.high)
            return l.controlId;
    }
    return 0;
}

int CControllerOptions::CheckPasswordEntry(PasswordKind kind, const std::string& entered,
                                           const std::string& reentered)
{
    const bool engineering = kind == PasswordKind::engineering;
    if (entered.empty())
        return 0;
    // Length is tested before equality, and ControllerOptionsEdit::CheckPasswords relies on that
    // order to choose the edit that gets the focus.
    if (entered.size() != kPasswordLength)
        return engineering ? kMsgEngineeringPasswordLength : kMsgCommunicationsPasswordLength;
    if (entered != reentered)
        return engineering ? kMsgEngineeringPasswordsDiffer : kMsgCommunicationsPasswordsDiffer;
    return 0;
}

void CControllerOptions::SetEngineeringPassword(const std::string& password)
{
    // This cuts but does not refuse: "ABC" is stored as it is, so the exact length must be checked
    // beforehand with CheckPasswordEntry.
    m_engineeringPassword = PasswordText(password);
}

void CControllerOptions::SetCommunicationsPassword(const std::string& password)
{
    m_communicationsPassword = PasswordText(password);
}

bool CControllerOptions::AppendSetMenuOperator(CDisplayOperation* op)
{
    return AppendUnique(m_setMenuOperators, op);
}

bool CControllerOptions::AppendAMMenuOperator(CDisplayOperation* op)
{
    return AppendUnique(m_amMenuOperators, op);
}

void CControllerOptions::RemoveOperator(const CDisplayOperation* op)
{
    // Only the addresses are compared, so op is not dereferenced, and an operator in neither list
    // changes nothing. The others keep their menu order.
    std::erase(m_setMenuOperators, op);
    std::erase(m_amMenuOperators, op);
}

void CControllerOptions::ClearMenuLists()
{
    m_setMenuOperators.clear();
    m_amMenuOperators.clear();
}
