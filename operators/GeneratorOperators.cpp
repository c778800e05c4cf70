/*
 * Defines the signal generators, operators that produce an output from two parameters and, for the
 * random ones, a seed. The values sit in the shared m_fields, where first and second change
 * meaning with the class: activation time and amplitude for a step, mean and variance for the
 * normal distribution. ParameterTable puts the fitting labels and limits on these fields for
 * editing, and the random classes check new values in CommitParameters. CreateSimObject passes the
 * fields on to the matching simulation block.
 */
#include "operators/GeneratorOperators.h"
#include "operators/ArtworkDrawing.h"

#include "operators/CheckedPropertyTable.h"
#include "operators/ControlMessages.h"
#include "operators/OperatorTable.h"
#include "platform/Reporting.h"
#include "schema/DisplayObjectFactory.h"
#include "simulation/ExecFunctionGenerators.h"
#include "simulation/ExecRandomGenerators.h"

#include <cstdlib>

namespace {

using Fields = CDisplayGenerator::Fields;

// No input count or input side is given, since a generator only feeds others through its one
// analog output.
constexpr OperatorPins kGeneratorPins{
    .outputs = 1, .signalType = SIGNAL_ANALOG, .outputSide = SIDE_RIGHT, .outline = OutlineKind::rectangle};

// Generators report no controller memory, version or help topic: they never reach a controller.
constexpr OperatorDescriptor GeneratorRow(int typeCode, const char* typeName, int listingLines,
                                          OperatorDescriptor::Creator create, PaintArt art)
{
    // The type code doubles as the id of the status text, as in the general-purpose table, so a
    // new type code needs a status string under the same number.
    return {.typeCode = typeCode,
            .typeName = typeName,
            .statusTextId = typeCode,
            .pins = kGeneratorPins,
            .rotationMode = 1,
            .listingLines = listingLines,
            .create = create,
            .art = art};
}

// The listing line counts match the properties shown: name and two parameters make 3, and the seed
// of the random generators makes 4. A property added to a generator would change its number here.
constexpr OperatorDescriptor kGeneratorOperators[] = {
    GeneratorRow(CDisplayGenImpulse::kTypeCode, "Impulse Function Generator", 3,
                 &CreateTableOperator<CDisplayGenImpulse>, DrawGenImpulseArt),
    GeneratorRow(CDisplayGenStep::kTypeCode, "Step Function Generator", 3,
                 &CreateTableOperator<CDisplayGenStep>, DrawGenStepArt),
    GeneratorRow(CDisplayGenRamp::kTypeCode, "Ramp Function Generator", 3,
                 &CreateTableOperator<CDisplayGenRamp>, DrawGenRampArt),
    GeneratorRow(CDisplayGenSin::kTypeCode, "Sine Wave Generator", 3, &CreateTableOperator<CDisplayGenSin>, DrawGenSinArt),
    GeneratorRow(CDisplayGenCos::kTypeCode, "Cosine Wave Generator", 3, &CreateTableOperator<CDisplayGenCos>, DrawGenCosArt),
    GeneratorRow(CDisplayRndUniform::kTypeCode, "Random Number (Uniform) Generator", 4,
                 &CreateTableOperator<CDisplayRndUniform>, DrawRndUniformArt),
    GeneratorRow(CDisplayRndNormal::kTypeCode, "Random Number (Normal) Generator", 4,
                 &CreateTableOperator<CDisplayRndNormal>, DrawRndNormalArt),
};

const OperatorDescriptor& GeneratorRowOf(int typeCode)
{
    // The lookup gives null for a code without a row. Stopping there keeps a constructor from
    // handing the base a reference to nothing.
    if (const OperatorDescriptor* row = FindDescriptor(kGeneratorOperators, typeCode))
        return *row;
    std::abort(); // only the family's classes ask, with their own codes
}

constexpr PropertyLimits kSeedLimits =
    property_limits::AnyNumber("", "kept as a whole number; 0 seeds from the clock");
// Used both for the property row and in CommitParameters, so the two agree that a variance of
// exactly 0 is allowed.
constexpr PropertyLimits kVarianceLimits = property_limits::AtLeast(0.0);

// The dialog of a generator: its name and its two parameters, and the seed of a random one.
CheckedPropertyTable<CDisplayGenerator> ParameterTable(const char* first, const char* firstListing,
                                                       const char* second, const char* secondListing,
                                                       const PropertyLimits& firstLimits = kAnyNumberLimits,
                                                       const PropertyLimits& secondLimits = kAnyNumberLimits)
{
    using Op = CDisplayGenerator;
    auto seed = Limited(
        CheckedNumber<Op, &Fields::seed>("Seed (0 - use clock)", "Seed (0 - use clock):  ", 0), kSeedLimits);
    // The seed row is part of the table for all generators, and this test hides it for those
    // without a seed. That lets one builder serve the whole family.
    seed.shown = [](const Op& op) { return op.HasSeed(); };
    return {NameProperty<Op>(), Limited(CheckedNumber<Op, &Fields::first>(first, firstListing), firstLimits),
            Limited(CheckedNumber<Op, &Fields::second>(second, secondListing), secondLimits), seed};
}

} // namespace

