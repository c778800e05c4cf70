/*
 * Turns a scrambled code file back into plain code while comparing its check words with a key
 * stream. Descramble tests the length and the first check words, then lets a CDescrambler do the
 * whole file; a sender can instead call Next repeatedly for smaller pieces. Next hands out bytes
 * from an eight-byte buffer that Fill refills. Checks and masks draw from the same stream, so file
 * position and key position must advance together: one key skipped or drawn twice spoils
 * everything after it.
 */
#include "comm/ExecutionCodeFile.h"

#include "platform/FloatToInt.h"
#include "simulation/UniformRandom.h"

#include <algorithm>
#include <memory>

namespace ExecutionCodeFile {

namespace {

// Bytes left in the file below which the rest of the code goes unchanged: one more pair and the
// trailer.
constexpr size_t kPairAndTrailer = 8 + kCheckBytes;

uint32_t WordAt(std::span<const uint8_t> file, size_t offset)
{
    const uint8_t* p = file.data() + offset;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool ChecksMatch(std::span<const uint8_t> file, size_t offset, const KeyStream& keys)
{
    bool match = true;
    // Every word draws its key, so that what follows is unscrambled with the right masks.
    for (size_t i = 0; i < kCheckWords; ++i)
        match = (WordAt(file, offset + 4 * i) == keys()) && match;
    return match;
}

} // namespace

std::optional<size_t> CodeLength(size_t fileLength)
{
    if (fileLength < kCheckBytes)
        return std::nullopt;
    // What remains after the full blocks is a short last block, which needs its own 100 check
    // bytes plus at least one code byte. A file of 1,324 bytes leaves (1,324 - 100) % 1,124 = 100
    // and is refused.
    const size_t rest = (fileLength - kCheckBytes) % kBlockBytes;
    if (rest != 0 && rest <= kCheckBytes)
        return std::nullopt;
    // For 1,424 bytes the rest is 200, so the code is 1,024 + 200 - 100 = 1,124 bytes.
    const size_t length = (fileLength - kCheckBytes) / kBlockBytes * kBlockCode + rest;
    return rest != 0 ? length - kCheckBytes : length;
}

CDescrambler::CDescrambler(std::span<const uint8_t> file, KeyStream keys)
    : m_file(file), m_keys(std::move(keys))
{
    const auto length = ExecutionCodeFile::CodeLength(file.size());
    m_length = length.value_or(0);
    m_failure = length ? 0 : kInvalidFormat;
}

bool CDescrambler::ChecksMatch()
{
    if (m_file.size() - m_at < kCheckBytes)
        return false;
    // The qualified name is needed, as the member function hides the free one. The stream goes by
    // reference, so the draws advance m_keys itself.
    const bool match = ExecutionCodeFile::ChecksMatch(m_file, m_at, m_keys);
    m_at += kCheckBytes;
    return match;
}

// Unscrambles the next pair (or the short tail) into m_pair, checking the block it opens.
bool CDescrambler::Fill()
{
    // Eight divides 1,024, so full pairs land exactly on each block boundary and no pair straddles
    // check words.
    if (m_decoded % kBlockCode == 0 && !ChecksMatch())
        return false;
    m_pairUsed = 0;
    // With five code bytes left, 105 bytes remain, fewer than 108: they are copied as they stand
    // and draw no key. A last full pair leaves exactly 108 and is still unscrambled.
    if (m_file.size() - m_at < kPairAndTrailer) {
        m_pairSize = std::min(sizeof m_pair, m_length - m_decoded);
        std::copy_n(m_file.begin() + static_cast<std::ptrdiff_t>(m_at), m_pairSize, m_pair);
    } else {
        uint32_t a = WordAt(m_file, m_at);
        uint32_t b = WordAt(m_file, m_at + 4);
        ExchangeBits(m_keys(), a, b);
        for (size_t i = 0; i < 4; ++i) {
            m_pair[i] = static_cast<uint8_t>(a >> (8 * i));
            m_pair[4 + i] = static_cast<uint8_t>(b >> (8 * i));
        }
        m_pairSize = 8;
    }
    m_at += m_pairSize;
    m_decoded += m_pairSize;
    return true;
}

int CDescrambler::Next(size_t count, std::vector<uint8_t>& out)
{
    if (m_failure != 0)
        return m_failure;
    const size_t start = out.size();
    // A piece may end inside a pair: asking for 3 bytes leaves 5 in m_pair for the next call,
    // which Produced does not count yet.
    while (count > 0 && Produced() < m_length) {
        if (m_pairUsed == m_pairSize && !Fill()) {
            m_failure = kCorrupted;
            break;
        }
        const size_t take = std::min(count, m_pairSize - m_pairUsed);
        out.insert(out.end(), m_pair + m_pairUsed, m_pair + m_pairUsed + take);
        m_pairUsed += take;
        count -= take;
    }
    // The last code leaves only with its trailer verified.
    if (m_failure == 0 && m_decoded == m_length && !m_trailerChecked) {
        // Reached as soon as the last pair is unscrambled, even if part of it still waits in
        // m_pair. The flag keeps later calls from checking again.
        m_trailerChecked = true;
        if (m_file.size() - m_at == kCheckBytes && !ChecksMatch())
            m_failure = kCorrupted;
    }
    if (m_failure != 0)
        out.resize(start);
    return m_failure;
}

int Descramble(std::span<const uint8_t> file, const std::function<KeyStream()>& newKeyStream,
               std::vector<uint8_t>& code)
{
    code.clear();
    const auto length = CodeLength(file.size());
    // This check spends a stream of its own, so that wrong first words give kInvalidFormat rather
    // than kCorrupted. The descrambler reads the same words again and therefore needs a second
    // stream from the start.
    if (!length || !ChecksMatch(file, 0, newKeyStream()))
        return kInvalidFormat;
    CDescrambler descrambler(file, newKeyStream());
    code.reserve(*length);
    return descrambler.Next(*length, code);
}

KeyStream UniformKeyStream(int32_t seed, double minimum, double maximum)
{
    auto generator = std::make_shared<CUniformRandom>(minimum, maximum, seed);
    // Copies of this function share one generator, so a copy continues the sequence instead of
    // restarting it.
    return [generator] { return static_cast<uint32_t>(FloatToInt<int64_t>(generator->Next())); };
}

} // namespace ExecutionCodeFile
