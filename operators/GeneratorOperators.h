#pragma once

#include "operators/DisplayGenTrig.h"
#include "operators/DisplayGenerator.h"

#include <span>

// The generator family's table, one row per class.
std::span<const OperatorDescriptor> GeneratorOperatorDescriptors();
void RegisterGeneratorOperators();

// y = amplitude on the scan within 5 ms of the activation time, else 0.
class CDisplayGenImpulse : public CDisplayGenerator
{
public:
    static constexpr int kTypeCode = 8448;
    CDisplayGenImpulse();
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;
};

// y = amplitude from the activation time on.
class CDisplayGenStep : public CDisplayGenerator
{
public:
    static constexpr int kTypeCode = 8449;
    CDisplayGenStep();
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;
};

// y = rate x (t - activation time) from the activation time on.
class CDisplayGenRamp : public CDisplayGenerator
{
public:
    static constexpr int kTypeCode = 8450;
    CDisplayGenRamp();
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;
};

class CDisplayGenSin : public CDisplayGenTrig
{
public:
    static constexpr int kTypeCode = 8451;
    CDisplayGenSin();
    std::unique_ptr<CExecBlock> CreateSimObject() override;
};

class CDisplayGenCos : public CDisplayGenTrig
{
public:
    static constexpr int kTypeCode = 8452;
    CDisplayGenCos();
    std::unique_ptr<CExecBlock> CreateSimObject() override;
};

// Uniform values over [minimum, maximum); a maximum below the minimum is refused (28691).
class CDisplayRndUniform : public CDisplayGenerator
{
public:
    static constexpr int kTypeCode = 8453;
    CDisplayRndUniform();
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;
    bool HasSeed() const override { return true; }

protected:
    PropertyApplyResult CommitParameters(float minimum, float maximum) override;
};

// Normal values of a mean and variance; a negative variance is refused (28703). No command
// inserts it: it comes only from files.
class CDisplayRndNormal : public CDisplayGenerator
{
public:
    static constexpr int kTypeCode = 8454;
    CDisplayRndNormal();
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;
    bool HasSeed() const override { return true; }

protected:
    PropertyApplyResult CommitParameters(float mean, float variance) override;
};
