#include "CalibrationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Lines = std::vector<std::string>;

const Lines kRoute254 = {"ROUT:MON:STAT OFF", "ROUT:SCAN (@)", "ROUT:OPEN (@111, 112, 113, 114, 115, 120, 221)"};

Lines RouteTo(int channel)
{
    static const char* const kOpen[] = {"ROUT:OPEN (@112, 113, 114, 115)", "ROUT:OPEN (@111, 113, 114, 115)",
                                        "ROUT:OPEN (@111, 112, 114, 115)", "ROUT:OPEN (@111, 112, 113, 115)",
                                        "ROUT:OPEN (@111, 112, 113, 114)"};
    return {kOpen[channel], "ROUT:CLOS (@" + std::to_string(111 + channel) + ",120)", "CONF:CURR:DC (@221)",
            "ROUT:MON (@221)", "ROUT:MON:STAT ON"};
}

Lines Join(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Lines MeterCommands(const CScpiPeer& meter)
{
    Lines lines = meter.Lines();
    lines.erase(std::remove(lines.begin(), lines.end(), "READ?"), lines.end());
    return lines;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class CalibrationJobs : public ::testing::TestWithParam<TargetKind>
{
protected:
    CalibrationBench m_bench{GetParam()};
};

TEST_P(CalibrationJobs, OutputJobCorrectsEachPointStoresAndSendsTheRowWithoutTheSupply)
{
    CDeviceUnderTest::Errors errors;
    errors.m_outputOffsetMa[1] = 0.05; // about five counts too much current
    m_bench.m_device.SetErrors(errors);
    ASSERT_EQ(m_bench.Run(4, CalibrationMode::calibrate), 0);

    EXPECT_EQ(m_bench.m_reporter.ids, std::vector<int>{28742});
    ASSERT_TRUE(m_bench.m_meter.WaitForLastLine(kRoute254.back()));
    EXPECT_TRUE(m_bench.m_supply.Lines().empty()) << "an output job needs no supply";
    EXPECT_EQ(m_bench.m_lines.Settings().size(), 1u) << "only the meter's port opened";
    EXPECT_EQ(MeterCommands(m_bench.m_meter),
              Join({{"SYST:REM", "*RST", "ROUT:MON:STAT OFF", "ROUT:OPEN (@111, 112, 113, 114, 115)"}, RouteTo(4),
                    kRoute254}));

    // Defaults first, then the corrected row, both marked with row 4.
    const CalibrationData stored = m_bench.m_device.Record();
    for (int i = 1; i <= 20; ++i) {
        const int nominal = static_cast<int>(std::lround(i * 103.2192));
        const int count = m_bench.m_record->GetOutputCount(0x701, i);
        EXPECT_NEAR(count, nominal - 5, 1) << i;
        EXPECT_EQ(stored.GetOutputCount(0x701, i), count) << i;
    }
    EXPECT_EQ(m_bench.m_record->GetOutputCount(0x701, 0), 0) << "no count below 0 at 0 mA";
    EXPECT_EQ(m_bench.m_record->GetOutputCount(0x700, 4), 413) << "other rows untouched";
    const Lines events = m_bench.ControllerEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "12:4"), 2);

    const std::string log = m_bench.Log();
    if (getenv("QS_SHOW_LOG")) std::printf("%s", log.c_str());
    EXPECT_TRUE(Contains(log, "Starting analog output 2 calibration . . ."));
    EXPECT_TRUE(Contains(log, "Done with 0 error(s) and 1 warning(s).")) << "0 mA cannot go below count 0";
    EXPECT_TRUE(Contains(log, "Warning: Calibration point at 0mA could not be calibrated within the specified tolerences."));
    EXPECT_TRUE(Contains(log, "End calibration summary report."));
    EXPECT_TRUE(m_bench.m_monitor.Has("1 channel(s) to process."));
}

INSTANTIATE_TEST_SUITE_P(Targets, CalibrationJobs,
                         ::testing::Values(TargetKind::singleThread, TargetKind::channel),
                         [](const auto& info) {
                             return info.param == TargetKind::singleThread ? "SingleThread" : "Channel";
                         });

} // namespace
