#pragma once

#include "schema/DisplayOperation.h"

#include <cstdint>

class CArchive;

// Base of the signal generators: test sources of simulations, without inputs, one analog output
// on the right and two parameters (the random ones also a seed). They exist only on the PC: a
// schema holding one cannot be exported. The input-type flag is stored with the operator but
// neither shown nor printed.
class CDisplayGenerator : public CDisplayOperation
{
public:
    static constexpr uint32_t kVoltageInput = 0;
    static constexpr uint32_t kCurrentInput = 1;

    struct Fields
    {
        float first = 0.0f;
        float second = 1.0f;
        int32_t seed = 777;
        bool operator==(const Fields&) const = default;
    };

    void Serialize(CArchive& ar) override;
    bool IsSignalSource() const override { return true; }
    bool IsGenerator() const override { return true; }
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;

    const Fields& GetFields() const { return m_fields; }
    void SetFields(const Fields& fields) { m_fields = fields; }
    uint32_t GetInputType() const { return m_inputType; }
    // The random generators store a seed after their parameters.
    virtual bool HasSeed() const { return false; }

    Fields CurrentFields() const { return m_fields; }
    Fields& TypedFields() { return m_typed; }
    PropertyApplyResult CommitTypedFields();

protected:
    CDisplayGenerator(const OperatorDescriptor& descriptor, float first, float second);
    // Stores the typed parameters; a class that refuses some reports it and answers invalid.
    virtual PropertyApplyResult CommitParameters(float first, float second);

    Fields m_fields;

private:
    Fields m_typed;
    uint32_t m_inputType = kCurrentInput;
};
