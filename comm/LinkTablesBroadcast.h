/*
 * Joins two sides of a channel's broadcast table in one object. Towards the link state it is the
 * interface, and its calls go straight to the held table; towards that table it is the owner that
 * supplies the station id. The id is fixed at construction and must exist before the table does.
 */
#pragma once

#include "comm/BroadcastTable.h"
#include "comm/BroadcastTableOwner.h"
#include "comm/LinkTables.h"

// A channel's broadcast table: the real table, which asks this holder for the station that
// owns the channel's end of the line.
class CLinkBroadcastTable : public ILinkBroadcastTable, private IBroadcastTableOwner
{
public:
    explicit CLinkBroadcastTable(uint8_t ownStation);

    int EntryCount() const override;
    uint16_t BlockLength(uint8_t station) const override;
    std::vector<uint8_t> BuildOwnBlock() const override;
    int StoreBlocks(const std::vector<uint8_t>& stream, uint8_t ownStation,
                    const std::vector<uint8_t>* stations, int blockCount) override;
    std::vector<std::pair<uint8_t, uint32_t>> SourceStations() const override;
    int SourceStationOf(uint8_t messageId) const override;
    int ReadFile(const std::string& path) override;
    bool HasMessage(uint8_t messageId) const override { return m_table.HasMessage(messageId); }
    uint16_t GetMessageValue(uint8_t messageId) const override { return m_table.GetMessageValue(messageId); }
    bool TestValueBit(uint8_t messageId, int bit) const override { return m_table.TestValueBit(messageId, bit); }
    uint32_t GetUpdateTick(uint8_t messageId) const override { return m_table.GetUpdateTick(messageId); }
    void SetMessageValue(uint8_t messageId, uint16_t value) override { m_table.SetMessageValue(messageId, value); }
    void SetValueBit(uint8_t messageId, bool set, int bit) override { m_table.SetValueBit(messageId, set, bit); }
    void EnableMessage(uint8_t messageId) override { m_table.EnableMessage(messageId); }
    void DisableMessage(uint8_t messageId) override { m_table.DisableMessage(messageId); }

    // Gives direct access to the held table, past the link interface; the reference lasts only as
    // long as this object.
    CBroadcastTable& Table() { return m_table; }
    const CBroadcastTable& Table() const { return m_table; }

private:
    // Private, as is the base, so that only the table's owner pointer leads here.
    uint8_t OwnStationId() const override { return m_ownStation; }

    // Declared before m_table so that it is initialised first and is already valid if the table
    // asks during its own construction.
    const uint8_t m_ownStation;
    CBroadcastTable m_table;
};
