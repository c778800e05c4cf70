/*
 * Takes what the user typed on the options sheet through to the document. Parse checks a text
 * against the limits, Set puts the number into a CControllerOptions being edited, CheckPasswords
 * judges the password edits, and Apply copies the result into the document. The control id ties
 * Label, Get, Set and the limits together, so a new option needs an entry in each. Set and Apply
 * do not check what they are given, so Parse and CheckPasswords must have accepted the input
 * first.
 */
#include "schema/ControllerOptionsEdit.h"

#include "schema/ControllerOptions.h"
#include "schema/SchemaDoc.h"

#include <cctype>
#include <charconv>

namespace {
using C = CControllerOptions;

// Thousands separated, so that 28800000 reads at a glance.
std::string Grouped(uint32_t value)
{
    std::string digits = std::to_string(value);
    // Working from the right keeps the remaining positions valid: 28800000 gets a comma at 5, then
    // at 2, and reads 28,800,000. Stopping at 0 keeps 100 from getting a leading comma.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}
} // namespace

const char* ControllerOptionsEdit::Label(int controlId)
{
    switch (controlId) {
    case C::kLoopTimeControl:
        return "Loop Sampling Time (msec)";
    case C::kBroadcastLatencyControl:
        return "Minimum latency time for broadcast operators  (msec)";
    case C::kDisplayUpdateControl:
        return "Display Update Time (msec)";
    case C::kTextBrightnessControl:
        return "Text Brightness for System Messages";
    case C::kSetActivationControl:
        return "Activation Time (msec)";
    case C::kSetTimeoutControl:
        return "SET Mode Timeout Period (sec)";
    case C::kSetRepeatDelayControl:
    // The SET and A/M controls share this wording; in Get and Set their ids still lead to separate
    // fields.
    case C::kAMRepeatDelayControl:
        return "Delay Before Key Repeat (msec)";
    case C::kSetRepeatTimeControl:
    case C::kAMRepeatTimeControl:
        return "Key Repeat Time (msec)";
    default:
        return "";
    }
}

// Returns the value as held, without the clamping of UsableValue, so a number outside the limits
// comes back unchanged.
uint32_t ControllerOptionsEdit::Get(const CControllerOptions& o, int controlId)
{
    switch (controlId) {
    case C::kLoopTimeControl:
        return o.m_loopSamplingTime;
    case C::kBroadcastLatencyControl:
        return o.m_minBroadcastLatency;
    case C::kDisplayUpdateControl:
        return o.m_displayUpdateTime;
    case C::kTextBrightnessControl:
        return o.m_textBrightness;
    case C::kSetActivationControl:
        return o.m_setActivationTime;
    case C::kSetTimeoutControl:
        return o.m_setModeTimeout;
    case C::kSetRepeatDelayControl:
        return o.m_setKeyRepeatDelay;
    case C::kSetRepeatTimeControl:
        return o.m_setKeyRepeatTime;
    case C::kAMRepeatDelayControl:
        return o.m_amKeyRepeatDelay;
    case C::kAMRepeatTimeControl:
        return o.m_amKeyRepeatTime;
    default:
        return 0;
    }
}

void ControllerOptionsEdit::Set(CControllerOptions& o, int controlId, uint32_t value)
{
    switch (controlId) {
    case C::kLoopTimeControl:
        o.m_loopSamplingTime = value;
        break;
    case C::kBroadcastLatencyControl:
        o.m_minBroadcastLatency = value;
        break;
    case C::kDisplayUpdateControl:
        o.m_displayUpdateTime = value;
        break;
    case C::kTextBrightnessControl:
        // Capping before the narrowing keeps a large number large: 300 becomes 255, where a plain
        // cast would give 44. The result is still over the limit of 15, so FindValueOutOfRange can
        // report it.
        o.m_textBrightness = static_cast<uint8_t>(std::min<uint32_t>(value, 0xFF));
        break;
    case C::kSetActivationControl:
        o.m_setActivationTime = value;
        break;
    case C::kSetTimeoutControl:
        o.m_setModeTimeout = value;
        break;
    case C::kSetRepeatDelayControl:
        o.m_setKeyRepeatDelay = value;
        break;
    case C::kSetRepeatTimeControl:
        o.m_setKeyRepeatTime = value;
        break;
    case C::kAMRepeatDelayControl:
        o.m_amKeyRepeatDelay = value;
        break;
    case C::kAMRepeatTimeControl:
        o.m_amKeyRepeatTime = value;
        break;
    // An unknown id changes nothing.
    default:
        break;
    }
}

std::optional<uint32_t> ControllerOptionsEdit::Parse(int controlId, const std::string& text,
                                                     std::string& refusal)
{
    uint32_t low = 0;
    uint32_t high = 0;
    // The limits are needed both for the test and for the refusal text, so an unknown control ends
    // here.
    if (!CControllerOptions::LimitsOf(controlId, low, high)) {
        refusal = "Unknown option.";
        return std::nullopt;
    }
    size_t begin = 0;
    size_t end = text.size();
    // The cast matters because isspace is undefined for negative char values, which letters
    // outside ASCII can have.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    uint64_t value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    // For an unsigned target from_chars takes no sign, and it stops at the first character that is
    // not a digit. "-5", "12.5" and "1,000" therefore fail the test for a whole number below, as
    // does a number too big for 64 bits.
    const auto [stop, error] = std::from_chars(first, last, value);
    const bool whole = begin < end && error == std::errc() && stop == last;
    // For the loop time " 250 " gives 250, while "5" is a whole number but under the minimum of 10
    // and is refused.
    if (!whole || value < low || value > high) {
        refusal = std::string("\"") + Label(controlId) + "\" takes a whole number from " + Grouped(low) +
                  " to " + Grouped(high) + ".";
        return std::nullopt;
    }
    // Nothing is lost here, since value is at most high, which is itself 32 bits wide.
    return static_cast<uint32_t>(value);
}

PasswordPageCheck ControllerOptionsEdit::CheckPasswords(const PasswordPageEntry& e)
{
    using Kind = CControllerOptions::PasswordKind;
    // A length refusal puts the focus on the first edit of the pair, a mismatch on the second.
    auto check = [](Kind kind, const std::string& entered, const std::string& again, int first,
                    int second) -> PasswordPageCheck {
        const int message = CControllerOptions::CheckPasswordEntry(kind, entered, again);
        if (message == 0)
            return {};
        // CheckPasswordEntry tests the length first, so a wrong length here means that was the
        // refusal, and six characters mean a mismatch. "ABCDE" puts the focus on the first edit;
        // "ABCDEF" against "ABCDEG" on the second.
        return {message, entered.size() != CControllerOptions::kPasswordLength ? first : second};
    };
    // The engineering pair must pass before the communications pair is looked at, so one refusal
    // is reported at a time.
    if (PasswordPageCheck r = check(Kind::engineering, e.engineering, e.engineeringAgain, kEngineeringControl,
                                    kEngineeringAgainControl);
        r.messageId != 0)
        return r;
    return check(Kind::communications, e.communications, e.communicationsAgain, kCommunicationsControl,
                 kCommunicationsAgainControl);
}

bool ControllerOptionsEdit::Apply(CSchemaDoc& doc, const CControllerOptions& edited,
                                  const PasswordPageEntry& passwords)
{
    CControllerOptions& options = doc.GetControllerOptions();
    // This has to be compared before the assignment, because options refers to the document's own
    // object and the old latency is gone afterwards.
    const bool latencyChanged = options.m_minBroadcastLatency != edited.m_minBroadcastLatency;
    // The whole object is copied, menu lists included, so the pointers in edited must belong to
    // operators that still exist. It also brings edited's passwords, which is why the typed ones
    // are set after it.
    options = edited;
    options.SetEngineeringPassword(passwords.engineering);
    options.SetCommunicationsPassword(passwords.communications);
    // Nothing is compared first, so applying unchanged values marks the document as well.
    doc.SetModifiedFlag(true);
    doc.SetProcessed(false);
    return latencyChanged;
}
