/*
 * Checks the preferences object against an in-memory store: its defaults, the value names it saves
 * under, and which stored values Load accepts. Load works as an overlay, so a missing or refused
 * value leaves the field as it was. Two tables drive the range checks, one for integers and one
 * for the calibration tolerance, which is stored as text. The last test covers the free functions
 * that translate between stored values and the indexes of list boxes.
 */
#include "app/PreferencesData.h"
#include "workspace/PreferenceConverters.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const char* kSection = "Preferences";

TEST(PreferencesData, DefaultsAndFoldersFromCurrentDirectory)
{
    CPreferencesData p("/home/u/work");
    EXPECT_EQ(p.m_createBackupFile, 1);
    EXPECT_EQ(p.m_autoSave, 1);
    EXPECT_EQ(p.m_autoSaveFrequency, 5);
    EXPECT_EQ(p.m_recentFileListSize, 8);
    EXPECT_EQ(p.m_recentWorkspaceListSize, 4);
    EXPECT_EQ(p.m_displacementRequiredToMoveObjects, 5);
    EXPECT_EQ(p.m_defaultCommPort, 1);
    EXPECT_EQ(p.m_defaultCommThreadMode, 1);
    EXPECT_EQ(p.m_defaultMeterPort, 2);
    EXPECT_EQ(p.m_defaultPowerSupplyPort, 3);
    EXPECT_FLOAT_EQ(p.m_maxCalibrationError, 0.02f);
    EXPECT_EQ(p.m_schemaPath, "/home/u/work");
    EXPECT_EQ(p.m_calibrationPath, "/home/u/work");
    // 5 minutes times 60 seconds times 1000.
    EXPECT_EQ(p.AutoSaveIntervalMs(), 300000);
}

TEST(PreferencesData, RoundTripThroughTheStoreWithTheSystemsValueNames)
{
    // Where the defaults test above states a default, the value set here differs from it, so a
    // field that Save or Load skips shows up as a mismatch.
    CPreferencesData p("/a");
    p.m_createBackupFile = 0;
    p.m_autoSave = 0;
    p.m_autoSaveFrequency = 17;
    p.m_schemaPath = "/data/schemas";
    p.m_recentFileListSize = 0;
    p.m_recentWorkspaceListSize = 16;
    p.m_openWorkspaceOnStartup = 0;
    p.m_defaultSchemaExportButtonUsage = 1;
    p.m_defaultGridOn = 1;
    p.m_defaultSignalHotSpotOn = 0;
    p.m_defaultOperatorHotSpotOn = 0;
    p.m_defaultPerpendicularEditingModeOn = 1;
    p.m_defaultOrthogonalEditingModeOn = 1;
    p.m_displacementRequiredToMoveObjects = 10;
    p.m_defaultCommPort = 16;
    p.m_defaultCommHardwareMode = 2;
    p.m_defaultCommThreadMode = 0;
    p.m_useIrdaPort = 1;
    p.m_defaultMeterPort = 4;
    p.m_defaultPowerSupplyPort = 254;
    p.m_maxCalibrationError = 0.125f;
    p.m_calibrationPath = "/data/cal";
    p.m_activeWorkspace = "/w/plant.$sw";
    p.m_lastWorkspace = "/w/plant.qsw";
    p.m_activeSchemas = {"/w/a.$cm", "/w/b.$mi"};
    p.m_promptSchemaSave = 2;

    CMemorySettingsStore store;
    p.Save(store);
    EXPECT_EQ(store.ReadInt(kSection, "nAutoSaveFrequency"), 17);
    // The tolerance is kept as text with six decimals. 0.125 is exact in binary, so nothing is
    // lost on the way back.
    EXPECT_EQ(store.ReadString(kSection, "MaxCalibrationError"), "0.125000");
    EXPECT_EQ(store.ReadInt(kSection, "ActiveSchemaCount"), 2);
    // The numbered names start at 0, so a count of 2 covers ActiveSchema0 and ActiveSchema1.
    EXPECT_EQ(store.ReadString(kSection, "ActiveSchema1"), "/w/b.$mi");
    EXPECT_EQ(store.ReadInt(kSection, "DefaultCommHardwareMode"), 2);
    EXPECT_EQ(store.ReadString(kSection, "szActiveWorkspace"), "/w/plant.$sw");

    // Starting from another folder proves that the paths come from the store and not from the
    // constructor.
    CPreferencesData q("/elsewhere");
    q.Load(store);
    EXPECT_EQ(q.m_createBackupFile, 0);
    EXPECT_EQ(q.m_autoSave, 0);
    EXPECT_EQ(q.m_autoSaveFrequency, 17);
    EXPECT_EQ(q.m_schemaPath, "/data/schemas");
    EXPECT_EQ(q.m_recentFileListSize, 0);
    EXPECT_EQ(q.m_recentWorkspaceListSize, 16);
    EXPECT_EQ(q.m_openWorkspaceOnStartup, 0);
    EXPECT_EQ(q.m_defaultSchemaExportButtonUsage, 1);
    EXPECT_EQ(q.m_defaultGridOn, 1);
    EXPECT_EQ(q.m_defaultSignalHotSpotOn, 0);
    EXPECT_EQ(q.m_defaultOperatorHotSpotOn, 0);
    EXPECT_EQ(q.m_defaultPerpendicularEditingModeOn, 1);
    EXPECT_EQ(q.m_defaultOrthogonalEditingModeOn, 1);
    EXPECT_EQ(q.m_displacementRequiredToMoveObjects, 10);
    EXPECT_EQ(q.m_defaultCommPort, 16);
    EXPECT_EQ(q.m_defaultCommHardwareMode, 2);
    EXPECT_EQ(q.m_defaultCommThreadMode, 0);
    EXPECT_EQ(q.m_useIrdaPort, 1);
    EXPECT_EQ(q.m_defaultMeterPort, 4);
    EXPECT_EQ(q.m_defaultPowerSupplyPort, 254);
    EXPECT_FLOAT_EQ(q.m_maxCalibrationError, 0.125f);
    EXPECT_EQ(q.m_calibrationPath, "/data/cal");
    EXPECT_EQ(q.m_activeWorkspace, "/w/plant.$sw");
    EXPECT_EQ(q.m_lastWorkspace, "/w/plant.qsw");
    EXPECT_EQ(q.m_activeSchemas, (std::vector<std::string>{"/w/a.$cm", "/w/b.$mi"}));
    EXPECT_EQ(q.m_promptSchemaSave, 2);
}

