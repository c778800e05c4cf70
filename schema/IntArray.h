/*
 * Wraps a vector sized once at construction, whose slots are then written by index, searched or
 * sorted in place.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A fixed-size array of integers, used to collect the vertices of a wire part.
class IntArray
{
public:
    explicit IntArray(size_t count, int32_t value = 0) : m_values(count, value) {}

    size_t Count() const { return m_values.size(); }
    // Scans linearly, so order doesn't matter; slots not yet written count too:
    // IntArray(3).Contains(0) is true.
    bool Contains(int32_t value) const
    {
        return std::find(m_values.begin(), m_values.end(), value) != m_values.end();
    }
    void Fill(int32_t value) { std::fill(m_values.begin(), m_values.end(), value); }
    void SortAscending() { std::sort(m_values.begin(), m_values.end()); }
    // Unchecked: i must be below Count().
    int32_t& operator[](size_t i) { return m_values[i]; }
    int32_t operator[](size_t i) const { return m_values[i]; }

private:
    std::vector<int32_t> m_values;
};
