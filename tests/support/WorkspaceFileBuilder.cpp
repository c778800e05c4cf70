/*
 * Turns a WsFile description into the bytes of a workspace file, and supplies one filled-in
 * description for tests. BuildWorkspaceFile first writes the records of nodes, folders and
 * networks, then blocks that tie them together by their positions in those vectors. The Put
 * helpers write one record each and take the file version, since fields come and go between
 * versions. Markers separate the parts; the main sequence runs on one counter, while each node
 * record starts its own.
 */
#include "support/WorkspaceFileBuilder.h"

namespace {

const uint32_t kCycle[5] = {0x1747, 0xAD09, 0xFE8B, 0x2907, 0x0911};

// Hands out the cycle's values in order and wraps after five, so the sixth put writes the first
// value again. A new instance starts from the first value.
struct Markers
{
    int next = 0;
    void put(ByteBuilder& b) { b.u32(kCycle[next++ % 5]); }
};

// The signal's network is not part of this record; BuildWorkspaceFile writes it in the last block.
void PutSignal(ByteBuilder& b, const WsSignal& s, int version)
{
    b.str(s.name).u8(s.source).u8(s.messageId).i32(s.latency);
    if (version < 197)
        b.i32(0);
    b.u8(s.medium);
    // Up to version 197 the kind shrinks to one flag, 1 for kind 2 and 0 for the rest, so kinds 1
    // and 3 can't be told apart in such a file. Later versions store the kind itself.
    if (version <= 197)
        b.u8(s.kind == 2 ? 1 : 0);
    else
        b.u8(s.kind);
    b.u8(s.critical).f32(s.map0).f32(s.map100).f32(s.initial).u8(s.bit).i32(s.operatorId);
}

// The marker count restarts for each node, so a record's bytes don't depend on where the node
// stands in the file. A signal has its marker in front and a membership has it behind; a node with
// no signals or memberships still gets four markers from m.
void PutNode(ByteBuilder& b, const WsNode& n, int version)
{
    Markers m;
    b.str(n.name);
    // This zero word exists in versions 196 to 198 only, so both bounds matter.
    if (version >= 196 && version <= 198)
        b.i32(0);
    m.put(b);
    b.u8(n.inFolder);
    m.put(b);
    b.i32(static_cast<int32_t>(n.signals.size()));
    for (const WsSignal& s : n.signals) {
        m.put(b);
        PutSignal(b, s, version);
    }
    m.put(b);
    b.i32(static_cast<int32_t>(n.memberships.size()));
    m.put(b);
    for (const WsMembership& ms : n.memberships) {
        b.u8(ms.stationId).u8(ms.stationType);
        // Version 199 adds four words to a membership and version 201 two more. Its network is not
        // written here but in a later block.
        if (version >= 199) {
            b.i32(ms.rank).i32(ms.port).i32(ms.channelType).i32(ms.hardwareMode);
            if (version >= 201)
                b.i32(ms.lastDigitalId).i32(ms.bitCounter);
        }
        m.put(b);
    }
    // A node of kind 4 has no flag byte in any version. The fresh counter makes the marker behind
    // the byte the first of the cycle, however many m has written.
    if (n.kind != 4 && version >= 199) {
        Markers tail;
        b.u8(n.flagByte);
        tail.put(b);
    }
}

// The zero bytes fill places that only older versions have, so the record's size doesn't simply
// grow with the version: after the name it takes 15 bytes at version 196, 17 at 200 and 16 at 212.
// The members follow in a block of their own.
void PutNetwork(ByteBuilder& b, const WsNetwork& n, int version)
{
    b.str(n.name).u32(n.id).u16(n.version);
    if (version < 199)
        b.u8(0);
    if (version > 202)
        b.u8(n.speed);
    b.u8(n.type);
    if (version < 199)
        b.u8(0);
    b.u8(n.stationCounter);
    if (version > 196)
        b.i32(n.criticalLatency);
    b.u8(n.messageCounter);
    if (version <= 200)
        b.u8(0).u8(0);
    b.u8(n.started).u8(n.expanded);
}

} // namespace

