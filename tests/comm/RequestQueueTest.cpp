// The request queue under an injected clock: the weighted pick, refusals and upgrades, periodic
// entries and their counters, and removal while the rotation cursor stands on an entry.
#include "comm/RequestQueue.h"
#include "comm/LinkState.h"
#include "platform/ManualClockSource.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The order of the members matters: the clock exists before it is put in use, and the queue is
// built last and destroyed first, so it lives wholly under the manual clock. Time starts at 1000
// ms and moves only when a test moves it.
struct QueueFixture : ::testing::Test
{
    CManualClockSource m_clock{1000};
    CScopedClockSource m_use{m_clock};
    CRequestQueue m_queue;
};

// With a due one-shot entry in every list, sixteen picks serve list 0 nine times, list 1 four,
// list 2 twice and list 3 once.
TEST_F(QueueFixture, WeightedPickServesTheListsNineFourTwoOne)
{
    // The id equals the list number, so the keys of served are lists. An entry not yet served
    // makes the next Add for its list a refused duplicate, which keeps exactly one entry in each
    // list at every pick.
    std::map<int, int> served;
    for (int turn = 0; turn < 16; ++turn) {
        for (uint8_t priority = 0; priority < 4; ++priority)
            m_queue.Add(priority, 126, 127, priority, 0, 0, 1, -1);
        QueuedMessage* entry = m_queue.TakeNext();
        ASSERT_NE(entry, nullptr);
        ++served[entry->m_id];
        m_queue.Complete(entry);
    }
    EXPECT_EQ(served, (std::map<int, int>{{0, 9}, {1, 4}, {2, 2}, {3, 1}}));
}

// Two picks are enough for two entries, although list 3 gets only one turn in sixteen beside busy
// lists: empty lists use up no pick.
TEST_F(QueueFixture, EntriesOnlyInListThreeAreServedAtEveryPick)
{
    m_queue.Add(40, 126, 127, 3, 0, 0, 1, -1);
    m_queue.Add(41, 126, 127, 3, 0, 0, 1, -1);
    for (int i = 0; i < 2; ++i) {
        QueuedMessage* entry = m_queue.TakeNext();
        ASSERT_NE(entry, nullptr);
        m_queue.Complete(entry);
    }
    EXPECT_EQ(m_queue.Size(), 0u);
}

// Id, source and destination together identify a transfer. With one waiting in list 1, lists 2 and
// 1 are refused and list 0 is accepted. The final size of 2 is the upgraded entry plus the one to
// station 5, so the upgrade left no second copy behind.
TEST_F(QueueFixture, AddRefusesSameOrLessUrgentAndUpgradesToMoreUrgent)
{
    ASSERT_NE(m_queue.Add(6, 126, 127, 1, 0, 0, 1, -1), nullptr);
    EXPECT_EQ(m_queue.Add(6, 126, 127, 2, 0, 0, 1, -1), nullptr);
    EXPECT_EQ(m_queue.Add(6, 126, 127, 1, 0, 0, 1, -1), nullptr);
    // Another destination is another transfer.
    EXPECT_NE(m_queue.Add(6, 126, 5, 1, 0, 0, 1, -1), nullptr);
    ASSERT_NE(m_queue.Add(6, 126, 127, 0, 0, 0, 1, -1), nullptr);
    QueuedMessage copy;
    int priority = -1;
    ASSERT_TRUE(m_queue.Find(6, 126, 127, copy, &priority));
    EXPECT_EQ(priority, 0);
    EXPECT_EQ(m_queue.Size(), 2u);
}

// Upgrading a periodic entry does not use it up: the one-shot joins list 1 and the periodic one
// stays, hence the size of 2. An entry already handed out cannot be upgraded, not even to list 0.
TEST_F(QueueFixture, UpgradeKeepsAPeriodicEntryRearmedAndRefusesOneInProgress)
{
    m_queue.Add(8, 127, 126, 2, 0, 1000, -1, -1);
    EXPECT_NE(m_queue.Add(8, 127, 126, 1, 0, 0, 1, -1), nullptr);
    EXPECT_EQ(m_queue.Size(), 2u);
    m_queue.Add(9, 127, 126, 3, 0, 0, 1, -1);
    QueuedMessage* taken = nullptr;
    // Other entries may be handed out before id 9, so they are skipped. A null result also ends
    // the loop, and the assertion below then fails.
    while ((taken = m_queue.TakeNext()) && taken->m_id != 9) {
    }
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(m_queue.Add(9, 127, 126, 0, 0, 0, 1, -1), nullptr);
}

