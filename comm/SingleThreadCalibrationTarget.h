#pragma once

#include "comm/CalibrationController.h"

#include <functional>

class CSingleThreadLink;
class ISingleThreadLinkHost;

// Calibration over the single-thread framed link: a Begin/End session for the job, the record
// read on a connection of its own before it. With a job host, the calling thread's link calls go
// to that host (no boxes, no busy cursor) from the first call to Disconnect.
class CSingleThreadCalibrationTarget : public ICalibrationController
{
public:
    CSingleThreadCalibrationTarget(CSingleThreadLink& link, std::function<int()> portNumber,
                                   ISingleThreadLinkHost* jobHost = nullptr);

    int Connect(std::stop_token cancel) override;
    int Disconnect() override;
    int StopProcessing(std::vector<std::string>& notes, std::stop_token cancel) override;
    int StartProcessing() override { return 0; }
    bool ReceivesOnItsOwnConnection() const override { return true; }
    int SendRecord(CalibrationData& record, uint8_t marker, std::stop_token cancel) override;
    int ReceiveRecord(CalibrationData& into, std::stop_token cancel) override;
    int SetOutput(uint16_t code, uint16_t count, std::stop_token cancel) override;
    int ReadInput(uint16_t code, uint16_t& count, std::stop_token cancel) override;
    void CancelCommand() override;

private:
    // A cancelled link command gives 28772; within a job that is the user's cancel, 28794.
    static int Translate(int result, const std::stop_token& cancel);
    void UseJobHost();

    CSingleThreadLink& m_link;
    std::function<int()> m_portNumber;
    ISingleThreadLinkHost* m_jobHost;
};
