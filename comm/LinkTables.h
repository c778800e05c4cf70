#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the packet protocol and the channel manager need of a channel's broadcast tables and
// network configuration. The tables themselves live beside the workspace's network files; they
// reach each link state through ILinkTableFactory, which the application wires in at start-up.
// Every call may come from the channel thread and a simulation thread at once.
class ILinkBroadcastTable
{
public:
    virtual ~ILinkBroadcastTable() = default;
    virtual int EntryCount() const = 0;
    // 3k + 1 for a source station of k messages, 0 for one without.
    virtual uint16_t BlockLength(uint8_t station) const = 0;
    // This station's block: id and u16 value of each enabled own entry, then the negated sum.
    virtual std::vector<uint8_t> BuildOwnBlock() const = 0;
    // 0 or 28749; stations null: the stream is one block.
    virtual int StoreBlocks(const std::vector<uint8_t>& stream, uint8_t ownStation,
                            const std::vector<uint8_t>* stations, int blockCount) = 0;
    // Each source station once, in table order, with the latency of its first entry.
    virtual std::vector<std::pair<uint8_t, uint32_t>> SourceStations() const = 0;
    // The station that sources the message; -1 when the id is not in the table.
    virtual int SourceStationOf(uint8_t messageId) const = 0;
    // 0 or 28761.
    virtual int ReadFile(const std::string& path) = 0;

    // The value operations of the network blocks. A table without the message (and these
    // defaults, which know no messages) reads 0, tick 0 and bit off, and ignores writes.
    virtual bool HasMessage(uint8_t /*messageId*/) const { return false; }
    virtual uint16_t GetMessageValue(uint8_t /*messageId*/) const { return 0; }
    // Bits 0 to 15; any other reads off.
    virtual bool TestValueBit(uint8_t /*messageId*/, int /*bit*/) const { return false; }
    // The clock value of the message's last update.
    virtual uint32_t GetUpdateTick(uint8_t /*messageId*/) const { return 0; }
    virtual void SetMessageValue(uint8_t /*messageId*/, uint16_t /*value*/) {}
    virtual void SetValueBit(uint8_t /*messageId*/, bool /*set*/, int /*bit*/) {}
    // An own message goes into this station's block only while enabled.
    virtual void EnableMessage(uint8_t /*messageId*/) {}
    virtual void DisableMessage(uint8_t /*messageId*/) {}
};

struct LinkNetworkNode
{
    uint8_t m_station = 0;
    uint8_t m_masterRank = 0;
    uint8_t m_attributes = 0; // 1: a station that is not pinged
};

class ILinkNetworkConfig
{
public:
    virtual ~ILinkNetworkConfig() = default;
    virtual bool IsStationOnline(uint8_t station) const = 0;
    virtual void CountError(uint8_t station) = 0;
    virtual void ClearErrors(uint8_t station) = 0;
    virtual uint16_t NetworkVersion() const = 0;
    virtual uint32_t NetworkId() const = 0;
    virtual std::vector<LinkNetworkNode> Nodes() const = 0;
    // 0 or 28761.
    virtual int ReadFile(const std::string& path) = 0;
};

class ILinkTableFactory
{
public:
    virtual ~ILinkTableFactory() = default;
    virtual std::unique_ptr<ILinkBroadcastTable> CreateBroadcastTable(uint8_t ownStation) = 0;
    virtual std::unique_ptr<ILinkNetworkConfig> CreateNetworkConfig(uint8_t ownStation) = 0;
};

// Tables that stay empty: a channel without network files (the default point-to-point channel)
// until the application wires the real tables in.
class CEmptyLinkTableFactory : public ILinkTableFactory
{
public:
    std::unique_ptr<ILinkBroadcastTable> CreateBroadcastTable(uint8_t ownStation) override;
    std::unique_ptr<ILinkNetworkConfig> CreateNetworkConfig(uint8_t ownStation) override;
    static CEmptyLinkTableFactory& Instance();
};
