/*
 * Runs the network blocks scan by scan under a manually set clock and checks what they publish,
 * receive and hold back. Signals travel one of two ways: by name through the process-wide
 * simulated table, or, in network mode, through a fake link that keeps tables per channel and
 * records remote changes. Two times are at work, the scan time passed to Step and the clock behind
 * ReadClockMs, and many cases depend on which of them a block measures with. The table, the link,
 * the clock and the list of running simulations are shared by the process, so small scope objects
 * set them up and clear them again. The last group of tests lets the clock run a minute ahead of
 * the scans to show that waits and ramps count scan time.
 */
#include "platform/ManualClockSource.h"
#include "simulation/ExecNetworkBlocks.h"
#include "simulation/ExecSchema.h"
#include "simulation/NetworkCoding.h"
#include "simulation/RunningSimulations.h"
#include "simulation/SimulatedBroadcastTable.h"
#include "support/ExecTestBlocks.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace coding = network_coding;

// A channel's broadcast tables as the network blocks see them: one table per (channel, critical),
// a message per id with its value and update tick, and the remote changes sent.
class CFakeNetworkLink final : public IExecNetworkLink
{
public:
    // One remote change as the block sent it. The channel and the critical flag are not recorded,
    // so tests cannot check them here.
    struct Sent
    {
        uint8_t syncMessage;
        uint8_t messageId;
        uint16_t value;
    };

    // Indexing the maps creates both the table and a zero message, so this one call also makes
    // HasTable true for the pair.
    void AddMessage(ExecChannelHandle channel, bool critical, uint8_t id) { m_tables[{channel, critical}][id]; }
    void Update(ExecChannelHandle channel, bool critical, uint8_t id, uint16_t value)
    {
        // The stamp comes from the clock and not from a scan time; the stale checks in the tests
        // below measure a message's age from it.
        m_tables[{channel, critical}][id] = {value, ReadClockMs()};
    }
    uint16_t Value(ExecChannelHandle channel, bool critical, uint8_t id)
    {
        // Unlike Find, the indexing here creates what is missing. Asking for an unknown message
        // would add its table and change what the blocks see afterwards.
        return m_tables[{channel, critical}][id].value;
    }

    bool ReadMessage(ExecChannelHandle channel, bool critical, uint8_t id, ExecNetworkMessage& message) override
    {
        ExecNetworkMessage* m = Find(channel, critical, id);
        if (m == nullptr)
            return false;
        message = *m;
        return true;
    }
    bool TestValueBit(ExecChannelHandle channel, bool critical, uint8_t id, int bit, bool& set) override
    {
        ExecNetworkMessage* m = Find(channel, critical, id);
        if (m == nullptr)
            return false;
        // The shift binds tighter than the &, so this is (value >> bit) & 1: a value of 32 with
        // bit 5 gives 1.
        set = (m->value >> bit & 1) != 0;
        return true;
    }
    bool SetMessageValue(ExecChannelHandle channel, bool critical, uint8_t id, uint16_t value) override
    {
        // A write to an unknown message is dropped but still reported as done; it never adds the
        // message.
        if (ExecNetworkMessage* m = Find(channel, critical, id))
            *m = {value, ReadClockMs()};
        return true;
    }
    bool SetValueBit(ExecChannelHandle channel, bool critical, uint8_t id, bool set, int bit) override
    {
        if (ExecNetworkMessage* m = Find(channel, critical, id)) {
            // Bit 5 gives the mask 32, and the other bits of the message are kept, so several
            // digital signals can share one message. The inversion works on int, hence the cast
            // back to 16 bits.
            const auto mask = static_cast<uint16_t>(1u << bit);
            *m = {static_cast<uint16_t>(set ? m->value | mask : m->value & ~mask), ReadClockMs()};
        }
        return true;
    }
    bool EnableMessage(ExecChannelHandle, bool, uint8_t id, bool enable) override
    {
        // Kept by message id alone: equal ids on two channels would share one entry.
        m_enabled[id] = enable;
        return true;
    }
    bool HasTable(ExecChannelHandle channel, bool critical) override
    {
        return m_tables.count({channel, critical}) != 0;
    }
    void SendRemoteSync(ExecChannelHandle, bool, uint8_t syncMessage, uint8_t id, uint16_t value) override
    {
        m_sent.push_back({syncMessage, id, value});
    }

    std::map<uint8_t, bool> m_enabled;
    std::vector<Sent> m_sent;

private:
    ExecNetworkMessage* Find(ExecChannelHandle channel, bool critical, uint8_t id)
    {
        // Looks up without creating, so reading an absent message leaves the tables as they were
        // and HasTable stays false for that pair.
        auto t = m_tables.find({channel, critical});
        if (t == m_tables.end())
            return nullptr;
        auto m = t->second.find(id);
        return m == t->second.end() ? nullptr : &m->second;
    }
    std::map<std::pair<ExecChannelHandle, bool>, std::map<uint8_t, ExecNetworkMessage>> m_tables;
};

// Installs the link for the whole process and takes it out again. It must be declared after the
// link it refers to, so that it is destroyed first and no pointer to a dead link stays behind.
struct ScopedNetworkLink
{
    explicit ScopedNetworkLink(IExecNetworkLink& link) { SetExecNetworkLink(&link); }
    ~ScopedNetworkLink() { SetExecNetworkLink(nullptr); }
};

