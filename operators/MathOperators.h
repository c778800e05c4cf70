/*
 * Declares the analog math operators as thin classes over the plain operator, each supplying a
 * type code and a constructor. The code selects the class's descriptor row, from which the base
 * class is set up.
 */
#pragma once

#include "operators/DisplayPlainOperator.h"

#include <span>

// The math family's table, one row per class.
std::span<const OperatorDescriptor> MathOperatorDescriptors();

// The analog math operators. Addition, subtraction and multiplication take 2 to 6 inputs
// (2 when inserted).

class CDisplayAddition : public CDisplayPlainOperator
{
  public:
    // Must be unique within the family, since rows are looked up by it; it also serves as the
    // status text's string id, so changing it affects both uses.
    static constexpr int kTypeCode = 8272;
    explicit CDisplayAddition(uint32_t inputs = kInsertedInputs);
};

class CDisplaySubtraction : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8273;
    explicit CDisplaySubtraction(uint32_t inputs = kInsertedInputs);
};

class CDisplayMultiplication : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8274;
    explicit CDisplayMultiplication(uint32_t inputs = kInsertedInputs);
};

// Takes no input count, like the classes after it, as their rows fix the number of inputs.
class CDisplayDivision : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8275;
    CDisplayDivision();
};

class CDisplayPower : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8276;
    CDisplayPower();
};

class CDisplayExponential : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8277;
    CDisplayExponential();
};

class CDisplayNaturalLog : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8278;
    CDisplayNaturalLog();
};

class CDisplayAbsoluteValue : public CDisplayPlainOperator
{
  public:
    static constexpr int kTypeCode = 8279;
    CDisplayAbsoluteValue();
};
