/*
 * Lets run-time code read and write the terminals held in a ControllerImage. A channel code less
 * the first code of its range is the array index, so the range check has to guard each
 * subtraction. Every access is a single relaxed atomic operation, with no order between terminals.
 */
#include "simulation/ControllerIo.h"

#include "simulation/ControllerImage.h"

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}

uint16_t ReadAnalogInput(const ControllerImage* image, uint16_t channel)
{
    if (!image || channel < 0x600 || channel > 0x602)
        return 0;
    return image->analogIn[channel - 0x600].load(kRelaxed);
}

void WriteAnalogOutput(ControllerImage* image, uint16_t channel, uint16_t count)
{
    if (image && channel >= 0x700 && channel <= 0x701)
        image->analogOut[channel - 0x700].store(count, kRelaxed);
}

void SetRelay(ControllerImage* image, uint16_t channel)
{
    if (image && channel >= 0x200 && channel <= 0x204)
        image->relay[channel - 0x200].store(1, kRelaxed);
}

void ClearRelay(ControllerImage* image, uint16_t channel)
{
    if (image && channel >= 0x200 && channel <= 0x204)
        image->relay[channel - 0x200].store(0, kRelaxed);
}

void WriteDigitalOutput(ControllerImage* image, uint16_t channel, uint8_t state)
{
    if (image && channel >= 0x500 && channel <= 0x501)
        image->digitalOut[channel - 0x500].store(state, kRelaxed);
}

uint8_t ReadDigitalInput(const ControllerImage* image, uint16_t channel)
{
    if (!image)
        return kDigitalOff;
    int32_t value;
    if (channel == 0x301)
        value = image->univDigIn[1].load(kRelaxed);
    else if (channel >= 0x400 && channel <= 0x407)
        value = image->digitalIn[channel - 0x400].load(kRelaxed);
    else
        value = image->univDigIn[0].load(kRelaxed);
    // Both answers are non-zero, so callers must compare with kDigitalOn instead of testing for
    // truth. Any non-zero input, negative ones included, counts as on.
    return value != 0 ? kDigitalOn : kDigitalOff;
}
