/*
 * Gives each I/O terminal a thin class of its own over one shared base. A derived class supplies
 * its type code; the base constructor fetches the matching row of the hardware table with it and
 * passes row and channel on to CDisplayHardware. What then differs between the classes is the
 * execution block each one makes in CreateSimObject.
 */
#pragma once

#include "operators/DisplayHardware.h"

// The controller's I/O terminals. Inputs have one output pin on the right, outputs one input pin
// on the left; the channel code picks the terminal.
class CDisplayHardwareTerminal : public CDisplayHardware
{
public:
    CDisplayHardwareTerminal(int typeCode, uint16_t channelCode)
        : CDisplayHardware(HardwareRow(typeCode), channelCode)
    {
    }
    // Seen from the diagram: an input terminal brings a signal in, so it is the one with an output
    // pin. One output gives true, an input pin alone gives false.
    bool IsInputTerminal() const { return m_outputCount > 0; }
};

class CDisplayAnalogInput : public CDisplayHardwareTerminal
{
public:
    static constexpr int kTypeCode = 8208;
    explicit CDisplayAnalogInput(uint16_t channelCode = kNoHardwareChannel);
    std::unique_ptr<CExecBlock> CreateSimObject() override;
};

class CDisplayDigitalInput : public CDisplayHardwareTerminal
{
public:
    static constexpr int kTypeCode = 8210;
    explicit CDisplayDigitalInput(uint16_t channelCode = kNoHardwareChannel);
    std::unique_ptr<CExecBlock> CreateSimObject() override;
};

class CDisplayUnivDigIn : public CDisplayHardwareTerminal
{
public:
    static constexpr int kTypeCode = 8211;
    explicit CDisplayUnivDigIn(uint16_t channelCode = kNoHardwareChannel);
    std::unique_ptr<CExecBlock> CreateSimObject() override;
};

class CDisplayAnalogOutput : public CDisplayHardwareTerminal
{
public:
    static constexpr int kTypeCode = 8209;
    explicit CDisplayAnalogOutput(uint16_t channelCode = kNoHardwareChannel);
    std::unique_ptr<CExecBlock> CreateSimObject() override;
};

class CDisplayDigitalOutput : public CDisplayHardwareTerminal
{
public:
    static constexpr int kTypeCode = 8212;
    explicit CDisplayDigitalOutput(uint16_t channelCode = kNoHardwareChannel);
    std::unique_ptr<CExecBlock> CreateSimObject() override;
};

class CDisplayRelay : public CDisplayHardwareTerminal
{
public:
    static constexpr int kTypeCode = 8213;
    explicit CDisplayRelay(uint16_t channelCode = kNoHardwareChannel);
    std::unique_ptr<CExecBlock> CreateSimObject() override;
};