TEST(PreferencesData, MissingValuesKeepTheCurrentValues)
{
    CPreferencesData p("/cwd");
    // 9 is not the default of 5, so the check tells a kept value from one reset to its default.
    p.m_autoSaveFrequency = 9;
    CMemorySettingsStore empty;
    p.Load(empty);
    EXPECT_EQ(p.m_autoSaveFrequency, 9);
    EXPECT_EQ(p.m_schemaPath, "/cwd");
    EXPECT_TRUE(p.m_activeSchemas.empty());
}

// The name is the value's key in the store, not the member's name. The stored value is a long long
// so that a case can exceed the range of a 32-bit int.
struct RangeCase
{
    const char* name;
    long long stored;
    bool accepted;
};

// The key, the stored value and the outcome: unique in the table, so it names the case in the test
// name and in failure messages (in place of a dump of its bytes).
std::string RangeCaseName(const RangeCase& c)
{
    // A minus sign is not allowed in a test name, so -3 becomes "minus3", as in
    // nAutoSaveFrequency_minus3_refused.
    const std::string value = c.stored < 0 ? "minus" + std::to_string(-c.stored) : std::to_string(c.stored);
    return std::string(c.name) + "_" + value + (c.accepted ? "_kept" : "_refused");
}

// GoogleTest finds this overload through the argument's type, so it must stay in the same
// namespace as RangeCase.
void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << RangeCaseName(c);
}

class PreferencesRange : public ::testing::TestWithParam<RangeCase>
{
};

