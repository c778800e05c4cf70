// The ".$cc" reader against files built here from the format's description, not by the reader.
#include "comm/ExecutionCodeFile.h"
#include "support/ExecutionCodeBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;

// A key stream of the test's own (xorshift), fresh from the start on every call.
std::function<ExecutionCodeFile::KeyStream()> TestKeys(uint32_t seed = 0x9E3779B9)
{
    return [seed] {
        auto state = std::make_shared<uint32_t>(seed);
        return ExecutionCodeFile::KeyStream([state] {
            uint32_t x = *state;
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            return *state = x;
        });
    };
}

void PutWord(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

Bytes Encode(const Bytes& code, ExecutionCodeFile::KeyStream keys)
{
    return ScrambleExecutionCode(code, keys);
}

Bytes Code(size_t length)
{
    Bytes code(length);
    for (size_t i = 0; i < length; ++i)
        code[i] = static_cast<uint8_t>(i * 7 + 3);
    return code;
}

TEST(ExecutionCodeFile, LengthFollowsFromTheFileSize)
{
    struct Case
    {
        size_t m_file;
        std::optional<size_t> m_code;
    };
    const Case cases[] = {
        {0, std::nullopt},        {99, std::nullopt},        {100, 0},
        {101, std::nullopt},      {200, std::nullopt},       {201, 1},
        {1224, 1024},             {2348, 2048},              {2349, std::nullopt},
        {1224 + 112, 1024 + 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExecutionCodeFile::CodeLength(c.m_file), c.m_code) << c.m_file;
}

TEST(ExecutionCodeFile, FilesOfEveryShapeReadBackToTheirCode)
{
    // Empty, shorter than a pair, an odd tail, exactly one and two blocks, a block and a bit.
    for (size_t length : {size_t{0}, size_t{5}, size_t{13}, size_t{1024}, size_t{2048}, size_t{1024 + 300}}) {
        const Bytes code = Code(length);
        const Bytes file = Encode(code, TestKeys()());
        ASSERT_EQ(ExecutionCodeFile::CodeLength(file.size()), length);
        Bytes read;
        EXPECT_EQ(ExecutionCodeFile::Descramble(file, TestKeys(), read), 0) << length;
        EXPECT_EQ(read, code) << length;
    }
}

TEST(ExecutionCodeFile, DamageIsFoundWhereItIs)
{
    const Bytes good = Encode(Code(2500), TestKeys()());
    struct Case
    {
        size_t m_at;
        int m_result;
    };
    const Case cases[] = {
        {0, ExecutionCodeFile::kInvalidFormat},          // first check words
        {1124 + 40, ExecutionCodeFile::kCorrupted},      // a check word of block 2
        {good.size() - 1, ExecutionCodeFile::kCorrupted}, // the trailer
    };
    for (const Case& c : cases) {
        Bytes file = good;
        file[c.m_at] ^= 0x01;
        Bytes read = {9};
        EXPECT_EQ(ExecutionCodeFile::Descramble(file, TestKeys(), read), c.m_result) << c.m_at;
        EXPECT_TRUE(read.empty()) << "no code from a damaged file";
    }
    Bytes read;
    EXPECT_EQ(ExecutionCodeFile::Descramble(good, TestKeys(12345), read), ExecutionCodeFile::kInvalidFormat);
    Bytes truncated(good.begin(), good.begin() + 150);
    EXPECT_EQ(ExecutionCodeFile::Descramble(truncated, TestKeys(), read), ExecutionCodeFile::kInvalidFormat);
}

// A sender takes the code in pieces of its own size: pairs and check blocks straddling the
// pieces come out the same, and a damaged block stops the pieces right before it.
TEST(ExecutionCodeFile, PiecesOfAnySizeGiveTheWholeCode)
{
    const Bytes code = Code(2 * 1024 + 301);
    const Bytes file = Encode(code, TestKeys()());
    for (size_t piece : {size_t{1}, size_t{3}, size_t{7}, size_t{100}, size_t{256}, size_t{1023}, size_t{5000}}) {
        ExecutionCodeFile::CDescrambler descrambler(file, TestKeys()());
        ASSERT_EQ(descrambler.CodeLength(), code.size());
        Bytes read;
        while (descrambler.Produced() < code.size())
            ASSERT_EQ(descrambler.Next(piece, read), 0) << piece;
        EXPECT_EQ(read, code) << piece;
    }
    struct Case
    {
        size_t m_at;        // damaged byte of the file
        size_t m_delivered; // code given out in pieces of 256 before the failure
    };
    const Case cases[] = {{10, 0}, {1124 + 99, 1024}, {2 * 1124 + 50, 2048}, {file.size() - 100, 2048 + 256}};
    for (const Case& c : cases) {
        Bytes damaged = file;
        damaged[c.m_at] ^= 0x80;
        ExecutionCodeFile::CDescrambler descrambler(damaged, TestKeys()());
        Bytes read;
        int result = 0;
        while (result == 0 && descrambler.Produced() < code.size())
            result = descrambler.Next(256, read);
        EXPECT_EQ(result, ExecutionCodeFile::kCorrupted) << c.m_at;
        EXPECT_EQ(read, Bytes(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(c.m_delivered))) << c.m_at;
        EXPECT_EQ(descrambler.Next(256, read), ExecutionCodeFile::kCorrupted) << "a failure stays";
    }
}

// A mask with zeros in the high half swaps the words' high halves.
TEST(ExecutionCodeFile, BitExchangeVector)
{
    Bytes file;
    for (int i = 0; i < 25; ++i)
        PutWord(file, 0x0000FFFF);
    PutWord(file, 0x11111111);
    PutWord(file, 0x22222222);
    for (int i = 0; i < 25; ++i)
        PutWord(file, 0x0000FFFF);
    const auto constant = [] { return ExecutionCodeFile::KeyStream([] { return 0x0000FFFFu; }); };
    Bytes read;
    ASSERT_EQ(ExecutionCodeFile::Descramble(file, constant, read), 0);
    EXPECT_EQ(read, (Bytes{0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x11, 0x11}));
}

// Over the unsigned 32-bit range the generator's values pass 2^31 and keep their low bits.
TEST(ExecutionCodeFile, UniformKeysReachThirtyTwoBits)
{
    auto keys = ExecutionCodeFile::UniformKeyStream(17, 0.0, 4294967295.0);
    bool high = false, low = false;
    for (int i = 0; i < 200; ++i) {
        const uint32_t key = keys();
        high = high || key > 0x80000000u;
        low = low || key < 0x80000000u;
        EXPECT_NE(key, 0xFFFFFFFFu) << "no saturation";
    }
    EXPECT_TRUE(high);
    EXPECT_TRUE(low);
    auto again = ExecutionCodeFile::UniformKeyStream(17, 0.0, 4294967295.0);
    auto first = ExecutionCodeFile::UniformKeyStream(17, 0.0, 4294967295.0);
    EXPECT_EQ(again(), first()) << "the same seed gives the same stream";
}

} // namespace
