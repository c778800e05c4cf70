/*
 * Turns an ordered block list into calls through function pointers. Two tables are filled at
 * compile time, one with a function per paired class and one with a function per ordered pair of
 * them; the class index found from a block's dynamic type selects the entry. Build walks the list
 * once from the front and takes two neighbours together wherever both classes are paired. The plan
 * keeps plain pointers, so the blocks must outlive its use.
 */
#include "simulation/ExecStepPlan.h"

#include "simulation/ExecDelay.h"
#include "simulation/ExecLogicGates.h"
#include "simulation/ExecMathBlocks.h"

#include <array>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace {
// The block classes stepped in pairs. Each is final, so a block whose dynamic type is one of
// them runs exactly that class's Step when called by its qualified name.
using PairedTypes =
    std::tuple<CExecANDGate, CExecORGate, CExecNANDGate, CExecNORGate, CExecNOTGate, CExecXORGate,
               CExecXNORGate, CExecRSFlipFlop, CExecAddition, CExecSubtraction, CExecMultiplication,
               CExecDivision, CExecPower, CExecExponential, CExecNaturalLog, CExecAbsoluteValue, CExecDelay>;
constexpr size_t kPairedCount = std::tuple_size_v<PairedTypes>;

template <class... T>
constexpr bool AllFinal(std::tuple<T...>*)
{
    return (std::is_final_v<T> && ...);
}
static_assert(AllFinal(static_cast<PairedTypes*>(nullptr)),
              "a paired class must be final: its Step is called by name, bypassing overrides");

template <class T>
void StepOne(CExecBlock* first, CExecBlock* /*second*/, uint32_t nowMs)
{
    static_cast<T*>(first)->T::Step(nowMs);
}

// Pair encodes both classes as first * kPairedCount + second. With 17 classes, 19 decodes to 19 /
// 17 = 1 and 19 % 17 = 2, an OR gate followed by a NAND gate.
template <size_t Pair>
void StepTwo(CExecBlock* first, CExecBlock* second, uint32_t nowMs)
{
    using A = std::tuple_element_t<Pair / kPairedCount, PairedTypes>;
    using B = std::tuple_element_t<Pair % kPairedCount, PairedTypes>;
    static_cast<A*>(first)->A::Step(nowMs);
    static_cast<B*>(second)->B::Step(nowMs);
}

void StepVirtual(CExecBlock* first, CExecBlock* /*second*/, uint32_t nowMs)
{
    first->Step(nowMs);
}

template <size_t... I>
constexpr std::array<CExecStepPlan::StepFn, kPairedCount> MakeSingles(std::index_sequence<I...>)
{
    return {{&StepOne<std::tuple_element_t<I, PairedTypes>>...}};
}

template <size_t... I>
constexpr std::array<CExecStepPlan::StepFn, kPairedCount * kPairedCount> MakePairs(std::index_sequence<I...>)
{
    return {{&StepTwo<I>...}};
}

constexpr auto kSingles = MakeSingles(std::make_index_sequence<kPairedCount>{});
constexpr auto kPairs = MakePairs(std::make_index_sequence<kPairedCount * kPairedCount>{});

template <size_t... I>
std::array<const std::type_info*, kPairedCount> MakeTypeInfos(std::index_sequence<I...>)
{
    return {{&typeid(std::tuple_element_t<I, PairedTypes>)...}};
}

// The position of the block's class in PairedTypes, or kPairedCount when it is none of them.
size_t PairedIndex(const CExecBlock& block)
{
    static const auto infos = MakeTypeInfos(std::make_index_sequence<kPairedCount>{});
    const std::type_info& type = typeid(block);
    for (size_t i = 0; i < kPairedCount; ++i) {
        // Compares the type_info objects and not their addresses, as one type may have more than
        // one such object.
        if (*infos[i] == type)
            return i;
    }
    return kPairedCount;
}
} // namespace

// No entry may be null, since each is dereferenced to find its class. The list AND, AND, A/B
// switch, addition becomes three calls: a pair, a virtual step and a single.
void CExecStepPlan::Build(std::span<CExecBlock* const> blocks)
{
    m_calls.clear();
    m_calls.reserve(blocks.size());
    size_t i = 0;
    while (i < blocks.size()) {
        CExecBlock* first = blocks[i];
        const size_t a = PairedIndex(*first);
        if (a == kPairedCount) {
            m_calls.push_back({&StepVirtual, first, nullptr});
            ++i;
            continue;
        }
        if (i + 1 < blocks.size()) {
            CExecBlock* second = blocks[i + 1];
            const size_t b = PairedIndex(*second);
            if (b != kPairedCount) {
                m_calls.push_back({kPairs[a * kPairedCount + b], first, second});
                i += 2;
                continue;
            }
        }
        // Reached when the next block is of another class or the list has ended.
        m_calls.push_back({kSingles[a], first, nullptr});
        ++i;
    }
    m_built = true;
}