std::vector<uint8_t> BuildWorkspaceFile(const WsFile& f)
{
    ByteBuilder b;
    Markers m;
    b.str("VORLIMANT AUTOMATION QUILLSTONE WORKSPACE:  VERSION=" + std::to_string(f.version));
    m.put(b);
    b.str(f.path);
    m.put(b);
    b.u8(f.fileTreeExpanded).u8(f.networkTreeExpanded);
    for (uint8_t filter : f.filters)
        b.u8(filter);
    b.i32(f.folderCounter).i32(f.serverCounter);
    m.put(b);
    b.i32(static_cast<int32_t>(f.nodes.size()));
    m.put(b);
    // PutNode doesn't advance m, so the markers between nodes continue the main sequence: four
    // came before, so the first node is followed by the fifth value and the second node by the
    // first again.
    for (const WsNode& n : f.nodes) {
        b.i32(n.kind);
        // Only kinds 2 and 3 store a directory and file name; for other kinds the two strings are
        // ignored.
        if (n.kind == 2 || n.kind == 3)
            b.str(n.directory).str(n.fileName);
        PutNode(b, n, f.version);
        m.put(b);
    }
    b.i32(static_cast<int32_t>(f.folders.size()));
    m.put(b);
    for (const WsFolder& folder : f.folders) {
        b.str(folder.name);
        if (f.version >= 194)
            b.str(folder.notes);
        b.u8(folder.inFolder).u8(folder.expanded);
        m.put(b);
    }
    b.i32(static_cast<int32_t>(f.networks.size()));
    m.put(b);
    for (const WsNetwork& n : f.networks) {
        PutNetwork(b, n, f.version);
        m.put(b);
    }
    // From here on nodes, folders and networks are named by index, so reordering a vector changes
    // what these blocks refer to. The standard workspace's first network gives 0, 2, 0, 2: its
    // index, two members, then nodes 0 and 2.
    for (size_t i = 0; i < f.networks.size(); ++i) {
        b.i32(static_cast<int32_t>(i)).i32(static_cast<int32_t>(f.networks[i].members.size()));
        for (int32_t member : f.networks[i].members)
            b.i32(member);
        m.put(b);
    }
    // Lists each node's networks in the order of its memberships, followed by the extras, which
    // the count includes. Up to version 198 the block is absent and WsMembership::network has no
    // effect on the bytes.
    if (f.version > 198) {
        for (size_t i = 0; i < f.nodes.size(); ++i) {
            const WsNode& n = f.nodes[i];
            b.i32(static_cast<int32_t>(i))
                .i32(static_cast<int32_t>(n.memberships.size() + n.block8Extra.size()));
            for (const WsMembership& ms : n.memberships)
                b.i32(ms.network);
            for (int32_t network : n.block8Extra)
                b.i32(network);
            m.put(b);
        }
    }
    // A child is a kind and an index, and the kind decides which vector the index is for: in the
    // standard workspace, (1, 1) is the folder Panels and (2, 0) the schema node.
    for (size_t i = 0; i < f.folders.size(); ++i) {
        b.i32(static_cast<int32_t>(i)).i32(static_cast<int32_t>(f.folders[i].children.size()));
        for (auto [kind, index] : f.folders[i].children)
            b.i32(kind).i32(index);
        m.put(b);
    }
    for (size_t i = 0; i < f.nodes.size(); ++i) {
        b.i32(static_cast<int32_t>(i)).i32(f.nodes[i].primary);
        m.put(b);
    }
    // The node's index is written once, and the marker comes after each signal rather than each
    // node. A node without signals therefore leaves a bare index and doesn't advance the cycle.
    for (size_t i = 0; i < f.nodes.size(); ++i) {
        b.i32(static_cast<int32_t>(i));
        for (size_t s = 0; s < f.nodes[i].signals.size(); ++s) {
            b.i32(static_cast<int32_t>(s)).i32(f.nodes[i].signals[s].network);
            m.put(b);
        }
    }
    return b.bytes();
}