// A name listed in the process's simulated table for the test's life.
struct ListedName
{
    // The table is given the member, since the parameter has been moved from by then. The
    // destructor removes the same name, so the next test starts without the entry.
    explicit ListedName(std::string n) : name(std::move(n)) { TheSimulatedBroadcastTable().Add(name); }
    ~ListedName() { TheSimulatedBroadcastTable().Remove(name); }
    std::string name;
};

class NetworkBlocks : public ::testing::Test
{
protected:
    // The clock has to be declared before the object that puts it to use: members are built in
    // this order and destroyed in reverse. Tests start at 1000 ms unless they set the clock
    // themselves.
    CManualClockSource m_clock{1000};
    CScopedClockSource m_useClock{m_clock};
};

// ---- broadcaster and receiver ----

TEST_F(NetworkBlocks, VirtualBroadcastReachesReceiverByKind)
{
    // Half of the range 0 to 100 is sent in analog form as 0.5 * 65535 = 32767.5, cut to 32767.
    // The mixed form has 15 bits for the value: 0.5 * 32767 = 16383.5 goes out as 16384, and the
    // digital part adds 32768, which makes 49152. A digital part of -1 counts as on there, while
    // -3 sent as a digital signal is off.
    const struct
    {
        uint8_t kind;
        float value, digital;
        uint16_t code;
        float out0, out1;
    } cases[] = {
        {kNetSignalAnalog, 50.0f, 0.0f, 32767, 100.0f * 32767.0f / 65535.0f, 0.0f},
        {kNetSignalDigital, 0.5f, 0.0f, 1, 1.0f, 0.0f},
        {kNetSignalDigital, -3.0f, 0.0f, 0, 0.0f, 0.0f},
        {kNetSignalMixed, 50.0f, 1.0f, 49152, 100.0f * 16384.0f / 32767.0f, 1.0f},
        // A digital part of 2.0 would spill past bit 15 when shifted; it is simply "on".
        {kNetSignalMixed, 50.0f, 2.0f, 49152, 100.0f * 16384.0f / 32767.0f, 1.0f},
        {kNetSignalMixed, 50.0f, -1.0f, 49152, 100.0f * 16384.0f / 32767.0f, 1.0f},
    };
    for (const auto& c : cases) {
        ListedName listed("Plant.Flow");
        CTestSourceBlock value, digital;
        value.SetValue(c.value);
        digital.SetValue(c.digital);
        value.Reset(0);
        digital.Reset(0);
        CExecNetBroadcast broadcast;
        broadcast.SetSignalName(listed.name);
        broadcast.SetSignalKind(c.kind);
        broadcast.ConnectInput(value.GetOutputCell(0), 0);
        broadcast.ConnectInput(digital.GetOutputCell(0), 1);
        CExecNetReceiver receiver;
        receiver.SetSignalName(listed.name);
        receiver.SetSignalKind(c.kind);
        broadcast.Reset(0);
        receiver.Reset(0);
        EXPECT_EQ(receiver.GetOutputValue(2), 1.0f) << "not enabled before its first scan";
        // The broadcaster is scanned first, so the receiver finds the new value within the same
        // scan time.
        broadcast.Step(100);
        receiver.Step(100);
        uint16_t code = 0;
        ASSERT_TRUE(TheSimulatedBroadcastTable().GetValue(listed.name, code));
        EXPECT_EQ(code, c.code) << int(c.kind) << " " << c.value;
        EXPECT_FLOAT_EQ(receiver.GetOutputValue(0), c.out0);
        EXPECT_FLOAT_EQ(receiver.GetOutputValue(1), c.out1);
        EXPECT_EQ(receiver.GetOutputValue(2), 0.0f);
    }
}

TEST_F(NetworkBlocks, DisabledOrRemovedBroadcastFlagsNoDataAndKeepsTheValue)
{
    ListedName listed("Plant.Level");
    CTestSourceBlock value, enable;
    value.SetValue(25.0f);
    enable.SetValue(1.0f);
    value.Reset(0);
    enable.Reset(0);
    CExecNetBroadcast broadcast;
    broadcast.SetSignalName(listed.name);
    broadcast.ConnectInput(value.GetOutputCell(0), 0);
    // Input 2 switches the broadcast on and off; inputs 0 and 1 carry the value and the digital
    // part.
    broadcast.ConnectInput(enable.GetOutputCell(0), 2);
    CExecNetReceiver receiver;
    receiver.SetSignalName(listed.name);
    broadcast.Reset(0);
    receiver.Reset(0);
    broadcast.Step(100);
    receiver.Step(100);
    const float seen = receiver.GetOutputValue(0);
    EXPECT_NEAR(seen, 25.0f, 0.01f);

    enable.SetValue(0.4f); // truncates to 0: off
    enable.Step(200);
    // The source moves to 75 while the broadcast is off. The receiver must stay at about 25, which
    // shows that nothing slipped through.
    value.SetValue(75.0f);
    value.Step(200);
    broadcast.Step(200);
    receiver.Step(200);
    EXPECT_EQ(receiver.GetOutputValue(2), 1.0f);
    EXPECT_FLOAT_EQ(receiver.GetOutputValue(0), seen);

    // The entry goes and comes back: the receiver's slot is the same one.
    TheSimulatedBroadcastTable().Remove(listed.name);
    // Enabling the broadcaster again does not help while the table has no entry, so the receiver
    // still flags no data.
    enable.SetValue(1.0f);
    enable.Step(300);
    broadcast.Step(300);
    receiver.Step(300);
    EXPECT_EQ(receiver.GetOutputValue(2), 1.0f);
    TheSimulatedBroadcastTable().Add(listed.name);
    broadcast.Reset(400); // a new run of the publisher
    broadcast.Step(400);
    receiver.Step(400);
    EXPECT_EQ(receiver.GetOutputValue(2), 0.0f);
    EXPECT_NEAR(receiver.GetOutputValue(0), 75.0f, 0.01f);
}

