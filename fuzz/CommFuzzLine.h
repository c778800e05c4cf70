#pragma once

#include "comm/Channel.h"
#include "comm/CommErrors.h"
#include "comm/CommLine.h"
#include "comm/StopSignal.h"
#include "support/FakeLinkTables.h"

#include <algorithm>
#include <cstring>
#include <memory>

// A channel's line read from a fuzz input: what the input holds arrives at once, and once it is
// used up the line falls silent (a time-out) and a header wait ends as if the channel stopped.
class CCommFuzzLine : public ICommLine
{
public:
    CCommFuzzLine(const uint8_t* data, size_t size, CStopSignal& stop)
        : m_data(data), m_size(size), m_stop(stop)
    {
    }

    int Open() override
    {
        m_open = true;
        return 0;
    }
    int Close() override
    {
        m_open = false;
        return 0;
    }
    bool IsOpen() const override { return m_open; }
    ByteResult ReadByte(uint8_t& byte) override
    {
        if (m_offset >= m_size) {
            m_stop.Set();
            return ByteResult::stopped;
        }
        byte = m_data[m_offset++];
        return ByteResult::byte;
    }
    int ReadExact(uint8_t* data, size_t n) override
    {
        const size_t available = std::min(n, m_size - m_offset);
        std::memcpy(data, m_data + m_offset, available);
        m_offset += available;
        if (available == n)
            return 0;
        return available == 0 ? CommError::kTimeout : CommError::kMessageError;
    }
    int Write(const uint8_t*, size_t) override { return 0; }
    // The input is the whole conversation: nothing is discarded.
    void PurgeInput() override {}
    bool Exhausted() const { return m_offset >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
    CStopSignal& m_stop;
    bool m_open = false;
};

// Tables with stations 3, 5 and 7 broadcasting and a network of 1, 3, 5 and 7, handed to one
// channel at a time.
inline CFakeLinkTableFactory& CommFuzzTables()
{
    static CFakeLinkTableFactory tables = [] {
        CFakeLinkTableFactory t;
        t.m_entries = {{1, 3, 0, 100}, {2, 3, 0, 100}, {10, 5, 7, 100}, {20, 7, 0, 100}};
        t.m_nodes = {{1, 1, 0}, {3, 2, 0}, {5, 3, 0}, {7, 4, 0}};
        return t;
    }();
    tables.m_tables.clear();
    tables.m_configs.clear();
    return tables;
}

// A channel whose thread never starts: station 5 of a multi-drop network, or the PC (126) of a
// point-to-point link, with the tables above.
inline std::unique_ptr<CChannel> MakeFuzzChannel(CChannelManager& manager, bool multiDrop)
{
    CommPortConfig config;
    config.m_networkKind = multiDrop ? CCommPort::kMultiDrop : CCommPort::kPointToPoint;
    config.m_ownStation = multiDrop ? 5 : 126;
    CommPortOptions options;
    options.m_tables = &CommFuzzTables();
    return std::make_unique<CChannel>(manager, config, options);
}
