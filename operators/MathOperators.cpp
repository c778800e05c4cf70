#include "operators/MathOperators.h"

namespace {

constexpr OutlineKind kRect = OutlineKind::rectangle;
constexpr OutlineKind kTriangle = OutlineKind::triangle;
constexpr ConnectionRule kBase = ConnectionRule::base;
constexpr ConnectionRule kBoth = ConnectionRule::bothInputs;

// Memory size = perInput * inputs + base. No math operator prints a print picture when numbered.
constexpr PlainOperatorTraits Math(int code, const char* name, bool editable, OutlineKind outline,
                                   int listing, int help, int perInput, int base, uint16_t version,
                                   ConnectionRule rule)
{
    return PlainOperatorTraits{code, name, outline, SIGNAL_ANALOG, editable, perInput,
                               base, help, version, listing,       false,    rule};
}

// clang-format off
constexpr PlainOperatorTraits kAddition       = Math(CDisplayAddition::kTypeCode,       "Addition",          true,  kTriangle, 2, 102, 4, 9,  100, kBase);
constexpr PlainOperatorTraits kSubtraction    = Math(CDisplaySubtraction::kTypeCode,    "Subtraction",       true,  kTriangle, 2, 202, 3, 7,  100, kBase);
constexpr PlainOperatorTraits kMultiplication = Math(CDisplayMultiplication::kTypeCode, "Multiplication",    true,  kTriangle, 2, 162, 3, 6,  100, kBase);
constexpr PlainOperatorTraits kDivision       = Math(CDisplayDivision::kTypeCode,       "Division",          false, kTriangle, 1, 145, 0, 3,  100, kBoth);
constexpr PlainOperatorTraits kAbsoluteValue  = Math(CDisplayAbsoluteValue::kTypeCode,  "Absolute Value",    false, kRect,     1, 101, 0, 2,  170, kBase);
constexpr PlainOperatorTraits kPower          = Math(CDisplayPower::kTypeCode,          "Power",             false, kTriangle, 1, 184, 0, 16, 100, kBoth);
constexpr PlainOperatorTraits kExponential    = Math(CDisplayExponential::kTypeCode,    "Exponential",       false, kTriangle, 1, 150, 0, 14, 100, kBase);
constexpr PlainOperatorTraits kNaturalLog     = Math(CDisplayNaturalLog::kTypeCode,     "Natural Logarithm", false, kTriangle, 1, 171, 0, 11, 100, kBase);
// clang-format on

} // namespace

CDisplayAddition::CDisplayAddition(uint32_t inputs) : CDisplayPlainOperator(kAddition, inputs) {}
CDisplaySubtraction::CDisplaySubtraction(uint32_t inputs) : CDisplayPlainOperator(kSubtraction, inputs) {}
CDisplayMultiplication::CDisplayMultiplication(uint32_t inputs)
    : CDisplayPlainOperator(kMultiplication, inputs)
{
}
CDisplayDivision::CDisplayDivision() : CDisplayPlainOperator(kDivision, 2) {}
CDisplayPower::CDisplayPower() : CDisplayPlainOperator(kPower, 2) {}
CDisplayExponential::CDisplayExponential() : CDisplayPlainOperator(kExponential, 1) {}
CDisplayNaturalLog::CDisplayNaturalLog() : CDisplayPlainOperator(kNaturalLog, 1) {}
CDisplayAbsoluteValue::CDisplayAbsoluteValue() : CDisplayPlainOperator(kAbsoluteValue, 1) {}