// Positions and numbers in this fixture refer to each other, so a change in one place usually
// needs others. A signal's source and network match the stationId and network of one of its node's
// memberships, except for the unconnected s2.
WsFile StandardWorkspace(int version, const std::string& workspacePath)
{
    WsFile f;
    f.version = version;
    f.path = workspacePath;
    f.filters[3] = 0;
    f.folderCounter = 2;
    f.serverCounter = 1;

    WsNode schema;
    schema.kind = 2;
    schema.directory = ".\\";
    schema.fileName = "boiler.scm";
    schema.name = "boiler.scm";
    schema.inFolder = 1;
    schema.flagByte = 1;
    // Fields left out take the defaults of WsSignal, so the latency is 1000 here. This signal and
    // the next share source 1 and message 0 and differ in bit, 0 and 1.
    WsSignal d1{.name = "boiler.Pump",
                .source = 1,
                .messageId = 0,
                .medium = 0,
                .kind = 2,
                .bit = 0,
                .operatorId = 1001,
                .network = 0};
    WsSignal d2{.name = "boiler.Fan",
                .source = 1,
                .messageId = 0,
                .medium = 0,
                .kind = 2,
                .bit = 1,
                .operatorId = 1002,
                .network = 0};
    WsSignal a1{.name = "boiler.Temp",
                .source = 127,
                .messageId = 0,
                .latency = 50,
                .medium = 1,
                .kind = 1,
                .critical = 1,
                .map0 = -10,
                .map100 = 90,
                .initial = 40,
                .operatorId = 1003,
                .network = 1};
    schema.signals = {d1, d2, a1};
    schema.memberships = {WsMembership{.stationId = 1,
                                       .stationType = '!',
                                       .rank = 2,
                                       .port = 3,
                                       .channelType = 0,
                                       .hardwareMode = 1,
                                       .lastDigitalId = 0,
                                       .bitCounter = 1,
                                       .network = 0},
                          WsMembership{.stationId = 127,
                                       .stationType = '!',
                                       .rank = 255,
                                       .port = 254,
                                       .channelType = 1,
                                       .hardwareMode = 0,
                                       .lastDigitalId = 0,
                                       .bitCounter = 15,
                                       .network = 1}};
    // An index into f.networks; each node's primary is a network it has a membership in.
    schema.primary = 0;

    WsNode hmi;
    hmi.kind = 3;
    hmi.directory = "..\\panels";
    hmi.fileName = "front.hmi";
    hmi.name = "front.hmi";
    hmi.inFolder = 1;
    hmi.memberships = {WsMembership{.stationId = 126,
                                    .stationType = ' ',
                                    .rank = 1,
                                    .port = 254,
                                    .channelType = 1,
                                    .hardwareMode = 0,
                                    .network = 1}};
    hmi.primary = 1;

    // Being of kind 4, this node needs no directory, file name or flagByte, as none of them would
    // be written.
    WsNode server;
    server.kind = 4;
    server.name = "Server 1";
    // The initial value 12 lies outside the 0 to 10 map range, and kind 3 is stored as 0 up to
    // version 197.
    WsSignal s1{.name = "Server 1.Level",
                .source = 2,
                .messageId = 1,
                .latency = 500,
                .medium = 0,
                .kind = 3,
                .map0 = 0,
                .map100 = 10,
                .initial = 12,
                .operatorId = 2001,
                .network = 0};
    // Stays on no network, so the last block stores -1 for it and the record holds the defaults,
    // such as 255 for messageId, medium and bit.
    WsSignal s2{.name = "Server 1.Spare", .operatorId = 2002, .network = -1};
    server.signals = {s1, s2};
    server.memberships = {WsMembership{.stationId = 2,
                                       .stationType = ' ',
                                       .rank = 1,
                                       .port = 254,
                                       .channelType = 0,
                                       .hardwareMode = 2,
                                       .network = 0}};
    server.primary = 0;

    // This order fixes the node indexes used below: schema 0, hmi 1, server 2.
    f.nodes = {schema, hmi, server};
    f.folders = {WsFolder{.name = "Plant",
                          .notes = "Main building",
                          .inFolder = 0,
                          .expanded = 1,
                          .children = {{1, 1}, {2, 0}}},
                 WsFolder{.name = "Panels", .notes = "", .inFolder = 1, .expanded = 0, .children = {{3, 1}}}};
    // The members repeat the memberships from the other side: nodes 0 and 2 have one with network
    // 0, nodes 0 and 1 one with network 1. Keep both in step.
    f.networks = {WsNetwork{.name = "Line",
                            .id = 0x5F000001,
                            .version = 9,
                            .type = 0,
                            .stationCounter = 2,
                            .criticalLatency = 100,
                            .messageCounter = 1,
                            .started = 1,
                            .expanded = 1,
                            .members = {0, 2}},
                  WsNetwork{.name = "Link",
                            .id = 0x5F000002,
                            .version = 4,
                            .type = 1,
                            .stationCounter = 0,
                            .criticalLatency = 50,
                            .messageCounter = 0,
                            .started = 1,
                            .expanded = 0,
                            .members = {0, 1}}};
    return f;
}
