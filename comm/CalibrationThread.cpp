/*
 * Carries out calibration jobs against the controller, a meter and a power supply, writing
 * progress to the monitor and the job's log. Post queues a job and starts the worker on first use;
 * Run takes the jobs one by one and hands each to Execute, which RunJob also calls directly on its
 * caller's thread. Execute goes through JobStart, RunChannel for each channel and JobEnd, which
 * runs even when a step before it failed. The queue, the quit flag, the end callback and the
 * running job's stop source are guarded by m_lock, while the remembered relay route and supply
 * state save repeated instrument commands. SendCalibrationRow and ReceiveCalibrationData are
 * single transfers outside the queue.
 */
#include "comm/CalibrationThread.h"

#include "platform/ComPortMap.h"
#include "platform/Dispatcher.h"
#include "platform/MillisecondClock.h"
#include "platform/Reporting.h"

#include <cmath>
#include <cstdio>

namespace {

// These ids double as return values: a step returns one, it ends the job, and Execute reports it
// by its id.
constexpr int kInvalidPort = 28736;
constexpr int kExported = 28742;
constexpr int kCouldNotSend = 28752;
constexpr int kBusy = 28765;
constexpr int kCancelled = 28794;
constexpr int kMeterFailed = 28795;
constexpr int kSupplyFailed = 28796;
constexpr int kHighestInstrumentPort = 4;
constexpr int kQuestionBeeps = 4;

// The format must hold exactly one int conversion. A result longer than 255 characters is cut.
std::string Format(const char* format, int value)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Rows count from 0 through inputs and then outputs, while names count from 1 within each kind:
// with three input rows, row 3 is "Analog Output 1".
std::string RowName(int row)
{
    return CalibrationData::IsInputRow(row) ? Format("Analog Input %d", row + 1)
                                            : Format("Analog Output %d", row - CalibrationData::kInputRows + 1);
}

// The relay lines of each switch-unit state.
std::vector<std::string> RouteLines(uint8_t state)
{
    // Entry n opens the four channel relays other than 111 + n. They open before the wanted one
    // closes, so two channels are not joined on the way: state 2 opens 111, 112, 114 and 115, then
    // closes 113 and 120.
    static const char* const kOpen[] = {"ROUT:OPEN (@112, 113, 114, 115)", "ROUT:OPEN (@111, 113, 114, 115)",
                                        "ROUT:OPEN (@111, 112, 114, 115)", "ROUT:OPEN (@111, 112, 113, 115)",
                                        "ROUT:OPEN (@111, 112, 113, 114)"};
    if (state <= 4)
        return {kOpen[state], Format("ROUT:CLOS (@%d,120)", 111 + state), "CONF:CURR:DC (@221)", "ROUT:MON (@221)",
                "ROUT:MON:STAT ON"};
    // Isolating opens just the five channel relays; 120 and 221 stay as they are, unlike in the
    // full opening below.
    if (state == CCalibrationThread::kRouteIsolate)
        return {"ROUT:MON:STAT OFF", "ROUT:OPEN (@111, 112, 113, 114, 115)"};
    if (state == CCalibrationThread::kRouteOpenAll || state == CCalibrationThread::kRouteReset)
        return {"ROUT:MON:STAT OFF", "ROUT:SCAN (@)", "ROUT:OPEN (@111, 112, 113, 114, 115, 120, 221)"};
    // An empty list marks an unknown state, which Route turns into an error.
    return {};
}

} // namespace

// What the steps of one job share. It lives on Execute's stack and holds the job by reference, so
// the job must outlive it.
struct CCalibrationThread::JobState
{
    JobState(const CalibrationJob& job, INetworkMonitor& monitor) : m_job(job), m_log(monitor) {}

    const CalibrationJob& m_job;
    CCalibrationLog m_log;
    // Execute rejects a job without a record before it builds this state, so the pointer is not
    // checked again here.
    CalibrationData& Record() const { return *m_job.m_record; }
    bool Calibrating() const { return m_job.m_mode != CalibrationMode::verify; }

