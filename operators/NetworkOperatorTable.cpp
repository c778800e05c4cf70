/*
 * Describes the network, constant and A/M operators as one constant table and gives access to it
 * by span, by type code and by registration. Each row carries an operator's fixed data plus two
 * function pointers, one that creates the object and one that draws its picture. Small templates
 * produce those functions, so that classes and tags which differ only in a type or a text need no
 * handwritten function each. Every access path uses the same static array, so a changed row
 * reaches them all.
 */
#include "operators/NetworkOperatorTable.h"

#include "operators/DisplayNetReceiver.h"
#include "operators/NetworkOperatorArt.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/SchemaDoc.h"

#include <cstdlib>

namespace {

// Every class takes its create arguments (the A/M button its number, a pasted broadcaster the
// document's paste state); receivers then learn whether their document is an HMI schema.
template <class T>
std::unique_ptr<CDisplayObject> CreateNetOperator(const OperatorDescriptor&, const DisplayObjectCreateArgs& args)
{
    // The create arguments go to the constructor unchanged. The descriptor parameter is unnamed
    // because the class is already fixed by T; it remains only to match the signature of the
    // create pointer.
    auto op = std::make_unique<T>(args);
    // The test is made at compile time, so SetHMIMode is compiled only for classes derived from
    // CDisplayNetReceiver and the others need no such method. An object created without a document
    // gets false, and the null test must stay first because IsHMI is called through that pointer.
    if constexpr (std::is_base_of_v<CDisplayNetReceiver, T>)
        op->SetHMIMode(args.document != nullptr && args.document->IsHMI());
    return op;
}

// The art pointer takes only the context, body and mirror flag, which leaves no room for a tag.
// Making the tag a template argument gives each text its own function with that signature:
// BroadcastArt<kAnalogBroadcastTag> draws with "BCAST A".
template <const char* kind> void BroadcastArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    DrawBroadcastArt(dc, body, mirrored, kind);
}
template <const char* kind> void ReceiverArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    DrawReceiverArt(dc, body, mirrored, kind);
}
// These are named arrays because a string literal cannot be used directly as a template argument,
// while an array with static storage can.
constexpr char kAnalogBroadcastTag[] = "BCAST A";
constexpr char kDigitalBroadcastTag[] = "BCAST D";
constexpr char kMixedBroadcastTag[] = "BCAST A/D";
constexpr char kAnalogReceiverTag[] = "RECV A";
constexpr char kDigitalReceiverTag[] = "RECV D";
constexpr char kMixedReceiverTag[] = "RECV A/D";

// Builds the pin part of a row and derives the sides from the counts, so that a direction without
// pins has side 0. Pins(0, 1, SIGNAL_ANALOG) gives input side 0 and output side SIDE_RIGHT. There
// is one signal type per row, and the two mixed operators pass SIGNAL_ANALOG.
constexpr OperatorPins Pins(uint32_t inputs, uint32_t outputs, uint16_t signalType)
{
    // The casts are needed because the counts are parameters: each conditional yields a wider
    // integer that is not a constant here, and braces refuse to narrow such a value implicitly.
    return {.inputs = inputs,
            .outputs = outputs,
            .signalType = signalType,
            .inputSide = static_cast<uint16_t>(inputs > 0 ? SIDE_LEFT : 0),
            .outputSide = static_cast<uint16_t>(outputs > 0 ? SIDE_RIGHT : 0)};
}