TEST_F(NetworkBlocks, NetworkModeUsesTheChannelTablesAndGoesStaleAfterTheTimeout)
{
    CFakeNetworkLink link;
    ScopedNetworkLink scoped(link);
    // The message exists only in the critical table of channel 3. The last part of the test relies
    // on the other table being absent.
    link.AddMessage(3, true, 17);
    CTestSourceBlock value;
    value.SetValue(1.0f);
    value.Reset(0);
    CExecNetBroadcast broadcast;
    broadcast.SetNetworkMode(true);
    broadcast.SetChannel(3);
    broadcast.SetCritical(true);
    broadcast.SetMessageId(17);
    broadcast.SetBitIndex(5);
    broadcast.SetSignalKind(kNetSignalDigital);
    broadcast.ConnectInput(value.GetOutputCell(0), 0);
    broadcast.Reset(0);
    broadcast.Step(0);
    EXPECT_TRUE(link.m_enabled[17]);
    // A digital signal fills just its own bit: bit 5 makes the message 32, not 1.
    EXPECT_EQ(link.Value(3, true, 17), 1 << 5);

    CExecNetReceiver receiver;
    receiver.SetNetworkMode(true);
    receiver.SetChannel(3);
    receiver.SetCritical(true);
    receiver.SetMessageId(17);
    receiver.SetBitIndex(5);
    receiver.SetSignalKind(kNetSignalDigital);
    receiver.SetTimeoutMs(1000);
    // The message is already there, so the receiver has its value and a clear no-data flag after
    // the reset, before any scan.
    receiver.Reset(0);
    EXPECT_EQ(receiver.GetOutputValue(0), 1.0f);
    EXPECT_EQ(receiver.GetOutputValue(2), 0.0f);
    // The message was stamped at 1000. At 2000 its age equals the time-out and still passes; at
    // 2001 it is too old. The scan time stays 0 throughout, so the age can only come from the
    // clock.
    m_clock.AdvanceMs(1000);
    receiver.Step(0);
    EXPECT_EQ(receiver.GetOutputValue(2), 0.0f) << "at the time-out still fresh";
    m_clock.AdvanceMs(1);
    receiver.Step(0);
    EXPECT_EQ(receiver.GetOutputValue(2), 1.0f);
    EXPECT_EQ(receiver.GetOutputValue(0), 1.0f);

    // The non-critical table of the channel is missing: no data, without error.
    CExecNetReceiver other;
    other.SetNetworkMode(true);
    other.SetChannel(3);
    other.SetMessageId(17);
    other.Reset(0);
    EXPECT_EQ(other.GetOutputValue(2), 1.0f);
}

// ---- constants ----

TEST_F(NetworkBlocks, ConstantPublishesItsOwnFormFromReset)
{
    ListedName listed("Plant.K");
    const struct
    {
        bool digital;
        float value;
        uint16_t code;
    } cases[] = {
        {true, 1.0f, 1},       // not 65535, the analog scaling of 1.0 over 0..1
        {true, 0.4f, 0},       // stored 0.4, published 0
        {false, 0.5f, 32767},  // analog over 0..1
        {false, 2.0f, 65535},  // clamped by the scaling
    };
    for (const auto& c : cases) {
        CExecConstant constant;
        constant.SetSignalName(listed.name);
        constant.SetDigital(c.digital);
        constant.SetRange(0.0f, 1.0f);
        constant.SetNetworkEnabled(true);
        constant.SetInitialValue(c.value, 0);
        constant.Reset(0);
        // A start value that none of the cases expects shows that GetValue really filled it in.
        // The entry also keeps the code of the case before, but neighbouring cases differ, so each
        // reset has to publish anew.
        uint16_t code = 0xBEEF;
        ASSERT_TRUE(TheSimulatedBroadcastTable().GetValue(listed.name, code));
        EXPECT_EQ(code, c.code) << c.digital << " " << c.value;
        // The stored value is not clamped on this path: 2.0 stays 2.0 although the range ends at
        // 1.0, and only the published code is limited.
        EXPECT_FLOAT_EQ(constant.GetConstantValue(), c.value);
    }
}