// Out-of-range stored values keep the default; the auto-save period in particular never makes
// a timer of 0 ms.
TEST_P(PreferencesRange, StoredValueIsRangeChecked)
{
    const RangeCase& c = GetParam();
    CPreferencesData defaults;
    CMemorySettingsStore store;
    defaults.Save(store);
    // The default is copied to a section of its own first, because the next line overwrites it
    // under the same key.
    store.WriteInt("Defaults", c.name, *store.ReadInt(kSection, c.name));
    store.WriteInt(kSection, c.name, c.stored);
    CPreferencesData p;
    p.Load(store);
    // Saving into a fresh store lets the loaded field be read back by its key, so the test needs
    // no mapping from keys to members.
    CMemorySettingsStore after;
    p.Save(after);
    auto value = after.ReadInt(kSection, c.name);
    ASSERT_TRUE(value.has_value());
    // An accepted value comes back unchanged; a refused one must give the default, not the nearest
    // limit. For example, 121 gives 5 and not 120.
    EXPECT_EQ(*value, c.accepted ? c.stored : *store.ReadInt("Defaults", c.name));
    // Checked for every row, including those that concern other values.
    EXPECT_GT(p.AutoSaveIntervalMs(), 0);
}

// The rows sit on and just beyond the limits: the auto-save period accepts 1 and 120 but refuses 0
// and 121. 4000000000 does not fit a signed 32-bit int, so it must be checked before it is
// narrowed. Ports are not one continuous range: 17 is refused while 254 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, PreferencesRange,
    ::testing::Values(RangeCase{"nAutoSaveFrequency", 0, false}, RangeCase{"nAutoSaveFrequency", -3, false},
                      RangeCase{"nAutoSaveFrequency", 1, true}, RangeCase{"nAutoSaveFrequency", 120, true},
                      RangeCase{"nAutoSaveFrequency", 121, false},
                      RangeCase{"nAutoSaveFrequency", 4000000000LL, false},
                      RangeCase{"nRecentFileListSize", 0, true}, RangeCase{"nRecentFileListSize", 17, false},
                      RangeCase{"nRecentWorkspaceListSize", -1, false},
                      RangeCase{"nDisplacementRequiredToMoveObjects", 11, false},
                      RangeCase{"nDisplacementRequiredToMoveObjects", 0, true},
                      RangeCase{"DefaultCommPort", 0, false}, RangeCase{"DefaultCommPort", 17, false},
                      RangeCase{"DefaultCommPort", 254, true}, RangeCase{"DefaultCommPort", 300, false},
                      RangeCase{"DefaultMeterPort", 5, true}, RangeCase{"DefaultCommHardwareMode", 3, false},
                      RangeCase{"DefaultCommThreadMode", 2, false},
                      RangeCase{"nPromptSchemaSave", 3, false}),
    [](const auto& info) { return RangeCaseName(info.param); });

// The label names the case because texts such as "0,05" or an empty one cannot form a test name.
struct ToleranceCase
{
    const char* label;
    const char* text;
    float expected; // the default 0.02 when refused
};

void PrintTo(const ToleranceCase& c, std::ostream* os)
{
    *os << c.label;
}

class CalibrationTolerance : public ::testing::TestWithParam<ToleranceCase>
{
};

TEST_P(CalibrationTolerance, ParsedIndependentlyOfTheLocaleAndRangeChecked)
{
    CMemorySettingsStore store;
    // Only this value is stored, so every other preference keeps its default during the load.
    store.WriteString(kSection, "MaxCalibrationError", GetParam().text);
    CPreferencesData p;
    p.Load(store);
    EXPECT_FLOAT_EQ(p.m_maxCalibrationError, GetParam().expected);
}

