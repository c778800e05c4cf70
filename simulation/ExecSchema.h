#pragma once

#include "simulation/ControllerImage.h"
#include "simulation/ExecBlock.h"
#include "simulation/ExecStepPlan.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

class CExecBlockFactory;

// Station types of an export (the image's station words).
inline constexpr uint8_t kStationTypeMaster = 32;
inline constexpr uint8_t kStationTypeSlave = 33;
inline constexpr uint8_t kStationTypeNone = 34;
inline constexpr uint8_t kStationIdNone = 127;

// A/M modes of the A/M-menu accessors.
inline constexpr int kAMModeAuto = 16;
inline constexpr int kAMModeManual = 23;

// A compiled schema: the execution blocks of one processed schema in execution order, the
// simulated controller they run on, the SET-menu and A/M-menu lists, the station identity of an
// export and the controller passwords. One simulation thread steps it; the user-interface
// thread reads cells and menu fields.
class CExecSchema
{
public:
    CExecSchema(uint32_t cellCapacity, uint32_t blockCapacity);
    ~CExecSchema();
    CExecSchema(const CExecSchema&) = delete;
    CExecSchema& operator=(const CExecSchema&) = delete;

    ControllerImage& Image() { return m_image; }
    const ControllerImage& Image() const { return m_image; }

    // Building. Adding beyond a capacity adds nothing and returns false (null).
    bool AddCell(const ExecValueCell* cell);
    // The compiled schema takes the block over and returns it; beyond a capacity (or for a null
    // block) the block is freed and the result is null.
    CExecBlock* AddBlock(std::unique_ptr<CExecBlock> block);
    // Runs a block that its caller owns and keeps alive longer than this compiled schema (or its
    // next Clear/Rebuild), which then detaches it from the controller image.
    bool AddBorrowedBlock(CExecBlock& block);
    void SetConstantListSize(uint32_t count);
    // Stores the block when it is a set point (4130), constant (4183) or remote constant (4227);
    // anything else, or an index beyond the list, leaves the entry as it was.
    void SetConstantEntry(CExecBlock* block, uint32_t index);
    void SetAMListSize(uint32_t count);
    // Stores the block when it is an A/M station (4118), PID (4128) or remote A/M button (4226).
    void SetAMEntry(CExecBlock* block, uint32_t index);
    void CountOperatorAccessConstants();
    void SetEngineeringPassword(std::optional<std::string> password);
    // The flag byte (0x80 plus 1 erase, 2 import, 4 export) followed by the password.
    void SetCommPasswordRecord(std::optional<std::string> record);
    // Network 0 is RS-232, 1 RS-485; any other number changes nothing.
    void SetStationType(int network, uint8_t type);
    void SetStationId(int network, uint8_t id);
    void SetRS485Present(bool present) { m_rs485Present = present; }
    // Puts the blocks into execution order. It runs once per compiled schema content: a further
    // call does nothing, since ordering anew would shorten the loop delays a second time.
    void OrderBlocks();
    void Clear();
    // Clears and starts afresh with new capacities (the image reader).
    void Rebuild(uint32_t cellCapacity, uint32_t blockCapacity);

    // Running (the simulation thread).
    void Start();
    void Resume();
    // One scan at the scheduled time; the wait for the schedule ends early when stop is requested.
    void Step(std::stop_token stop = {});

    // Remote changes, applied on the thread that scans this schema.
    void ApplyRemoteAMChange(uint8_t messageId, uint16_t value);
    void ApplyRemoteConstantChange(uint8_t messageId, uint16_t value);
    // The one way another thread changes this schema: the remote change is queued, and the
    // scanning thread applies it at the start of its next Step, so a block is never written
    // while it is scanned. Any thread may queue. syncMessage is the channel message that carries
    // it: 42 (kRemoteSyncConstant) reaches only the constants of the network id, 41
    // (kRemoteSyncAM) only the A/M stations. A newer value of the same kind and id replaces a
    // queued one, so the queue never holds more than one change per kind and id and has a fixed
    // capacity: queuing and applying never allocate. Other messages are ignored. Start drops
    // what an earlier run left.
    void QueueRemoteSync(uint8_t syncMessage, uint8_t networkId, uint16_t value);
    // Applies the queued changes in the order they came (Step calls it first).
    void ApplyQueuedRemoteSyncs();

    // SET-menu accessors; a bad index (or an entry never filled) gives the neutral value.
    bool IsConstantDigital(uint32_t index) const;
    const std::string* GetConstantLowLabel(uint32_t index) const;
    const std::string* GetConstantHighLabel(uint32_t index) const;
    int GetConstantAccessLevel(uint32_t index) const;
    float GetConstantIncrement(uint32_t index) const;
    float GetConstantValue(uint32_t index) const;
    const std::string* GetConstantName(uint32_t index) const;
    void SetConstantValue(float value, uint32_t index);
    int GetConstantDigits(uint32_t index) const;

