/*
 * Checks the editing model for calibration rows, from its texts through to the counts in the
 * record and the bytes sent to a controller. Edits travel in a fixed order: a test copies the
 * texts, changes some, hands them back with TakeTexts, and ApplyToRecord or Export then carries
 * them on. Export and Import run through a real CCalibrationThread, with a fake controller at its
 * far end. Rows are picked by index: 0 and 1 are inputs 0x600 and 0x601, while 3 and 4 are outputs
 * 0x700 and 0x701.
 */
#include "comm/CalibrationThread.h"
#include "comm/ManualCalibrationModel.h"
#include "platform/ComPortMap.h"
#include "support/RecordingLineControl.h"
#include "support/RecordingMonitor.h"
#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

namespace {

// A controller that keeps what it was sent and answers a receive with a set record or a failure.
class CFakeController : public ICalibrationController
{
public:
    int Connect(std::stop_token) override { return 0; }
    int Disconnect() override { return 0; }
    int StopProcessing(std::vector<std::string>&, std::stop_token) override { return 0; }
    int StartProcessing() override { return 0; }
    bool ReceivesOnItsOwnConnection() const override { return true; }
    // Keeps the serialized bytes, marker included, so one comparison covers both the record and
    // the row it was marked with.
    int SendRecord(CalibrationData& record, uint8_t marker, std::stop_token) override
    {
        m_sent.push_back(record.ToBuffer(marker));
        return 0;
    }
    // On a failure the target stays untouched, as no data arrived.
    int ReceiveRecord(CalibrationData& into, std::stop_token) override
    {
        if (m_receiveResult == 0)
            into = m_stored;
        return m_receiveResult;
    }
    int SetOutput(uint16_t, uint16_t, std::stop_token) override { return 0; }
    int ReadInput(uint16_t, uint16_t&, std::stop_token) override { return 0; }