// The whole text must be a number, apart from surrounding spaces: "0,05" may not be read as 0, nor
// "0.05x" as 0.05. "nan" needs care because it compares false with both limits, so a test for "too
// small or too large" alone would let it through.
INSTANTIATE_TEST_SUITE_P(Table, CalibrationTolerance,
                         ::testing::Values(ToleranceCase{"sixDecimals", "0.050000", 0.05f},
                                           ToleranceCase{"spacesAround", " 0.1 ", 0.1f},
                                           ToleranceCase{"decimalComma", "0,05", 0.02f},
                                           ToleranceCase{"letters", "abc", 0.02f},
                                           ToleranceCase{"empty", "", 0.02f}, ToleranceCase{"zero", "0", 0.02f},
                                           ToleranceCase{"aboveTheRange", "0.3", 0.02f},
                                           ToleranceCase{"notANumber", "nan", 0.02f},
                                           ToleranceCase{"infinity", "inf", 0.02f},
                                           ToleranceCase{"exponent", "1e-3", 0.001f},
                                           ToleranceCase{"trailingLetter", "0.05x", 0.02f}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PreferencesData, ToleranceIsStoredInFixedSixDigitForm)
{
    // Six decimals hide the binary rounding of 0.02f, and trailing zeros are kept.
    EXPECT_EQ(CPreferencesData::FormatCalibrationError(0.02f), "0.020000");
    EXPECT_EQ(CPreferencesData::FormatCalibrationError(0.25f), "0.250000");
}

TEST(PreferencesData, ActiveSchemaListHoldsEachNameOnceAndBoundsTheStoredCount)
{
    CPreferencesData p;
    EXPECT_TRUE(p.AddActiveSchema("/w/a.$cm"));
    EXPECT_FALSE(p.AddActiveSchema("/w/a.$cm"));
    // Names that differ only in case are separate entries, so removing the lower-case one below
    // must leave this one.
    EXPECT_TRUE(p.AddActiveSchema("/w/A.$cm"));
    EXPECT_TRUE(p.RemoveActiveSchema("/w/a.$cm"));
    EXPECT_FALSE(p.RemoveActiveSchema("/w/a.$cm"));
    EXPECT_EQ(p.m_activeSchemas, std::vector<std::string>{"/w/A.$cm"});

    CMemorySettingsStore store;
    // The count claims three names, but the third is missing and the second repeats the first, so
    // a single entry remains.
    store.WriteInt(kSection, "ActiveSchemaCount", 3);
    store.WriteString(kSection, "ActiveSchema0", "/x.$cm");
    store.WriteString(kSection, "ActiveSchema1", "/x.$cm");
    CPreferencesData q;
    q.Load(store);
    EXPECT_EQ(q.m_activeSchemas, std::vector<std::string>{"/x.$cm"});

    // Two names are still stored, yet the list stays empty: an absurd count discards the list
    // instead of being cut down, and nothing loops two billion times.
    store.WriteInt(kSection, "ActiveSchemaCount", 2000000000);
    CPreferencesData r;
    r.Load(store);
    EXPECT_TRUE(r.m_activeSchemas.empty());
}

TEST(PreferenceConverters, MapStoredValuesAndListIndexes)
{
    // Each input goes through all six functions, so the columns of a row are independent results.
    // List indexes 0 to 15 mean ports 1 to 16 and index 16 means port 254, as does any index
    // outside the list. In the other direction an unknown port such as 0 or 17 selects index 16.
    // Unknown hardware modes become 0, and only the value 1 counts as a set flag, so 2 reads as
    // unchecked.
    struct
    {
        int in;
        int comPort, listFromPort, hwMode, listFromHw, flag;
        bool check;
    } rows[] = {
        {-1, 254, 16, 0, 0, 0, false}, {0, 1, 16, 0, 0, 0, false},    {1, 2, 0, 1, 1, 1, true},
        {2, 3, 1, 2, 2, 0, false},     {3, 4, 2, 0, 0, 0, false},     {15, 16, 14, 0, 0, 0, false},
        {16, 254, 15, 0, 0, 0, false}, {17, 254, 16, 0, 0, 0, false}, {254, 254, 16, 0, 0, 0, false},
    };
    for (const auto& r : rows) {
        // Adds the input to failure messages, which would otherwise not tell which row failed.
        SCOPED_TRACE(r.in);
        EXPECT_EQ(ComPortFromListIndex(r.in), r.comPort);
        EXPECT_EQ(ListIndexFromComPort(r.in), r.listFromPort);
        EXPECT_EQ(HardwareModeFromListIndex(r.in), r.hwMode);
        EXPECT_EQ(ListIndexFromHardwareMode(r.in), r.listFromHw);
        EXPECT_EQ(FlagByteFromCheck(r.in), r.flag);
        EXPECT_EQ(CheckFromFlagByte(r.in), r.check);
    }
}
} // namespace
