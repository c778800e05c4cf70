/*
 * Carries out calibration steps as commands of the framed link and turns the link's results into
 * the job's. Connect begins a link session and Disconnect ends it; sending a record, setting an
 * output and reading an input run in between, while ReceiveRecord comes before Connect and sets
 * the host and port itself. A step that finds its stop token already set returns kCancelled
 * without a link command.
 */
#include "comm/SingleThreadCalibrationTarget.h"

#include "comm/SingleThreadLink.h"
#include "comm/SingleThreadLinkResults.h"

CSingleThreadCalibrationTarget::CSingleThreadCalibrationTarget(CSingleThreadLink& link,
                                                               std::function<int()> portNumber,
                                                               ISingleThreadLinkHost* jobHost)
    : m_link(link), m_portNumber(std::move(portNumber)), m_jobHost(jobHost)
{
}

int CSingleThreadCalibrationTarget::Translate(int result, const std::stop_token& cancel)
{
    // Both conditions must hold: an abort without a stop request on this token keeps the link's
    // own id.
    return result == LinkResult::UserAbort && cancel.stop_requested() ? kCancelled : result;
}

void CSingleThreadCalibrationTarget::UseJobHost()
{
    if (m_jobHost != nullptr)
        m_link.SetThreadHost(m_jobHost);
    if (m_portNumber)
        m_link.SetPortNumber(m_portNumber());
}

int CSingleThreadCalibrationTarget::Connect(std::stop_token cancel)
{
    UseJobHost();
    if (cancel.stop_requested())
        return kCancelled;
    return Translate(m_link.Begin(false), cancel);
}

int CSingleThreadCalibrationTarget::Disconnect()
{
    // A failed Begin still holds the link: End releases it either way.
    const int result = m_link.End();
    // The job host is dropped only after End, so what End reports still goes to it.
    if (m_jobHost != nullptr)
        m_link.SetThreadHost(nullptr);
    return result;
}

int CSingleThreadCalibrationTarget::StopProcessing(std::vector<std::string>& notes, std::stop_token)
{
    notes.push_back("The single-thread link has no command to stop the schema: the controller keeps "
                    "processing while it is calibrated.");
    return 0;
}

int CSingleThreadCalibrationTarget::SendRecord(CalibrationData& record, uint8_t marker, std::stop_token cancel)
{
    if (cancel.stop_requested())
        return kCancelled;
    return Translate(m_link.SendCalibration(record.ToBuffer(marker)), cancel);
}

int CSingleThreadCalibrationTarget::ReceiveRecord(CalibrationData& into, std::stop_token cancel)
{
    UseJobHost();
    if (cancel.stop_requested())
        return kCancelled;
    std::vector<uint8_t> buffer;
    int result = Translate(m_link.RetrieveCalibration(buffer), cancel);
    if (result == 0)
        result = AcceptRecord(buffer, into);
    // No Disconnect follows this separate connection, so the calling thread's host is put back
    // here, after a failed read too.
    if (m_jobHost != nullptr)
        m_link.SetThreadHost(nullptr);
    return result;
}

int CSingleThreadCalibrationTarget::SetOutput(uint16_t code, uint16_t count, std::stop_token cancel)
{
    if (cancel.stop_requested())
        return kCancelled;
    return Translate(m_link.SetAnalogOutput(code, count), cancel);
}

int CSingleThreadCalibrationTarget::ReadInput(uint16_t code, uint16_t& count, std::stop_token cancel)
{
    if (cancel.stop_requested())
        return kCancelled;
    std::array<uint8_t, 2> value{};
    const int result = Translate(m_link.ReadAnalogInput(code, value), cancel);
    // The low byte comes first: bytes 0x34, 0x12 give 0x34 | 0x1200 = 0x1234. On failure count
    // keeps its old value.
    if (result == 0)
        count = static_cast<uint16_t>(value[0] | value[1] << 8);
    return result;
}

void CSingleThreadCalibrationTarget::CancelCommand()
{
    // The link ignores a cancel while no command runs; one that falls between two steps is caught
    // by the token check that opens the next.
    m_link.Cancel();
}
