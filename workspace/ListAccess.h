#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Lookups by an index or a pointer that may come from anywhere: a bad index gives null, a
// pointer not in the list gives -1. The workspace's lists hold raw, unique or shared pointers.
namespace listaccess {

template <typename P> auto Raw(const P& p)
{
    if constexpr (std::is_pointer_v<P>)
        return p;
    else
        return p.get();
}

template <typename P> auto ItemAt(const std::vector<P>& list, int index) -> decltype(Raw(list.front()))
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return Raw(list[static_cast<size_t>(index)]);
}

template <typename P, typename T> int IndexOf(const std::vector<P>& list, const T* item)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (Raw(list[i]) == item)
            return static_cast<int>(i);
    return -1;
}

} // namespace listaccess
