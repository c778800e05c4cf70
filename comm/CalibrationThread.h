#pragma once

#include "comm/CalibrationController.h"
#include "comm/CalibrationInstrument.h"
#include "comm/CalibrationJob.h"
#include "comm/CalibrationLog.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

class CComPortMap;
class INetworkMonitor;

// Calibrates and verifies a controller's analog inputs and outputs against a bench power supply
// and a meter with a switch unit, logging every point to the network monitor and to
// Calibration.log. Jobs run one after another on the object's own thread, each with its own
// cancel token; RunJob runs one on the calling thread. Results go to ReportErrorById, once.
class CCalibrationThread
{
public:
    // Relay states of Route besides the channels 0..4.
    static constexpr uint8_t kRouteIsolate = 253;
    static constexpr uint8_t kRouteOpenAll = 254;
    static constexpr uint8_t kRouteReset = 255;

    CCalibrationThread(ICalibrationController& controller, const CComPortMap& ports, INetworkMonitor& monitor,
                       ISerialLineControl& lineControl);
    // Drops queued jobs, cancels the running one and joins.
    virtual ~CCalibrationThread();
    CCalibrationThread(const CCalibrationThread&) = delete;
    CCalibrationThread& operator=(const CCalibrationThread&) = delete;

    // While this says that the communication thread has an operation queued or running, jobs and
    // manual transfers are refused with 28765 and send nothing.
    void SetCommunicationBusy(std::function<bool()> busy) { m_commBusy = std::move(busy); }
    // Sounds a beep (question beep when true, else the warning beep); called on the
    // user-interface thread through the dispatcher.
    void SetBeep(std::function<void(bool question)> beep) { m_beep = std::move(beep); }

    // Queues a job; the thread starts with the first.
    void Post(CalibrationJob job);
    // Cancels the running job (queued ones still run).
    void CancelRunning();
    // Drops the queued jobs, cancels the running one and lets the thread end; onEnded is posted
    // through the dispatcher once it has (the caller then destroys this object).
    void Quit(std::function<void()> onEnded);
    // From the start of a job to its end, queued ones included.
    bool IsRunning() const { return m_running.load(); }

    // Runs a job on the calling thread and returns its result (already reported).
    int RunJob(const CalibrationJob& job, std::stop_token cancel);

    // Manual transfers on the calling thread; the result is returned, not reported.
    int SendCalibrationRow(CalibrationData& record, uint8_t ioChannel, std::stop_token cancel = {});
    int ReceiveCalibrationData(CalibrationData& into, std::stop_token cancel = {});

    // The procedure's pieces, public for the tests that drive them one at a time.
    int Route(uint8_t state, std::stop_token cancel);
    int AdjustSupplyCurrent(double targetAmps, double currentLimit, double tolerance, std::stop_token cancel);
    uint8_t RouteState() const { return m_route; }
    bool SupplyOutputOff() const { return m_supplyOff; }

private:
    struct JobState;

    void Run(std::stop_token stop);
    int Execute(const CalibrationJob& job, std::stop_token cancel);
    int JobStart(JobState& state, std::stop_token cancel);
    int OpenInstruments(JobState& state);
    void CloseInstruments(JobState& state);
    void JobEnd(JobState& state);
    int RunChannel(JobState& state, int ioChannel, bool calibrating, std::stop_token cancel);
    int RunOutput(JobState& state, int ioChannel, bool calibrating, int& errors, int& warnings,
                  std::stop_token cancel);
    int RunInput(JobState& state, int ioChannel, bool calibrating, int& errors, int& warnings,
                 std::stop_token cancel);
    int SetSupply(double volts, double amps, int voltDecimals);
    int SupplyOff();
    int WaitMs(uint32_t ms, std::stop_token cancel);
    int Query(double& value);
    void Point(JobState& state, bool error, const std::string& text, bool betweenEmptyLines);
    void Beep(bool question);
    bool CommunicationBusy() const { return m_commBusy && m_commBusy(); }

    ICalibrationController& m_controller;
    const CComPortMap& m_ports;
    INetworkMonitor& m_monitor;
    CCalibrationInstrument m_meter;
    CCalibrationInstrument m_supply;
    std::function<bool()> m_commBusy;
    std::function<void(bool)> m_beep;

    // Kept between jobs: the relays, the supply output and the loop gain.
    uint8_t m_route = kRouteReset;
    bool m_routeKnown = false;
    bool m_supplyOff = true;
    float m_loopGain = 250.0f;

    std::atomic<bool> m_running{false};
    std::mutex m_lock;
    std::condition_variable_any m_changed;
    std::deque<CalibrationJob> m_queue;
    std::optional<std::stop_source> m_current;
    std::function<void()> m_onEnded;
    bool m_quit = false;
    std::jthread m_thread;
};
