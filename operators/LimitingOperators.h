#pragma once

#include "schema/DisplayOperation.h"

#include <cstdint>

// Base of the limiter and the rate limiter: a signal input on the left, two optional inputs on the
// bottom that replace the fixed limits (or rates) while wired, and the output on the right. The
// signal and output pins stand level with the body's middle.
class CDisplayLimitingOperator : public CDisplayOperation
{
public:
    // Files up to this version hold only the signal input and the output.
    static constexpr uint32_t kLastTwoPinVersion = 194;
    // Files up to this version stored the optional inputs at other places.
    static constexpr uint32_t kLastOldPlacesVersion = 197;

    int LayOutInputPins(uint16_t side) override;
    int LayOutOutputPins(uint16_t side) override;
    // Older files: the two pins stored are read into the signal input and the output.
    int ReadPins(CArchive& ar, const ObjectIndexTable& table) override;
    // Older files: the optional inputs come back hidden, or move to this version's places.
    int FixUpAfterLoad(uint32_t fileVersion) override;

protected:
    explicit CDisplayLimitingOperator(const OperatorDescriptor& descriptor);
    // The x of optional input 1 or 2 within bounds left..left+width, mirrored or not.
    virtual int32_t OptionalInputX(int index, int32_t left, int32_t width, bool mirrored) const = 0;

private:
    void RestoreHiddenInputs();
    void MoveOldOptionalInputs();
    int32_t MiddleY() const;
};

class CDisplayLimiter : public CDisplayLimitingOperator
{
public:
    static constexpr int kTypeCode = 8244;

    CDisplayLimiter();
    void Serialize(CArchive& ar) override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;

    float m_lowLimit = 0.0f;
    float m_highLimit = 20.0f;

protected:
    int32_t OptionalInputX(int index, int32_t left, int32_t width, bool mirrored) const override;
};

class CDisplayRateLimit : public CDisplayLimitingOperator
{
public:
    static constexpr int kTypeCode = 8245;

    CDisplayRateLimit();
    void Serialize(CArchive& ar) override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;

    // Units per second.
    float m_riseRate = 1.0f;
    float m_fallRate = 1.0f;

protected:
    int32_t OptionalInputX(int index, int32_t left, int32_t width, bool mirrored) const override;
};