// The type code is also the string id of the status text. The memory sizes are the classes'
// own (they grow with network access); listing lines of the receivers follow the HMI mode.
constexpr OperatorDescriptor kNetworkOperators[] = {
    {.typeCode = CDisplayAnalogK::kTypeCode,
     .typeName = "Analog Constant",
     .statusTextId = CDisplayAnalogK::kTypeCode,
     .helpContextId = 127,
     .requiredVersion = 101,
     .pins = Pins(0, 1, SIGNAL_ANALOG),
     .rotationMode = 1,
     .listingLines = 10,
     .create = &CreateNetOperator<CDisplayAnalogK>,
     .art = DrawConstantArt},
    {.typeCode = CDisplayDigitalK::kTypeCode,
     .typeName = "Digital Constant",
     .statusTextId = CDisplayDigitalK::kTypeCode,
     .helpContextId = 128,
     .requiredVersion = 101,
     .pins = Pins(0, 1, SIGNAL_DIGITAL),
     .rotationMode = 1,
     .listingLines = 8,
     .create = &CreateNetOperator<CDisplayDigitalK>,
     .art = DrawConstantArt},
    {.typeCode = CDisplayAM::kTypeCode,
     .typeName = "A/M Button",
     .statusTextId = CDisplayAM::kTypeCode,
     .helpContextId = 109,
     .requiredVersion = 101,
     .pins = Pins(3, 2, SIGNAL_ANALOG),
     .listingLines = 19,
     .create = &CreateNetOperator<CDisplayAM>,
     .art = DrawAMButtonArt},
    {.typeCode = CDisplayAnalogBroadcast::kTypeCode,
     .typeName = "Analog Broadcast",
     .statusTextId = CDisplayAnalogBroadcast::kTypeCode,
     .helpContextId = 113,
     .requiredVersion = 150,
     .pins = Pins(3, 0, SIGNAL_ANALOG),
     .listingLines = 8,
     .create = &CreateNetOperator<CDisplayAnalogBroadcast>,
     .art = BroadcastArt<kAnalogBroadcastTag>},
    {.typeCode = CDisplayDigitalBroadcast::kTypeCode,
     .typeName = "Digital Broadcast",
     .statusTextId = CDisplayDigitalBroadcast::kTypeCode,
     .helpContextId = 113,
     .requiredVersion = 150,
     .pins = Pins(3, 0, SIGNAL_DIGITAL),
     .listingLines = 6,
     .create = &CreateNetOperator<CDisplayDigitalBroadcast>,
     .art = BroadcastArt<kDigitalBroadcastTag>},
    {.typeCode = CDisplayAnalogReceiver::kTypeCode,
     .typeName = "Analog Receiver",
     .statusTextId = CDisplayAnalogReceiver::kTypeCode,
     .helpContextId = 192,
     .requiredVersion = 150,
     .pins = Pins(0, 3, SIGNAL_ANALOG),
     .listingLines = 6,
     .create = &CreateNetOperator<CDisplayAnalogReceiver>,
     .art = ReceiverArt<kAnalogReceiverTag>},
    {.typeCode = CDisplayDigitalReceiver::kTypeCode,
     .typeName = "Digital Receiver",
     .statusTextId = CDisplayDigitalReceiver::kTypeCode,
     .helpContextId = 192,
     .requiredVersion = 150,
     .pins = Pins(0, 3, SIGNAL_DIGITAL),
     .listingLines = 4,
     .create = &CreateNetOperator<CDisplayDigitalReceiver>,
     .art = ReceiverArt<kDigitalReceiverTag>},
    {.typeCode = CDisplayRemoteAMButton::kTypeCode,
     .typeName = "Remote A/M Button",
     .statusTextId = CDisplayRemoteAMButton::kTypeCode,
     .helpContextId = 194,
     .requiredVersion = 180,
     .pins = Pins(3, 3, SIGNAL_DIGITAL),
     .listingLines = 20,
     .create = &CreateNetOperator<CDisplayRemoteAMButton>,
     .art = DrawRemoteAMButtonArt},
    {.typeCode = CDisplayRemoteAnalogK::kTypeCode,
     .typeName = "Remote Analog Constant",
     .statusTextId = CDisplayRemoteAnalogK::kTypeCode,
     .helpContextId = 195,
     .requiredVersion = 180,
     .pins = Pins(0, 2, SIGNAL_ANALOG),
     .rotationMode = 1,
     .listingLines = 11,
     .create = &CreateNetOperator<CDisplayRemoteAnalogK>,
     .art = DrawRemoteConstantArt},
    {.typeCode = CDisplayRemoteDigitalK::kTypeCode,
     .typeName = "Remote Digital Constant",
     .statusTextId = CDisplayRemoteDigitalK::kTypeCode,
     .helpContextId = 196,
     .requiredVersion = 180,
     .pins = Pins(0, 2, SIGNAL_DIGITAL),
     .rotationMode = 1,
     .listingLines = 9,
     .create = &CreateNetOperator<CDisplayRemoteDigitalK>,
     .art = DrawRemoteConstantArt},
    {.typeCode = CDisplayMixedBroadcast::kTypeCode,
     .typeName = "Mixed Analog/Digital Broadcast",
     .statusTextId = CDisplayMixedBroadcast::kTypeCode,
     .helpContextId = 113,
     .requiredVersion = 150,
     .pins = Pins(3, 0, SIGNAL_ANALOG),
     .listingLines = 8,
     .create = &CreateNetOperator<CDisplayMixedBroadcast>,
     .art = BroadcastArt<kMixedBroadcastTag>},
    {.typeCode = CDisplayMixedReceiver::kTypeCode,
     .typeName = "Mixed (Analog/Digital) Receiver",
     .statusTextId = CDisplayMixedReceiver::kTypeCode,
     .helpContextId = 192,
     .requiredVersion = 150,
     .pins = Pins(0, 3, SIGNAL_ANALOG),
     .listingLines = 6,
     .create = &CreateNetOperator<CDisplayMixedReceiver>,
     .art = ReceiverArt<kMixedReceiverTag>},
};

} // namespace

// The span refers to the static table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const OperatorDescriptor> NetworkOperatorDescriptors()
{
    return kNetworkOperators;
}

const OperatorDescriptor& NetworkRow(int typeCode)
{
    // A match is returned by reference into the static table, so callers may keep it. The function
    // has no result for an unknown code and ends the process instead, so a new class that asks for
    // its row must have one in the table first.
    if (const OperatorDescriptor* row = FindDescriptor(kNetworkOperators, typeCode))
        return *row;
    // Only the family's classes ask, with their own codes.
    std::abort();
}

// Passes on the same array that NetworkRow searches, so the registered rows and the ones the
// classes look up cannot differ.
void RegisterNetworkOperators()
{
    RegisterOperatorDescriptors(kNetworkOperators);
}