TEST_F(NetworkBlocks, ConstantSetAndRemoteChangesClampToTheRange)
{
    CExecConstant constant;
    constant.SetRange(-10.0f, 10.0f);
    constant.Reset(0);
    // Rows marked remote use the code, the others the value to set. Code 32768 lies just above the
    // middle: -10 + 20 * 32768 / 65535 is about 0.00015.
    const struct
    {
        bool remote;
        float set;
        uint16_t code;
        float stored;
    } cases[] = {
        {false, 25.0f, 0, 10.0f},  {false, -25.0f, 0, -10.0f}, {false, 3.0f, 0, 3.0f},
        {true, 0.0f, 65535, 10.0f}, {true, 0.0f, 0, -10.0f},   {true, 0.0f, 32768, -10.0f + 20.0f * 32768 / 65535},
    };
    for (const auto& c : cases) {
        if (c.remote)
            constant.ApplyRemoteChange(c.code);
        else
            constant.SetConstantValue(c.set);
        EXPECT_FLOAT_EQ(constant.GetConstantValue(), c.stored);
        EXPECT_FLOAT_EQ(constant.GetInitialValue(0), c.stored) << "a restart keeps it";
    }
    // A digital constant takes the code 1 as on. Decoded as analog over 0 to 1 it would be 1 /
    // 65535, almost zero.
    CExecConstant digital;
    digital.SetDigital(true);
    digital.SetRange(0.0f, 1.0f);
    digital.ApplyRemoteChange(1);
    EXPECT_FLOAT_EQ(digital.GetConstantValue(), 1.0f);
}

TEST_F(NetworkBlocks, RemoteConstantWaitsForTheEchoOrItsDeviationTime)
{
    ListedName listed("Plant.SP");
    // No block publishes in this test. The test itself plays the other station by writing 40 into
    // the table.
    TheSimulatedBroadcastTable().SetEnabled(listed.name, true);
    TheSimulatedBroadcastTable().SetValue(listed.name, coding::EncodeAnalog(40.0f, 0.0f, 100.0f));
    CExecRemoteConstant remote;
    remote.SetSignalName(listed.name);
    remote.SetRange(0.0f, 100.0f);
    remote.SetDeviationTimeMs(2000);
    remote.SetMessageId(12);
    remote.Reset(1000);
    remote.Step(1000);
    EXPECT_NEAR(remote.GetConstantValue(), 40.0f, 0.01f);
    EXPECT_EQ(remote.GetOutputValue(1), 0.0f);

    // Set to 60: the echo has not come, the value stays 60 until the deviation time is over.
    remote.SetConstantValue(60.0f);
    EXPECT_TRUE(remote.IsWaitingForEcho());
    remote.Step(2000);
    EXPECT_FLOAT_EQ(remote.GetConstantValue(), 60.0f);
    remote.Step(2999);
    // The value was set after the scan at 1000, so 2999 is 1999 ms later, one short of the
    // deviation time.
    EXPECT_TRUE(remote.IsWaitingForEcho());
    remote.Step(3000); // 2000 ms after the send: waiting ends, the value is not changed yet
    EXPECT_FALSE(remote.IsWaitingForEcho());
    EXPECT_FLOAT_EQ(remote.GetConstantValue(), 60.0f);
    remote.Step(3100);
    EXPECT_NEAR(remote.GetConstantValue(), 40.0f, 0.01f) << "the other station's value wins";

    // The echo ends the wait at once.
    m_clock.SetMs(4000);
    remote.SetConstantValue(70.0f);
    TheSimulatedBroadcastTable().SetValue(listed.name, coding::EncodeAnalog(70.0f, 0.0f, 100.0f));
    remote.Step(4100);
    EXPECT_FALSE(remote.IsWaitingForEcho());

    // A digital remote constant reads its source as a level.
    CExecRemoteConstant level;
    level.SetSignalName(listed.name);
    level.SetDigital(true);
    level.SetRange(0.0f, 1.0f);
    TheSimulatedBroadcastTable().SetValue(listed.name, 1);
    level.Reset(0);
    level.Step(100);
    EXPECT_EQ(level.GetConstantValue(), 1.0f);
}

TEST_F(NetworkBlocks, RemoteConstantIsStaleAfterTheDeadTimeOnlyOnTheNetwork)
{
    CFakeNetworkLink link;
    ScopedNetworkLink scoped(link);
    link.AddMessage(1, false, 12);
    link.Update(1, false, 12, 65535);
    CExecRemoteConstant remote;
    remote.SetNetworkMode(true);
    remote.SetChannel(1);
    remote.SetMessageId(12);
    remote.SetRange(0.0f, 10.0f);
    remote.SetDeadTimeMs(500);
    remote.Reset(0);
    remote.Step(0);
    EXPECT_FLOAT_EQ(remote.GetConstantValue(), 10.0f);
    EXPECT_EQ(remote.GetOutputValue(1), 0.0f);
    // The message is now 501 ms old by the clock, one more than the dead time, while the scan time
    // has not moved.
    m_clock.AdvanceMs(501);
    remote.Step(0);
    EXPECT_EQ(remote.GetOutputValue(1), 1.0f);
    // Stale data does not hold back a local change: it is still sent to the other station, once.
    remote.SetConstantValue(4.0f);
    ASSERT_EQ(link.m_sent.size(), 1u);
    EXPECT_EQ(link.m_sent[0].syncMessage, kRemoteSyncConstant);
    EXPECT_EQ(link.m_sent[0].messageId, 12);
    EXPECT_EQ(link.m_sent[0].value, coding::EncodeAnalog(4.0f, 0.0f, 10.0f));
}

