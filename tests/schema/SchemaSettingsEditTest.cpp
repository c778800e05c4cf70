/*
 * Exercises the rules behind the controller option pages and the schema lock page, with plain
 * structs and strings in place of controls. Tables feed the checks one entry at a time and compare
 * the message, refusal text or result they give. Accepted edits then go into a CSchemaDoc through
 * Apply, and the document is read back for its new values and its modified, processed and lock
 * states.
 */
#include "schema/ControllerOptions.h"
#include "schema/ControllerOptionsEdit.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaLockEdit.h"

#include <gtest/gtest.h>

namespace {

TEST(ControllerOptionsEdit, PasswordPageRefusesWithTheMessageAndTheEditToFix)
{
    struct Case
    {
        PasswordPageEntry entry;
        int message, focus;
    };
    // Within each pair, differing entries and a too short password have their own message and
    // focus: 28719 with 321 and 28720 with 320 for engineering, 28721 with 323 and 28722 with 322
    // for communications. An accepted page gives 0 for both.
    const Case cases[] = {
        {{"", "", "", ""}, 0, 0},
        {{"abcdef", "abcdef", "123456", "123456"}, 0, 0},
        {{"abcdef", "ABCDEF", "", ""}, 28719, 321}, // confirmed in another case
        {{"abc", "abc", "", ""}, 28720, 320},
        {{"", "", "1234", "1234"}, 28722, 322}, // empty engineering, four-character communications
        {{"", "", "123456", "123457"}, 28721, 323},
        {{"abc", "abc", "1234", "1234"}, 28720, 320}, // the engineering pair is checked first
    };
    for (const Case& c : cases) {
        const PasswordPageCheck check = ControllerOptionsEdit::CheckPasswords(c.entry);
        EXPECT_EQ(check.messageId, c.message) << c.entry.engineering << "/" << c.entry.communications;
        EXPECT_EQ(check.focusControl, c.focus) << c.entry.engineering << "/" << c.entry.communications;
    }
}

TEST(ControllerOptionsEdit, PagesAcceptOnlyWholeNumbersWithinTheirLimits)
{
    struct Case
    {
        int control;
        const char* text;
        bool accepted;
        // Compared for accepted rows alone; the 0 in a refused row is a filler.
        uint32_t value;
    };
    const Case cases[] = {
        {300, "100", true, 100},
        {300, " 10 ", true, 10},
        {300, "5", false, 0},
        {300, "28800000", true, 28'800'000},
        {300, "28800001", false, 0},
        {300, "1e3", false, 0},
        {300, "-10", false, 0},
        {300, "", false, 0},
        {303, "15", true, 15},
        {303, "16", false, 0},
        {310, "99", false, 0},
        {311, "1000", true, 1000},
        {300, "99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so that a text left by an earlier refusal can't satisfy the check
        // below.
        std::string refusal;
        const auto value = ControllerOptionsEdit::Parse(c.control, c.text, refusal);
        EXPECT_EQ(value.has_value(), c.accepted) << c.control << " '" << c.text << "'";
        if (value)
            EXPECT_EQ(*value, c.value);
        else
            EXPECT_FALSE(refusal.empty());
    }
    std::string refusal;
    ControllerOptionsEdit::Parse(300, "5", refusal);
    EXPECT_EQ(refusal, "\"Loop Sampling Time (msec)\" takes a whole number from 10 to 28,800,000.");
}

TEST(ControllerOptionsEdit, OkReplacesTheOptionsAndSaysWhenTheLatencyChanged)
{
    CSchemaDoc doc;
    // Set beforehand so that the IsProcessed check below shows Apply clearing it.
    doc.SetProcessed(true);
    // A copy, so the document keeps its old options until Apply.
    CControllerOptions edited = doc.GetControllerOptions();
    ControllerOptionsEdit::Set(edited, CControllerOptions::kLoopTimeControl, 250);
    // False because the latency is untouched. Apply takes the password although its confirmation
    // is empty, so comparing the two is left to CheckPasswords.
    EXPECT_FALSE(ControllerOptionsEdit::Apply(doc, edited, {"abcdefgh", "", "", ""}));
    EXPECT_EQ(doc.GetControllerOptions().m_loopSamplingTime, 250u);
    EXPECT_EQ(doc.GetControllerOptions().GetEngineeringPassword(), "abcdef") << "cut to six characters";
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.IsProcessed());

    ControllerOptionsEdit::Set(edited, CControllerOptions::kBroadcastLatencyControl, 750);
    EXPECT_TRUE(ControllerOptionsEdit::Apply(doc, edited, {}));
    EXPECT_EQ(ControllerOptionsEdit::Get(doc.GetControllerOptions(), 301), 750u);
}

TEST(SchemaLockEdit, ChecksInOrderAndAppliesWithoutLockingTheOpenDocument)
{
    CSchemaDoc doc;
    EXPECT_EQ(SchemaLockEdit::InitialOldBoxText(doc), "");
    struct Case
    {
        std::string docPassword;
        SchemaLockEntry entry;
        SchemaLockCheck result;
    };
    // The stars row also shows the order of the checks: its blank new password would ask for
    // confirmRemoval, but the wrong old password is refused first.
    const Case cases[] = {
        {"", {"", "secret", "secret"}, SchemaLockCheck::accepted},
        {"", {"x", "secret", "secret"}, SchemaLockCheck::oldPasswordInvalid},
        {"", {"", "secret", "Secret"}, SchemaLockCheck::newPasswordsDiffer},
        {"secret", {"************", "", ""}, SchemaLockCheck::oldPasswordInvalid}, // stars compared literally
        {"secret", {"secret", "", ""}, SchemaLockCheck::confirmRemoval},
        {"secret", {"secret", "other", "other"}, SchemaLockCheck::accepted},
        {"secret", {"secret", "other", "x"}, SchemaLockCheck::newPasswordsDiffer},
    };
    for (const Case& c : cases) {
        // The rows share one document, so each replaces the password of the row before.
        ASSERT_TRUE(doc.SetPassword(c.docPassword));
        EXPECT_EQ(SchemaLockEdit::Check(doc, c.entry), c.result)
            << c.docPassword << " " << c.entry.oldPassword;
    }

    ASSERT_TRUE(doc.SetPassword(""));
    SchemaLockEntry entry{"", "twelve-chars", "twelve-chars", true, true};
    ASSERT_EQ(SchemaLockEdit::Check(doc, entry), SchemaLockCheck::accepted);
    SchemaLockEdit::Apply(doc, entry);
    EXPECT_EQ(doc.GetPassword(), "twelve-chars");
    EXPECT_TRUE(doc.IsSimulationLocked());
    EXPECT_TRUE(doc.IsExportLocked());
    EXPECT_FALSE(doc.IsLocked()) << "the lock takes effect at the next load";
    EXPECT_TRUE(doc.IsModified());
    // The box shows stars in place of the password; handing them back unchanged fails the
    // old-password check, as in the table above.
    EXPECT_EQ(SchemaLockEdit::InitialOldBoxText(doc), "************");
}

} // namespace
