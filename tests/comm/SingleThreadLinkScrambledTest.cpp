// The link's scrambled send of execution-code files against a framed peer on a pseudo-terminal;
// the files are built on the test side from the format's rules.
#include "LinkFixture.h"
#include "comm/SingleThreadLinkResults.h"
#include "support/ByteBuilder.h"
#include "support/ExecutionCodeBytes.h"

namespace {

using Bytes = std::vector<uint8_t>;
using SingleThreadLinkScrambled = LinkFixture;

constexpr int32_t kSeed = 48611;
constexpr double kFullRange = 4294967295.0;

Bytes Code(size_t length)
{
    Bytes code(length);
    for (size_t i = 0; i < length; ++i)
        code[i] = static_cast<uint8_t>(i * 13 + i / 256);
    return code;
}

Bytes Scrambled(const Bytes& code)
{
    return ScrambleExecutionCode(code, ExecutionCodeFile::UniformKeyStream(kSeed, 0, kFullRange));
}

Bytes FrameHeader(int32_t length)
{
    return ByteBuilder().u8(0xA8).u8(0xB2).u8(48).i32(length).u8(1).bytes();
}

} // namespace

// Three blocks, the last one short with a tail shorter than a pair: the peer receives the plain
// code in one frame of its length, chunk by chunk.
TEST_F(SingleThreadLinkScrambled, ThePeerReceivesThePlainCode)
{
    m_link.SetExecutionCodeKeys([] { return ExecutionCodeFile::UniformKeyStream(kSeed, 0, kFullRange); });
    const Bytes code = Code(2 * 1024 + 455);
    ASSERT_EQ(m_link.Begin(false), 0);
    EXPECT_EQ(m_link.SendStream(48, Scrambled(code), 1, "Transmitting File: ", true), 0);
    uint8_t character = 0, status = 0;
    Bytes none;
    int32_t length = 0;
    ASSERT_EQ(m_link.ReadReply(character, none, length, status, {}, 0), 0);
    EXPECT_EQ(m_link.End(), 0);
    const auto frames = m_peer.Frames();
    const auto sent = std::find_if(frames.begin(), frames.end(), [](const PeerFrame& f) { return f.m_command == 48; });
    ASSERT_NE(sent, frames.end());
    EXPECT_EQ(sent->m_length, static_cast<int32_t>(code.size()));
    EXPECT_EQ(sent->m_data, code);
    EXPECT_TRUE(m_host.Has("status:Transmitting File: 100%"));
}

// A failed check sends nothing more: not the chunk it is in, nor the frame when the first block
// fails; a file no producer makes, or keys not known, send nothing at all.
TEST_F(SingleThreadLinkScrambled, AFailedCheckStopsBeforeTheChunkItSpoils)
{
    const Bytes code = Code(2 * 1024 + 455);
    const Bytes good = Scrambled(code);
    struct Case
    {
        const char* m_what;
        Bytes m_file;
        bool m_keys;
        int m_result;
        int m_delivered; // code bytes the peer receives; -1: not even the frame
    };
    const auto damaged = [&](size_t at) {
        Bytes file = good;
        file[at] ^= 0x04;
        return file;
    };
    const Case cases[] = {
        {"first block", damaged(40), true, LinkResult::FileCorrupted, -1},
        {"block 2", damaged(1124 + 40), true, LinkResult::FileCorrupted, 1024},
        {"trailer", damaged(good.size() - 4), true, LinkResult::FileCorrupted, 9 * 256},
        {"impossible length", Bytes(good.begin(), good.begin() + 150), true, 28680, -1},
        {"no keys", good, false, 28680, -1},
    };
    for (const Case& c : cases) {
        CLinkOnPeer rig(ShortSlices({}));
        if (c.m_keys)
            rig.m_link.SetExecutionCodeKeys([] { return ExecutionCodeFile::UniformKeyStream(kSeed, 0, kFullRange); });
        ASSERT_EQ(rig.m_link.OpenPort(1), 0);
        EXPECT_EQ(rig.m_link.SendStream(48, c.m_file, 1, {}, true), c.m_result) << c.m_what;
        rig.m_peer.Settle();
        Bytes expected;
        if (c.m_delivered >= 0) {
            expected = FrameHeader(static_cast<int32_t>(code.size()));
            expected.insert(expected.end(), code.begin(), code.begin() + c.m_delivered);
        }
        EXPECT_EQ(rig.m_peer.ReceivedBytes(), expected) << c.m_what;
        EXPECT_EQ(rig.m_link.ClosePort(), 0);
    }
}
