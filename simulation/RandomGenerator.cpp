#include "simulation/RandomGenerator.h"

#include <ctime>

namespace {
const double kRM1 = 1.0 / CRandomGenerator::kM1;
const double kRM2 = 1.0 / CRandomGenerator::kM2;
constexpr std::clock_t kClockSeedModulus = 65530;

// One shuffle-table value from the first two states.
double TableValue(int32_t ix1, int32_t ix2)
{
    return (ix1 + ix2 * kRM2) * kRM1;
}

// Each product stays below 2^31 for states inside their ranges, where the states never go
// negative: unsigned arithmetic gives the same results and spares the sign corrections of a
// signed remainder.
int32_t StepState(int32_t x, int32_t a, int32_t c, int32_t m)
{
    return static_cast<int32_t>(
        (static_cast<uint32_t>(a) * static_cast<uint32_t>(x) + static_cast<uint32_t>(c)) %
        static_cast<uint32_t>(m));
}
} // namespace

void CRandomGenerator::Seed(int32_t seed)
{
    int64_t s = seed;
    if (s == 0)
        s = static_cast<int64_t>(std::clock() % kClockSeedModulus);
    Init(s);
}

void CRandomGenerator::Init(int64_t seed)
{
    const int64_t s = seed < 0 ? -seed : seed;
    int32_t ix1 = static_cast<int32_t>((s + kIC1) % kM1);
    ix1 = StepState(ix1, kIA1, kIC1, kM1);
    int32_t ix2 = ix1 % kM2;
    ix1 = StepState(ix1, kIA1, kIC1, kM1);
    const int32_t ix3 = ix1 % kM3;
    for (double& entry : m_table) {
        ix1 = StepState(ix1, kIA1, kIC1, kM1);
        ix2 = StepState(ix2, kIA2, kIC2, kM2);
        entry = TableValue(ix1, ix2);
    }
    m_state = {ix1, ix2, ix3};
    m_lastIndex = 0;
}

double CRandomGenerator::NextUniform()
{
    m_state.ix1 = StepState(m_state.ix1, kIA1, kIC1, kM1);
    m_state.ix2 = StepState(m_state.ix2, kIA2, kIC2, kM2);
    m_state.ix3 = StepState(m_state.ix3, kIA3, kIC3, kM3);
    const int j =
        static_cast<int>((kTableSize * static_cast<uint32_t>(m_state.ix3)) / static_cast<uint32_t>(kM3));
    m_lastIndex = j;
    const double value = m_table[static_cast<size_t>(j)];
    m_table[static_cast<size_t>(j)] = TableValue(m_state.ix1, m_state.ix2);
    return value;
}
