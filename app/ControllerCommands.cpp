#include "app/ControllerCommands.h"

#include "comm/CommThread.h"
#include "res/CommandIds.h"

namespace {

struct CommandOperation
{
    int m_commandId;
    CommOperation m_operation;
    bool m_singleThread; // the framed link has this command
};

constexpr CommandOperation kCommands[] = {
    {cmd::EraseSchema, CommOperation::EraseSchema, true},
    {cmd::QueryVersion, CommOperation::QueryControlCodeVersion, true},
    {cmd::QuerySerial, CommOperation::QuerySerialNumber, true},
    {cmd::RestartDevice, CommOperation::RestartController, true},
    {cmd::TestIrda, CommOperation::TestIrdaAlignment, false},
};

const CommandOperation* Find(int commandId)
{
    for (const CommandOperation& command : kCommands)
        if (command.m_commandId == commandId)
            return &command;
    return nullptr;
}

} // namespace

CControllerCommands::CControllerCommands(Wiring wiring) : m_wiring(std::move(wiring)) {}

bool CControllerCommands::Handles(int commandId)
{
    return commandId == cmd::DownloadCode || Find(commandId) != nullptr;
}

int CControllerCommands::DownloadExecutionCode()
{
    auto code = m_wiring.m_chooseExecutionCode ? m_wiring.m_chooseExecutionCode() : std::nullopt;
    if (!code)
        return 1;
    if (m_wiring.m_singleThreadMode && m_wiring.m_singleThreadMode())
        return m_wiring.m_singleThreadDownload ? m_wiring.m_singleThreadDownload(*code) : 0;
    auto request = NewCommThreadRequest();
    if (!request)
        return kNoChannel;
    request->m_stream = std::move(*code);
    Post(CommOperation::ExportControlCode, std::move(request));
    return 0;
}

int CControllerCommands::Report(int id)
{
    if (id != 0 && m_wiring.m_reportError)
        m_wiring.m_reportError(id);
    return id;
}

int CControllerCommands::Run(int commandId)
{
    if (commandId == cmd::DownloadCode)
        return DownloadExecutionCode();
    const CommandOperation* command = Find(commandId);
    if (!command)
        return 0;
    if (m_wiring.m_singleThreadMode && m_wiring.m_singleThreadMode()) {
        if (!command->m_singleThread)
            return Report(kSingleThreadUnavailable);
        return m_wiring.m_singleThreadCommand ? m_wiring.m_singleThreadCommand(commandId) : 0;
    }
    auto request = NewCommThreadRequest();
    if (!request)
        return kNoChannel;
    Post(command->m_operation, std::move(request));
    return 0;
}

std::unique_ptr<CommThreadRequest> CControllerCommands::NewCommThreadRequest()
{
    const auto channel = m_wiring.m_defaultChannel ? m_wiring.m_defaultChannel() : std::nullopt;
    if (!channel || (m_wiring.m_calibrationRunning && m_wiring.m_calibrationRunning())) {
        Report(kNoChannel);
        return nullptr;
    }
    auto request = std::make_unique<CommThreadRequest>();
    request->m_channel = *channel;
    request->m_useIrdaPort = m_wiring.m_useIrdaPort && m_wiring.m_useIrdaPort();
    if (m_wiring.m_defaultCommPort)
        request->m_defaultCommPort = m_wiring.m_defaultCommPort();
    request->m_mayProbeSingleThread = m_wiring.m_defaultChannelIsSerial && m_wiring.m_defaultChannelIsSerial();
    return request;
}

void CControllerCommands::Post(CommOperation operation, std::unique_ptr<CommThreadRequest> request)
{
    if (request && m_wiring.m_commThread)
        m_wiring.m_commThread().Post(operation, std::move(request));
}
