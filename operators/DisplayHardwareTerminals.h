#pragma once

#include "operators/DisplayHardware.h"

// The controller's I/O terminals. Inputs have one output pin on the right, outputs one input pin
// on the left; the channel code picks the terminal.
class CDisplayHardwareTerminal : public CDisplayHardware
{
public:
    CDisplayHardwareTerminal(const Traits& traits, uint16_t channelCode, bool isInput,
                             uint16_t pinSignalType);
    void PlaceAt(CPoint origin) override;
    bool IsInputTerminal() const { return m_outputCount > 0; }
};

class CDisplayAnalogInput : public CDisplayHardwareTerminal
{
public:
    static constexpr int kTypeCode = 8208;
    static const Traits kTraits;
    explicit CDisplayAnalogInput(uint16_t channelCode = kNoHardwareChannel);
    void CreateSimObject() override;
};

class CDisplayDigitalInput : public CDisplayHardwareTerminal
{
public:
    static constexpr int kTypeCode = 8210;
    static const Traits kTraits;
    explicit CDisplayDigitalInput(uint16_t channelCode = kNoHardwareChannel);
    void CreateSimObject() override;
};

class CDisplayUnivDigIn : public CDisplayHardwareTerminal
{
public:
    static constexpr int kTypeCode = 8211;
    static const Traits kTraits;
    explicit CDisplayUnivDigIn(uint16_t channelCode = kNoHardwareChannel);
    void CreateSimObject() override;
};

class CDisplayAnalogOutput : public CDisplayHardwareTerminal
{
public:
    static constexpr int kTypeCode = 8209;
    static const Traits kTraits;
    explicit CDisplayAnalogOutput(uint16_t channelCode = kNoHardwareChannel);
    void CreateSimObject() override;
};

class CDisplayDigitalOutput : public CDisplayHardwareTerminal
{
public:
    static constexpr int kTypeCode = 8212;
    static const Traits kTraits;
    explicit CDisplayDigitalOutput(uint16_t channelCode = kNoHardwareChannel);
    void CreateSimObject() override;
};

class CDisplayRelay : public CDisplayHardwareTerminal
{
public:
    static constexpr int kTypeCode = 8213;
    static const Traits kTraits;
    explicit CDisplayRelay(uint16_t channelCode = kNoHardwareChannel);
    void CreateSimObject() override;
};
