/*
 * Declares the operators that turn analog inputs into one digital output: a high/low alarm, a
 * threshold operator and six two-input comparators. Each keeps its settings in public fields that
 * Serialize, CopyFrom, CreateSimObject and Properties work on. The six comparators share those
 * methods in CDisplayComparator and add just a type code and, through MakeComparatorBlock, the
 * block that does the comparing.
 */
#pragma once

#include "schema/DisplayOperation.h"
#include "simulation/ExecComparisonBlocks.h"

#include <span>

// The comparator and alarm family's table, one row per class.
std::span<const OperatorDescriptor> ComparatorOperatorDescriptors();

// Base of the alarm, thresholding and comparator operators: analog inputs on the left, one
// digital output on the right (digital whatever the pins' signal type), mirrored by rotation.
class CDisplaySwitchingOperator : public CDisplayOperation
{
public:
    int LayOutOutputPins(uint16_t side) override;

protected:
    // The input count passed to the base is read from the same descriptor, so the count in an
    // operator's row is the only place to change it.
    explicit CDisplaySwitchingOperator(const OperatorDescriptor& descriptor)
        : CDisplayOperation(descriptor, descriptor.pins.inputs)
    {
    }
};

class CDisplayHighLowAlarm : public CDisplaySwitchingOperator
{
public:
    // Type codes identify table rows, so they must stay distinct; this family uses 8256 to 8263
    // without a gap.
    static constexpr int kTypeCode = 8256;
    // Files before this version store no hysteresis (it stays 1.0 s).
    static constexpr uint32_t kFirstHysteresisVersion = 94;

    CDisplayHighLowAlarm();
    void Serialize(CArchive& ar) override;
    using CDisplayOperation::CopyFrom;
    // On its own this override would hide any other CopyFrom overload of the base, hence the
    // using-declaration above it. The same pair recurs in the classes below.
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;

    float m_lowAlarm = 0.0f;
    float m_highAlarm = 0.0f;
    float m_hysteresisSec = 1.0f;
};

// Close to the high/low alarm in shape, but each threshold has a delay of its own instead of one
// shared hysteresis time.
class CDisplayThreshold : public CDisplaySwitchingOperator
{
public:
    static constexpr int kTypeCode = 8263;

    CDisplayThreshold();
    void Serialize(CArchive& ar) override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;

    float m_lowThreshold = 0.0f;
    float m_highThreshold = 0.0f;
    float m_lowDelaySec = 0.0f;
    // Has no upper limit, unlike every other time property.
    float m_highDelaySec = 0.0f;
};

// The six two-input comparators; they differ only in their row and execution block.
class CDisplayComparator : public CDisplaySwitchingOperator
{
public:
    void Serialize(CArchive& ar) override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;

    // These two settings serve all six kinds. Both start above zero, unlike the alarm limits and
    // thresholds.
    float m_deadBand = 1.0f;
    float m_switchDelaySec = 0.5f;

protected:
    // The code comes as an argument because a virtual call made during construction would not
    // reach the derived class yet.
    explicit CDisplayComparator(int typeCode);
    // The kind's execution block, before the parameters are copied in.
    virtual std::unique_ptr<CExecComparator> MakeComparatorBlock() const = 0;
};

// Shows the pattern of all six kinds: a code, a constructor that passes it up and one override
// that picks the block. A further kind needs these three and a table row.
class CDisplayCompEqual : public CDisplayComparator
{
public:
    static constexpr int kTypeCode = 8257;
    CDisplayCompEqual() : CDisplayComparator(kTypeCode) {}

protected:
    std::unique_ptr<CExecComparator> MakeComparatorBlock() const override
    {
        // Each call makes a new block, and ownership passes to the caller.
        return std::make_unique<CExecCompEqual>();
    }
};

class CDisplayCompNotEqual : public CDisplayComparator
{
public:
    static constexpr int kTypeCode = 8258;
    CDisplayCompNotEqual() : CDisplayComparator(kTypeCode) {}

protected:
    std::unique_ptr<CExecComparator> MakeComparatorBlock() const override
    {
        return std::make_unique<CExecCompNotEqual>();
    }
};

class CDisplayCompGreater : public CDisplayComparator
{
public:
    static constexpr int kTypeCode = 8259;
    CDisplayCompGreater() : CDisplayComparator(kTypeCode) {}

protected:
    std::unique_ptr<CExecComparator> MakeComparatorBlock() const override
    {
        return std::make_unique<CExecCompGreater>();
    }
};

class CDisplayCompGEQ : public CDisplayComparator
{
public:
    static constexpr int kTypeCode = 8260;
    CDisplayCompGEQ() : CDisplayComparator(kTypeCode) {}

protected:
    std::unique_ptr<CExecComparator> MakeComparatorBlock() const override
    {
        return std::make_unique<CExecCompGEQ>();
    }
};

class CDisplayCompLess : public CDisplayComparator
{
public:
    static constexpr int kTypeCode = 8261;
    CDisplayCompLess() : CDisplayComparator(kTypeCode) {}

protected:
    std::unique_ptr<CExecComparator> MakeComparatorBlock() const override
    {
        return std::make_unique<CExecCompLess>();
    }
};

class CDisplayCompLEQ : public CDisplayComparator
{
public:
    static constexpr int kTypeCode = 8262;
    CDisplayCompLEQ() : CDisplayComparator(kTypeCode) {}

protected:
    std::unique_ptr<CExecComparator> MakeComparatorBlock() const override
    {
        return std::make_unique<CExecCompLEQ>();
    }
};
