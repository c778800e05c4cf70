#include "res/ArtworkTable.h"

#include <algorithm>
#include <iterator>

namespace {

// The property dialog shows the picture at twice the body's size; the print pictures replace the
// body one for one when operators are printed numbered, so they cover the same outline.
constexpr ArtworkEntry Art(int code, int w, int h)
{
    return ArtworkEntry{code, w, h, 2 * w, 2 * h, w, h};
}

// Body sizes, chosen from the pin offsets the operators state (bounds add 10 pixels on each side
// that carries pins; pins stand 2 inside the near edge and 3 inside the far edge):
// - 40 x 40 is the common body: up to six inputs on one side keep 7 pixels apart, so the 5 x 5 hot
//   spots never overlap; three pins on a side sit 10 apart.
// - Eight pins on one side (decimal/binary conversions, counter) need 90: the base layout then puts
//   them 10 apart, at 10, 20, ... 80.
// - Multiplexer and demultiplexer: data pins at 6, 16, ... 76 below the top give a height of 82;
//   their mirrored select pins (x and 69 - x) give bounds 70 wide, a body 50 wide.
// - A/B switch: the select pin at 23 (mirrored 31) gives bounds 55 wide, a body 35 wide.
// - PID, PI, PD: side pins 10 and 26 below the top and three bottom pins: 60 x 40. With external
//   feedback the side pins reach 58: 60 x 70. Lead-lag pins reach 22: 60 x 30.
// - Named operators hold up to ten characters of an 8-point name (about 60 pixels): constants
//   72 x 32 (name above, value below), probes 72 x 36 with up to five bottom inputs 12 apart,
//   broadcasters 90 x 36 (the name starts 20 in), receivers and remote operators 92 x 36 (the name
//   ends 20 before the right edge) and 92 x 40 for the remote A/M button's three pins a side.
// - Displays: bargraph 40 x 60 (16-pixel letter strip above three inputs), numeric 60 x 40 ("RIGHT"
//   in a 12-pixel strip), alphanumeric 80 x 40 (inputs at a third and two thirds of the bottom).
// Kinds that share one picture (probes, constants, broadcasters, receivers, remote constants)
// share one size. Sorted by type code.
constexpr ArtworkEntry kArtwork[] = {
    Art(8194, 72, 36), // digital probe
    Art(8195, 72, 36), // analog probe
    Art(8196, 72, 32), // analog constant
    Art(8197, 72, 32), // digital constant
    Art(8208, 40, 40), // analog input
    Art(8209, 40, 40), // analog output
    Art(8210, 40, 40), // digital input
    Art(8211, 40, 40), // universal digital input
    Art(8212, 40, 40), // digital output
    Art(8213, 40, 40), // relay
    Art(8214, 48, 40), // A/M button
    Art(8215, 40, 60), // bargraph
    Art(8216, 60, 40), // numeric display
    Art(8217, 80, 40), // alphanumeric display
    Art(8219, 40, 40), // loop-time constant
    Art(8220, 40, 40), // reset counter
    Art(8224, 60, 40),
    Art(8225, 60, 40),
    Art(8226, 60, 40),
    Art(8227, 60, 30),
    Art(8228, 40, 40),
    Art(8229, 60, 70),
    Art(8240, 40, 40), // unit conversion
    Art(8241, 40, 40), // characterizer
    Art(8242, 40, 40), // moving average
    Art(8243, 40, 40), // track and hold
    Art(8244, 40, 40), // limiter
    Art(8245, 40, 40), // rate limiter
    Art(8246, 40, 40), // bias
    Art(8247, 40, 40), // gain
    Art(8256, 40, 40), // high/low alarm
    Art(8257, 40, 40), // equality
    Art(8258, 40, 40), // inequality
    Art(8259, 40, 40), // greater
    Art(8260, 40, 40), // greater-equal
    Art(8261, 40, 40), // less
    Art(8262, 40, 40), // less-equal
    Art(8263, 40, 40), // thresholding
    Art(8272, 40, 40),
    Art(8273, 40, 40),
    Art(8274, 40, 40),
    Art(8275, 40, 40),
    Art(8276, 40, 40),
    Art(8277, 40, 40),
    Art(8278, 40, 40),
    Art(8279, 40, 40),
    Art(8288, 40, 40),
    Art(8289, 40, 40),
    Art(8290, 40, 40),
    Art(8291, 40, 40),
    Art(8292, 40, 40),
    Art(8293, 40, 40),
    Art(8294, 40, 40),
    Art(8295, 40, 40),
    Art(8304, 40, 40),
    Art(8305, 50, 82),
    Art(8306, 50, 82),
    Art(8307, 40, 40),
    Art(8308, 40, 40),
    Art(8309, 40, 40),
    Art(8310, 40, 40),
    Art(8311, 40, 40),
    Art(8312, 40, 90),
    Art(8313, 40, 90),
    Art(8314, 35, 40),
    Art(8315, 40, 40),
    Art(8316, 40, 40),
    Art(8320, 40, 90),
    Art(8336, 90, 36), // analog broadcast
    Art(8337, 90, 36), // digital broadcast
    Art(8338, 92, 36), // analog receiver
    Art(8339, 92, 36), // digital receiver
    Art(8340, 92, 40), // remote A/M button
    Art(8341, 92, 36), // remote analog constant
    Art(8342, 92, 36), // remote digital constant
    Art(8343, 90, 36), // mixed broadcast
    Art(8344, 92, 36), // mixed receiver
    Art(8352, 40, 40), // event-log trigger
    Art(8448, 40, 40),
    Art(8449, 40, 40),
    Art(8450, 40, 40),
    Art(8451, 40, 40),
    Art(8452, 40, 40),
    Art(8453, 40, 40),
    Art(8454, 40, 40),
    Art(8704, 40, 40), // sound block
};

constexpr bool IsSortedUnique()
{
    for (size_t i = 1; i < std::size(kArtwork); ++i)
        if (kArtwork[i - 1].typeCode >= kArtwork[i].typeCode)
            return false;
    return true;
}
static_assert(IsSortedUnique(), "the artwork table must stay sorted by type code for the binary search");

} // namespace

const ArtworkEntry* FindArtwork(int typeCode)
{
    const auto* end = std::end(kArtwork);
    const auto* it = std::lower_bound(std::begin(kArtwork), end, typeCode,
                                      [](const ArtworkEntry& e, int code) { return e.typeCode < code; });
    return (it != end && it->typeCode == typeCode) ? it : nullptr;
}

ArtworkSize ArtworkBodySize(int typeCode)
{
    const ArtworkEntry* e = FindArtwork(typeCode);
    return e ? ArtworkSize{e->bodyWidth, e->bodyHeight} : ArtworkSize{};
}

std::span<const ArtworkEntry> AllArtwork()
{
    return kArtwork;
}
