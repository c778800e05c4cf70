#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CControllerOptions;
class CSchemaDoc;

// The four password edits of the options sheet's Passwords page.
struct PasswordPageEntry
{
    std::string engineering;
    std::string engineeringAgain;
    std::string communications;
    std::string communicationsAgain;
};

// A refusal of the Passwords page: the message to report and the edit that gets the focus
// (its whole text selected). messageId 0 means accepted.
struct PasswordPageCheck
{
    int messageId = 0;
    int focusControl = 0;
};

// What the controller-options sheet does with the values the user typed, without windows.
class ControllerOptionsEdit
{
public:
    static constexpr int kEngineeringControl = 320;
    static constexpr int kEngineeringAgainControl = 321;
    static constexpr int kCommunicationsControl = 322;
    static constexpr int kCommunicationsAgainControl = 323;

    // The page label of a limited value (control ids 300 to 316).
    static const char* Label(int controlId);
    static uint32_t Get(const CControllerOptions& options, int controlId);
    static void Set(CControllerOptions& options, int controlId, uint32_t value);
    // A whole decimal number within the control's limits (blanks around it allowed); otherwise
    // nothing, with a refusal text that names the value and its limits.
    static std::optional<uint32_t> Parse(int controlId, const std::string& text, std::string& refusal);

    // The check when the Passwords page is left or OK is pressed on it: the engineering pair,
    // then the communications pair; each either empty or six characters typed twice alike.
    static PasswordPageCheck CheckPasswords(const PasswordPageEntry& entry);

    // OK: the edited values, the passwords (cut to six characters) and both menu orders replace
    // the document's; the document becomes modified and not processed. True when the minimum
    // broadcast latency changed, so that the networks of the schema are refreshed.
    static bool Apply(CSchemaDoc& doc, const CControllerOptions& edited, const PasswordPageEntry& passwords);
};
