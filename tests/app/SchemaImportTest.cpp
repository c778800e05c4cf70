// The end of an import: a schema file read whole into a document, a damaged one reported once,
// and the constants the controller changed offered in place of the file's.
#include "app/SchemaImport.h"
#include "comm/SchemaExportJob.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileError.h"
#include "simulation/ExecSchema.h"
#include "support/ImportFixtures.h"
#include "support/ProcessingFixtures.h"
#include "support/RecordingReporter.h"
#include "tests/app/FakeUserPrompts.h"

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

    const std::vector<uint8_t> cut(stored.begin(),
                                   stored.begin() + static_cast<std::ptrdiff_t>(stored.size() / 2));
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

class ImportConstantsTest : public ::testing::Test
{
protected:
    ImportConstantsOutcome Complete(const SchemaImportResult& result)
    {
        CSchemaImport::Load(result.m_schemaFile, m_doc);
        return CSchemaImport::CompareConstants(result, m_doc, m_prompts);
    }

    CRecordingMessageSink m_sink;
    RecordingReporter m_reporter;
    FakeUserPrompts m_prompts;
    CSchemaDoc m_doc;
};

// Constants changed in the controller ask dialog 223 once; Current takes the controller's values
// into the operators, Original keeps the file's.
TEST_F(ImportConstantsTest, ChangedConstantsAskAndTheAnswerChoosesTheValues)
{
    struct Case
    {
        ImportConstantsAnswer answer;
        ImportConstantsOutcome outcome;
        std::vector<float> values;
    };
    const Case cases[] = {
        {ImportConstantsAnswer::Current, ImportConstantsOutcome::TookCurrent, {10.0f, 35.0f, 30.0f}},
        {ImportConstantsAnswer::Original, ImportConstantsOutcome::KeptOriginal, {10.0f, 20.0f, 30.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        CSchemaDoc doc;
        m_prompts.m_shown.clear();
        m_prompts.m_importConstantsAnswer = c.answer;
        const SchemaImportResult result =
            ImportedFromController({10.0f, 20.0f, 30.0f}, {10.0f, 35.0f, 30.0f});
        CSchemaImport::Load(result.m_schemaFile, doc);
        EXPECT_EQ(CSchemaImport::CompareConstants(result, doc, m_prompts), c.outcome);
        EXPECT_EQ(m_prompts.m_shown, std::vector<std::string>{"dialog:223"});
        EXPECT_EQ(ConstantValues(doc), c.values);
        EXPECT_EQ(doc.GetExecSchema()->GetConstantValue(1), c.values[1]);
        EXPECT_TRUE(doc.IsModified());
    }
    EXPECT_TRUE(m_reporter.ids.empty());
}

// Nothing to choose: the controller kept the file's values, the controller (1.79) sent no image,
// or the import ran over the single-thread link.
TEST_F(ImportConstantsTest, EqualValuesOrNoImageAskNothing)
{
    m_prompts.m_importConstantsAnswer = ImportConstantsAnswer::Current;
    EXPECT_EQ(Complete(ImportedFromController({10.0f, 20.0f}, {})), ImportConstantsOutcome::Equal);

    SchemaImportResult withoutImage = ImportedFromController({10.0f, 20.0f}, {10.0f, 99.0f});
    withoutImage.m_execution.clear();
    withoutImage.m_codeVersion = 179;
    EXPECT_EQ(Complete(withoutImage), ImportConstantsOutcome::NoImage);

    SchemaImportResult singleThread = ImportedFromController({10.0f, 20.0f}, {10.0f, 99.0f});
    singleThread.m_withExecution = false;
    EXPECT_EQ(Complete(singleThread), ImportConstantsOutcome::NoImage);

    EXPECT_TRUE(m_prompts.m_shown.empty());
    EXPECT_EQ(ConstantValues(m_doc), (std::vector<float>{10.0f, 20.0f}));
    EXPECT_TRUE(m_reporter.ids.empty());
}

// An image that does not read, or whose SET list is not the file's, is reported once; nothing is
// asked and the document keeps the file's values.
TEST_F(ImportConstantsTest, DamagedOrForeignImageIsReportedOnceAndCopiesNothing)
{
    m_prompts.m_importConstantsAnswer = ImportConstantsAnswer::Current;
    const SchemaImportResult good = ImportedFromController({10.0f, 20.0f}, {15.0f, 25.0f});
    const std::vector<uint8_t>& bytes = good.m_execution;
    ASSERT_GT(bytes.size(), 16u);

    std::vector<std::vector<uint8_t>> images;
    images.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
    images.emplace_back(bytes.begin(), bytes.end() - 1);
    images.push_back({0x01, 0x02, 0x03});
    std::vector<uint8_t> hugeCount = bytes;
    // The block count after the format and five station words.
    hugeCount[12] = 0xFF;
    hugeCount[13] = 0x7F;
    images.push_back(hugeCount);
    std::vector<uint8_t> unknownType = bytes;
    // The first block header's type, after the two count words.
    unknownType[16] = 0xEE;
    unknownType[17] = 0xEE;
    images.push_back(unknownType);
    // The same schema with one more constant in its SET menu.
    images.push_back(ImportedFromController({10.0f, 20.0f, 30.0f}, {15.0f, 25.0f, 35.0f}).m_execution);

    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        CSchemaDoc doc;
        m_reporter.ids.clear();
        SchemaImportResult damaged = ImportedFromController({10.0f, 20.0f}, {15.0f, 25.0f});
        damaged.m_execution = images[i];
        CSchemaImport::Load(damaged.m_schemaFile, doc);
        EXPECT_EQ(CSchemaImport::CompareConstants(damaged, doc, m_prompts), ImportConstantsOutcome::Refused);
        EXPECT_EQ(m_reporter.ids, std::vector<int>{CSchemaFileError::kInvalidFormat});
        EXPECT_EQ(ConstantValues(doc), (std::vector<float>{10.0f, 20.0f}));
    }
    EXPECT_TRUE(m_prompts.m_shown.empty());
}

} // namespace