std::span<const OperatorDescriptor> GeneratorOperatorDescriptors()
{
    return kGeneratorOperators;
}

void RegisterGeneratorOperators()
{
    RegisterOperatorDescriptors(kGeneratorOperators);
}

// The two numbers are the starting parameters. Impulse and step begin with activation time 0 and
// amplitude 1, the ramp with a rate of 1 per second, the uniform generator with the range 0 to 1
// and the normal one with mean 0 and variance 1.
CDisplayGenImpulse::CDisplayGenImpulse() : CDisplayGenerator(GeneratorRowOf(kTypeCode), 0.0f, 1.0f) {}
CDisplayGenStep::CDisplayGenStep() : CDisplayGenerator(GeneratorRowOf(kTypeCode), 0.0f, 1.0f) {}
CDisplayGenRamp::CDisplayGenRamp() : CDisplayGenerator(GeneratorRowOf(kTypeCode), 0.0f, 1.0f) {}
// Sine and cosine pass no numbers; their starting values come from the shared CDisplayGenTrig.
CDisplayGenSin::CDisplayGenSin() : CDisplayGenTrig(GeneratorRowOf(kTypeCode)) {}
CDisplayGenCos::CDisplayGenCos() : CDisplayGenTrig(GeneratorRowOf(kTypeCode)) {}
CDisplayRndUniform::CDisplayRndUniform() : CDisplayGenerator(GeneratorRowOf(kTypeCode), 0.0f, 1.0f) {}
CDisplayRndNormal::CDisplayRndNormal() : CDisplayGenerator(GeneratorRowOf(kTypeCode), 0.0f, 1.0f) {}

namespace {
// Makes the block for any generator class and links it to its operator.
template <class Block> std::unique_ptr<CExecBlock> MakeGeneratorBlock(CDisplayOperation& op, const Fields& f)
{
    std::unique_ptr<CExecBlock> block;
    // The block's own constructor decides at compile time whether the seed is passed. A new random
    // block therefore has to accept two floats and an int32_t, or its seed is silently left out.
    // The branch not taken is discarded, so blocks without a seed still compile.
    if constexpr (std::is_constructible_v<Block, float, float, int32_t>)
        block = std::make_unique<Block>(f.first, f.second, f.seed);
    else
        block = std::make_unique<Block>(f.first, f.second);
    // The operator receives a plain pointer only; the returned unique_ptr is the owner.
    op.SetExecBlock(block.get());
    return block;
}
} // namespace