    // A/M-menu accessors; a bad index (or an entry never filled) gives the neutral value.
    int GetAMMode(uint32_t index) const;
    void SetAMMode(int mode, uint32_t index);
    int GetAMModeNotice(uint32_t index) const;
    void ClearAMModeNotice(uint32_t index);
    float GetAMValue(uint32_t index) const;
    void SetAMValue(float value, uint32_t index);
    float GetAMIncrement(uint32_t index) const;
    const std::string* GetAMName(uint32_t index) const;
    bool GetAMUseAlphanumerics(uint32_t index) const;
    bool GetAMLockedInManual(uint32_t index) const;
    int GetAMDigits(uint32_t index) const;

    // The image in memory (WriteExecSchema / ReadExecSchema for the set controllerVersion).
    std::vector<uint8_t> SaveToBuffer() const;
    // False when the image is damaged or cut short; the compiled schema then keeps what was read
    // so far and must not be used.
    bool LoadFromBuffer(std::span<const uint8_t> bytes);
    bool LoadFromBuffer(std::span<const uint8_t> bytes, const CExecBlockFactory& factory);

    uint32_t GetBlockCount() const { return static_cast<uint32_t>(m_blocks.size()); }
    CExecBlock* GetBlock(uint32_t index) const { return m_blocks[index]; }
    uint32_t GetBlockCapacity() const { return m_blockCapacity; }
    uint32_t GetCellCount() const { return m_cellCount; }
    uint32_t GetCellCapacity() const { return m_cellCapacity; }
    bool IsStarted() const { return m_started; }
    uint32_t GetTimeBaseMs() const { return m_timeBaseMs; }

    uint32_t GetConstantCount() const { return static_cast<uint32_t>(m_constantList.size()); }
    uint32_t GetOperatorConstantCount() const { return m_operatorConstantCount; }
    uint32_t GetAMCount() const { return static_cast<uint32_t>(m_amList.size()); }
    // The block of a list entry; null for a bad index or an entry never filled.
    CExecBlock* GetConstantEntry(uint32_t index) const;
    CExecBlock* GetAMEntry(uint32_t index) const;

    const std::optional<std::string>& GetEngineeringPassword() const { return m_engineeringPassword; }
    const std::optional<std::string>& GetCommPasswordRecord() const { return m_commPasswordRecord; }
    uint8_t GetStationType(int network) const;
    uint8_t GetStationId(int network) const;
    bool IsRS485Present() const { return m_rs485Present; }

    // The SET-menu title the keypad state machine composes.
    std::string& GetSetTitleText() { return m_setTitleText; }

private:
    CExecBlock::ISetMenuEntry* SetEntry(uint32_t index) const;
    CExecBlock::IAMMenuEntry* AMEntry(uint32_t index) const;
    void ResetLists();
    bool HasRoomFor(const CExecBlock& block) const;
    void Append(CExecBlock& block);

    ControllerImage m_image;
    std::string m_setTitleText;
    // Only the number of cells is kept: nothing reads the cell list back.
    uint32_t m_cellCapacity = 0;
    uint32_t m_cellCount = 0;
    uint32_t m_blockCapacity = 0;
    // Execution order; the scan walks these plain pointers.
    std::vector<CExecBlock*> m_blocks;
    // What the compiled schema frees, and the callers' blocks it only runs.
    std::vector<std::unique_ptr<CExecBlock>> m_ownedBlocks;
    std::vector<CExecBlock*> m_borrowedBlocks;
    // How a scan steps m_blocks; rebuilt at the next scan whenever the list changes.
    CExecStepPlan m_stepPlan;
    bool m_hasContent = true;
    uint32_t m_timeBaseMs = 0;
    std::optional<std::string> m_engineeringPassword;
    std::optional<std::string> m_commPasswordRecord;
    uint8_t m_stationType[2] = {kStationTypeNone, kStationTypeNone};
    uint8_t m_stationId[2] = {kStationIdNone, kStationIdNone};
    bool m_rs485Present = false;
    bool m_started = false;
    struct RemoteSync
    {
        uint8_t syncMessage;
        uint8_t networkId;
        uint16_t value;
    };
    static constexpr size_t kRemoteSyncCapacity = 2 * 256;
    std::mutex m_remoteSyncLock;
    // In arrival order, at most one per kind and id; guarded by m_remoteSyncLock.
    std::array<RemoteSync, kRemoteSyncCapacity> m_remoteSyncs{};
    size_t m_remoteSyncCount = 0;
    bool m_ordered = false;
    std::vector<CExecBlock*> m_constantList;
    std::vector<CExecBlock*> m_amList;
    uint32_t m_operatorConstantCount = 0;
};
