/*
 * Describes the controller's terminals and front-panel displays as one constant table and gives
 * out its rows. The op part of a row carries what the schema needs of an operator, such as pins,
 * memory, picture and creation function; the hardware part carries the channel range and the
 * settings the class offers. Creation runs through the row's create pointer, which narrows the
 * channel code to 16 bits and passes it to the constructor of the class. HardwareRow goes the
 * other way, from a type code back to its row. The table is constexpr, so it is ready before any
 * run-time initialisation and never changes.
 */
#include "operators/DisplayHardwareDisplays.h"
#include "operators/ArtworkDrawing.h"

#include "operators/DisplayHardwareTerminals.h"
#include "operators/HardwareOperatorArt.h"
#include "schema/DisplayObjectFactory.h"

#include <cstdlib>
#include <memory>

namespace {

// The reader creates hardware on "no channel" (the body supplies it); the hardware dialog on the
// slot's channel.
template <class T>
std::unique_ptr<CDisplayObject> CreateHardware(const OperatorDescriptor&, const DisplayObjectCreateArgs& args)
{
    // A real channel such as 0x600 passes the narrowing unchanged. "No channel" is -1 and arrives
    // as 0xFFFF, which lies outside every range in the table, the highest of which ends at 0xA02,
    // so it can't be mistaken for a channel.
    return std::make_unique<T>(static_cast<uint16_t>(args.channelCode));
}

// The reader passes no channel; the text line is stored with the body.
std::unique_ptr<CDisplayObject> CreateAlphaNumeric(const OperatorDescriptor&,
                                                   const DisplayObjectCreateArgs& args)
{
    // The test for -1 has to come before the cast: once narrowed, "no channel" would be 0xFFFF and
    // would be taken for a line number instead of selecting the default line.
    const uint16_t line =
        args.channelCode == -1 ? CDisplayAlphaNumeric::kDefaultLine : static_cast<uint16_t>(args.channelCode);
    // The constructor of this class takes a text line where the other hardware classes take a
    // channel. That is why its row can't use CreateHardware, which would hand it 0xFFFF when the
    // reader creates the object.
    return std::make_unique<CDisplayAlphaNumeric>(line);
}

// Input and output are meant from the controller's side. An input terminal brings a value into the
// diagram, so its block has one output pin and no input pin named here. The function is constexpr
// because the constexpr table calls it.
constexpr OperatorPins InputTerminal(uint16_t signalType)
{
    return {.outputs = 1, .signalType = signalType, .outputSide = SIDE_RIGHT};
}

// The counterpart of InputTerminal: the block takes a value out of the diagram, so it has a single
// input pin, on the left before any rotation.
constexpr OperatorPins OutputTerminal(uint16_t signalType)
{
    return {.inputs = 1, .signalType = signalType, .inputSide = SIDE_LEFT};
}

// Hardware operators turn their pin sides when rotated. The type code is also the string id of
// the status text.
constexpr HardwareDescriptor kHardwareOperators[] = {
    {.op = {.typeCode = CDisplayAnalogInput::kTypeCode,
            .typeName = "Analog Input",
            .statusTextId = CDisplayAnalogInput::kTypeCode,
            .helpContextId = 105,
            .memory = {.base = 100},
            .requiredVersion = 100,
            .pins = InputTerminal(SIGNAL_ANALOG),
            .rotationMode = 1,
            .listingLines = 3,
            .create = &CreateHardware<CDisplayAnalogInput>,
            .art = DrawBlockArtOf<kAnalogInputArt>},
     .hardware = {.nameFormat = "Analog Input %d",
                  .channelBase = 0x5FF,
                  .firstChannel = 0x600,
                  .lastChannel = 0x602,
                  .hasScaling = true}},
    {.op = {.typeCode = CDisplayAnalogOutput::kTypeCode,
            .typeName = "Analog Output",
            .statusTextId = CDisplayAnalogOutput::kTypeCode,
            .helpContextId = 106,
            .memory = {.base = 12},
            .requiredVersion = 100,
            .pins = OutputTerminal(SIGNAL_ANALOG),
            .rotationMode = 1,
            .listingLines = 4,
            .create = &CreateHardware<CDisplayAnalogOutput>,
            .art = DrawBlockArtOf<kAnalogOutputArt>},
     .hardware = {.nameFormat = "Analog Output %d",
                  .channelBase = 0x6FF,
                  .firstChannel = 0x700,
                  .lastChannel = 0x701,
                  .hasInitial = true,
                  .hasScaling = true}},
    {.op = {.typeCode = CDisplayDigitalInput::kTypeCode,
            .typeName = "Digital Input",
            .statusTextId = CDisplayDigitalInput::kTypeCode,
            .helpContextId = 143,
            .memory = {.base = 19},
            .requiredVersion = 100,
            .pins = InputTerminal(SIGNAL_DIGITAL),
            .rotationMode = 1,
            .listingLines = 3,
            .create = &CreateHardware<CDisplayDigitalInput>,
            .art = DrawBlockArtOf<kDigitalInputArt>},
     .hardware = {.nameFormat = "Digital Input %d",
                  .channelBase = 0x3FF,
                  .firstChannel = 0x400,
                  .lastChannel = 0x407,
                  .hasInitial = true,
                  .hasHysteresis = true}},
    {.op = {.typeCode = CDisplayUnivDigIn::kTypeCode,
            .typeName = "Universal Digital Input",
            .statusTextId = CDisplayUnivDigIn::kTypeCode,
            .helpContextId = 221,
            .memory = {.base = 19},
            .requiredVersion = 100,
            .pins = InputTerminal(SIGNAL_DIGITAL),
            .rotationMode = 1,
            .listingLines = 3,
            .create = &CreateHardware<CDisplayUnivDigIn>,
            .art = DrawBlockArtOf<kUnivDigInArt>},
     .hardware = {.nameFormat = "Univ. Digital Input %d",
                  .channelBase = 0x2FF,
                  .firstChannel = 0x300,
                  .lastChannel = 0x301,
                  .hasInitial = true,
                  .hasHysteresis = true}},
    {.op = {.typeCode = CDisplayDigitalOutput::kTypeCode,
            .typeName = "Digital Output",
            .statusTextId = CDisplayDigitalOutput::kTypeCode,
            .helpContextId = 144,
            .memory = {.base = 18},
            .requiredVersion = 100,
            .pins = OutputTerminal(SIGNAL_DIGITAL),
            .rotationMode = 1,
            .listingLines = 3,
            .create = &CreateHardware<CDisplayDigitalOutput>,
            .art = DrawBlockArtOf<kDigitalOutputArt>},
     .hardware = {.nameFormat = "Digital Output %d",
                  .channelBase = 0x4FF,
                  .firstChannel = 0x500,
                  .lastChannel = 0x501,
                  .hasInitial = true,
                  .hasHysteresis = true}},
    {.op = {.typeCode = CDisplayRelay::kTypeCode,
            .typeName = "Relay",
            .statusTextId = CDisplayRelay::kTypeCode,
            .helpContextId = 193,
            .memory = {.base = 20},
            .requiredVersion = 100,
            .pins = OutputTerminal(SIGNAL_DIGITAL),
            .rotationMode = 1,
            .listingLines = 3,
            .create = &CreateHardware<CDisplayRelay>,
            .art = DrawBlockArtOf<kRelayArt>},
     .hardware = {.nameFormat = "Output Relay %d",
                  .channelBase = 0x1FF,
                  .firstChannel = 0x200,
                  .lastChannel = 0x204,
                  .hasInitial = true,
                  .hasHysteresis = true,
                  .numberStripHeight = 16}},
    {.op = {.typeCode = CDisplayBargraph::kTypeCode,
            .typeName = "Bargraph Display",
            .statusTextId = CDisplayBargraph::kTypeCode,
            .helpContextId = 110,
            .memory = {.base = 49},
            .requiredVersion = 100,
            .pins = {.inputs = 3, .signalType = SIGNAL_ANALOG, .inputSide = SIDE_LEFT},
            .rotationMode = 1,
            .listingLines = 6,
            .create = &CreateHardware<CDisplayBargraph>,
            .art = DrawBlockArtOf<kBargraphArt>},
     .hardware = {.firstChannel = 0x800, .lastChannel = 0x801, .hasScaling = true}},
    // The numeric display's memory grows with its samples (its own rule).
    {.op = {.typeCode = CDisplayNumeric::kTypeCode,
            .typeName = "Numeric Display",
            .statusTextId = CDisplayNumeric::kTypeCode,
            .helpContextId = 174,
            .memory = {.base = 47},
            .requiredVersion = 100,
            .pins = {.inputs = 2, .signalType = SIGNAL_ANALOG, .inputSide = SIDE_BOTTOM},
            .rotationMode = 1,
            .listingLines = 4,
            .create = &CreateHardware<CDisplayNumeric>,
            .art = DrawBlockArtOf<kNumericDisplayArt>},
     .hardware = {.firstChannel = 0x900, .lastChannel = 0x902}},
    {.op = {.typeCode = CDisplayAlphaNumeric::kTypeCode,
            .typeName = "Alpha-Numeric Display",
            .statusTextId = CDisplayAlphaNumeric::kTypeCode,
            .helpContextId = 103,
            .memory = {.base = 80},
            .requiredVersion = 104,
            .pins = {.inputs = 2, .signalType = SIGNAL_DIGITAL, .inputSide = SIDE_BOTTOM},
            .rotationMode = 1,
            .listingLines = 13,
            .create = &CreateAlphaNumeric,
            .art = DrawBlockArtOf<kAlphaNumericArt>},
     .hardware = {.firstChannel = 0xA00, .lastChannel = 0xA02}},
};

} // namespace

// In the rows that set channelBase it is one less than firstChannel, so channel minus base counts
// from 1: for analog inputs 0x600 - 0x5FF = 1 and 0x602 - 0x5FF = 3. Channel ranges must not
// overlap between rows; each class has its own high byte. The relay's numberStripHeight of 16
// equals kRelayStrip in the relay's picture, and a change to one needs the same change to the
// other.
std::span<const HardwareDescriptor> HardwareOperatorDescriptors()
{
    // The span takes its length from the array, so a new row needs no count changed. It points at
    // static storage and stays valid for the whole run.
    return kHardwareOperators;
}

// Searches the rows in order and returns a reference into the table, not a copy, so callers may
// keep it. If two rows had the same type code, the first would win. A class that asks for its row
// must therefore be listed above, or the program ends.
const HardwareDescriptor& HardwareRow(int typeCode)
{
    for (const HardwareDescriptor& row : kHardwareOperators)
        if (row.op.typeCode == typeCode)
            return row;
    // Only the classes of the table ask, with their own codes.
    std::abort();
}
