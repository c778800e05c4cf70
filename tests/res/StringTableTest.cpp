#include "platform/StringTable.h"
#include "schema/DisplayObjectFactory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Entry
{
    int id;
    const char* text;
};

// The table's own rows, read the same way the lookup reads them.
constexpr Entry kRows[] = {
#include "res/StringTableData.inc"
};

TEST(StringTable, RowsAreStrictlySortedSoEveryIdIsFound)
{
    for (size_t i = 1; i < std::size(kRows); ++i)
        EXPECT_LT(kRows[i - 1].id, kRows[i].id) << "rows " << i - 1 << " and " << i;
    for (const Entry& e : kRows) {
        EXPECT_TRUE(HasStringId(e.id)) << e.id;
        EXPECT_EQ(LoadStringById(e.id), e.text) << e.id;
    }
    EXPECT_FALSE(HasStringId(0));
    EXPECT_EQ(LoadStringById(-1), "");
}

TEST(StringTable, SchemaHeaderIsFortyFiveBytesEndingInTheVersion)
{
    const std::string header = FormatStringById(100, 212);
    EXPECT_EQ(header, "VORLIMANT AUTOMATION QUILLSTONE:  VERSION=212");
    EXPECT_EQ(header.size(), 45u);
    EXPECT_EQ(header.find('='), 41u);
}

// The type code is the id of the description the status bar shows.
TEST(StringTable, EverySchemaTypeCodeHasADescription)
{
    int codes = 0;
    for (int code = 8192; code <= 8704; ++code) {
        if (!IsSchemaTypeCode(code))
            continue;
        ++codes;
        EXPECT_FALSE(LoadStringById(code).empty()) << code;
    }
    EXPECT_GT(codes, 0);
    EXPECT_EQ(LoadStringById(8199), "Text Block");
    EXPECT_EQ(LoadStringById(8453), "Uniform Random Number Generator:  y in [Min, Max] ");
    // Texts are 8-bit bytes: the division sign is one byte.
    EXPECT_EQ(LoadStringById(8275), "Division Operator:  y=x1\xF7"
                                    "x2");
}

} // namespace