// ---- A/M station ----

struct AMRig
{
    // The source and the image are declared before the station, so they outlive it: the station is
    // connected to the source's cell and is given the image's address.
    AMRig()
    {
        automatic.Reset(0);
        am.ConnectInput(automatic.GetOutputCell(0), 0);
        am.AttachImage(&image);
        am.SetRange(0.0f, 100.0f);
    }
    CTestSourceBlock automatic;
    ControllerImage image;
    CExecAM am;
};

TEST_F(NetworkBlocks, BumplessTransferLinearAndExponential)
{
    // Linear, 60 units per minute, 1 s scans: 80 back to 50 by 1 unit per scan.
    {
        AMRig rig;
        rig.automatic.SetValue(50.0f);
        rig.automatic.Step(0);
        rig.am.SetBumpless(true);
        rig.am.SetLinearProfile(true);
        rig.am.SetTransferRate(60.0f);
        // Start value 0 is the mode, with 1.0 for manual, and start value 1 is the manual output
        // the transfer later starts from.
        rig.am.SetInitialValue(1.0f, 0);
        rig.am.SetInitialValue(80.0f, 1);
        rig.am.Reset(0);
        EXPECT_FLOAT_EQ(rig.am.GetAMValue(), 80.0f);
        rig.am.SetAMMode(kAMModeAuto);
        std::vector<float> seen;
        // 60 units a minute are 1 unit for each scan of 1 s. The first scan after the switch still
        // shows 80, so after k more scans the output is 80 - k: 70 at index 10 and 50 at index 30,
        // where it stops.
        for (uint32_t t = 1000; t <= 32000; t += 1000) {
            rig.am.Step(t);
            seen.push_back(rig.am.GetAMValue());
        }
        EXPECT_FLOAT_EQ(seen[0], 80.0f);
        EXPECT_FLOAT_EQ(seen[1], 79.0f);
        EXPECT_FLOAT_EQ(seen[10], 70.0f);
        EXPECT_FLOAT_EQ(seen[30], 50.0f);
        EXPECT_FLOAT_EQ(seen[31], 50.0f);
    }
    // Exponential, time constant 1 minute, 6 s scans: the offset shrinks by 10 % a scan.
    {
        AMRig rig;
        rig.automatic.SetValue(0.0f);
        rig.automatic.Step(0);
        rig.am.SetBumpless(true);
        rig.am.SetLinearProfile(false);
        rig.am.SetTransferRate(1.0f);
        rig.am.SetInitialValue(1.0f, 0);
        rig.am.SetInitialValue(100.0f, 1);
        rig.am.Reset(0);
        rig.am.SetAMMode(kAMModeAuto);
        float expected = 100.0f;
        // Each scan covers 6 s of the 60 s time constant, so a tenth of the offset goes: 100 on
        // the first scan, then 90, then 81. The source is 0, so the offset is the output itself.
        for (uint32_t t = 6000; t <= 60000; t += 6000) {
            rig.am.Step(t);
            EXPECT_NEAR(rig.am.GetAMValue(), expected, 1e-3f) << t;
            expected *= 0.9f;
        }
    }
    // Rate 0 on the exponential profile: back at once, never NaN.
    {
        AMRig rig;
        rig.automatic.SetValue(20.0f);
        rig.automatic.Step(0);
        rig.am.SetBumpless(true);
        rig.am.SetLinearProfile(false);
        rig.am.SetTransferRate(0.0f);
        rig.am.SetInitialValue(1.0f, 0);
        rig.am.SetInitialValue(90.0f, 1);
        rig.am.Reset(0);
        rig.am.SetAMMode(kAMModeAuto);
        rig.am.Step(1000);
        EXPECT_FLOAT_EQ(rig.am.GetAMValue(), 20.0f);
    }
}

