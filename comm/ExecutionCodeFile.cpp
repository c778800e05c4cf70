#include "comm/ExecutionCodeFile.h"

#include "platform/FloatToInt.h"
#include "simulation/UniformRandom.h"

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

void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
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
    const size_t rest = (fileLength - kCheckBytes) % kBlockBytes;
    if (rest != 0 && rest <= kCheckBytes)
        return std::nullopt;
    const size_t length = (fileLength - kCheckBytes) / kBlockBytes * kBlockCode + rest;
    return rest != 0 ? length - kCheckBytes : length;
}

int Descramble(std::span<const uint8_t> file, const std::function<KeyStream()>& newKeyStream,
               std::vector<uint8_t>& code)
{
    code.clear();
    const auto length = CodeLength(file.size());
    if (!length)
        return kInvalidFormat;
    if (!ChecksMatch(file, 0, newKeyStream()))
        return kInvalidFormat;
    const KeyStream keys = newKeyStream();
    code.reserve(*length);
    size_t at = 0;
    while (code.size() < *length) {
        if (!ChecksMatch(file, at, keys)) {
            code.clear();
            return kCorrupted;
        }
        at += kCheckBytes;
        const size_t blockEnd = std::min(code.size() + kBlockCode, *length);
        while (code.size() < blockEnd) {
            if (file.size() - at < kPairAndTrailer) {
                const size_t unchanged = *length - code.size();
                code.insert(code.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                            file.begin() + static_cast<std::ptrdiff_t>(at + unchanged));
                at += unchanged;
                break;
            }
            uint32_t a = WordAt(file, at);
            uint32_t b = WordAt(file, at + 4);
            ExchangeBits(keys(), a, b);
            PutWord(code, a);
            PutWord(code, b);
            at += 8;
        }
    }
    if (file.size() - at == kCheckBytes && !ChecksMatch(file, at, keys)) {
        code.clear();
        return kCorrupted;
    }
    return 0;
}

KeyStream UniformKeyStream(int32_t seed, double minimum, double maximum)
{
    auto generator = std::make_shared<CUniformRandom>(minimum, maximum, seed);
    return [generator] { return static_cast<uint32_t>(FloatToInt<int64_t>(generator->Next())); };
}

} // namespace ExecutionCodeFile
