#pragma once

#include "comm/CommLine.h"
#include "comm/LinkState.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CStopSignal;
class ICommPortOwner;
struct QueuedMessage;
struct TransferNode;

// The hardware mode, numbers and kind a channel's port is made with.
struct CommPortConfig
{
    uint8_t m_hardwareMode = 0;
    uint8_t m_portNumber = 1; // COM port number; the pipe number in mode 2
    uint8_t m_networkKind = 1;
    uint8_t m_ownStation = 126;
    uint8_t m_channelIndex = 0;
};

// What the port needs of its surroundings: COM numbers to device paths, the mode-0 flow
// choice and the factory of the link state's tables.
struct CommPortOptions
{
    std::function<std::string(int portNumber)> m_devicePath;
    // Mode 0 asks for CTS output flow with RTS on; termios has only CRTSCTS, which also drives RTS
    // for input. False gives no flow control with RTS held on.
    bool m_mode0CtsFlow = true;
    ILinkTableFactory* m_tables = nullptr;
};

// The port of one channel: its line (COM port or memory pipe) and the packet protocol on it.
// Only the channel thread reads and writes; the role and status are atomic for the others.
class CCommPort
{
public:
    static constexpr uint8_t kRoleTransmit = ' ';
    static constexpr uint8_t kRoleListen = '!';
    static constexpr uint8_t kRoleIdle = '"';
    static constexpr uint8_t kModeSerial = 0;     // 38,400 baud
    static constexpr uint8_t kModeSerialFast = 1; // 115,200 baud
    static constexpr uint8_t kModePipe = 2;
    static constexpr uint8_t kPointToPoint = 1;
    static constexpr uint8_t kMultiDrop = 0;
    static constexpr int kHighestComPort = 16;
    static constexpr size_t kPacketData = 256;
    static constexpr uint8_t kStartByte = 0xAA;
    static constexpr uint8_t kLastSequence = 255;
    static constexpr uint8_t kHighestSequence = 240;
    static constexpr uint8_t kFlagAbort = 2;
    static constexpr uint8_t kFlagConfirmationFollows = 4;
    static constexpr uint8_t kFlagConfirmationWanted = 8;
    static constexpr uint32_t kReceiveDelayMs = 100;
    static constexpr uint32_t kPurgeIntervalMs = 3'600'000;

    CCommPort(ICommPortOwner& owner, CStopSignal& stop, const CommPortConfig& config,
              const CommPortOptions& options);
    ~CCommPort();
    CCommPort(const CCommPort&) = delete;
    CCommPort& operator=(const CCommPort&) = delete;

    int Open();
    // After a failed Open: the port, its device and the system's reason (empty when the line
    // had nothing to add).
    const std::string& OpenFailureDetail() const { return m_openFailureDetail; }
    int Close();
    bool IsOpen() const;
    // Replaces the line that Open would make (fuzzing and tests).
    void UseLine(std::unique_ptr<ICommLine> line);

    // Byte level; a running sum (when given) adds every byte read or written.
    // ReadByte: 0 with the byte, 0 with stopped set, or 28760.
    int ReadByte(uint8_t& byte, bool& stopped);
    int ReadExact(uint8_t* data, size_t count, uint8_t* sum);
    int ReadToStream(std::vector<uint8_t>* stream, size_t count, uint8_t* sum);
    int WriteBytes(const uint8_t* data, size_t count, uint8_t* sum);
    void PurgeInput();

    // The protocol.
    int WriteHeader(uint8_t id, uint8_t source, uint8_t destination, uint8_t flags);
    // 0 with got set, 0 without a header when stopped, or an error.
    int ReadHeader(uint8_t& id, uint8_t& flags, uint8_t& source, uint8_t& destination, bool& got);
    int TransmitQueued(QueuedMessage& message);
    int ReceiveOnce();
    int SendData(TransferNode& node);
    int ReceiveData(TransferNode& node);
    int ReceiveCriticalBroadcast(TransferNode& node);
    int MonitorTransfer(QueuedMessage& message);
    int SendConfirmation(TransferNode& node);
    int ReadConfirmation(TransferNode& node);

    // Whether a header concerns this station (sent by it, to it, or broadcast by another).
    bool Concerns(uint8_t source, uint8_t destination) const;
    // Whether this station receives a transfer with that destination.
    bool IsReceiver(uint8_t destination) const;

    uint8_t Status() const { return m_status.load(); }
    void SetStatus(uint8_t status) { m_status.store(status); }
    uint8_t Role() const { return m_role.load(); }
    void SetRole(uint8_t role) { m_role.store(role); }
    bool IsEnabled() const { return m_enabled.load(); }
    void SetEnabled(bool enabled) { m_enabled.store(enabled); }
    const CommPortConfig& Config() const { return m_config; }
    uint8_t OwnStation() const { return m_config.m_ownStation; }
    CLinkState& Link() { return m_link; }
    CStopSignal& Stop() { return m_stop; }

private:
    // Where one transfer stands while its packets are read: a record's or a followed message's.
    struct PacketCursor
    {
        bool m_first;
        uint8_t& m_counter;
        uint32_t& m_total;
        uint32_t& m_done;
    };
    // Sequence, length, data (into stream, or discarded) and trailer of one packet, checked.
    int ReadPacket(uint8_t id, uint8_t source, PacketCursor cursor, std::vector<uint8_t>* stream, bool& last);
    std::unique_ptr<ICommLine> MakeLine();
    int OpenErrorForKind() const;
    // Fails the record (state 4), removes it and returns result.
    int FailNode(TransferNode& node, int result);
    void RemoveNode(TransferNode& node, TransferOutcome whenUnfinished = TransferOutcome::failed,
                    int result = 0);
    int WriteAbort(uint8_t id, uint8_t source, uint8_t destination);
    bool WaitReceiveDelay();
    void CountSourceError(uint8_t station);
    void ClearSourceErrors(uint8_t station);

    ICommPortOwner& m_owner;
    CStopSignal& m_stop;
    const CommPortConfig m_config;
    const CommPortOptions m_options;
    std::unique_ptr<ICommLine> m_line;
    std::unique_ptr<ICommLine> m_injectedLine;
    std::atomic<uint8_t> m_role{kRoleIdle};
    std::atomic<uint8_t> m_status{0};
    std::atomic<bool> m_enabled{false};
    CLinkState m_link;
    uint32_t m_lastPurgeMs = 0;
    bool m_nodeRemoved = false;
    std::string m_openFailureDetail;
};