std::unique_ptr<CExecBlock> CDisplayGenImpulse::CreateSimObject()
{
    return MakeGeneratorBlock<CExecGenImpulse>(*this, m_fields);
}
std::unique_ptr<CExecBlock> CDisplayGenStep::CreateSimObject()
{
    return MakeGeneratorBlock<CExecGenStep>(*this, m_fields);
}
std::unique_ptr<CExecBlock> CDisplayGenRamp::CreateSimObject()
{
    return MakeGeneratorBlock<CExecGenRamp>(*this, m_fields);
}
std::unique_ptr<CExecBlock> CDisplayGenSin::CreateSimObject()
{
    return MakeGeneratorBlock<CExecGenSin>(*this, m_fields);
}
std::unique_ptr<CExecBlock> CDisplayGenCos::CreateSimObject()
{
    return MakeGeneratorBlock<CExecGenCos>(*this, m_fields);
}
std::unique_ptr<CExecBlock> CDisplayRndUniform::CreateSimObject()
{
    return MakeGeneratorBlock<CExecRndUniform>(*this, m_fields);
}
std::unique_ptr<CExecBlock> CDisplayRndNormal::CreateSimObject()
{
    return MakeGeneratorBlock<CExecRndNormal>(*this, m_fields);
}

PropertyApplyResult CDisplayRndUniform::CommitParameters(float minimum, float maximum)
{
    PropertyApplyResult result = PropertyApplyResult::unchanged;
    // Both bounds go in together because a range can only be judged as a pair. The result starts
    // as unchanged and is passed along for the helper to update, while a refusal is reported as
    // invalid.
    if (!CommitRange(m_fields.first, m_fields.second, minimum, maximum, result))
        return PropertyApplyResult::invalid;
    return result;
}

PropertyApplyResult CDisplayRndNormal::CommitParameters(float mean, float variance)
{
    PropertyApplyResult result = PropertyApplyResult::unchanged;
    // The mean is stored before the variance is examined. With mean 5 and variance -1 the mean
    // becomes 5, the variance keeps its old value and the result is invalid, so a caller must not
    // take invalid to mean that nothing changed.
    StoreChecked(m_fields.first, mean, result);
    if (variance < kVarianceLimits.lower) {
        ReportErrorById(control_messages::kVarianceNegative);
        return PropertyApplyResult::invalid;
    }
    StoreChecked(m_fields.second, variance, result);
    return result;
}

const IOperatorProperties& CDisplayGenImpulse::Properties() const
{
    // The table is built on the first call and then shared by all impulse generators, as the
    // tables of the other classes are by theirs.
    static const auto table =
        ParameterTable("Activation time (sec)", "Activation time (sec):  ", "Amplitude", "Amplitude:  ");
    return table;
}

const IOperatorProperties& CDisplayGenStep::Properties() const
{
    static const auto table =
        ParameterTable("Activation time (sec)", "Activation time (sec):  ", "Amplitude", "Amplitude:  ");
    return table;
}

const IOperatorProperties& CDisplayGenRamp::Properties() const
{
    // The second field is a slope here and not an amplitude; only the label tells the user so.
    static const auto table = ParameterTable(
        "Activation time (sec)", "Activation time (sec):  ", "Rate (unit/sec)", "Rate (unit/sec):  ");
    return table;
}

const IOperatorProperties& CDisplayGenTrig::Properties() const
{
    // One table serves both sine and cosine, which inherit this method.
    static const auto table =
        ParameterTable("Frequency (Hz)", "Frequency (Hz):  ", "Amplitude", "Amplitude:  ");
    return table;
}

const IOperatorProperties& CDisplayRndUniform::Properties() const
{
    // The limits here describe each bound by itself, while CommitParameters judges the two
    // together.
    static const auto table = ParameterTable("Minimum value", "Minimum value:  ", "Maximum value",
                                             "Maximum value:  ", kRangeMinimumLimits, kRangeMaximumLimits);
    return table;
}

const IOperatorProperties& CDisplayRndNormal::Properties() const
{
    // The limits are matched by position, so the unlimited mean has to be written out to reach the
    // variance's place.
    static const auto table =
        ParameterTable("Mean", "Mean:  ", "Variance", "Variance:  ", kAnyNumberLimits, kVarianceLimits);
    return table;
}
