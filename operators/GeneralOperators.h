#pragma once

#include "schema/DisplayOperation.h"

#include <cstdint>
#include <span>

// The general-purpose family's table, one row per class (the delay keeps its own table).
std::span<const OperatorDescriptor> GeneralOperatorDescriptors();
// The row of one class of the family.
const OperatorDescriptor& GeneralOperatorRow(int typeCode);

// The general-purpose operators whose only state is the operator base's. Their pins differ from
// the base layout where a select input stands on the bottom or a pin changes signal type.

// Select input 0 on the bottom chooses between A (input 1) and B (input 2).
class CDisplayABSwitch : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8314;
    CDisplayABSwitch();
    int LayOutInputPins(uint16_t side) override;
    bool FitsBodyByBaseLayout() const override { return false; }
    int LayOutOutputPins(uint16_t side) override;
    // Inputs go between left + bottom and right + bottom, judged by input 1's side.
    uint16_t GetNextPinSide(int which) const override;
};

// A digital input passed on as an analog value.
class CDisplayDAConvert : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8311;
    CDisplayDAConvert();
    int LayOutInputPins(uint16_t side) override;
    int LayOutOutputPins(uint16_t side) override;
    // The pass-through block, which keeps no initial value of its own.
    std::unique_ptr<CExecBlock> CreateSimObject() override;
};

// Three select inputs on the bottom route the data input to one of eight outputs.
class CDisplayDemux : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8305;
    CDisplayDemux();
    int LayOutInputPins(uint16_t side) override;
    bool FitsBodyByBaseLayout() const override { return false; }
    int LayOutOutputPins(uint16_t side) override;
    // Judged by the data input's side.
    uint16_t GetNextPinSide(int which) const override;
    // The block takes the first output's initial value only, as every class of the family does.
    std::unique_ptr<CExecBlock> CreateSimObject() override;
};

// Three select inputs on the bottom choose one of eight data inputs.
class CDisplayMux : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8306;
    CDisplayMux();
    int LayOutInputPins(uint16_t side) override;
    bool FitsBodyByBaseLayout() const override { return false; }
    int LayOutOutputPins(uint16_t side) override;
    // Judged by the first data input's side.
    uint16_t GetNextPinSide(int which) const override;
};

class CDisplayEdgeTrigger : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8316;
    CDisplayEdgeTrigger();
};

// Inputs: restart (digital), period and duty cycle (analog); a digital pulse train out.
class CDisplayPWMSignal : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8315;
    CDisplayPWMSignal();
    int LayOutInputPins(uint16_t side) override;
};

// Inputs: reset and start (digital), duration in seconds (analog).
class CDisplayTimer : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8309;
    CDisplayTimer();
    int LayOutInputPins(uint16_t side) override;
};
