/*
 * Sorts the blocks of a compiled schema into execution order and steps them scan by scan on a
 * fixed time grid. Blocks are added up to the capacities, ordered once, and then reset by Start,
 * which also hands the controller image to the blocks that need it. Step applies the queued remote
 * changes, waits for the next scheduled time and runs the calls of the step plan, which is built
 * again after the block list has changed. Other threads pass changes in through a small queue with
 * its own lock. The menu accessors find a list entry and forward to the block's menu interface, or
 * give a neutral value when there is none.
 */
#include "simulation/ExecSchema.h"

#include "platform/AddressIndex.h"
#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "platform/MillisecondClock.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecImage.h"
#include "simulation/ExecNetworkLink.h"

#include <algorithm>
#include <utility>

namespace {
// Only these types enter the SET-menu list; SetConstantEntry ignores a block of any other type.
bool IsConstantEntryType(uint16_t type)
{
    return type == ExecType::kSetpointTrack || type == ExecType::kConstant ||
           type == ExecType::kRemoteConstant;
}

bool IsAMEntryType(uint16_t type)
{
    return type == ExecType::kAM || type == ExecType::kPIDControl || type == ExecType::kRemoteAMButton;
}

// Decides which blocks Start attaches to the controller image. The two range tests rely on the
// numbering of the type codes, so a new code inside a range is attached as well.
bool TakesImage(uint16_t type)
{
    return type == ExecType::kAM || type == ExecType::kRemoteAMButton ||
           (type >= ExecType::kAnalogInput && type <= ExecType::kRelay) ||
           (type >= ExecType::kBargraph && type <= ExecType::kAlphaNumeric);
}

// How many blocks are stepped between two looks at the clock for the yield check.
constexpr uint32_t kYieldCheckBlocks = 64;
// How many calls of the scan ahead the blocks are fetched into the cache.
constexpr size_t kPrefetchCalls = 6;

// A hint only: it never faults, also for null.
inline void PrefetchForRead(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// The execution order of a block list: a stable topological order in which a loop may be
// closed only through a delay block.
//
// The result is that of repeated passes over the list in list order, where a pass places every
// block whose connected inputs all come from placed blocks (those placed earlier in the same
// pass included). Rather than making the passes, one topological walk gives each block the
// number of the pass that would place it, and blocks are taken by (pass, list position). Loops
// are found with one strongly-connected-components pass over the consumer graph.
class CBlockOrderer
{
public:
    // Keeps a reference to the list, not a copy, so the caller's vector must stay alive and
    // unchanged until Run has returned.
    explicit CBlockOrderer(const std::vector<CExecBlock*>& blocks) : m_blocks(blocks), m_count(blocks.size())
    {
        BuildGraph();
    }

    std::vector<CExecBlock*> Run();

private:
    static constexpr uint32_t kNoOwner = UINT32_MAX;

    void BuildGraph();
    void Place(uint32_t index);
    bool AppendReadyBlocks();
    void ComputeOnLoop();
    bool BreakLoopAtDelay();
    bool IsDelay(uint32_t index) const { return m_blocks[index]->GetTypeCode() == ExecType::kDelay; }

    const std::vector<CExecBlock*>& m_blocks;
    size_t m_count;
    // Per block, the owner of the source of each connected input (kNoOwner when no block owns
    // it), and per block the consumers, one entry per consuming input.
    std::vector<uint32_t> m_predStart, m_preds;
    std::vector<uint32_t> m_succStart, m_succs;
    std::vector<char> m_placed;
    // Connected inputs not yet driven by a placed block (a foreign source never is).
    std::vector<uint32_t> m_missing;
    // Pass of the current round that places a block (0 not yet known); only placed blocks keep one.
    std::vector<uint32_t> m_pass;
    // Unplaced blocks whose inputs became available outside a pass (sources, loop cuts).
    std::vector<uint32_t> m_ready;
    std::vector<uint32_t> m_order;
    std::vector<uint32_t> m_loopBlocks;
    bool m_onLoopKnown = false;
};

// Stores the graph as flat edge arrays in both directions: the edges of block i are the entries
// from start[i] up to, but not including, start[i + 1]. An owner index from cell address to block
// position turns each input link into an edge.
void CBlockOrderer::BuildGraph()
{
    size_t cells = 0;
    for (const CExecBlock* block : m_blocks)
        cells += block->GetOutputCount();
    AddressIndex<ExecValueCell> owner;
    owner.Reset(cells);
    for (uint32_t i = 0; i < m_count; ++i) {
        const CExecBlock* block = m_blocks[i];
        for (uint32_t o = 0; o < block->GetOutputCount(); ++o)
            owner.Insert(block->GetOutputCell(o), i);
    }

    m_predStart.assign(m_count + 1, 0);
    std::vector<uint32_t> succCount(m_count + 1, 0);
    for (uint32_t i = 0; i < m_count; ++i) {
        const CExecBlock* block = m_blocks[i];
        m_predStart[i] = static_cast<uint32_t>(m_preds.size());
        for (uint32_t k = 0; k < block->GetInputCount(); ++k) {
            const ExecValueCell* source = block->GetInputLink(k);
            // An unconnected input adds no edge, so it never holds its block back.
            if (source == nullptr)
                continue;
            const uint32_t owned = owner.Find(source);
            const uint32_t from = owned == AddressIndex<ExecValueCell>::kAbsent ? kNoOwner : owned;
            // There is one entry per connected input. A block that reads the same driver through
            // two inputs has two edges and is counted down twice when that driver is placed.
            m_preds.push_back(from);
            if (from != kNoOwner)
                ++succCount[from];
        }
    }
    m_predStart[m_count] = static_cast<uint32_t>(m_preds.size());

    // Running sums turn the consumer counts into offsets: counts 2, 0, 1 give the starts 0, 2, 2,
    // 3.
    m_succStart.assign(m_count + 1, 0);
    for (uint32_t i = 0; i < m_count; ++i)
        m_succStart[i + 1] = m_succStart[i] + succCount[i];
    m_succs.resize(m_succStart[m_count]);
    // The next free slot of each driver in m_succs. It is a copy because the starts themselves
    // must stay intact for the later walks.
    std::vector<uint32_t> fill(m_succStart.begin(), m_succStart.end() - 1);
    for (uint32_t v = 0; v < m_count; ++v) {
        for (uint32_t e = m_predStart[v]; e < m_predStart[v + 1]; ++e) {
            if (m_preds[e] != kNoOwner)
                m_succs[fill[m_preds[e]]++] = v;
        }
    }

    m_placed.assign(m_count, 0);
    m_pass.assign(m_count, 0);
    m_missing.resize(m_count);
    for (uint32_t v = 0; v < m_count; ++v)
        m_missing[v] = m_predStart[v + 1] - m_predStart[v];
}

// Places one block outside the passes and counts down its consumers. A consumer that has become
// ready is only queued, so that AppendReadyBlocks can give it its proper pass.
void CBlockOrderer::Place(uint32_t index)
{
    m_placed[index] = 1;
    m_order.push_back(index);
    for (uint32_t e = m_succStart[index]; e < m_succStart[index + 1]; ++e) {
        const uint32_t v = m_succs[e];
        // A block placed by a loop cut still has missing inputs, and their count may reach zero
        // later; the second test keeps it from being placed twice.
        if (--m_missing[v] == 0 && !m_placed[v])
            m_ready.push_back(v);
    }
}

// Places all that can follow from the ready blocks and appends it to the order. Example: ready
// block 2 drives blocks 0 and 3. Block 2 gets pass 1, block 3 also pass 1 because it comes later
// in the list, and block 0 pass 2, so the order is 2, 3, 0.
bool CBlockOrderer::AppendReadyBlocks()
{
    // pass[v] is the pass of this round that places v: the first pass at which every driving
    // block is placed, where a driver later in the list must have been placed a pass before.
    std::vector<std::pair<uint32_t, uint32_t>> placed; // (pass, list position)
    std::vector<uint32_t> queue;
    std::vector<uint32_t> touched;
    for (const uint32_t v : m_ready) {
        // Run may list a block that Place has queued already; the test for pass 0 lets only the
        // first copy through.
        if (!m_placed[v] && m_missing[v] == 0 && m_pass[v] == 0) {
            m_pass[v] = 1;
            queue.push_back(v);
        }
    }
    m_ready.clear();
    for (size_t head = 0; head < queue.size(); ++head) {
        const uint32_t u = queue[head];
        const uint32_t passU = m_pass[u];
        placed.emplace_back(passU, u);
        m_placed[u] = 1;
        for (uint32_t e = m_succStart[u]; e < m_succStart[u + 1]; ++e) {
            const uint32_t v = m_succs[e];
            // Such a consumer was placed early by a loop cut, so neither its pass nor its count
            // matters any more.
            if (m_placed[v])
                continue;
            if (m_pass[v] == 0)
                touched.push_back(v);
            // Updated for each driver, so the slowest one decides. The value is final once the
            // missing count reaches zero, which is when the block enters the queue and hands its
            // pass on.
            m_pass[v] = std::max({m_pass[v], 1u, passU + (u > v ? 1u : 0u)});
            if (--m_missing[v] == 0)
                queue.push_back(v);
        }
    }
    // A block still waiting starts the next round afresh.
    for (const uint32_t v : touched) {
        if (!m_placed[v])
            m_pass[v] = 0;
    }
    // A driver has either a lower pass than its consumer or the same pass and an earlier position,
    // so sorting by the pair keeps every driver placed here ahead of its consumers.
    std::sort(placed.begin(), placed.end());
    for (const auto& entry : placed)
        m_order.push_back(entry.second);
    return !placed.empty();
}

// Collects in m_loopBlocks the unplaced blocks at which a loop may be cut. The explicit call stack
// keeps long chains of blocks from using up the thread's stack.
void CBlockOrderer::ComputeOnLoop()
{
    // Tarjan's strongly connected components, iteratively; a block lies on a loop when its
    // component has more than one block or it consumes its own output.
    std::vector<uint32_t> index(m_count, UINT32_MAX), low(m_count, 0);
    std::vector<char> onStack(m_count, 0), onLoop(m_count, 0);
    std::vector<uint32_t> stack;
    std::vector<std::pair<uint32_t, uint32_t>> call; // (block, next successor edge)
    uint32_t counter = 0;
    for (uint32_t root = 0; root < m_count; ++root) {
        if (index[root] != UINT32_MAX)
            continue;
        call.emplace_back(root, m_succStart[root]);
        index[root] = low[root] = counter++;
        stack.push_back(root);
        onStack[root] = 1;
        while (!call.empty()) {
            // Both names refer into the last element of call. After the emplace_back below they
            // may dangle, so nothing may use them between that call and the next turn of the loop.
            auto& [v, edge] = call.back();
            if (edge < m_succStart[v + 1]) {
                const uint32_t w = m_succs[edge++];
                // A block that feeds itself forms a component of one, which the size test below
                // would miss.
                if (w == v) {
                    onLoop[v] = 1;
                } else if (index[w] == UINT32_MAX) {
                    index[w] = low[w] = counter++;
                    stack.push_back(w);
                    onStack[w] = 1;
                    call.emplace_back(w, m_succStart[w]);
                } else if (onStack[w]) {
                    // Only blocks still on the stack can belong to the same component; an edge
                    // into a finished component must not lower the value.
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            // Copied out first, because v refers to the element that pop_back removes.
            const uint32_t done = v;
            call.pop_back();
            if (!call.empty())
                low[call.back().first] = std::min(low[call.back().first], low[done]);
            // Equal values mean that no block reached from here leads further back, so this block
            // and all those above it on the stack form one complete component.
            if (low[done] == index[done]) {
                size_t first = stack.size() - 1;
                while (stack[first] != done)
                    --first;
                if (stack.size() - first > 1) {
                    for (size_t s = first; s < stack.size(); ++s)
                        onLoop[stack[s]] = 1;
                }
                for (size_t s = first; s < stack.size(); ++s)
                    onStack[stack[s]] = 0;
                stack.resize(first);
            }
        }
    }
    for (uint32_t i = 0; i < m_count; ++i) {
        // Delays are left out because a loop is cut at the block that a delay feeds, not at the
        // delay itself. The list order kept here decides which candidate is tried first.
        if (onLoop[i] && !m_placed[i] && m_blocks[i]->GetInputCount() > 0 && !IsDelay(i))
            m_loopBlocks.push_back(i);
    }
}

// Places each loop block whose unplaced inputs all come from delays, and tells those delays that
// they close a loop. Example: a sum reads a placed constant and a delay that the sum itself
// drives. The sum is placed now, the delay is cut, and the delay becomes ready once its own inputs
// are placed. A false result means that no block could be placed this way.
bool CBlockOrderer::BreakLoopAtDelay()
{
    bool placedAny = false;
    size_t keep = 0;
    for (size_t n = 0; n < m_loopBlocks.size(); ++n) {
        const uint32_t v = m_loopBlocks[n];
        if (m_placed[v])
            continue;
        bool placeable = true;
        bool fromDelay = false;
        for (uint32_t e = m_predStart[v]; e < m_predStart[v + 1] && placeable; ++e) {
            const uint32_t from = m_preds[e];
            // An input from a placed block, even from a delay, is already settled and needs no
            // cut.
            if (from != kNoOwner && m_placed[from])
                continue;
            if (from == kNoOwner || !IsDelay(from))
                placeable = false;
            else
                fromDelay = true;
        }
        // Without a waiting delay all inputs are placed. Place has then queued the block, and it
        // is left to the next AppendReadyBlocks, which gives it its pass.
        if (placeable && fromDelay) {
            for (uint32_t e = m_predStart[v]; e < m_predStart[v + 1]; ++e) {
                const uint32_t from = m_preds[e];
                // The index is valid here, since an input without an owner has already ruled the
                // block out.
                if (!m_placed[from])
                    m_blocks[from]->CutLoop();
            }
            // Takes effect at once, so candidates further on in this same sweep see the block as
            // placed.
            Place(v);
            placedAny = true;
        } else {
            m_loopBlocks[keep++] = v;
        }
    }
    m_loopBlocks.resize(keep);
    return placedAny;
}

// Blocks without inputs come first in list order. After that, passes and loop cuts alternate until
// every block is placed or a cut attempt finds nothing. The result holds each block of the list
// exactly once.
std::vector<CExecBlock*> CBlockOrderer::Run()
{
    for (CExecBlock* block : m_blocks)
        block->ClearLoopCut();
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_blocks[i]->GetInputCount() == 0)
            Place(i);
    }
    for (uint32_t i = 0; i < m_count; ++i) {
        // This also finds blocks whose inputs are all unconnected: they have no driver, so no call
        // of Place would ever queue them.
        if (!m_placed[i] && m_missing[i] == 0)
            m_ready.push_back(i);
    }
    for (;;) {
        AppendReadyBlocks();
        if (m_order.size() == m_count)
            break;
        // Loops depend on the graph alone and not on what is placed, so one computation serves all
        // rounds.
        if (!m_onLoopKnown) {
            ComputeOnLoop();
            m_onLoopKnown = true;
        }
        if (!BreakLoopAtDelay())
            break;
    }
    // Blocks that no round could place, such as those fed by a foreign source or caught in a loop
    // without a delay, run last in list order, so none is lost.
    for (uint32_t i = 0; i < m_count; ++i) {
        if (!m_placed[i])
            m_order.push_back(i);
    }
    std::vector<CExecBlock*> result;
    result.reserve(m_count);
    for (const uint32_t i : m_order)
        result.push_back(m_blocks[i]);
    return result;
}
} // namespace

CExecSchema::CExecSchema(uint32_t cellCapacity, uint32_t blockCapacity)
    : m_cellCapacity(cellCapacity), m_blockCapacity(blockCapacity)
{
    m_blocks.reserve(blockCapacity);
    m_ownedBlocks.reserve(blockCapacity);
}

CExecSchema::~CExecSchema()
{
    Clear();
}

bool CExecSchema::AddCell(const ExecValueCell* /*cell*/)
{
    if (m_cellCount >= m_cellCapacity)
        return false;
    ++m_cellCount;
    return true;
}

// The cell count never exceeds its capacity, so the subtraction cannot wrap, while adding the two
// counts could overflow. With 8 of 10 cells used, a block with 2 outputs fits and one with 3 does
// not.
bool CExecSchema::HasRoomFor(const CExecBlock& block) const
{
    return m_blocks.size() < m_blockCapacity && block.GetOutputCount() <= m_cellCapacity - m_cellCount;
}

// The caller must have checked HasRoomFor, because the results of AddCell are not looked at here.
void CExecSchema::Append(CExecBlock& block)
{
    for (uint32_t o = 0; o < block.GetOutputCount(); ++o)
        AddCell(block.GetOutputCell(o));
    m_blocks.push_back(&block);
    // The plan was built from the old list and would leave the new block out of the scan.
    m_stepPlan.Invalidate();
}

CExecBlock* CExecSchema::AddBlock(std::unique_ptr<CExecBlock> block)
{
    // On refusal the parameter still owns the block and frees it on return.
    if (block == nullptr || !HasRoomFor(*block))
        return nullptr;
    Append(*block);
    m_ownedBlocks.push_back(std::move(block));
    return m_ownedBlocks.back().get();
}

bool CExecSchema::AddBorrowedBlock(CExecBlock& block)
{
    if (!HasRoomFor(block))
        return false;
    Append(block);
    // Remembered apart from the owned blocks so that Clear can detach the image without freeing
    // the block.
    m_borrowedBlocks.push_back(&block);
    return true;
}

// Every entry starts out null and reads as neutral until it is set. Calling this again drops all
// entries made before.
void CExecSchema::SetConstantListSize(uint32_t count)
{
    m_constantList.assign(count, nullptr);
    m_operatorConstantCount = 0;
}

void CExecSchema::SetConstantEntry(CExecBlock* block, uint32_t index)
{
    if (block != nullptr && index < m_constantList.size() && IsConstantEntryType(block->GetTypeCode()))
        m_constantList[index] = block;
}

void CExecSchema::SetAMListSize(uint32_t count)
{
    m_amList.assign(count, nullptr);
}

void CExecSchema::SetAMEntry(CExecBlock* block, uint32_t index)
{
    if (block != nullptr && index < m_amList.size() && IsAMEntryType(block->GetTypeCode()))
        m_amList[index] = block;
}

// Call this after the list is filled, since SetConstantEntry does not update the count. An empty
// entry reads as level 0 and is not counted.
void CExecSchema::CountOperatorAccessConstants()
{
    m_operatorConstantCount = 0;
    for (uint32_t i = 0; i < m_constantList.size(); ++i) {
        if (GetConstantAccessLevel(i) == 1)
            ++m_operatorConstantCount;
    }
}

void CExecSchema::SetEngineeringPassword(std::optional<std::string> password)
{
    m_engineeringPassword = std::move(password);
}

void CExecSchema::SetCommPasswordRecord(std::optional<std::string> record)
{
    m_commPasswordRecord = std::move(record);
}

void CExecSchema::SetStationType(int network, uint8_t type)
{
    if (network == 0 || network == 1)
        m_stationType[network] = type;
}

void CExecSchema::SetStationId(int network, uint8_t id)
{
    if (network == 0 || network == 1)
        m_stationId[network] = id;
}

uint8_t CExecSchema::GetStationType(int network) const
{
    return network == 0 || network == 1 ? m_stationType[network] : kStationTypeNone;
}

uint8_t CExecSchema::GetStationId(int network) const
{
    return network == 0 || network == 1 ? m_stationId[network] : kStationIdNone;
}

// Only Rebuild clears the flag, so blocks added after this call stay at the end of the list in the
// order in which they were added.
void CExecSchema::OrderBlocks()
{
    if (m_ordered)
        return;
    m_blocks = CBlockOrderer(m_blocks).Run();
    m_stepPlan.Invalidate();
    m_ordered = true;
}

void CExecSchema::ResetLists()
{
    m_constantList.clear();
    m_amList.clear();
    m_operatorConstantCount = 0;
}

// A second call does nothing until Rebuild has marked the schema as filled again, so the
// destructor may follow an explicit Clear. The station types and ids and the RS-485 flag keep
// their values.
void CExecSchema::Clear()
{
    if (!m_hasContent)
        return;
    m_hasContent = false;
    for (auto& list : m_image.messageList)
        list.Clear();
    // The menu lists only point at blocks, so they are emptied before the owned blocks are freed.
    ResetLists();
    m_cellCount = 0;
    m_cellCapacity = 0;
    // Blocks that outlive this schema must not reach its controller image afterwards.
    for (CExecBlock* block : m_borrowedBlocks)
        block->AttachImage(nullptr);
    m_borrowedBlocks.clear();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_ownedBlocks.clear();
    m_ownedBlocks.shrink_to_fit();
    // The calls in the plan hold plain block pointers, which must not outlive the blocks.
    m_stepPlan.Clear();
    m_blockCapacity = 0;
    m_engineeringPassword.reset();
    m_commPasswordRecord.reset();
}

void CExecSchema::Rebuild(uint32_t cellCapacity, uint32_t blockCapacity)
{
    Clear();
    // Set only after Clear, which puts both capacities to zero.
    m_cellCapacity = cellCapacity;
    m_blockCapacity = blockCapacity;
    m_blocks.reserve(blockCapacity);
    m_ownedBlocks.reserve(blockCapacity);
    m_hasContent = true;
    m_started = false;
    m_ordered = false;
}

void CExecSchema::Start()
{
    {
        // Other threads may queue changes even while a run is starting.
        std::lock_guard lock(m_remoteSyncLock);
        m_remoteSyncCount = 0;
    }
    for (auto& list : m_image.messageList)
        list.Clear();
    m_image.amChanged.store(0, std::memory_order_relaxed);
    // All images are attached in a loop of their own, so every block that takes one has it before
    // the first Reset runs.
    for (CExecBlock* block : m_blocks) {
        if (TakesImage(block->GetTypeCode()))
            block->AttachImage(&m_image);
    }
    // One clock reading serves all blocks and also starts the schedule: the first scan is due one
    // loop time later.
    m_timeBaseMs = ReadClockMs();
    for (CExecBlock* block : m_blocks) {
        block->Reset(m_timeBaseMs);
        PlatformNoOp();
    }
    m_started = true;
}

// Continues after a pause without making up for it. With a loop time of 100 ms and a pause of 5 s,
// keeping the old base would make Step run about 50 overdue scans back to back.
void CExecSchema::Resume()
{
    const uint32_t now = ReadClockMs();
    // Each block needs the old and the new base, so m_timeBaseMs may change only after this loop.
    for (CExecBlock* block : m_blocks)
        block->ShiftTimeBase(m_timeBaseMs, now);
    m_timeBaseMs = now;
}

// Runs one scan. Example with a loop time of 100: the base is 1000 and the clock reads 1350. This
// scan runs as time 1100 and the next two as 1200 and 1300, all without waiting; the one after
// that waits for 1400.
void CExecSchema::Step(std::stop_token stop)
{
    if (!m_started)
        Start();
    ApplyQueuedRemoteSyncs();
    const uint32_t loopTimeMs = m_image.ScanPeriodMs();
    uint32_t now = ReadClockMs();
    const uint32_t elapsed = ElapsedMs(now, m_timeBaseMs);
    if (elapsed < loopTimeMs) {
        DelayMs(loopTimeMs - elapsed, stop);
        // Read again because this value starts the yield timer below; the old one would count the
        // wait as time spent on blocks.
        now = ReadClockMs();
    }
    // The scan runs at its scheduled time, one loop time after the last one, not at the clock:
    // late scans follow each other at once until the schedule is met again.
    uint64_t t = static_cast<uint64_t>(m_timeBaseMs) + loopTimeMs;
    // Keeps the time within 1 to kClockWrapMs, so it never becomes 0. A sum 5 above the limit
    // gives 5, and the limit itself stays as it is. The sum is 64 bits wide so that it cannot
    // overflow before this test.
    if (t > kClockWrapMs)
        t = (t - 1) % kClockWrapMs + 1;
    const uint32_t scanTime = static_cast<uint32_t>(t);
    m_timeBaseMs = scanTime;

    // Built here and not when blocks are added, so a series of changes costs a single build.
    if (!m_stepPlan.IsBuilt())
        m_stepPlan.Build(m_blocks);
    uint32_t lastYield = now;
    uint32_t stepped = 0;
    uint32_t nextYieldCheck = kYieldCheckBlocks;
    const std::span<const CExecStepPlan::Call> calls = m_stepPlan.Calls();
    for (size_t k = 0; k < calls.size(); ++k) {
        const CExecStepPlan::Call& call = calls[k];
        // The blocks are separate objects; a large schema's do not all stay in the cache
        // between scans, so the ones a few calls ahead are fetched while these run.
        if (k + kPrefetchCalls < calls.size()) {
            PrefetchForRead(calls[k + kPrefetchCalls].first);
            // The second block is null when a call steps only one, which the prefetch allows.
            PrefetchForRead(calls[k + kPrefetchCalls].second);
        }
        call.fn(call.first, call.second, scanTime);
        PlatformNoOp();
        // Counts blocks, not calls, since one call may step a pair.
        stepped += 1 + (call.second != nullptr ? 1 : 0);
        // A pair can jump over the mark, hence the comparison with >=. Going from 63 to 65
        // triggers the check, and the next one is due at 129.
        if (stepped >= nextYieldCheck) {
            nextYieldCheck = stepped + kYieldCheckBlocks;
            // Gives up the processor only after more than 4 ms of stepping, so short scans run
            // through without a yield.
            if (ElapsedMs(ReadClockMs(), lastYield) > 4) {
                PlatformYield();
                lastYield = ReadClockMs();
            }
        }
    }
}

void CExecSchema::QueueRemoteSync(uint8_t syncMessage, uint8_t networkId, uint16_t value)
{
    // The fixed capacity counts on just these two kinds, so any other message must be turned away
    // before it reaches the array.
    if (syncMessage != kRemoteSyncAM && syncMessage != kRemoteSyncConstant)
        return;
    std::lock_guard lock(m_remoteSyncLock);
    size_t i = 0;
    while (i < m_remoteSyncCount &&
           (m_remoteSyncs[i].syncMessage != syncMessage || m_remoteSyncs[i].networkId != networkId))
        ++i;
    // The replaced change leaves its place; the newer one goes to the end, in arrival order.
    if (i < m_remoteSyncCount) {
        // Closes the gap by moving the later changes down one place. The ranges overlap, which
        // std::copy allows because the destination starts before the source.
        std::copy(m_remoteSyncs.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  m_remoteSyncs.begin() + static_cast<std::ptrdiff_t>(m_remoteSyncCount),
                  m_remoteSyncs.begin() + static_cast<std::ptrdiff_t>(i));
        --m_remoteSyncCount;
    }
    // There is always room: two kinds with 256 ids each make 512 pairs, which is the capacity, and
    // an older change for this pair has just been removed, so at most 511 are left.
    m_remoteSyncs[m_remoteSyncCount++] = {syncMessage, networkId, value};
}

// Takes the changes out under the lock and applies them after releasing it. Block code therefore
// never runs with the lock held, and a queuing thread waits only for the copy.
void CExecSchema::ApplyQueuedRemoteSyncs()
{
    std::array<RemoteSync, kRemoteSyncCapacity> changes;
    size_t count = 0;
    {
        std::lock_guard lock(m_remoteSyncLock);
        count = m_remoteSyncCount;
        std::copy_n(m_remoteSyncs.begin(), count, changes.begin());
        m_remoteSyncCount = 0;
    }
    for (size_t i = 0; i < count; ++i) {
        const RemoteSync& change = changes[i];
        // QueueRemoteSync admits only two kinds, so whatever is not a constant is an A/M change.
        if (change.syncMessage == kRemoteSyncConstant)
            ApplyRemoteConstantChange(change.networkId, change.value);
        else
            ApplyRemoteAMChange(change.networkId, change.value);
    }
}

// The first A/M station with this id takes the change and the search ends. PID blocks and remote
// buttons share the list but are passed over, and a change without a match is dropped.
void CExecSchema::ApplyRemoteAMChange(uint8_t messageId, uint16_t value)
{
    for (CExecBlock* block : m_amList) {
        if (block == nullptr || block->GetTypeCode() != ExecType::kAM)
            continue;
        CExecBlock::IAMMenuEntry* entry = block->AsAMMenuEntry();
        if (entry != nullptr && entry->GetNetworkMessageId() == messageId) {
            entry->ApplyRemoteChange(value);
            return;
        }
    }
}

// Works like the A/M search: only plain constants are considered, set points and remote constants
// are passed over, and the first match ends it.
void CExecSchema::ApplyRemoteConstantChange(uint8_t messageId, uint16_t value)
{
    for (CExecBlock* block : m_constantList) {
        if (block == nullptr || block->GetTypeCode() != ExecType::kConstant)
            continue;
        CExecBlock::ISetMenuEntry* entry = block->AsSetMenuEntry();
        if (entry != nullptr && entry->GetNetworkMessageId() == messageId) {
            entry->ApplyRemoteChange(value);
            return;
        }
    }
}

CExecBlock* CExecSchema::GetConstantEntry(uint32_t index) const
{
    return index < m_constantList.size() ? m_constantList[index] : nullptr;
}

CExecBlock* CExecSchema::GetAMEntry(uint32_t index) const
{
    return index < m_amList.size() ? m_amList[index] : nullptr;
}

// The SET-menu accessors all come through here, so the index and the empty entry are checked in
// this one place.
CExecBlock::ISetMenuEntry* CExecSchema::SetEntry(uint32_t index) const
{
    CExecBlock* block = GetConstantEntry(index);
    return block != nullptr ? block->AsSetMenuEntry() : nullptr;
}

// Does the same for the A/M accessors; the result is null for a bad index, an empty entry or a
// block without this interface.
CExecBlock::IAMMenuEntry* CExecSchema::AMEntry(uint32_t index) const
{
    CExecBlock* block = GetAMEntry(index);
    return block != nullptr ? block->AsAMMenuEntry() : nullptr;
}

bool CExecSchema::IsConstantDigital(uint32_t index) const
{
    const auto* entry = SetEntry(index);
    return entry != nullptr && entry->IsConstantDigital();
}

// Null when there is no entry, so the caller must test the pointer before reading the label.
const std::string* CExecSchema::GetConstantLowLabel(uint32_t index) const
{
    const auto* entry = SetEntry(index);
    return entry != nullptr ? entry->GetConstantLowLabel() : nullptr;
}

const std::string* CExecSchema::GetConstantHighLabel(uint32_t index) const
{
    const auto* entry = SetEntry(index);
    return entry != nullptr ? entry->GetConstantHighLabel() : nullptr;
}

int CExecSchema::GetConstantAccessLevel(uint32_t index) const
{
    const auto* entry = SetEntry(index);
    return entry != nullptr ? entry->GetConstantAccessLevel() : 0;
}

float CExecSchema::GetConstantIncrement(uint32_t index) const
{
    const auto* entry = SetEntry(index);
    return entry != nullptr ? entry->GetConstantIncrement() : 0.0f;
}

float CExecSchema::GetConstantValue(uint32_t index) const
{
    const auto* entry = SetEntry(index);
    return entry != nullptr ? entry->GetConstantValue() : 0.0f;
}

const std::string* CExecSchema::GetConstantName(uint32_t index) const
{
    const auto* entry = SetEntry(index);
    return entry != nullptr ? entry->GetConstantName() : nullptr;
}

void CExecSchema::SetConstantValue(float value, uint32_t index)
{
    if (auto* entry = SetEntry(index))
        entry->SetConstantValue(value);
}

int CExecSchema::GetConstantDigits(uint32_t index) const
{
    const auto* entry = SetEntry(index);
    return entry != nullptr ? entry->GetConstantDigits() : 0;
}

// The neutral 0 is neither kAMModeAuto (16) nor kAMModeManual (23), so a caller can tell a missing
// entry from a real mode.
int CExecSchema::GetAMMode(uint32_t index) const
{
    const auto* entry = AMEntry(index);
    return entry != nullptr ? entry->GetAMMode() : 0;
}

void CExecSchema::SetAMMode(int mode, uint32_t index)
{
    if (auto* entry = AMEntry(index))
        entry->SetAMMode(mode);
}

int CExecSchema::GetAMModeNotice(uint32_t index) const
{
    const auto* entry = AMEntry(index);
    return entry != nullptr ? entry->GetAMModeNotice() : 0;
}

void CExecSchema::ClearAMModeNotice(uint32_t index)
{
    if (auto* entry = AMEntry(index))
        entry->ClearAMModeNotice();
}

float CExecSchema::GetAMValue(uint32_t index) const
{
    const auto* entry = AMEntry(index);
    return entry != nullptr ? entry->GetAMValue() : 0.0f;
}

void CExecSchema::SetAMValue(float value, uint32_t index)
{
    if (auto* entry = AMEntry(index))
        entry->SetAMValue(value);
}

float CExecSchema::GetAMIncrement(uint32_t index) const
{
    const auto* entry = AMEntry(index);
    return entry != nullptr ? entry->GetAMIncrement() : 0.0f;
}

const std::string* CExecSchema::GetAMName(uint32_t index) const
{
    const auto* entry = AMEntry(index);
    return entry != nullptr ? entry->GetAMName() : nullptr;
}

bool CExecSchema::GetAMUseAlphanumerics(uint32_t index) const
{
    const auto* entry = AMEntry(index);
    return entry != nullptr && entry->GetAMUseAlphanumerics();
}

// Unlike the other accessors, the neutral answer here is true: a missing entry counts as locked in
// manual.
bool CExecSchema::GetAMLockedInManual(uint32_t index) const
{
    const auto* entry = AMEntry(index);
    return entry == nullptr || entry->GetAMLockedInManual();
}

int CExecSchema::GetAMDigits(uint32_t index) const
{
    const auto* entry = AMEntry(index);
    return entry != nullptr ? entry->GetAMDigits() : 0;
}

std::vector<uint8_t> CExecSchema::SaveToBuffer() const
{
    CArchive ar;
    WriteExecSchema(ar, *this);
    return ar.TakeBuffer();
}

bool CExecSchema::LoadFromBuffer(std::span<const uint8_t> bytes)
{
    return LoadFromBuffer(bytes, TheExecBlockFactory());
}

bool CExecSchema::LoadFromBuffer(std::span<const uint8_t> bytes, const CExecBlockFactory& factory)
{
    CArchive ar(bytes);
    // Only archive errors become a false result; any other exception, such as a failed allocation,
    // goes on to the caller.
    try {
        ReadExecSchema(ar, *this, factory);
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}
