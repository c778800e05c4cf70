#pragma once

#include "simulation/ExecSwitchingBlock.h"

class CExecBlockFactory;

// The comparison blocks: each turns analog inputs into a digital output with a switch delay.

// 1.0 while x >= highAlarm or x <= lowAlarm, once that has held for the delay.
class CExecHighLowAlarm final : public CExecSwitchingBlock
{
public:
    CExecHighLowAlarm() : CExecSwitchingBlock(ExecType::kHighLowAlarm, 1) {}
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    float m_delaySec = 0.0f;
    float m_lowAlarm = 0.0f;
    float m_highAlarm = 0.0f;
};

// 1.0 from x >= highThreshold, 0.0 from x <= lowThreshold; between the two the output stays.
class CExecThreshold final : public CExecSwitchingBlock
{
public:
    CExecThreshold() : CExecSwitchingBlock(ExecType::kThreshold, 1) {}
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    float m_lowThreshold = 0.0f;
    float m_highThreshold = 0.0f;
    float m_lowDelaySec = 0.0f;
    float m_highDelaySec = 0.0f;
};

// Compares input 0 (x1) with input 1 (x2) with a dead band; the six kinds differ only in their
// conditions.
class CExecComparator : public CExecSwitchingBlock
{
public:
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    float m_deadBand = 0.0f;
    float m_delaySec = 0.0f;

protected:
    explicit CExecComparator(uint16_t typeCode) : CExecSwitchingBlock(typeCode, 2) {}
    void Compare(uint32_t nowMs, bool toOn, bool toOff)
    {
        Switch(nowMs, toOn, toOff, m_delaySec, m_delaySec);
    }
};

class CExecCompEqual final : public CExecComparator
{
public:
    CExecCompEqual() : CExecComparator(ExecType::kCompEqual) {}
    void Step(uint32_t nowMs) override;
};

class CExecCompNotEqual final : public CExecComparator
{
public:
    CExecCompNotEqual() : CExecComparator(ExecType::kCompNotEqual) {}
    void Step(uint32_t nowMs) override;
};

class CExecCompGreater final : public CExecComparator
{
public:
    CExecCompGreater() : CExecComparator(ExecType::kCompGreater) {}
    void Step(uint32_t nowMs) override;
};

class CExecCompGEQ final : public CExecComparator
{
public:
    CExecCompGEQ() : CExecComparator(ExecType::kCompGEQ) {}
    void Step(uint32_t nowMs) override;
};

class CExecCompLess final : public CExecComparator
{
public:
    CExecCompLess() : CExecComparator(ExecType::kCompLess) {}
    void Step(uint32_t nowMs) override;
};

class CExecCompLEQ final : public CExecComparator
{
public:
    CExecCompLEQ() : CExecComparator(ExecType::kCompLEQ) {}
    void Step(uint32_t nowMs) override;
};

void RegisterExecComparisonBlocks(CExecBlockFactory& factory);
