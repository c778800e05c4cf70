#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Builds ".$cc" files the way their producer does, on the test side: per block 25 check words
// and up to 1,024 code bytes, whole pairs of words exchanged under one key each where the key has
// zeros, a tail shorter than a pair left as it is; then the trailer's 25 check words.
inline std::vector<uint8_t> ScrambleExecutionCode(const std::vector<uint8_t>& code,
                                                  const std::function<uint32_t()>& keys)
{
    std::vector<uint8_t> file;
    const auto put = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    const auto word = [&](size_t at) {
        return code[at] | (code[at + 1] << 8) | (code[at + 2] << 16) | (static_cast<uint32_t>(code[at + 3]) << 24);
    };
    size_t at = 0;
    while (at < code.size()) {
        for (int i = 0; i < 25; ++i)
            put(keys());
        const size_t end = std::min(at + 1024, code.size());
        for (; at + 8 <= end; at += 8) {
            const uint32_t mask = keys();
            const uint32_t a = word(at), b = word(at + 4);
            put((mask & a) | (~mask & b));
            put((mask & b) | (~mask & a));
        }
        file.insert(file.end(), code.begin() + static_cast<std::ptrdiff_t>(at),
                    code.begin() + static_cast<std::ptrdiff_t>(end));
        at = end;
    }
    for (int i = 0; i < 25; ++i)
        put(keys());
    return file;
}