    int m_first = 0;
    int m_count = 1;
    // Set for a job that includes an input. An output is measured with the meter alone, so such a
    // job runs without a supply port.
    bool m_needSupply = false;
    // Set before Connect is called, so that JobEnd also disconnects after a connection that failed
    // halfway.
    bool m_connectTried = false;
    // Why an instrument's port would not open, shown under the job's error.
    std::string m_portFailureDetail;
    // The controller's record as it was before the job, for a row the job leaves at defaults.
    CalibrationData m_previous;
    bool m_previousValid = false;
    // The row whose default table may be in the controller, or -1. RunChannel sets it before
    // sending the defaults and clears it once the measured table has been sent; JobEnd restores
    // the row if it is still set.
    int m_rowAtDefaults = -1;
    int m_totalErrors = 0;
};

CCalibrationThread::CCalibrationThread(ICalibrationController& controller, const CComPortMap& ports,
                                       INetworkMonitor& monitor, ISerialLineControl& lineControl)
    : m_controller(controller), m_ports(ports), m_monitor(monitor), m_meter(lineControl), m_supply(lineControl)
{
}

// The end callback is dropped under the lock, so a worker that has not yet taken it will not post
// it. The instruments are closed after the join, because the worker may use them until then.
CCalibrationThread::~CCalibrationThread()
{
    {
        std::lock_guard lock(m_lock);
        m_queue.clear();
        m_quit = true;
        m_onEnded = nullptr;
        if (m_current)
            m_current->request_stop();
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    m_meter.Close();
    m_supply.Close();
}

// A job posted after Quit is dropped silently. m_running is set here and not when the worker picks
// the job up, so the object already counts as running while the job waits.
void CCalibrationThread::Post(CalibrationJob job)
{
    std::lock_guard lock(m_lock);
    if (m_quit)
        return;
    m_queue.push_back(std::move(job));
    m_running = true;
    if (!m_thread.joinable())
        m_thread = std::jthread([this](std::stop_token stop) { Run(stop); });
    m_changed.notify_all();
}

// Stops the job in progress only; the jobs queued behind it still run.
void CCalibrationThread::CancelRunning()
{
    std::lock_guard lock(m_lock);
    if (m_current)
        m_current->request_stop();
}

// Does not wait for the worker. With a thread started, Run posts onEnded once the current job has
// wound up; with none, it is posted from here. In both cases it arrives through the dispatcher and
// not inside this call.
void CCalibrationThread::Quit(std::function<void()> onEnded)
{
    bool ended = false;
    {
        std::lock_guard lock(m_lock);
        m_queue.clear();
        m_quit = true;
        if (m_current)
            m_current->request_stop();
        if (m_thread.joinable())
            m_onEnded = std::move(onEnded);
        else
            ended = true;
    }
    m_changed.notify_all();
    if (ended && onEnded)
        Dispatcher().Post(std::move(onEnded));
}

void CCalibrationThread::Run(std::stop_token stop)
{
    for (;;) {
        CalibrationJob job;
        std::stop_token cancel;
        {
            std::unique_lock lock(m_lock);
            m_changed.wait(lock, stop, [this] { return m_quit || !m_queue.empty(); });
            // Quitting wins over jobs still queued.
            if (m_quit || stop.stop_requested() || m_queue.empty())
                break;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            // Each job gets a fresh stop source, since a stop request cannot be taken back and
            // would otherwise cancel the next job too.
            m_current.emplace();
            cancel = m_current->get_token();
        }
        // Runs without the lock, so that Post, CancelRunning and Quit get through during a long
        // job.
        Execute(job, cancel);
        std::lock_guard lock(m_lock);
        m_current.reset();
        // A job posted meanwhile keeps m_running set, so it does not drop between two queued jobs.
        if (m_queue.empty())
            m_running = false;
    }
    std::function<void()> onEnded;
    {
        std::lock_guard lock(m_lock);
        m_current.reset();
        m_running = false;
        // Taken out under the lock but posted after it is released.
        onEnded = std::move(m_onEnded);
    }
    if (onEnded)
        Dispatcher().Post(std::move(onEnded));
}

// Runs the job to its end on the caller's thread, past the queue. m_current is not set, so the
// caller's own token is what cancels it.
int CCalibrationThread::RunJob(const CalibrationJob& job, std::stop_token cancel)
{
    m_running = true;
    const int result = Execute(job, cancel);
    m_running = false;
    return result;
}

// Returns kCancelled when the stop came before or during the sleep, so callers can leave on any
// non-zero result.
int CCalibrationThread::WaitMs(uint32_t ms, std::stop_token cancel)
{
    if (cancel.stop_requested())
        return kCancelled;
    ClockSource().SleepMs(ms, cancel);
    return cancel.stop_requested() ? kCancelled : 0;
}

// The value is a current in amperes; callers multiply by 1000 where they need mA.
int CCalibrationThread::Query(double& value)
{
    return m_meter.Query("READ?", value);
}

// The callback is copied into the posted call, which therefore does not depend on this object
// still existing when it runs.
void CCalibrationThread::Beep(bool question)
{
    if (m_beep)
        Dispatcher().Post([beep = m_beep, question] { beep(question); });
}

// Only errors beep; warnings are just written. RunOutput asks for the empty lines to set its
// message apart in the log, RunInput does not.
void CCalibrationThread::Point(JobState& state, bool error, const std::string& text, bool betweenEmptyLines)
{
    if (error)
        Beep(false);
    state.m_log.Monitor(text);
    if (betweenEmptyLines)
        state.m_log.LogLine("");
    state.m_log.LogLine(text);
    if (betweenEmptyLines)
        state.m_log.LogLine("");
}

// Returns 0, one of the ids above, an error from the controller or an instrument, or 1 when the
// log could not be created. The checks before the log is opened return without JobEnd, since
// nothing has been touched yet.
int CCalibrationThread::Execute(const CalibrationJob& job, std::stop_token cancel)
{
    if (CommunicationBusy()) {
        ReportErrorById(kBusy);
        return kBusy;
    }
    if (!job.m_record || job.m_ioChannel > CalibrationJob::kAllChannels) {
        ReportErrorById(kCouldNotSend);
        return kCouldNotSend;
    }
    JobState state(job, m_monitor);
    const bool all = job.m_ioChannel == CalibrationJob::kAllChannels;
    state.m_first = all ? 0 : job.m_ioChannel;
    state.m_count = all ? CalibrationData::kRows : 1;
    state.m_needSupply = all || CalibrationData::IsInputRow(state.m_first);

    // Nothing goes to the controller or the instruments unless the job can be logged.
    std::string reason;
    if (state.m_log.Open(job.m_settings.m_logFolder, reason) != 0) {
        state.m_log.Monitor("Calibration stopped: could not create the log file " + reason);
        return 1;
    }

    // The callback runs on the thread that requests the stop, or right here if the stop was
    // already requested. CancelRunning, Quit and the destructor request it while holding m_lock,
    // so nothing called from it may take that lock. It is optional so that it can be removed
    // before the job's end.
    std::optional<std::stop_callback<std::function<void()>>> onCancel;
    onCancel.emplace(cancel, std::function<void()>([this] {
                         m_meter.Cancel();
                         m_supply.Cancel();
                         m_controller.CancelCommand();
                     }));

    int result = JobStart(state, cancel);
    uint32_t startMs = ReadClockMs();
    if (result == 0) {
        state.m_log.Monitor(" ");
        state.m_log.Monitor(" ");
        state.m_log.Monitor("Calibration Summary Report:");
        state.m_log.LogLine("");
        state.m_log.LogLine("Calibration Summary Report:");
        state.m_log.Both(Format("%d channel(s) to process.", state.m_count));
        state.m_log.Both("Calibration start time: " + CCalibrationLog::FormatDate(ReadWallClockSeconds()));
        startMs = ReadClockMs();
        // The first failing channel ends the loop. With calibrateAndVerify a channel is verified
        // straight after its own calibration, before the next one starts.
        for (int n = 0; n < state.m_count && result == 0; ++n) {
            const int channel = state.m_first + n;
            if (job.m_mode == CalibrationMode::verify) {
                result = RunChannel(state, channel, false, cancel);
            } else {
                result = RunChannel(state, channel, true, cancel);
                if (result == 0 && job.m_mode == CalibrationMode::calibrateAndVerify)
                    result = RunChannel(state, channel, false, cancel);
            }
        }
    }

    // The job end runs whatever happened, and a cancel no longer reaches it.
    onCancel.reset();
    // Removing the callback waits for one still running on another thread, so no late Cancel can
    // follow these resets and disturb the instrument commands of JobEnd.
    m_meter.ResetCancel();
    m_supply.ResetCancel();
    JobEnd(state);

    if (result == kCancelled) {
        ReportErrorById(result);
        state.m_log.Both("USER TERMINATION. Calibration was not completed.");
    } else if (result != 0) {
        // The port detail is empty unless OpenInstruments failed to open a port.
        ReportErrorWithReason(result, state.m_portFailureDetail);
    } else {
        state.m_log.Monitor(" ");
        state.m_log.LogLine("");
        state.m_log.LogLine("");
        state.m_log.Both("Calibration total time: " + CCalibrationLog::FormatElapsed(ElapsedMs(ReadClockMs(), startMs)));
        state.m_log.Both(Format("%d total error(s) reported", state.m_totalErrors));
        state.m_log.Both("End calibration summary report.");
        // A verification stores nothing, so it does not say that data went out.
        if (state.Calibrating()) {
            ReportErrorById(kExported);
            for (int n = 0; n < kQuestionBeeps; ++n)
                Beep(true);
        }
    }
    state.m_log.Close();
    return result;
}

// Prepares controller and instruments in a fixed order: old record, connection, processing
// stopped, ports opened, instruments reset. On failure it returns at once and leaves the undoing
// to JobEnd.
int CCalibrationThread::JobStart(JobState& state, std::stop_token cancel)
{
    // The controller's own record first: a row that the job leaves at its defaults goes back.
    auto fetch = [&] {
        if (!state.Calibrating())
            return;
        // A failed read does not stop the job; it only means that JobEnd has nothing to send back.
        const int fetched = m_controller.ReceiveRecord(state.m_previous, cancel);
        state.m_previousValid = fetched == 0;
        if (fetched != 0)
            state.m_log.Both(Format("Could not read the controller's calibration data (error %d): a channel "
                                    "whose calibration does not finish keeps the default table.",
                                    fetched));
    };
    // A controller that receives on its own connection is read before Connect, any other one after
    // it, over the connection just made.
    if (m_controller.ReceivesOnItsOwnConnection())
        fetch();
    state.m_connectTried = true;
    if (int result = m_controller.Connect(cancel); result != 0)
        return result;
    if (!m_controller.ReceivesOnItsOwnConnection())
        fetch();
    std::vector<std::string> notes;
    const int stopped = m_controller.StopProcessing(notes, cancel);
    // The notes are logged before the result is looked at, so they are kept even when stopping
    // failed.
    for (const std::string& note : notes)
        state.m_log.Both(note);
    if (stopped != 0)
        return stopped;

    if (int result = OpenInstruments(state); result != 0)
        return result;
    for (CCalibrationInstrument* instrument : {&m_meter, &m_supply}) {
        if (!instrument->IsOpen())
            continue;
        if (int result = instrument->Write("SYST:REM"); result != 0)
            return result;
        if (int result = instrument->Write("*RST"); result != 0)
            return result;
        if (instrument == &m_meter) {
            // A reset opens every relay and ends the monitor.
            m_route = kRouteReset;
            m_routeKnown = true;
        } else {
            // After the reset the output counts as off, so SupplyOff sends nothing until RunInput
            // has switched it on.
            m_supplyOff = true;
        }
    }
    return WaitMs(1000, cancel);
}

// Ports 1 to 4 are accepted; any other number gives an empty path and so kInvalidPort. A bad
// supply port matters only to a job that needs the supply. If either port fails to open, both are
// closed, so JobEnd finds no instrument to command.
int CCalibrationThread::OpenInstruments(JobState& state)
{
    const CalibrationSettings& settings = state.m_job.m_settings;
    auto path = [&](uint8_t port) {
        return port >= 1 && port <= kHighestInstrumentPort ? m_ports.DevicePath(port) : std::string();
    };
    const std::string meterPath = path(settings.m_meterPort);
    const std::string supplyPath = path(settings.m_supplyPort);
    if (meterPath.empty() || (state.m_needSupply && supplyPath.empty()))
        return kInvalidPort;
    if (const int error = m_meter.Open(meterPath, CCalibrationInstrument::Kind::meter); error != 0) {
        state.m_portFailureDetail = CComPortMap::DescribeOpenFailure(settings.m_meterPort, meterPath, error);
        m_meter.Close();
        state.m_log.Both("Error opening meter comm port");
        state.m_log.Monitor(state.m_portFailureDetail);
        return kMeterFailed;
    }
    if (state.m_needSupply) {
        if (const int error = m_supply.Open(supplyPath, CCalibrationInstrument::Kind::supply); error != 0) {
            state.m_portFailureDetail =
                CComPortMap::DescribeOpenFailure(settings.m_supplyPort, supplyPath, error);
            m_meter.Close();
            m_supply.Close();
            state.m_log.Both("Error opening power supply comm port");
            state.m_log.Monitor(state.m_portFailureDetail);
            return kSupplyFailed;
        }
    }
    return 0;
}

// A failed close is logged but does not change the job's result.
void CCalibrationThread::CloseInstruments(JobState& state)
{
    if (m_meter.IsOpen() && m_meter.Close() != 0)
        state.m_log.Both("Error closing meter comm port");
    if (m_supply.IsOpen() && m_supply.Close() != 0)
        state.m_log.Both("Error closing power supply port");
}

// Undoes what the job set up, with empty stop tokens so that a cancelled job is wound up as well.
// The old row must go back before processing restarts and the connection closes, and relays and
// supply are switched off before their ports close. Failures here do not alter the job's result.
void CCalibrationThread::JobEnd(JobState& state)
{
    if (state.m_rowAtDefaults >= 0) {
        const int row = state.m_rowAtDefaults;
        const std::string name = RowName(row);
        // Stays -1 when there was no previous record to send, which logs the same line as a failed
        // send.
        int restored = -1;
        if (state.m_previousValid)
            restored = m_controller.SendRecord(state.m_previous, static_cast<uint8_t>(row), {});
        state.m_log.Both(restored == 0 ? "The calibration of " + name +
                                             " did not finish: the controller's previous calibration was sent back."
                                       : "The calibration of " + name +
                                             " did not finish: the controller keeps the default table.");
    }
    if (state.m_connectTried) {
        m_controller.StartProcessing();
        m_controller.Disconnect();
    }
    if (m_meter.IsOpen())
        Route(kRouteOpenAll, {});
    if (m_supply.IsOpen())
        SupplyOff();
    CloseInstruments(state);
}

// Sends nothing and does not wait if the relays already stand as asked, as when a channel is
// verified right after its calibration.
int CCalibrationThread::Route(uint8_t state, std::stop_token cancel)
{
    if (m_routeKnown && state == m_route)
        return 0;
    const std::vector<std::string> lines = RouteLines(state);
    if (lines.empty())
        return kCouldNotSend;
    for (const std::string& line : lines) {
        if (int result = m_meter.Write(line); result != 0) {
            // Some relays may have moved: the next route sends its lines whatever it asks for.
            m_routeKnown = false;
            return result;
        }
    }
    // Noted before the wait: the lines have gone out, so the route holds even if the wait is
    // cancelled.
    m_route = state;
    m_routeKnown = true;
    return WaitMs(1000, cancel);
}

// The current limit has two decimals: 1.25 V and 0.03 A with three volt decimals give "APPL P6V,
// 1.250, 0.03".
int CCalibrationThread::SetSupply(double volts, double amps, int voltDecimals)
{
    return m_supply.Write("APPL P6V, " + CCalibrationLog::Fixed(volts, voltDecimals) + ", " +
                          CCalibrationLog::Fixed(amps, 2));
}

// Does nothing when the supply is off or was not opened, so RunOutput can call it in a job without
// a supply. The flag is set only after both commands succeeded; otherwise a later call tries
// again.
int CCalibrationThread::SupplyOff()
{
    if (m_supplyOff || !m_supply.IsOpen())
        return 0;
    if (int result = SetSupply(0, 0.03, 2); result != 0)
        return result;
    if (int result = m_supply.Write("OUTP OFF"); result != 0)
        return result;
    m_supplyOff = true;
    return 0;
}

// Steers the supply voltage until the meter reads the target, starting from 0 V at each call.
// Returns kCouldNotSend if 39 settings do not bring the reading within the tolerance.
int CCalibrationThread::AdjustSupplyCurrent(double targetAmps, double currentLimit, double tolerance,
                                            std::stop_token cancel)
{
    constexpr int kMaxSettings = 39;
    double volts = 0;
    double last = 0;
    for (int n = 0; n < kMaxSettings; ++n) {
        if (cancel.stop_requested())
            return kCancelled;
        // The step is the remaining error in amperes times the gain, slightly reduced. With a gain
        // of 500 and a 0.010 A target the first step is 4.9 V; if that reads 0.0098 A, the next
        // adds 0.098 V. The floor of 1 mV matches the three decimals sent, as a smaller step could
        // round to no change.
        const double step = std::max(std::fabs(last - targetAmps) * m_loopGain * 0.98, 0.001);
        volts = last >= targetAmps ? volts - step : volts + step;
        if (volts < 0)
            volts = 0;
        if (int result = SetSupply(volts, currentLimit, 3); result != 0)
            return result;
        double reading = 0;
        // The first reading after a change may still show the old current: the second counts.
        if (int result = Query(reading); result != 0)
            return result;
        if (int result = Query(reading); result != 0)
            return result;
        last = reading;
        if (std::fabs(reading - targetAmps) <= tolerance)
            return 0;
    }
    return kCouldNotSend;
}

// Calibrates or verifies one channel. A calibration first puts the default table into the
// controller, so that the points are measured against known values, and sends the measured table
// at the end.
int CCalibrationThread::RunChannel(JobState& state, int ioChannel, bool calibrating, std::stop_token cancel)
{
    CalibrationData& record = state.Record();
    if (calibrating) {
        record.ResetRow(ioChannel);
        // Marked before the send, since a send that fails may still have changed the controller's
        // row.
        state.m_rowAtDefaults = ioChannel;
        if (int result = m_controller.SendRecord(record, static_cast<uint8_t>(ioChannel), cancel); result != 0)
            return result;
        if (int result = Route(kRouteIsolate, cancel); result != 0)
            return result;
    }
    if (int result = Route(static_cast<uint8_t>(ioChannel), cancel); result != 0)
        return result;
    if (int result = WaitMs(1000, cancel); result != 0)
        return result;
    int errors = 0;
    int warnings = 0;
    const int result = CalibrationData::IsInputRow(ioChannel)
                           ? RunInput(state, ioChannel, calibrating, errors, warnings, cancel)
                           : RunOutput(state, ioChannel, calibrating, errors, warnings, cancel);
    if (result != 0)
        return result;
    state.m_log.Both("Done with " + std::to_string(errors) + " error(s) and " + std::to_string(warnings) +
                     " warning(s).");
    state.m_totalErrors += errors;
    if (calibrating) {
        // Points out of tolerance are only counted: the table is sent all the same. Only a step
        // that returns non-zero prevents it.
        if (int sent = m_controller.SendRecord(record, static_cast<uint8_t>(ioChannel), cancel); sent != 0)
            return sent;
        state.m_rowAtDefaults = -1;
    }
    return 0;
}

// Steps the output through 0 to 20 mA and reads each point with the meter. A calibration also
// searches for the count that comes closest and stores it in the record; a verification just
// compares.
int CCalibrationThread::RunOutput(JobState& state, int ioChannel, bool calibrating, int& errors, int& warnings,
                                  std::stop_token cancel)
{
    constexpr double kCountsPerMa = 103.2192;
    constexpr double kCountsAt4Ma = 412.8768;
    constexpr double kMaPerCount = 0.00968812003968254;
    // About 0.30 mA at 103.2192 counts per mA. It is compared after the search, to report a large
    // correction.
    constexpr int kMaxCorrection = 31;
    constexpr int kLargestCount = 65535;
    if (int result = SupplyOff(); result != 0)
        return result;
    const int number = ioChannel - CalibrationData::kInputRows + 1;
    const std::string text = Format(calibrating ? "Starting analog output %d calibration . . ."
                                                : "Starting analog output %d verification . . .",
                                    number);
    state.m_log.Monitor(" ");
    state.m_log.Monitor(text);
    state.m_log.LogLine("");
    state.m_log.LogLine(text);
    state.m_log.LogLine("");
    if (int result = WaitMs(1000, cancel); result != 0)
        return result;

    const auto code = static_cast<uint16_t>(CalibrationData::kOutputCode + number - 1);
    const double maxError = state.m_job.m_settings.m_maxError;
    auto point = [&](bool error, const std::string& message) {
        (error ? errors : warnings) += 1;
        Point(state, error, message, true);
    };
    // Carried from one point to the next, so that a search starts from its neighbour's correction.
    // In a verification it stays 0 and the nominal counts are sent.
    int correction = 0;
    for (int i = 0; i <= 20; ++i) {
        // Rounded as the default table is, so that a nominal output is the table's count.
        const int nominal = static_cast<int>(std::lround((i - 4) * kCountsPerMa + kCountsAt4Ma));
        auto setOutput = [&] {
            return m_controller.SetOutput(code, static_cast<uint16_t>(nominal + correction), cancel);
        };
        double reading = 0;
        if (int result = setOutput(); result != 0)
            return result;
        if (int result = WaitMs(1000, cancel); result != 0)
            return result;
        if (int result = Query(reading); result != 0)
            return result;
        // The line is left open; the last reading, error and count are added to it after the
        // search.
        state.m_log.Log("\nDesired Output(mA): " + std::to_string(i) +
                        "\t1st Pt(mA): " + CCalibrationLog::Fixed(reading * 1000));
        double error = reading * 1000 - i;
        double kept = reading;
        // Moves one count at a time towards the target while the error shrinks. For 10 mA the
        // nominal count is 1032; if it reads 9.985, 1033 reads 9.995 and 1034 reads 10.006, the
        // last is no better, so 1033 is kept.
        while (calibrating) {
            int step = 0;
            // The bounds keep the count within 0 to 65535, so the cast to 16 bits cannot wrap. At
            // 0 mA the nominal count is 0 and there is nothing lower to try.
            if (error < 0 && nominal + correction < kLargestCount)
                step = 1;
            else if (error >= 0 && nominal != 0 && nominal + correction > 0)
                step = -1;
            else
                break; // no count to try: the point stays where it is
            correction += step;
            if (int result = setOutput(); result != 0)
                return result;
            if (int result = WaitMs(500, cancel); result != 0)
                return result;
            double next = 0;
            if (int result = Query(next); result != 0)
                return result;
            const double nextError = next * 1000 - i;
            if (std::fabs(nextError) < std::fabs(error)) {
                error = nextError;
                kept = next;
                continue;
            }
            // Goes back to the better count. The error and reading kept are still those of that
            // count, so no new query is needed.
            correction -= step;
            if (int result = setOutput(); result != 0)
                return result;
            break;
        }
        // Points below 4 mA only warn; from 4 mA on they count as errors.
        const char* level = i >= 4 ? "ERROR" : "Warning";
        if (calibrating && std::fabs(error) > maxError)
            point(i >= 4, std::string(level) + Format(": Calibration point at %dmA could not be calibrated within "
                                                      "the specified tolerences.",
                                                      i));
        const int count = nominal + correction;
        state.m_log.Log("\tlast Pt(mA): " + CCalibrationLog::Fixed(kept * 1000) +
                        "\tErr: " + CCalibrationLog::Fixed(kept * 1000 - i) +
                        "\tOut_Val: " + CCalibrationLog::Fixed(count * kMaPerCount) + "\n");
        if (calibrating) {
            state.Record().SetOutputCount(code, i, static_cast<uint16_t>(count));
            if (std::abs(correction) >= kMaxCorrection)
                point(i >= 4, std::string(level) +
                                  Format(": Calibration point at %dmA exceeded the maximum correction allowed. "
                                         "Although the channel may calibrate within the specified tolerance, this "
                                         "error may indicate a hardware problem.",
                                         i));
        } else if (std::fabs(error) > maxError) {
            point(i >= 4, std::string(level) + Format(": Calibration point at %dmA had an error of ", i) +
                              CCalibrationLog::Fixed(error) +
                              "mA.  This reading exceeds the maximum allowed calibration error.");
        }
    }
    return 0;
}

// Drives 0 to 20 mA into the input from the supply, trims each point with the meter and reads the
// controller's count. A calibration stores the averaged counts in the record; a verification
// checks one reading per point.
int CCalibrationThread::RunInput(JobState& state, int ioChannel, bool calibrating, int& errors, int& warnings,
                                 std::stop_token cancel)
{
    constexpr double kMaPerCount = 0.00031789628946364535;
    constexpr double kSupplyLimit = 0.03;
    constexpr int kReadings = 5;
    // The voltage is set to 0 before the output is switched on, so the input does not see the
    // supply's former setting.
    if (int result = SetSupply(0, kSupplyLimit, 2); result != 0)
        return result;
    if (int result = m_supply.Write("OUTP ON"); result != 0)
        return result;
    m_supplyOff = false;
    const std::string text = Format("Starting analog input %d", ioChannel + 1) +
                             (calibrating ? " calibration . . ." : " verification . . .");
    if (calibrating) {
        state.m_log.LogLine("");
        state.m_log.Monitor(" ");
    }
    state.m_log.Both(text);

    const auto code = static_cast<uint16_t>(CalibrationData::kInputCode + ioChannel);
    // The third input settles more slowly after the supply changes.
    const uint32_t firstWaitMs = ioChannel == 2 ? 600 : 150;
    const double maxError = state.m_job.m_settings.m_maxError;
    for (int i = 0; i <= 20; ++i) {
        const double target = i * 0.001;
        // The tolerance is in amperes: 0.1 mA at the zero point, 0.005 mA at the others.
        if (int result = AdjustSupplyCurrent(target, kSupplyLimit, i == 0 ? 0.0001 : 0.000005, cancel); result != 0)
            return result;
        double reading = 0;
        if (int result = Query(reading); result != 0)
            return result;
        state.m_log.Log("\nInput Curr: " + CCalibrationLog::Fixed(reading) +
                        "\tInput Err: " + CCalibrationLog::Fixed(std::fabs(reading - target)));
        uint16_t count = 0;
        float sum = 0;
        const int readings = calibrating ? kReadings : 1;
        for (int n = 0; n < readings; ++n) {
            if (int result = WaitMs(n == 0 ? firstWaitMs : 150, cancel); result != 0)
                return result;
            uint16_t one = 0;
            if (int result = m_controller.ReadInput(code, one, cancel); result != 0)
                return result;
            sum += static_cast<float>(one);
            count = one;
        }
        // The factor is one fifth and must change together with kReadings. The cast drops the
        // fraction: 31455, 31456, 31457, 31457 and 31458 sum to 157283, giving 31456.6 and so
        // 31456. A float holds such sums exactly, as five 16-bit counts stay far below 2^24.
        if (calibrating)
            count = static_cast<uint16_t>(sum * 0.2f);
        // Compared with the nominal point and not with the meter's reading, so what the supply is
        // off by is part of the difference. A count of 31457 is about 10.00006 mA.
        const double ma = count * kMaPerCount;
        const double difference = std::fabs(ma - i);
        state.m_log.Log("\tCtrl Reading: " + CCalibrationLog::Fixed(ma) +
                        "\tCtrl Err: " + CCalibrationLog::Fixed(difference) + "\n");
        std::string message;
        bool error = i >= 4;
        if (calibrating) {
            state.Record().SetInputCount(code, i, count);
            // A calibration reports against a fixed 0.1 mA, whatever the preference says; maxError
            // applies to a verification. The count is stored either way.
            if (difference > 0.1)
                message = Format(error ? "ERROR: Calibration point at %d mA exceeded the maximum correction allowed. "
                                       : "Warning: Calibration point at %dmA exceeded the maximum correction allowed. ",
                                 i) +
                          "Although the channel may calibrate within the specified tolerance, this error may "
                          "indicate a hardware problem.";
        } else if (difference > maxError) {
            message = std::string(error ? "ERROR" : "Warning") +
                      Format(": Calibration point at %dmA had an error of ", i) + CCalibrationLog::Fixed(ma - i) +
                      "mA.  This reading exceeds the maximum allowed calibration error.";
        }
        if (!message.empty()) {
            (error ? errors : warnings) += 1;
            Point(state, error, message, false);
        }
    }
    return 0;
}

// Disconnect is called even if Connect failed. The first error is returned, and a failed
// disconnect shows only when the transfer itself went well.
int CCalibrationThread::SendCalibrationRow(CalibrationData& record, uint8_t ioChannel, std::stop_token cancel)
{
    if (CommunicationBusy())
        return kBusy;
    int result = m_controller.Connect(cancel);
    if (result == 0)
        result = m_controller.SendRecord(record, ioChannel, cancel);
    const int disconnected = m_controller.Disconnect();
    return result != 0 ? result : disconnected;
}

int CCalibrationThread::ReceiveCalibrationData(CalibrationData& into, std::stop_token cancel)
{
    if (CommunicationBusy())
        return kBusy;
    // Here the controller makes its own connection, so none is opened or closed around the call.
    if (m_controller.ReceivesOnItsOwnConnection())
        return m_controller.ReceiveRecord(into, cancel);
    int result = m_controller.Connect(cancel);
    if (result == 0)
        result = m_controller.ReceiveRecord(into, cancel);
    const int disconnected = m_controller.Disconnect();
    return result != 0 ? result : disconnected;
}