TEST_F(NetworkBlocks, ModeInputAndRemoteChangesOnlyPostNotices)
{
    AMRig rig;
    CTestSourceBlock modeInput;
    modeInput.SetValue(1.0f);
    modeInput.Reset(0);
    rig.am.ConnectInput(modeInput.GetOutputCell(0), 1);
    rig.am.SetInitialValue(1.0f, 0); // manual
    rig.am.Reset(0);
    rig.am.Step(100);
    EXPECT_EQ(rig.am.GetAMModeNotice(), 0) << "no edge";
    // The mode input falls from 1 to 0. That edge posts the request for auto, while an input that
    // merely stays at 1 posts nothing.
    modeInput.SetValue(0.0f);
    modeInput.Step(200);
    rig.am.Step(200);
    EXPECT_EQ(rig.am.GetAMModeNotice(), kAMModeAuto);
    EXPECT_EQ(rig.image.amChanged.load(), 1);
    EXPECT_EQ(rig.am.GetAMMode(), kAMModeManual) << "the state machine changes the mode";

    // A remote change with bit 15 clear while in manual posts notice 16 and nothing else.
    rig.am.ClearAMModeNotice();
    // Set back to 0 so that the 1 expected below can only come from the remote change.
    rig.image.amChanged = 0;
    const float before = rig.am.GetAMValue();
    rig.am.ApplyRemoteChange(0x1234);
    EXPECT_EQ(rig.am.GetAMModeNotice(), kAMModeAuto);
    EXPECT_EQ(rig.image.amChanged.load(), 1);
    EXPECT_FALSE(rig.am.IsRamping());
    EXPECT_FLOAT_EQ(rig.am.GetAMValue(), before);

    // Bit 15 set: the station ramps toward the value by its increment, one step per repeat time.
    rig.am.ClearAMModeNotice();
    rig.am.SetNetworkEnabled(true);
    rig.image.amRepeatMs = 100;
    rig.am.SetIncrement(5.0f);
    rig.am.SetAMValue(10.0f);
    m_clock.SetMs(300);
    // Bit 15 asks for manual and the lower 15 bits hold the value. Encoding 20 into them loses a
    // little precision, hence the tolerance when the ramp arrives.
    rig.am.ApplyRemoteChange(static_cast<uint16_t>(0x8000 | coding::EncodeAMValue(20.0f, 0.0f, 100.0f)));
    EXPECT_EQ(rig.am.GetAMModeNotice(), 0) << "already manual";
    EXPECT_TRUE(rig.am.IsRamping());
    // The ramp runs 10, 15, 20: one increment of 5 at 400, none at 450 because only 50 ms have
    // passed, and the last at 500.
    rig.am.Step(400);
    EXPECT_FLOAT_EQ(rig.am.GetAMValue(), 15.0f);
    rig.am.Step(450);
    EXPECT_FLOAT_EQ(rig.am.GetAMValue(), 15.0f) << "within the repeat time";
    rig.am.Step(500);
    EXPECT_NEAR(rig.am.GetAMValue(), 20.0f, 0.01f);
    EXPECT_FALSE(rig.am.IsRamping());
}

TEST_F(NetworkBlocks, AMStationPublishesItsValueClampedWithTheMode)
{
    ListedName listed("Plant.AM");
    AMRig rig;
    // 150 lies above the range on purpose. Unclamped it would scale to 1.5 * 32767, about 49150,
    // which has bit 15 set and would look like manual; clamped to 100 it gives 32767.
    rig.automatic.SetValue(150.0f);
    rig.automatic.Step(0);
    rig.am.SetSignalName(listed.name);
    rig.am.SetNetworkEnabled(true);
    rig.am.Reset(0);
    uint16_t code = 0;
    ASSERT_TRUE(TheSimulatedBroadcastTable().GetValue(listed.name, code));
    EXPECT_EQ(code, 32767) << "in auto, at the top of the range: never the manual bit";
    rig.am.SetAMMode(kAMModeManual);
    rig.am.SetAMValue(25.0f);
    rig.am.Step(100);
    ASSERT_TRUE(TheSimulatedBroadcastTable().GetValue(listed.name, code));
    EXPECT_EQ(code, 0x8000 | coding::EncodeAMValue(25.0f, 0.0f, 100.0f));
}

// A pause moves the time stamps: after the resume the transfer goes on where it stopped instead
// of taking the paused time as one long scan.
TEST_F(NetworkBlocks, APauseKeepsTheOutputsContinuous)
{
    AMRig rig;
    rig.automatic.SetValue(50.0f);
    rig.automatic.Step(0);
    rig.am.SetBumpless(true);
    rig.am.SetTransferRate(60.0f);
    rig.am.SetInitialValue(1.0f, 0);
    rig.am.SetInitialValue(80.0f, 1);
    rig.am.Reset(0);
    rig.am.SetAMMode(kAMModeAuto);
    rig.am.Step(1000);
    rig.am.Step(2000);
    EXPECT_FLOAT_EQ(rig.am.GetAMValue(), 79.0f);
    // The time stamps move on by 600 s, so the scan at 603000 counts as 1 s after the one at 2000
    // and takes off 1 unit. Counted in full, 601 s at 1 unit a second would end the transfer at 50
    // at once.
    rig.am.ShiftTimeBase(2000, 602000); // paused ten minutes
    rig.am.Step(603000);
    EXPECT_FLOAT_EQ(rig.am.GetAMValue(), 78.0f);
}

// ---- remote A/M button ----

struct ButtonRig
{
    // Button and station share message id 33, and the station stands in the A/M list of a schema
    // registered as running. This is how a change set on the button gets to the station without a
    // network link.
    explicit ButtonRig(const std::string& name)
    {
        button.SetSignalName(name);
        button.SetMessageId(33);
        button.SetRange(0.0f, 100.0f);
        button.AttachImage(&image);
        schema.SetAMListSize(1);
        // The schema owns the station; the pointer kept here is only for access and must not be
        // deleted.
        station = static_cast<CExecAM*>(schema.AddBlock(std::make_unique<CExecAM>()));
        station->SetMessageId(33);
        station->SetRange(0.0f, 100.0f);
        schema.SetAMEntry(station, 0);
        schema.Image().loopTimeMs = 100;
        TheRunningSimulations().Add(&schema, &schema);
    }
    // Taken off the list in the destructor's body, which runs before the members go, so the list
    // never holds a destroyed schema.
    ~ButtonRig() { TheRunningSimulations().Remove(&schema); }
    ControllerImage image;
    CExecRemoteAMButton button;
    CExecSchema schema{2, 1};
    CExecAM* station = nullptr;
};

