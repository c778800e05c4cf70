/*
 * Gives the simulation access to a channel's critical and non-critical broadcast tables. The table
 * calls go through WithTable, which finds the link state, picks the table and runs a small
 * function on it. Their false result means that the channel has no link state or that the function
 * itself said no. SendRemoteSync takes another way: it hands the change to the channel manager,
 * which queues it for the station concerned.
 */
#include "comm/ChannelNetworkLink.h"

#include "comm/ChannelManager.h"
#include "comm/LinkState.h"
#include "comm/LinkTables.h"

// The result of fn is the result of the whole call, so callers cannot tell a missing channel from
// a missing message.
template <class Fn> bool CChannelNetworkLink::WithTable(ExecChannelHandle channel, bool critical, Fn&& fn)
{
    // The local shared pointer keeps the link state, and with it the table reference, alive until
    // fn returns.
    const std::shared_ptr<CLinkState> link = m_channels.GetLinkState(channel);
    if (!link)
        return false;
    ILinkBroadcastTable& table = critical ? link->CriticalTable() : link->NonCriticalTable();
    return fn(table);
}

bool CChannelNetworkLink::ReadMessage(ExecChannelHandle channel, bool critical, uint8_t messageId,
                                      ExecNetworkMessage& message)
{
    return WithTable(channel, critical, [&](ILinkBroadcastTable& table) {
        // Checked first, so that message stays unchanged when the result is false.
        if (!table.HasMessage(messageId))
            return false;
        message.value = table.GetMessageValue(messageId);
        message.updateTick = table.GetUpdateTick(messageId);
        return true;
    });
}

bool CChannelNetworkLink::TestValueBit(ExecChannelHandle channel, bool critical, uint8_t messageId, int bit,
                                       bool& set)
{
    return WithTable(channel, critical, [&](ILinkBroadcastTable& table) {
        if (!table.HasMessage(messageId))
            return false;
        set = table.TestValueBit(messageId, bit);
        return true;
    });
}

bool CChannelNetworkLink::SetMessageValue(ExecChannelHandle channel, bool critical, uint8_t messageId,
                                          uint16_t value)
{
    // Unlike the reads, this does not ask whether the table holds the message: true says only that
    // the table was reached.
    return WithTable(channel, critical, [&](ILinkBroadcastTable& table) {
        table.SetMessageValue(messageId, value);
        return true;
    });
}

bool CChannelNetworkLink::SetValueBit(ExecChannelHandle channel, bool critical, uint8_t messageId, bool set,
                                      int bit)
{
    return WithTable(channel, critical, [&](ILinkBroadcastTable& table) {
        table.SetValueBit(messageId, set, bit);
        return true;
    });
}

bool CChannelNetworkLink::EnableMessage(ExecChannelHandle channel, bool critical, uint8_t messageId, bool enable)
{
    return WithTable(channel, critical, [&](ILinkBroadcastTable& table) {
        if (enable)
            table.EnableMessage(messageId);
        else
            table.DisableMessage(messageId);
        return true;
    });
}

bool CChannelNetworkLink::HasTable(ExecChannelHandle channel, bool critical)
{
    return WithTable(channel, critical, [](ILinkBroadcastTable& table) { return table.EntryCount() > 0; });
}

void CChannelNetworkLink::SendRemoteSync(ExecChannelHandle channel, bool critical, uint8_t syncMessage,
                                         uint8_t messageId, uint16_t value)
{
    // The manager's result is dropped, so an invalid channel goes unnoticed here.
    m_channels.SendRemoteSync(channel, critical, syncMessage, messageId, value);
}