// The entry is allowed one failure, so the counted failure uses it up and completion removes it
// rather than leaving it for a retry.
TEST_F(QueueFixture, OneShotEntryGoesAfterAFailedTransfer)
{
    m_queue.Add(6, 126, 127, 0, 0, 0, 1, -1);
    QueuedMessage* entry = m_queue.TakeNext();
    ASSERT_NE(entry, nullptr);
    m_queue.CountFailure(entry);
    m_queue.Complete(entry);
    EXPECT_EQ(m_queue.Size(), 0u);
}

// The first period runs from the Add, and each completion starts the next one. The entry therefore
// goes out at 1000 ms steps, and the tenth completion takes the send count from 1 to 0 and removes
// it.
TEST_F(QueueFixture, PingWithTenSendsIsRemovedAtItsTenthCompletion)
{
    m_queue.Add(8, 127, 126, 2, 0, 1000, 10, 10);
    for (int send = 1; send <= 10; ++send) {
        EXPECT_EQ(m_queue.TakeNext(), nullptr) << "not due before its period";
        m_clock.AdvanceMs(1000);
        QueuedMessage* entry = m_queue.TakeNext();
        ASSERT_NE(entry, nullptr) << send;
        m_queue.Complete(entry);
        EXPECT_EQ(m_queue.Size(), send < 10 ? 1u : 0u) << send;
    }
}

// With two failures allowed, the first leaves one and the entry is re-armed; the second leaves
// none. IsSpent is asked before Complete, because completing a spent entry removes it.
TEST_F(QueueFixture, PeriodicEntryEndsWhenItsFailuresRunOut)
{
    m_queue.Add(8, 127, 126, 2, 0, 10, 2, -1);
    for (int failure = 1; failure <= 2; ++failure) {
        m_clock.AdvanceMs(10);
        QueuedMessage* entry = m_queue.TakeNext();
        ASSERT_NE(entry, nullptr);
        m_queue.CountFailure(entry);
        EXPECT_EQ(m_queue.IsSpent(entry), failure == 2);
        m_queue.Complete(entry);
    }
    EXPECT_EQ(m_queue.Size(), 0u);
}

// The shorter period wins, and so does the larger count: 1000 becomes 100 and a later 5000 changes
// nothing; sends go from 3 to 10 and a later 1 changes nothing. Unlimited is stored as -1, so a
// given 0 failures replaces it.
TEST_F(QueueFixture, TightenRaisesUnlimitedToAGivenCountAndShortensThePeriod)
{
    m_queue.Add(8, 127, 126, 2, 0, 1000, -1, 3);
    m_queue.Tighten(8, 127, 126, 100, 0, 10);
    QueuedMessage copy;
    ASSERT_TRUE(m_queue.Find(8, 127, 126, copy));
    EXPECT_EQ(copy.m_periodMs, 100u);
    EXPECT_EQ(copy.m_failuresLeft, 0);
    EXPECT_EQ(copy.m_sendsLeft, 10);
    m_queue.Tighten(8, 127, 126, 5000, -1, 1);
    ASSERT_TRUE(m_queue.Find(8, 127, 126, copy));
    EXPECT_EQ(copy.m_periodMs, 100u);
    EXPECT_EQ(copy.m_sendsLeft, 10);
}

// The entry that was handed out must outlive the removal, since its holder still has the pointer.
// Only the waiting one goes at once; the other goes at completion, although its period and
// unlimited counts would otherwise re-arm it.
TEST_F(QueueFixture, RemoveByIdLeavesAnEntryInProgressToItsCompletion)
{
    m_queue.Add(10, 3, 0x83, 1, 0, 500, -1, -1);
    m_queue.Add(10, 4, 0x84, 1, 0, 500, -1, -1);
    m_clock.AdvanceMs(500);
    QueuedMessage* taken = m_queue.TakeNext();
    ASSERT_NE(taken, nullptr);
    m_queue.RemoveById(10);
    EXPECT_EQ(m_queue.Size(), 1u);
    m_queue.Complete(taken);
    EXPECT_EQ(m_queue.Size(), 0u);
}

