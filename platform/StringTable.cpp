/*
 * Serves texts from a constant table compiled into the program, found by binary search on their
 * id.
 */
#include "platform/StringTable.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {
struct StringEntry
{
    int id;
    const char* text;
};

// Kept sorted by id; res/StringTableData.inc is the one place texts are added.
constexpr StringEntry kStrings[] = {
#include "res/StringTableData.inc"
};

const StringEntry* Find(int id)
{
    const auto* end = std::end(kStrings);
    // lower_bound stops at the first id not below the wanted one, so equality is checked
    // afterwards. An entry out of order could make existing ids unfindable.
    const auto* it =
        std::lower_bound(std::begin(kStrings), end, id, [](const StringEntry& e, int v) { return e.id < v; });
    return (it != end && it->id == id) ? it : nullptr;
}
} // namespace

std::string LoadStringById(int id)
{
    const StringEntry* e = Find(id);
    return e ? std::string(e->text) : std::string();
}

bool HasStringId(int id)
{
    return Find(id) != nullptr;
}

std::string FormatStringById(int id, long long value)
{
    std::string pattern = LoadStringById(id);
    const auto pos = pattern.find("%d");
    if (pos == std::string::npos)
        return pattern;
    // Only the first %d is replaced, by cutting the text and not through printf, so other percent
    // signs stay as they are.
    return pattern.substr(0, pos) + std::to_string(value) + pattern.substr(pos + 2);
}