    std::vector<std::vector<uint8_t>> m_sent;
    CalibrationData m_stored;
    int m_receiveResult = 0;
};

// Members are built in declaration order and destroyed in reverse, so m_link comes last: it is
// constructed from the controller, map, monitor and lines above it.
struct ManualRig
{
    CMemorySettingsStore m_settings;
    CComPortMap m_map{m_settings, {}};
    CRecordingLineControl m_lines;
    CRecordingMonitor m_monitor;
    RecordingReporter m_reporter;
    CFakeController m_controller;
    CCalibrationThread m_link{m_controller, m_map, m_monitor, m_lines};
};

// Returns a copy, so edits reach the model only through TakeTexts.
std::vector<std::string> TextsOf(const CManualCalibrationModel& model)
{
    return {model.Texts().begin(), model.Texts().end()};
}

TEST(ManualCalibration, TypedValuesDropTheFractionWhileUntouchedTextsKeepTheirCounts)
{
    CalibrationData record;
    record.SetInputCount(0x600, 3, 9438); // shows as 3.000 like the default 9437
    CManualCalibrationModel model(record);
    auto texts = TextsOf(model);
    EXPECT_EQ(texts[20], "20.000");
    EXPECT_EQ(texts[4], "4.000");
    // Handing back unchanged texts must not convert them again: 3.000 stands for both 9437 and
    // 9438, and a conversion could lose the stored 9438.
    ASSERT_EQ(model.TakeTexts(texts), "");
    model.ApplyToRecord();
    EXPECT_EQ(model.Record().GetInputCount(0x600, 20), 62914) << "untouched 20.000";
    EXPECT_EQ(model.Record().GetInputCount(0x600, 3), 9438) << "untouched 3.000";

    texts[19] = "20.000"; // typed over 19.000
    // "20" differs from the shown "20.000" as text, so it counts as typed and becomes 62913, where
    // the untouched default was 62914.
    texts[20] = "20";     // typed, though it reads the same
    ASSERT_EQ(model.TakeTexts(texts), "");
    model.ApplyToRecord();
    EXPECT_EQ(model.Record().GetInputCount(0x600, 19), 62913);
    EXPECT_EQ(model.Record().GetInputCount(0x600, 20), 62913);

    model.SelectRow(3);
    auto outputs = TextsOf(model);
    outputs[10] = "10.5";
    ASSERT_EQ(model.TakeTexts(outputs), "");
    model.ApplyToRecord();
    EXPECT_EQ(model.Record().GetOutputCount(0x700, 10), 1083);
}

TEST(ManualCalibration, EditsThatAreNoCountAreRefusedNamingThePointAndChangeNothing)
{
    for (const char* bad : {"abc", "", "-1", "nan", "inf", "21", "1e9", "2.0.0"}) {
        CManualCalibrationModel model{CalibrationData()};
        auto texts = TextsOf(model);
        // Point 7 is valid and comes before the bad point 12, so it shows that one refusal drops
        // the whole set.
        texts[7] = "7.5";
        texts[12] = bad;
        const std::string message = model.TakeTexts(texts);
        EXPECT_NE(message.find("point 12"), std::string::npos) << bad << ": " << message;
        EXPECT_EQ(model.Count(0, 7), CalibrationData().Count(0, 7)) << bad << ": nothing taken";
    }
    // Outputs have room for 634 mA before the counts run out; inputs for 20.8 mA.
    CManualCalibrationModel model{CalibrationData()};
    // An input has about 3145.7 counts per mA: 20.8 gives about 65430, which fits in 16 bits,
    // while the 21 refused above would need about 66060.
    auto texts = TextsOf(model);
    texts[21] = "20.8";
    EXPECT_EQ(model.TakeTexts(texts), "");
}

TEST(ManualCalibration, ExportSendsTheWholeRecordMarkedWithTheRowAndImportWaitsForOk)
{
    ManualRig rig;
    CManualCalibrationModel model{CalibrationData()};
    model.SelectRow(4);
    auto texts = TextsOf(model);
    texts[5] = "5.5";
    ASSERT_EQ(model.TakeTexts(texts), "");
    // No ApplyToRecord comes first, so Export itself must bring the taken 5.5 into the record it
    // sends.
    ASSERT_EQ(model.Export(rig.m_link), 0);
    ASSERT_EQ(rig.m_controller.m_sent.size(), 1u);
    CalibrationData expected;
    // 5.5 mA is about 567.2 counts, and the fraction is dropped.
    expected.SetOutputCount(0x701, 5, 567);
    EXPECT_EQ(rig.m_controller.m_sent[0], expected.ToBuffer(4));
    EXPECT_EQ(rig.m_reporter.ids, std::vector<int>{28742});

    // Import shows the controller's row; the record keeps its own until the next apply.
    rig.m_controller.m_stored.SetOutputCount(0x701, 2, 300);
    ASSERT_EQ(model.Import(rig.m_link), 0);
    EXPECT_EQ(model.Texts()[2], CManualCalibrationModel::FormatMa(300 * CManualCalibrationModel::kOutputMaPerCount));
    EXPECT_EQ(model.Record().GetOutputCount(0x701, 2), 206);

    // A failed import keeps the shown row.
    const auto shown = TextsOf(model);
    rig.m_controller.m_receiveResult = 28749;
    EXPECT_EQ(model.Import(rig.m_link), 28749);
    EXPECT_EQ(TextsOf(model), shown);
    EXPECT_EQ(rig.m_reporter.ids.back(), 28749);
}

// The counts 1 and 2 are far from the default 12583, so a reset shows clearly. Defaults changes
// the record at once, with no apply in between.
TEST(ManualCalibration, DefaultsResetOnlyTheSelectedRow)
{
    CalibrationData record;
    record.SetInputCount(0x601, 4, 1);
    record.SetInputCount(0x602, 4, 2);
    CManualCalibrationModel model(record);
    model.SelectRow(1);
    model.Defaults();
    EXPECT_EQ(model.Record().GetInputCount(0x601, 4), 12583);
    EXPECT_EQ(model.Record().GetInputCount(0x602, 4), 2);
    EXPECT_EQ(model.Texts()[4], "4.000");
}

} // namespace
