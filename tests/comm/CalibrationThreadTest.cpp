/*
 * Runs calibration jobs on a simulated bench and judges them by what can be seen from outside: the
 * commands the meter and supply received, the counts in the job's record and in the controller,
 * the log and the reported message ids. A typical test seeds an error in the device under test,
 * calls Run, waits for the last instrument command and then compares. That wait comes first
 * because an instrument's lines may lag behind Run's return. The TEST_P cases repeat for two kinds
 * of target, while some framed-link cases script the controller's replies themselves. The last
 * test swaps the bench for a controller that blocks in Connect, to check how CCalibrationThread
 * queues, cancels and quits.
 */
#include "CalibrationFixture.h"
#include "platform/Dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <cmath>

namespace {

using Lines = std::vector<std::string>;

// Commands that end a job's routing, whether it finished or was cancelled. Tests wait for the last
// of them as the sign that the meter has received everything before it. Unlike the opening at the
// start of a session, this one also lists 120 and 221.
const Lines kRoute254 = {"ROUT:MON:STAT OFF", "ROUT:SCAN (@)", "ROUT:OPEN (@111, 112, 113, 114, 115, 120, 221)"};

// Expected meter commands for routing one I/O channel. The channel indexes kOpen unchecked, so it
// must be 0 to 4.
Lines RouteTo(int channel)
{
    // Entry n leaves out 111 + n, the one number that the close command below then names.
    static const char* const kOpen[] = {"ROUT:OPEN (@112, 113, 114, 115)", "ROUT:OPEN (@111, 113, 114, 115)",
                                        "ROUT:OPEN (@111, 112, 114, 115)", "ROUT:OPEN (@111, 112, 113, 115)",
                                        "ROUT:OPEN (@111, 112, 113, 114)"};
    // For channel 4 this opens 111 to 114 and closes 115 (111 + 4) together with 120.
    return {kOpen[channel], "ROUT:CLOS (@" + std::to_string(111 + channel) + ",120)", "CONF:CURR:DC (@221)",
            "ROUT:MON (@221)", "ROUT:MON:STAT ON"};
}

// Concatenates the parts in the order given, so an expected session can be written as opening,
// route and ending.
Lines Join(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Leaves out the READ? queries, so a test can compare the whole list of setup and routing commands
// exactly, however many readings the job took.
Lines MeterCommands(const CScpiPeer& meter)
{
    Lines lines = meter.Lines();
    // remove keeps the order of the remaining lines, which the comparisons depend on; erase then
    // cuts off the leftover tail. This works on a copy, so the meter's own list stays complete.
    lines.erase(std::remove(lines.begin(), lines.end(), "READ?"), lines.end());
    return lines;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Each test of this fixture runs once per target kind named in the instantiation below, with a new
// bench every time, so errors and records seeded by one test don't reach the next.
class CalibrationJobs : public ::testing::TestWithParam<TargetKind>
{
protected:
    // GoogleTest sets the parameter before it constructs the fixture, which is why GetParam can be
    // used in a member initializer.
    CalibrationBench m_bench{GetParam()};
};

// Input jobs, and what only the framed link can script, run over the framed link alone: it keeps
// all of a job's timing on the job's thread, while the channel's thread paces itself.
class CalibrationOnTheFramedLink : public ::testing::Test
{
protected:
    CalibrationBench m_bench{TargetKind::singleThread};
};

// The seeded offset is 0.05 mA, or 5.16 counts at 103.2192 counts per mA. Each correctable point
// must therefore end about five counts below its nominal value, both in the job's record and in
// the controller.
TEST_P(CalibrationJobs, OutputJobCorrectsEachPointStoresAndSendsTheRowWithoutTheSupply)
{
    CDeviceUnderTest::Errors errors;
    errors.m_outputOffsetMa[1] = 0.05; // about five counts too much current
    m_bench.m_device.SetErrors(errors);
    // Channel 4 is analog output 2, whose counts are kept under 0x701; channel 3 belongs to 0x700.
    // The result is 0 although the log holds a warning, so point warnings don't fail a job.
    ASSERT_EQ(m_bench.Run(4, CalibrationMode::calibrate), 0);

    // This id is reported once a row has been stored; the verification alone in a later test
    // reports nothing.
    EXPECT_EQ(m_bench.m_reporter.ids, std::vector<int>{28742});
    // Must come before the meter's lines are compared, or the list could still be incomplete.
    ASSERT_TRUE(m_bench.m_meter.WaitForLastLine(kRoute254.back()));
    EXPECT_TRUE(m_bench.m_supply.Lines().empty()) << "an output job needs no supply";
    EXPECT_EQ(m_bench.m_lines.Settings().size(), 1u) << "only the meter's port opened";
    EXPECT_EQ(MeterCommands(m_bench.m_meter),
              Join({{"SYST:REM", "*RST", "ROUT:MON:STAT OFF", "ROUT:OPEN (@111, 112, 113, 114, 115)"}, RouteTo(4),
                    kRoute254}));

    // Defaults first, then the corrected row, both marked with row 4.
    const CalibrationData stored = m_bench.m_device.Record();
    // Starts at 1 because 0 mA can't be corrected downwards and is checked on its own. Point 10,
    // for example, has the nominal count 1032 (1032.19 rounded) and must end between 1026 and
    // 1028.
    for (int i = 1; i <= 20; ++i) {
        const int nominal = static_cast<int>(std::lround(i * 103.2192));
        const int count = m_bench.m_record->GetOutputCount(0x701, i);
        EXPECT_NEAR(count, nominal - 5, 1) << i;
        // The controller must hold exactly what the job's record holds, with no tolerance, since
        // one is sent from the other.
        EXPECT_EQ(stored.GetOutputCount(0x701, i), count) << i;
    }
    // Cancelling the offset here would take about minus five counts; the count stays at 0 and the
    // point becomes the single warning in the log.
    EXPECT_EQ(m_bench.m_record->GetOutputCount(0x701, 0), 0) << "no count below 0 at 0 mA";
    EXPECT_EQ(m_bench.m_record->GetOutputCount(0x700, 4), 413) << "other rows untouched";
    const Lines events = m_bench.ControllerEvents();
    // One event would mean that either the defaults or the corrected row never reached the
    // controller.
    EXPECT_EQ(std::count(events.begin(), events.end(), "12:4"), 2);

    const std::string log = m_bench.Log();
    // Setting this environment variable prints the log for a look by eye; no check depends on it.
    if (getenv("QS_SHOW_LOG")) std::printf("%s", log.c_str());
    EXPECT_TRUE(Contains(log, "Starting analog output 2 calibration . . ."));
    EXPECT_TRUE(Contains(log, "Done with 0 error(s) and 1 warning(s).")) << "0 mA cannot go below count 0";
    EXPECT_TRUE(Contains(log, "Warning: Calibration point at 0mA could not be calibrated within the specified tolerences."));
    EXPECT_TRUE(Contains(log, "End calibration summary report."));
    EXPECT_TRUE(m_bench.m_monitor.Has("1 channel(s) to process."));
}

// Runs both jobs on one bench, so the second is also tested against whatever the first left
// behind. An input job drives the supply, an output job must not touch it.
TEST_P(CalibrationJobs, InputThenOutputAsTwoJobsTheSecondLeavesTheSupplyAlone)
{
    CDeviceUnderTest::Errors errors;
    errors.m_inputGain[0] = 1.01;
    m_bench.m_device.SetErrors(errors);
    ASSERT_EQ(m_bench.Run(0, CalibrationMode::calibrate), 0);
    ASSERT_TRUE(m_bench.m_supply.WaitForLastLine("OUTP OFF"));
    const Lines supply = m_bench.m_supply.Lines();
    // The supply is set to 0 V before its output goes on, so the input never sees a leftover
    // voltage.
    EXPECT_EQ(Lines(supply.begin(), supply.begin() + 4), (Lines{"SYST:REM", "*RST", "APPL P6V, 0.00, 0.03", "OUTP ON"}));
    // The same order in reverse: back to 0 V first, then off.
    EXPECT_EQ(Lines(supply.end() - 2, supply.end()), (Lines{"APPL P6V, 0.00, 0.03", "OUTP OFF"}));
    // The supply converged on every point: the counts follow the input's gain.
    for (int i = 1; i <= 20; ++i)
        EXPECT_NEAR(m_bench.m_record->GetInputCount(0x600, i), i * 3145.68 * 1.01, 20) << i;
    // Compares the top point, near 63543 counts (20 * 3145.68 * 1.01), in the controller with the
    // job's own record.
    EXPECT_EQ(m_bench.m_device.Record().GetInputCount(0x600, 20), m_bench.m_record->GetInputCount(0x600, 20));

    // Without this the first job's commands would still be listed and the emptiness check below
    // would fail.
    m_bench.m_supply.ClearLines();
    ASSERT_EQ(m_bench.Run(3, CalibrationMode::calibrate), 0);
    ASSERT_TRUE(m_bench.m_meter.WaitForLastLine(kRoute254.back()));
    EXPECT_TRUE(m_bench.m_supply.Lines().empty());
    // The list of opened ports grows over both jobs: two for the input job and one for the output
    // job.
    EXPECT_EQ(m_bench.m_lines.Settings().size(), 3u) << "meter and supply, then the meter alone";
}

// At 1 mA the exact count is 103.22, so 103 is 0.22 counts low and 104 is 0.78 counts high. The
// job tries 104, finds it worse and returns to 103.
TEST_P(CalibrationJobs, OnePointInToleranceStillStepsOnceAndUndoesTheStep)
{
    ASSERT_EQ(m_bench.Run(3, CalibrationMode::calibrate), 0);
    const Lines counts = m_bench.OutputCounts(0x700);
    // The slice below takes the first four counts, so a shorter list has to stop the test here.
    ASSERT_GE(counts.size(), 4u);
    // 0 mA with no error tries nothing; 1 mA reads a little low: one count up, worse, back.
    EXPECT_EQ(Lines(counts.begin(), counts.begin() + 4), (Lines{"0", "103", "104", "103"}));
    // Compares every row, the calibrated one included: since the trial step was undone, no count
    // may differ from a default-constructed record.
    for (int row = 0; row < CalibrationData::kRows; ++row)
        EXPECT_EQ(m_bench.m_record->RowCounts(row), CalibrationData().RowCounts(row)) << "a nominal output keeps the default table";
}

// RouteTo appears once in the expected list although the job measures twice, which shows that the
// verifying pass sends no routing of its own.
TEST_P(CalibrationJobs, CalibrateThenVerifyRoutesOnceAndCountsABadPointOnce)
{
    ASSERT_EQ(m_bench.Run(4, CalibrationMode::calibrateAndVerify), 0);
    ASSERT_TRUE(m_bench.m_meter.WaitForLastLine(kRoute254.back()));
    EXPECT_EQ(MeterCommands(m_bench.m_meter),
              Join({{"SYST:REM", "*RST", "ROUT:MON:STAT OFF", "ROUT:OPEN (@111, 112, 113, 114, 115)"}, RouteTo(4),
                    kRoute254}))
        << "the verification finds the route set";

    // A verification alone of an output half a milliampere off: each point counted once, no
    // success box since nothing was stored.
    m_bench.m_reporter.ids.clear();
    CDeviceUnderTest::Errors errors;
    errors.m_outputOffsetMa[0] = 0.5;
    m_bench.m_device.SetErrors(errors);
    // Verifying measures without correcting, so the half milliampere stays in each reading.
    ASSERT_EQ(m_bench.Run(3, CalibrationMode::verify), 0);
    EXPECT_TRUE(m_bench.m_reporter.ids.empty());
    const std::string log = m_bench.Log();
    // The 21 points from 0 to 20 mA are all out of tolerance. Those from 4 to 20 mA count as 17
    // errors and those from 0 to 3 mA as 4 warnings, so counting a point twice would break the
    // sum.
    EXPECT_TRUE(Contains(log, "Done with 17 error(s) and 4 warning(s).")) << log;
    EXPECT_TRUE(Contains(log, "ERROR: Calibration point at 4mA had an error of 0.5"));
    // That wording belongs to a failed correction, and a verification attempts none.
    EXPECT_FALSE(Contains(log, "could not be calibrated"));
    EXPECT_TRUE(Contains(log, "17 total error(s) reported"));
}

// An offset of -0.31 mA asks for about 32 counts more (0.31 * 103.2192), which is beyond the
// allowed correction. Whether this is logged as a warning or an error depends on the point's
// current, with 4 mA already on the error side.
TEST_P(CalibrationJobs, CorrectionOfThirtyOneCountsWarnsBelowFourMilliamperesAndErrsFromFour)
{
    CDeviceUnderTest::Errors errors;
    errors.m_outputOffsetMa[0] = -0.31;
    m_bench.m_device.SetErrors(errors);
    // Point errors go to the log and not into the result, so the job still returns 0.
    ASSERT_EQ(m_bench.Run(3, CalibrationMode::calibrate), 0);
    const std::string log = m_bench.Log();
    EXPECT_TRUE(Contains(log, "Warning: Calibration point at 3mA exceeded the maximum correction allowed.")) << log;
    EXPECT_TRUE(Contains(log, "ERROR: Calibration point at 4mA exceeded the maximum correction allowed."));
    // The correction carries: 4 mA starts where 3 mA ended, one count from the target.
    EXPECT_NEAR(m_bench.m_record->GetOutputCount(0x700, 4), 413 + 32, 1);
}

// The busy check guards three entries: running a job, sending a row and receiving the data. Each
// must return 28765 before anything goes out.
TEST_P(CalibrationJobs, CommunicationBusyRefusesTheJobAndSendsNothing)
{
    m_bench.m_thread->SetCommunicationBusy([] { return true; });
    EXPECT_EQ(m_bench.Run(5, CalibrationMode::calibrate), 28765);
    EXPECT_EQ(m_bench.m_reporter.ids, std::vector<int>{28765});
    EXPECT_TRUE(m_bench.m_meter.Lines().empty());
    EXPECT_TRUE(m_bench.ControllerEvents().empty());
    CalibrationData record;
    EXPECT_EQ(m_bench.m_thread->SendCalibrationRow(record, 1), 28765);
    EXPECT_EQ(m_bench.m_thread->ReceiveCalibrationData(record), 28765);
    // Repeated because the first check covered the job alone; this one covers the two direct
    // calls.
    EXPECT_TRUE(m_bench.ControllerEvents().empty());
}

// One bench goes through all the cases, so each run also shows that the cancelled run before it
// left the thread usable.
TEST_P(CalibrationJobs, CancelInAnyWaitEndsTheJobAndRestoresTheControllersRow)
{
    // Counts from 1000 to 1021 differ from the default table, so a restored row can't be mistaken
    // for the defaults that the job sends first.
    CalibrationData earlier;
    for (int p = 0; p < 22; ++p)
        earlier.SetOutputCount(0x701, p, static_cast<uint16_t>(1000 + p));
    m_bench.m_device.SetRecord(earlier);
    // Names the wait to cancel in: the n-th one of the given length within a job. The text labels
    // the case in a failure message.
    struct Case
    {
        int n;
        uint32_t length;
        const char* wait;
    };
    const Case cases[] = {{1, 1000, "job start"},  {2, 1000, "isolating route"}, {3, 1000, "channel route"},
                          {4, 1000, "channel"},    {5, 1000, "output start"},    {6, 1000, "first point"},
                          {2, 500, "correction"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        // A stop request can't be withdrawn, so each case needs a new source. It is replaced
        // before CancelAt gets it, so that the cancel reaches the run that follows.
        m_bench.m_cancel = std::stop_source();
        m_bench.m_reporter.ids.clear();
        m_bench.m_meter.ClearLines();
        m_bench.m_clock.CancelAt(c.n, c.length, m_bench.m_cancel);
        EXPECT_EQ(m_bench.Run(4, CalibrationMode::calibrate), 28794);
        EXPECT_EQ(m_bench.m_reporter.ids, std::vector<int>{28794});
        EXPECT_TRUE(m_bench.m_monitor.Has("USER TERMINATION. Calibration was not completed."));
        ASSERT_TRUE(m_bench.m_meter.WaitForLastLine(kRoute254.back()));
        const Lines meter = MeterCommands(m_bench.m_meter);
        // The last three commands must be the complete closing route, wherever the job was
        // interrupted.
        EXPECT_EQ(Lines(meter.end() - 3, meter.end()), kRoute254);
        // The very first wait is left out of the row check. In the later cases, the correction
        // wait with n = 2 included, the controller must get its earlier row back.
        if (c.n > 1) {
            EXPECT_EQ(m_bench.m_device.Record().RowCounts(4), earlier.RowCounts(4)) << "the row went back";
            EXPECT_TRUE(Contains(m_bench.Log(), "the controller's previous calibration was sent back"));
        }
        EXPECT_FALSE(m_bench.m_thread->IsRunning());
    }
    // Nothing of the cancel lingers: the next job runs whole.
    m_bench.m_clock.NoCancel();
    m_bench.m_cancel = std::stop_source();
    EXPECT_EQ(m_bench.Run(4, CalibrationMode::verify), 0);
}

// A cancelled input job must still shut the supply down in the usual order, voltage to 0 and then
// output off.
TEST_F(CalibrationOnTheFramedLink, CancelWhileTheSupplyIsOnTurnsItOffAndClosesThePorts)
{
    m_bench.m_clock.CancelAt(3, 150, m_bench.m_cancel);
    EXPECT_EQ(m_bench.Run(1, CalibrationMode::calibrate), 28794);
    ASSERT_TRUE(m_bench.m_supply.WaitForLastLine("OUTP OFF"));
    const Lines supply = m_bench.m_supply.Lines();
    EXPECT_EQ(supply[supply.size() - 2], "APPL P6V, 0.00, 0.03");
    // Asks the simulated device itself, so the command must have taken effect and not just have
    // been sent.
    EXPECT_FALSE(m_bench.m_device.SupplyOutputOn());
    // Both ports closed: they open again at once for the next job.
    m_bench.m_clock.NoCancel();
    m_bench.m_cancel = std::stop_source();
    EXPECT_EQ(m_bench.Run(1, CalibrationMode::verify), 0);
}

// A command waiting for a reply must end at the cancel, while later commands of the same job, such
// as sending the row back, must still get through.
TEST_F(CalibrationOnTheFramedLink, CancelInAControllerCommandEndsOnlyThatCommand)
{
    // The controller stays silent after the fifth output setting, until the cancel comes.
    for (int n = 0; n < 4; ++n)
        m_bench.m_link->m_peer.Script(55, {});
    // Replies are scripted in order, one for each command 55, so the four empty scripts before
    // this one cover the first four settings.
    m_bench.m_link->m_peer.Script(55, {PeerReply::Silence()});
    // Run blocks this thread until the job ends, so the cancel has to come from another one.
    std::thread canceller([this] {
        // Gives up after about four seconds (2000 * 2 ms) and cancels anyway, so a job that never
        // reaches the fifth setting still ends.
        for (int tries = 0; tries < 2000; ++tries) {
            const auto commands = m_bench.m_link->m_peer.Commands();
            if (std::count(commands.begin(), commands.end(), 55) >= 5)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Gives the job time to settle into waiting for the reply, so the cancel falls inside the
        // command.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_bench.m_cancel.request_stop();
    });
    const int result = m_bench.Run(3, CalibrationMode::calibrate);
    // Joined before any check, since destroying a std::thread that is still joinable terminates
    // the program.
    canceller.join();
    EXPECT_EQ(result, 28794) << "not the link's silent 28772";
    EXPECT_EQ(m_bench.m_reporter.ids, std::vector<int>{28794});
    // The session went on after the cancelled command: the default row went back and the link
    // was given up, so the next job connects again.
    const Lines events = m_bench.ControllerEvents();
    EXPECT_EQ(events.back(), "12:3");
    m_bench.m_cancel = std::stop_source();
    EXPECT_EQ(m_bench.Run(3, CalibrationMode::verify), 0);
}

TEST_F(CalibrationOnTheFramedLink, AJobThatCannotLogSendsNothing)
{
    auto job = m_bench.Job(3, CalibrationMode::calibrate);
    // This folder is never created, so the log file can't be opened there.
    job.m_settings.m_logFolder = m_bench.m_folder.Path("missing");
    // The empty stop token can never be cancelled, so the nonzero result must come from the log
    // failure.
    EXPECT_NE(m_bench.m_thread->RunJob(job, {}), 0);
    EXPECT_TRUE(m_bench.m_meter.Lines().empty());
    EXPECT_TRUE(m_bench.ControllerEvents().empty());
    const Lines monitor = m_bench.m_monitor.Lines();
    ASSERT_FALSE(monitor.empty());
    EXPECT_TRUE(Contains(monitor.back(), m_bench.m_folder.Path("missing/Calibration.log"))) << monitor.back();
}

// Three kinds of bad record are tried: a broken sum, a buffer built with 2 where the first used
// 255, and 222 zero bytes. All must give 28749.
TEST_F(CalibrationOnTheFramedLink, ARecordThatIsNotOneIsRefusedAndChangesNothing)
{
    CalibrationData sent;
    auto bad = sent.ToBuffer(255);
    bad[5] ^= 1; // the sum no longer matches
    const std::vector<std::vector<uint8_t>> records = {bad, sent.ToBuffer(2), std::vector<uint8_t>(222, 0)};
    for (const auto& record : records) {
        m_bench.m_link->m_peer.Script(35, {PeerReply::Data('#', record)});
        CalibrationData into;
        // Differs from a default record, so a partial write or a reset to defaults would show in
        // the comparison.
        into.SetInputCount(0x600, 1, 7);
        const CalibrationData before = into;
        EXPECT_EQ(m_bench.m_thread->ReceiveCalibrationData(into), 28749);
        EXPECT_EQ(into, before);
    }
    // A calibrating job whose fetch fails says so and goes on.
    m_bench.m_link->m_peer.Script(35, {PeerReply::Data('#', bad)});
    // The failed fetch costs the job only a log entry; the result is still 0.
    EXPECT_EQ(m_bench.Run(3, CalibrationMode::calibrate), 0);
    EXPECT_TRUE(Contains(m_bench.Log(), "Could not read the controller's calibration data (error 28749)"));
}

// Runs each CalibrationJobs test once per kind. The names end up in the test names, where
// GoogleTest accepts letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, CalibrationJobs,
                         ::testing::Values(TargetKind::singleThread, TargetKind::channel),
                         [](const auto& info) {
                             return info.param == TargetKind::singleThread ? "SingleThread" : "Channel";
                         });

} // namespace

namespace {

// A controller whose connect lasts until its job is cancelled.
class CBlockingController : public ICalibrationController
{
public:
    // Counts first and blocks afterwards, so a test that sees the new count knows a job is inside
    // Connect. There is no time limit: without a cancel it never returns.
    int Connect(std::stop_token cancel) override
    {
        ++m_connects;
        while (!cancel.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return kCancelled;
    }
    // No check looks at these answers, as Connect never succeeds; they just complete the
    // interface.
    int Disconnect() override { return 0; }
    int StopProcessing(std::vector<std::string>&, std::stop_token) override { return 0; }
    int StartProcessing() override { return 0; }
    bool ReceivesOnItsOwnConnection() const override { return true; }
    int SendRecord(CalibrationData&, uint8_t, std::stop_token) override { return 0; }
    int ReceiveRecord(CalibrationData&, std::stop_token) override { return kMessageError; }
    int SetOutput(uint16_t, uint16_t, std::stop_token) override { return 0; }
    int ReadInput(uint16_t, uint16_t&, std::stop_token) override { return 0; }

    // Atomic because the calibration thread increments it while the test thread reads it.
    std::atomic<int> m_connects{0};
};

// Polls for about five seconds at most. The condition is evaluated once more for the result, so it
// must stay true once reached and have no side effects.
bool WaitUntil(const std::function<bool()>& done)
{
    for (int n = 0; n < 5000 && !done(); ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// Three jobs are posted, yet just two may ever connect: one is cancelled alone, one by the quit,
// and the third is dropped.
TEST(CalibrationThreadJobs, EachJobHasItsOwnCancelAndQuitDropsTheQueue)
{
    TempFolder folder;
    CMemorySettingsStore settings;
    CComPortMap map(settings, {});
    CRecordingMonitor monitor;
    CRecordingLineControl lines;
    CBlockingController controller;
    RecordingReporter reporter;
    CQueueDispatcher dispatcher;
    // The end callback arrives through this dispatcher, so it must be in place before the thread
    // exists. It is unset again below, before the local object goes away.
    SetDispatcher(&dispatcher);
    bool ended = false;
    {
        // The inner scope destroys the thread while the controller, map, monitor, lines and
        // dispatcher it works with still exist.
        CCalibrationThread thread(controller, map, monitor, lines);
        CalibrationJob job;
        job.m_ioChannel = 3;
        job.m_record = std::make_shared<CalibrationData>();
        job.m_settings.m_logFolder = folder.Root();
        for (int n = 0; n < 3; ++n)
            thread.Post(job);
        EXPECT_TRUE(thread.IsRunning());
        // CancelRunning needs a running job to act on, so the first must have entered Connect.
        ASSERT_TRUE(WaitUntil([&] { return controller.m_connects == 1; }));
        // The first job's cancel does not reach the second, which starts and waits in its turn.
        thread.CancelRunning();
        ASSERT_TRUE(WaitUntil([&] { return controller.m_connects == 2; }));
        // Time for the third job to start wrongly, if the second failed to hold the queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(controller.m_connects, 2);
        // Quit cancels the second and drops the third; the end is posted once the thread is done.
        thread.Quit([&] { ended = true; });
        ASSERT_TRUE(WaitUntil([&] { return dispatcher.PendingCount() > 0; }));
        // The callback runs here on the test's own thread, which is why a plain bool is enough for
        // ended.
        dispatcher.RunPending();
        EXPECT_TRUE(ended);
        EXPECT_FALSE(thread.IsRunning());
    }
    SetDispatcher(nullptr);
    EXPECT_EQ(controller.m_connects, 2);
    // Each job that had started reports its cancel; the dropped third reports nothing.
    EXPECT_EQ(reporter.ids, (std::vector<int>{28794, 28794}));
}

} // namespace
