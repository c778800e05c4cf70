#pragma once

#include "simulation/ExecBlock.h"

#include <cstdint>
#include <memory>

class CDisplayClock;
class CExecBlockFactory;

// Base of the blocks that drive the controller's own terminals and front-panel devices. The
// image is handed over at every start; before that the block acts on nothing.
class CExecHardware : public CExecBlock
{
public:
    CExecHardware(uint16_t typeCode, uint32_t inputCount, uint32_t outputCount, uint16_t channelCode);
    ~CExecHardware() override;

    // Base Reset, then the display clock restarts at nowMs, then one more Step.
    void Reset(uint32_t nowMs) override;
    // The display clock tick; subclasses call it where they need it.
    void Step(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;
    void AttachImage(ControllerImage* image) override;

    uint16_t GetChannelCode() const { return m_channelCode; }
    void SetChannelCode(uint16_t code) { m_channelCode = code; }
    ControllerImage* GetImage() const { return m_image; }
    const CDisplayClock& DisplayClock() const { return *m_clock; }

    // Seconds of a time property as whole milliseconds (truncated; negative and NaN give 0).
    static uint32_t SecondsToMs(float seconds);
    // The switch delay of the hysteresis blocks: true when the other state's condition has held
    // for delaySec and the change is due now.
    static bool SwitchDelayElapsed(bool otherStateHolds, uint32_t nowMs, float delaySec,
                                   uint32_t& timerStartMs, bool& timerIdle);

protected:
    CDisplayClock& Clock() { return *m_clock; }

    uint16_t m_channelCode;
    ControllerImage* m_image = nullptr;

private:
    std::shared_ptr<CDisplayClock> m_clock;
};

// Registers every block of the controller's terminals, displays and system blocks, and the
// placeholder that a probe becomes in an image.
void RegisterHardwareBlocks(CExecBlockFactory& factory);
