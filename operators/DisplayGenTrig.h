#pragma once

#include "operators/DisplayGenerator.h"

// Base of the sine and cosine generators: frequency in Hz and amplitude.
class CDisplayGenTrig : public CDisplayGenerator
{
public:
    static constexpr float kDefaultFrequency = 0.1f;
    static constexpr float kDefaultAmplitude = 1.0f;

    const IOperatorProperties& Properties() const override;

protected:
    explicit CDisplayGenTrig(const OperatorDescriptor& descriptor)
        : CDisplayGenerator(descriptor, kDefaultFrequency, kDefaultAmplitude)
    {
    }
};