// In the virtual network the button sends at most one change a second; the second value of two
// set within the second goes out a second after the first.
TEST_F(NetworkBlocks, RemoteButtonSetTwiceInASecondSendsTheSecondLater)
{
    ButtonRig rig("Plant.RB1");
    m_clock.SetMs(1000);
    rig.button.Reset(1000);
    rig.schema.Start();
    // More than a second has passed since the reset at 1000, so the first value goes out at once.
    // The second one at 2500 comes only 400 ms later and has to wait until 3100.
    m_clock.SetMs(2100);
    rig.button.SetAMValue(30.0f);
    EXPECT_FALSE(rig.button.HasPendingSend());
    m_clock.SetMs(2500);
    rig.button.SetAMValue(60.0f);
    EXPECT_TRUE(rig.button.HasPendingSend());
    // The station, in auto, is asked for manual by the first value, at its next scan.
    rig.schema.Step();
    EXPECT_EQ(rig.station->GetAMModeNotice(), kAMModeManual);
    EXPECT_TRUE(rig.station->IsRamping());
    // Cleared so that the same notice can show the arrival of the second value.
    rig.station->ClearAMModeNotice();
    for (uint32_t t = 2600; t <= 3100; t += 100) {
        m_clock.SetMs(t);
        rig.button.Step(t);
        EXPECT_EQ(rig.button.HasPendingSend(), t < 3100) << t;
    }
    rig.schema.Step();
    EXPECT_EQ(rig.station->GetAMModeNotice(), kAMModeManual) << "the second value arrived";
}

// The first local mode change after a start is sent like any other (a start is no remote
// change); a change that came from the other station is not sent back.
TEST_F(NetworkBlocks, RemoteButtonSendsTheFirstLocalChangeAfterStart)
{
    CFakeNetworkLink link;
    ScopedNetworkLink scoped(link);
    link.AddMessage(2, false, 33);
    link.Update(2, false, 33, coding::EncodeAM(40.0f, 0.0f, 100.0f, false));
    ControllerImage image;
    CExecRemoteAMButton button;
    button.AttachImage(&image);
    button.SetNetworkMode(true);
    button.SetChannel(2);
    button.SetMessageId(33);
    button.SetRange(0.0f, 100.0f);
    button.SetDeadTimeMs(5000);
    button.SetDeviationTimeMs(1000);
    button.Reset(1000);
    // The link reports auto, so this is a local change. The code sent has its mode bit set, which
    // DigitalPart checks.
    button.SetAMMode(kAMModeManual);
    ASSERT_EQ(link.m_sent.size(), 1u);
    EXPECT_EQ(link.m_sent[0].syncMessage, kRemoteSyncAM);
    EXPECT_TRUE(coding::DigitalPart(link.m_sent[0].value));

    // The other station stays in auto: after the deviation time the button follows it and asks
    // the keypad for auto, which is then not sent back.
    button.Step(1100);
    button.Step(2200);
    button.Step(2300);
    EXPECT_EQ(button.GetAMModeNotice(), kAMModeAuto);
    EXPECT_EQ(image.amChanged.load(), 1);
    EXPECT_NEAR(button.GetAMValue(), 40.0f, 0.01f);
    // This is the keypad's answer to the notice. The number of sent changes must stay at 1, or the
    // two stations would pass the same change back and forth.
    button.SetAMMode(kAMModeAuto);
    EXPECT_EQ(link.m_sent.size(), 1u);

    // A value request is kept to the range.
    button.SetAMValue(150.0f);
    // 150 is limited to 100, which fills the 15 value bits with 0x7FFF. The manual bit 0x8000 is
    // added although the button was in auto, and together they make 0xFFFF.
    ASSERT_EQ(link.m_sent.size(), 2u);
    EXPECT_EQ(link.m_sent[1].value, 0xFFFF);
}

TEST_F(NetworkBlocks, RemoteButtonWithoutDataActsAsALocalStation)
{
    ButtonRig rig("Plant.RB2"); // never listed: no data
    CTestSourceBlock automatic;
    automatic.SetValue(42.0f);
    automatic.Reset(0);
    rig.button.ConnectInput(automatic.GetOutputCell(0), 0);
    rig.button.Reset(0);
    rig.button.Step(100);
    EXPECT_EQ(rig.button.GetOutputValue(2), 1.0f);
    EXPECT_FLOAT_EQ(rig.button.GetAMValue(), 42.0f);
    // With no data from the other side the button passes its own automatic input straight on, from
    // 42 to 43, and output 2 keeps its no-data flag.
    automatic.SetValue(43.0f);
    automatic.Step(200);
    rig.button.Step(200);
    EXPECT_FLOAT_EQ(rig.button.GetAMValue(), 43.0f);
}

} // namespace

