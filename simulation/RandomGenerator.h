#pragma once

#include <array>
#include <cstdint>

// The program's one pseudo-random source: three linear congruential generators, the first two
// filling a shuffle table of 97 doubles and the third choosing the entry each draw returns. Its
// output is also the key stream of scrambled execution-code files, so every step is exact: the
// states are integers and the table values are built one rounded double operation at a time
// (this file is compiled without floating-point contraction).
class CRandomGenerator
{
public:
    struct State
    {
        int32_t ix1 = 0;
        int32_t ix2 = 0;
        int32_t ix3 = 0;
    };

    static constexpr int32_t kM1 = 259200;
    static constexpr int32_t kIA1 = 7141;
    static constexpr int32_t kIC1 = 54773;
    static constexpr int32_t kM2 = 134456;
    static constexpr int32_t kIA2 = 8121;
    static constexpr int32_t kIC2 = 28411;
    static constexpr int32_t kM3 = 243000;
    static constexpr int32_t kIA3 = 4561;
    static constexpr int32_t kIC3 = 51349;
    static constexpr int kTableSize = 97;

    // Seed 0 takes the processor clock; a negative seed its absolute value.
    void Seed(int32_t seed);
    // Fills the states and the table from a seed (its absolute value taken in 64 bits, so every
    // 32-bit seed gives states inside their ranges).
    void Init(int64_t seed);
    // The next value in [0, 1).
    double NextUniform();

    State GetState() const { return m_state; }
    // The table entry the last draw returned (0 to 96).
    int GetLastIndex() const { return m_lastIndex; }

private:
    State m_state;
    int m_lastIndex = 0;
    std::array<double, kTableSize> m_table{};
};
