// Feeds bytes to the execution-code (".$cc") reader with a counting key stream, so that inputs
// can reach past the check words; what it accepts must have the length the file's size gives,
// and reading it in pieces of any size (as the framed link sends it) must accept and give the
// same.
#include "comm/ExecutionCodeFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto counting = [] {
        auto next = std::make_shared<uint32_t>(0);
        return ExecutionCodeFile::KeyStream([next] { return (*next)++; });
    };
    std::vector<uint8_t> code;
    const int result = ExecutionCodeFile::Descramble(std::span<const uint8_t>(data, size), counting, code);
    if (result == 0 && code.size() != ExecutionCodeFile::CodeLength(size).value_or(SIZE_MAX))
        std::abort();
    if (result != 0 && !code.empty())
        std::abort();
    const size_t piece = size == 0 ? 1 : 1 + data[size - 1] % 300;
    ExecutionCodeFile::CDescrambler pieces(std::span<const uint8_t>(data, size), counting());
    std::vector<uint8_t> read;
    int pieceResult = pieces.Next(0, read);
    while (pieceResult == 0 && pieces.Produced() < pieces.CodeLength())
        pieceResult = pieces.Next(piece, read);
    if ((pieceResult == 0) != (result == 0) || (result == 0 && read != code))
        std::abort();
    return 0;
}
