// The end of an import: a schema file read whole into a document, a damaged one reported once.
#include "app/SchemaImport.h"
#include "comm/SchemaExportJob.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileError.h"
#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> StoredSchema()
{
    CSchemaDoc doc;
    doc.GetProperties().SetDownloadDate(1234);
    return doc.SaveToBytes("/plant/boiler.scm");
}

TEST(SchemaImport, AWholeFileOpensModifiedAndADamagedOneIsReportedOnce)
{
    RecordingReporter reporter;
    const std::vector<uint8_t> stored = StoredSchema();
    ASSERT_TRUE(CSchemaImport::Check(stored));
    CSchemaDoc doc;
    CSchemaImport::Load(stored, doc);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetProperties().GetDownloadDate(), 1234);
    EXPECT_TRUE(reporter.ids.empty());

    const std::vector<uint8_t> cut(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(stored.size() / 2));
    const std::vector<std::vector<uint8_t>> damaged = {{}, cut, {'x', 'y', 'z'}};
    for (const auto& bytes : damaged) {
        reporter.ids.clear();
        EXPECT_FALSE(CSchemaImport::Check(bytes));
        EXPECT_EQ(reporter.ids.size(), 1u);
    }
}

TEST(SchemaImport, AControllerThatDoesNotAnswerTheImportHasNoImportAccess)
{
    RecordingReporter reporter;
    SchemaImportResult result;
    EXPECT_TRUE(CSchemaImport::Succeeded(result));
    result.m_error = 28749;
    EXPECT_FALSE(CSchemaImport::Succeeded(result));
    result.m_error = 28752;
    EXPECT_FALSE(CSchemaImport::Succeeded(result));
    EXPECT_EQ(reporter.ids, (std::vector<int>{28781, 28752}));
}

} // namespace
