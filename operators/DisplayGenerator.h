#pragma once

#include "operators/CheckedFieldsOperation.h"
#include "schema/DisplayOperation.h"

#include <cstdint>

class CArchive;

// The two parameters of a generator, and the seed of a random one.
struct GeneratorFields
{
    float first = 0.0f;
    float second = 1.0f;
    int32_t seed = 777;
    bool operator==(const GeneratorFields&) const = default;
};

// Base of the signal generators: test sources of simulations, without inputs, one analog output
// on the right and two parameters (the random ones also a seed). They exist only on the PC: a
// schema holding one cannot be exported. The input-type flag is stored with the operator but
// neither shown nor printed.
class CDisplayGenerator : public CCheckedFieldsOperation<CDisplayOperation, GeneratorFields>
{
public:
    static constexpr uint32_t kVoltageInput = 0;
    static constexpr uint32_t kCurrentInput = 1;

    void Serialize(CArchive& ar) override;
    bool IsSignalSource() const override { return true; }
    bool IsGenerator() const override { return true; }
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;

    uint32_t GetInputType() const { return m_inputType; }
    // The random generators store a seed after their parameters.
    virtual bool HasSeed() const { return false; }

    // Checks and stores what the dialog typed (see CheckedPropertyTable).
    PropertyApplyResult CommitTypedFields();

protected:
    CDisplayGenerator(const OperatorDescriptor& descriptor, float first, float second);
    // Stores the typed parameters; a class that refuses some reports it and answers invalid.
    virtual PropertyApplyResult CommitParameters(float first, float second);

private:
    uint32_t m_inputType = kCurrentInput;
};
