#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The controller's execution code as ".$cc" files keep it: blocks of 25 check words and 1,024
// scrambled bytes, a shorter last block, then a trailer of 25 check words. Check words and the
// scrambling masks come, in order, from a key stream that the file's producer shares with us.
namespace ExecutionCodeFile {

inline constexpr int kInvalidFormat = 28680;
inline constexpr int kCorrupted = 28682;
inline constexpr size_t kCheckWords = 25;
inline constexpr size_t kCheckBytes = 4 * kCheckWords;
inline constexpr size_t kBlockCode = 1024;
inline constexpr size_t kBlockBytes = kCheckBytes + kBlockCode;

using KeyStream = std::function<uint32_t()>;

// The code length a file of fileLength bytes holds; empty when no file of that length can be
// valid (shorter than its trailer, or a last block too short to hold any code).
std::optional<size_t> CodeLength(size_t fileLength);

// Unscrambles a file's code piece by piece, so that a sender can pass it on in pieces of its own
// size: pairs of words and check blocks are taken whole whatever the pieces are. Each check block
// is verified before any code behind it is given out, and the trailer before the last piece.
class CDescrambler
{
public:
    // keys must be a fresh stream. A file whose length CodeLength refuses gives 28680 at once.
    CDescrambler(std::span<const uint8_t> file, KeyStream keys);

    size_t CodeLength() const { return m_length; }
    // Code bytes given out so far.
    size_t Produced() const { return m_decoded - (m_pairSize - m_pairUsed); }
    // Appends up to count more code bytes to out: 0, or 28680/28682 when the file's length or a
    // check on the way is wrong, in which case nothing is appended and later calls fail alike.
    int Next(size_t count, std::vector<uint8_t>& out);

private:
    bool ChecksMatch();
    bool Fill();

    std::span<const uint8_t> m_file;
    KeyStream m_keys;
    size_t m_length = 0;
    size_t m_at = 0;      // next unread byte of the file
    size_t m_decoded = 0; // code bytes unscrambled, those waiting in m_pair included
    uint8_t m_pair[8] = {};
    size_t m_pairSize = 0;
    size_t m_pairUsed = 0;
    bool m_trailerChecked = false;
    int m_failure = 0;
};

// Checks and unscrambles a whole file. newKeyStream gives a fresh stream from the start each
// time it is called. 0, or 28680 (bad length or first check words) or 28682 (damaged later), in
// which case code is left empty.
int Descramble(std::span<const uint8_t> file, const std::function<KeyStream()>& newKeyStream,
               std::vector<uint8_t>& code);

// The bit exchange of one pair of words: where the mask has zeros, the two words swap bits.
// The same operation scrambles and unscrambles.
inline void ExchangeBits(uint32_t mask, uint32_t& a, uint32_t& b)
{
    const uint32_t first = (mask & a) | (~mask & b);
    const uint32_t second = (mask & b) | (~mask & a);
    a = first;
    b = second;
}

// The key stream of the uniform generator seeded with seed over [minimum, maximum]: each value
// truncated to an integer in 64 bits and then to its low 32 bits.
KeyStream UniformKeyStream(int32_t seed, double minimum, double maximum);

} // namespace ExecutionCodeFile
