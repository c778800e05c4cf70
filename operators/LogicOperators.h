#pragma once

#include "operators/DisplayPlainOperator.h"

#include <span>

// The logic family's table, one row per class.
std::span<const OperatorDescriptor> LogicOperatorDescriptors();

// The digital logic operators: gates with one output and an RS flip-flop. AND, OR, NAND and NOR
// take 2 to 6 inputs (2 when inserted).

class CDisplayANDGate : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8288;
    explicit CDisplayANDGate(uint32_t inputs = kInsertedInputs);
};

// OR and NOR pins stand 5 pixels inside the bounds, so that their stubs meet the curved back.
class CDisplayORGate : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8289;
    explicit CDisplayORGate(uint32_t inputs = kInsertedInputs);
    int LayOutInputPins(uint16_t side) override;
    // The input stubs are drawn to meet the curved back.
    void Draw(DrawContext& dc, CPoint scrollOrigin, bool hotSpots, int number) override;
};

class CDisplayNANDGate : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8290;
    explicit CDisplayNANDGate(uint32_t inputs = kInsertedInputs);
};

class CDisplayNORGate : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8291;
    explicit CDisplayNORGate(uint32_t inputs = kInsertedInputs);
    int LayOutInputPins(uint16_t side) override;
    void Draw(DrawContext& dc, CPoint scrollOrigin, bool hotSpots, int number) override;
};

// XOR and XNOR move their inputs 3 pixels in when placed (a later rotation uses the base layout).
class CDisplayXORGate : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8292;
    CDisplayXORGate();
    void PlaceAt(CPoint origin) override;
};

class CDisplayXNORGate : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8293;
    CDisplayXNORGate();
    void PlaceAt(CPoint origin) override;
};

class CDisplayNOTGate : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8294;
    CDisplayNOTGate();
};

// Inputs S and R; the output starts in its "Initial state" (Low unless set).
class CDisplayRSFlipFlop : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8295;
    CDisplayRSFlipFlop();
    bool GetInitialState() const { return m_initialValues[0] != 0.0f; }
    void SetInitialState(bool high) { m_initialValues[0] = high ? 1.0f : 0.0f; }

    // "Object name" and "Initial state" (drop list "Low", "High").
    const IOperatorProperties& Properties() const override;
};
