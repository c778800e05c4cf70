#include "operators/DisplayHardwareTerminals.h"

#include "simulation/ExecHardwareTerminals.h"

// type, type name, name format, base, channels, initial/scaling/hysteresis, listing lines, memory,
// required version, help id
const CDisplayHardware::Traits CDisplayAnalogInput::kTraits{
    8208, "Analog Input", "Analog Input %d", 0x5FF, 0x600, 0x602, false, true, false, 3, 100, 100, 105};
const CDisplayHardware::Traits CDisplayDigitalInput::kTraits{
    8210, "Digital Input", "Digital Input %d", 0x3FF, 0x400, 0x407, true, false, true, 3, 19, 100, 143};
const CDisplayHardware::Traits CDisplayUnivDigIn::kTraits{8211,
                                                          "Universal Digital Input",
                                                          "Univ. Digital Input %d",
                                                          0x2FF,
                                                          0x300,
                                                          0x301,
                                                          true,
                                                          false,
                                                          true,
                                                          3,
                                                          19,
                                                          100,
                                                          221};
const CDisplayHardware::Traits CDisplayAnalogOutput::kTraits{
    8209, "Analog Output", "Analog Output %d", 0x6FF, 0x700, 0x701, true, true, false, 4, 12, 100, 106};
const CDisplayHardware::Traits CDisplayDigitalOutput::kTraits{
    8212, "Digital Output", "Digital Output %d", 0x4FF, 0x500, 0x501, true, false, true, 3, 18, 100, 144};
const CDisplayHardware::Traits CDisplayRelay::kTraits{
    8213, "Relay", "Output Relay %d", 0x1FF, 0x200, 0x204, true, false, true, 3, 20, 100, 193};

CDisplayHardwareTerminal::CDisplayHardwareTerminal(const Traits& traits, uint16_t channelCode, bool isInput,
                                                   uint16_t pinSignalType)
    : CDisplayHardware(traits, channelCode, isInput ? 0 : 1, isInput ? 1 : 0, pinSignalType)
{
}

void CDisplayHardwareTerminal::PlaceAt(CPoint origin)
{
    if (IsInputTerminal())
        PlaceShape(origin, OutlineKind::rectangle, 0, SIDE_RIGHT);
    else
        PlaceShape(origin, OutlineKind::rectangle, SIDE_LEFT, 0);
}

CDisplayAnalogInput::CDisplayAnalogInput(uint16_t channelCode)
    : CDisplayHardwareTerminal(kTraits, channelCode, true, SIGNAL_ANALOG)
{
}

void CDisplayAnalogInput::CreateSimObject()
{
    auto* block = new CExecAnalogInput(m_channelCode, m_zeroValue, m_spanValue);
    block->SetInitialValue(m_initialValues.empty() ? 0.0f : m_initialValues[0], 0);
    SetExecBlock(block);
}

CDisplayDigitalInput::CDisplayDigitalInput(uint16_t channelCode)
    : CDisplayHardwareTerminal(kTraits, channelCode, true, SIGNAL_DIGITAL)
{
}

void CDisplayDigitalInput::CreateSimObject()
{
    auto* block = new CExecDigitalInput(ExecType::kDigitalInput, m_channelCode, m_hysteresis);
    block->SetInitialValue(m_initialValues.empty() ? 0.0f : m_initialValues[0], 0);
    SetExecBlock(block);
}

CDisplayUnivDigIn::CDisplayUnivDigIn(uint16_t channelCode)
    : CDisplayHardwareTerminal(kTraits, channelCode, true, SIGNAL_DIGITAL)
{
}

void CDisplayUnivDigIn::CreateSimObject()
{
    auto* block = new CExecDigitalInput(ExecType::kUnivDigIn, m_channelCode, m_hysteresis);
    block->SetInitialValue(m_initialValues.empty() ? 0.0f : m_initialValues[0], 0);
    SetExecBlock(block);
}

CDisplayAnalogOutput::CDisplayAnalogOutput(uint16_t channelCode)
    : CDisplayHardwareTerminal(kTraits, channelCode, false, SIGNAL_ANALOG)
{
}

void CDisplayAnalogOutput::CreateSimObject()
{
    SetExecBlock(new CExecAnalogOutput(m_channelCode, m_zeroValue, m_spanValue));
}

CDisplayDigitalOutput::CDisplayDigitalOutput(uint16_t channelCode)
    : CDisplayHardwareTerminal(kTraits, channelCode, false, SIGNAL_DIGITAL)
{
}

void CDisplayDigitalOutput::CreateSimObject()
{
    SetExecBlock(new CExecDigitalOutput(m_channelCode, m_hysteresis));
}

CDisplayRelay::CDisplayRelay(uint16_t channelCode)
    : CDisplayHardwareTerminal(kTraits, channelCode, false, SIGNAL_DIGITAL)
{
}

void CDisplayRelay::CreateSimObject()
{
    SetExecBlock(new CExecRelay(m_channelCode, m_hysteresis));
}