// Each station's entry is due again 1 ms after its completion, so all three compete at every pick.
// A pick that always began at the head of the list would serve station 1 alone; rotation gives 30
// / 3 = 10 each.
TEST_F(QueueFixture, RotationReachesEveryStationOfABusyList)
{
    for (uint8_t station = 1; station <= 3; ++station)
        m_queue.Add(10, station, 0x80 | station, 1, 0, 1, -1, -1);
    std::map<int, int> served;
    for (int i = 0; i < 30; ++i) {
        m_clock.AdvanceMs(1);
        QueuedMessage* entry = m_queue.TakeNext();
        ASSERT_NE(entry, nullptr);
        ++served[entry->m_source];
        m_queue.Complete(entry);
    }
    EXPECT_EQ(served, (std::map<int, int>{{1, 10}, {2, 10}, {3, 10}}));
}

TEST_F(QueueFixture, CompletingTheEntryUnderTheCursorLeavesEveryOtherReachable)
{
    for (uint8_t id = 1; id <= 3; ++id)
        m_queue.Add(id, 126, 127, 0, 0, 0, 1, -1);
    // The cursor starts on the first entry and moves to the successor of a removed one.
    std::vector<int> order;
    while (QueuedMessage* entry = m_queue.TakeNext()) {
        order.push_back(entry->m_id);
        m_queue.Complete(entry);
    }
    // A pick steps on before it takes: from 1 to 2. Removing 2 leaves the cursor on 3, and the
    // next step wraps to 1. Removing 1 leaves only 3.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(m_queue.Size(), 0u);
}

// The clock wraps at eight hours; a period measured across the wrap still ends.
TEST_F(QueueFixture, PeriodAcrossTheClockWrap)
{
    m_clock.SetMs(kClockWrapMs - 50);
    m_queue.Add(8, 127, 126, 2, 0, 100, -1, -1);
    m_clock.SetMs(kClockWrapMs + 20);
    // 50 ms before the wrap plus 20 after it make 70 of the 100 ms; the entry falls due at 50 +
    // 50.
    EXPECT_EQ(m_queue.TakeNext(), nullptr);
    m_clock.SetMs(kClockWrapMs + 50);
    EXPECT_NE(m_queue.TakeNext(), nullptr);
}

// Six finished records pass through a ring of five, so ids 2 to 6 remain. The lost id 1 gives the
// same answer as id 99, which was never there. The clock starts 1000 ms before its wrap, so the
// stale record's age is measured across it.
TEST(LinkState, ResultRingKeepsTheLastFiveAndPurgeGoesAcrossTheWrap)
{
    CManualClockSource clock(kClockWrapMs - 1000);
    CScopedClockSource use(clock);
    CLinkState link(1, 126, 0);
    auto lock = link.Lock();
    for (uint8_t id = 1; id <= 6; ++id) {
        TransferNode* node = link.NewTransferNode();
        node->m_id = id;
        node->m_state = TransferState::received;
        link.RemoveTransferNode(node);
    }
    EXPECT_EQ(link.LookupResult(1, 0, 0), 1) << "pushed out of the ring";
    EXPECT_EQ(link.LookupResult(6, 0, 0), 2);
    EXPECT_EQ(link.LookupResult(99, 0, 0), 1);

    auto completion = std::make_shared<CTransferCompletion>();
    TransferNode* stale = link.NewTransferNode();
    stale->m_completion = completion;
    clock.AdvanceMs(CLinkState::kStaleRecordMs);
    link.PurgeStaleNodes();
    EXPECT_EQ(link.RecordCount(), 1u) << "exactly an hour is not stale";
    // One more millisecond takes the age past the limit. The purge also settles the completion
    // object, so a holder of it learns that the transfer will not finish.
    clock.AdvanceMs(1);
    link.PurgeStaleNodes();
    EXPECT_EQ(link.RecordCount(), 0u);
    EXPECT_EQ(completion->Outcome(), TransferOutcome::purged);
}

} // namespace

namespace {

// One call returns entries from lists 3 and 2 together, without the weighted turns of TakeNext.
// The two entries left are the re-armed ping and the poll, whose 5000 ms have not passed.
TEST_F(QueueFixture, TakeAllDueHandsEachDueEntryOutOnceWhateverItsList)
{
    m_queue.Add(6, 126, 127, 3, 0, 0, 1, -1);
    m_queue.Add(8, 127, 126, 2, 0, 1, -1, -1);
    m_queue.Add(10, 3, 0x83, 1, 0, 5000, -1, -1);
    m_clock.AdvanceMs(1);
    const auto due = m_queue.TakeAllDue();
    ASSERT_EQ(due.size(), 2u) << "the broadcast poll is not due";
    for (QueuedMessage* entry : due)
        m_queue.Complete(entry);
    EXPECT_EQ(m_queue.Size(), 2u) << "the ping is re-armed, the one-shot gone";
}

} // namespace