namespace {

// Scans that run late follow their schedule, not the clock: the clock stands a minute ahead of
// every scan time while the keypad sets values between the scans.
class LaggingScans : public NetworkBlocks
{
protected:
    static constexpr uint32_t kLagMs = 60'000;
    void Scan(CExecBlock& block, uint32_t scanMs)
    {
        // The clock is set before the scan and stays there afterwards, so a value set between two
        // scans sees a clock 60 s ahead of the last scan. A wait stamped with that clock but
        // measured by scan times would come out wrong.
        m_clock.SetMs(scanMs + kLagMs);
        block.Step(scanMs);
    }
};

TEST_F(LaggingScans, RemoteConstantKeepsTheSetValueForItsDeviationTime)
{
    ListedName listed("Plant.Lag.SP");
    TheSimulatedBroadcastTable().SetEnabled(listed.name, true);
    TheSimulatedBroadcastTable().SetValue(listed.name, coding::EncodeAnalog(40.0f, 0.0f, 100.0f));
    CExecRemoteConstant remote;
    remote.SetSignalName(listed.name);
    remote.SetRange(0.0f, 100.0f);
    remote.SetDeviationTimeMs(2000);
    m_clock.SetMs(1000 + kLagMs);
    remote.Reset(1000);
    Scan(remote, 1100);
    ASSERT_NEAR(remote.GetConstantValue(), 40.0f, 0.01f);

    remote.SetConstantValue(60.0f);
    // The value was set after the scan at 1100, so the wait covers the scans from 1200 to 3000 and
    // ends at 1100 + 2000 = 3100.
    for (uint32_t t = 1200; t < 3100; t += 100) {
        Scan(remote, t);
        ASSERT_TRUE(remote.IsWaitingForEcho()) << "scan at " << t;
        ASSERT_FLOAT_EQ(remote.GetConstantValue(), 60.0f) << "scan at " << t;
    }
    Scan(remote, 3100); // 2000 ms of scans after the set
    EXPECT_FALSE(remote.IsWaitingForEcho());
}

TEST_F(LaggingScans, RemoteButtonKeepsTheSetValueForItsDeviationTime)
{
    CFakeNetworkLink link;
    ScopedNetworkLink scoped(link);
    link.AddMessage(2, false, 33);
    ControllerImage image;
    CExecRemoteAMButton button;
    button.AttachImage(&image);
    button.SetNetworkMode(true);
    button.SetChannel(2);
    button.SetMessageId(33);
    button.SetRange(0.0f, 100.0f);
    button.SetDeadTimeMs(5000);
    button.SetDeviationTimeMs(1000);
    m_clock.SetMs(1000 + kLagMs);
    button.Reset(1000);
    // The other station holds 40 in manual; the button follows it once its start wait is over.
    uint32_t t = 1100;
    // The message is refreshed before each scan to keep it well within the dead time of 5000 ms.
    // The loop leaves t at 2600, one scan past the last one run.
    for (; t <= 2500; t += 100) {
        link.Update(2, false, 33, coding::EncodeAM(40.0f, 0.0f, 100.0f, true));
        Scan(button, t);
    }
    button.SetAMMode(kAMModeManual); // the keypad takes up the other station's notice
    ASSERT_NEAR(button.GetAMValue(), 40.0f, 0.01f);

    button.SetAMValue(70.0f);
    // Just one change is on record: the switch to manual came from the other station and was not
    // sent back, so this is the value of 70.
    ASSERT_EQ(link.m_sent.size(), 1u);
    // The wait counts from the last scan, at 2500, and not from the next one. It therefore holds
    // through the scan at 3400 and is over at 3500.
    const uint32_t setAt = t - 100;
    for (; t < setAt + 1000; t += 100) {
        link.Update(2, false, 33, coding::EncodeAM(40.0f, 0.0f, 100.0f, true));
        Scan(button, t);
        ASSERT_TRUE(button.IsWaitingForEcho()) << "scan at " << t;
        ASSERT_FLOAT_EQ(button.GetAMValue(), 70.0f) << "scan at " << t;
    }
    Scan(button, t);
    EXPECT_FALSE(button.IsWaitingForEcho()) << "1000 ms of scans after the set";
}

TEST_F(LaggingScans, AMStationRampsOneStepPerRepeatTime)
{
    AMRig rig;
    rig.am.SetInitialValue(1.0f, 0); // manual
    rig.am.SetInitialValue(10.0f, 1);
    rig.am.SetNetworkEnabled(true);
    rig.am.SetIncrement(5.0f);
    rig.image.amRepeatMs = 1000;
    m_clock.SetMs(0 + kLagMs);
    rig.am.Reset(0);
    Scan(rig.am, 100);
    rig.am.ApplyRemoteChange(static_cast<uint16_t>(0x8000 | coding::EncodeAMValue(20.0f, 0.0f, 100.0f)));
    ASSERT_TRUE(rig.am.IsRamping());
    // The change arrived after the scan at 100, so the first step is due one repeat time later, at
    // 1100, and the output holds at 10 until then. The next step follows at 2100.
    for (uint32_t t = 200; t < 1100; t += 100) {
        Scan(rig.am, t);
        ASSERT_FLOAT_EQ(rig.am.GetAMValue(), 10.0f) << "scan at " << t;
    }
    Scan(rig.am, 1100);
    EXPECT_FLOAT_EQ(rig.am.GetAMValue(), 15.0f);
    Scan(rig.am, 2100);
    EXPECT_NEAR(rig.am.GetAMValue(), 20.0f, 0.01f);
}

} // namespace
