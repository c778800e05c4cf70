#include "operators/RegisterHardwareOperators.h"

#include "operators/DisplayHardwareDisplays.h"
#include "operators/DisplayHardwareSystem.h"
#include "operators/DisplayHardwareTerminals.h"
#include "operators/DisplayProbe.h"
#include "platform/ArchiveException.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/SchemaDoc.h"

#include <memory>
#include <string>

namespace {

// The reader creates hardware on "no channel" (the body supplies it); the hardware dialog on the
// slot's channel.
template <class T> void RegisterHardware()
{
    RegisterDisplayObjectType(T::kTypeCode, [](const DisplayObjectCreateArgs& args) {
        return std::make_unique<T>(static_cast<uint16_t>(args.channelCode));
    });
}

template <class T> void RegisterFixed()
{
    RegisterDisplayObjectType(T::kTypeCode,
                              [](const DisplayObjectCreateArgs&) { return std::make_unique<T>(); });
}

// A probe's input count comes from a file's object header, or is 0 from an insert command that
// leaves it to the class.
uint32_t ProbeInputCount(int typeCode, uint32_t inputs)
{
    if (inputs == 0)
        return CDisplayProbe::kMinInputs;
    if (inputs > CDisplayProbe::kMaxInputs)
        throw CArchiveException(CArchiveException::badIndex, "probe " + std::to_string(typeCode) + " with " +
                                                                 std::to_string(inputs) + " inputs");
    return inputs;
}

template <class T> void RegisterProbe()
{
    RegisterDisplayObjectType(T::kTypeCode, [](const DisplayObjectCreateArgs& args) {
        // While a document pastes, a probe is a copy: it keeps the number it is given and its own
        // stream file.
        const bool pasting = args.document != nullptr && args.document->IsSelectionOnly();
        return std::make_unique<T>(args.number, ProbeInputCount(T::kTypeCode, args.inputs), pasting);
    });
}

} // namespace

void RegisterHardwareOperators()
{
    RegisterHardware<CDisplayAnalogInput>();
    RegisterHardware<CDisplayDigitalInput>();
    RegisterHardware<CDisplayUnivDigIn>();
    RegisterHardware<CDisplayAnalogOutput>();
    RegisterHardware<CDisplayDigitalOutput>();
    RegisterHardware<CDisplayRelay>();
    RegisterHardware<CDisplayBargraph>();
    RegisterHardware<CDisplayNumeric>();
    // The reader passes no channel; the text line is stored with the body.
    RegisterDisplayObjectType(CDisplayAlphaNumeric::kTypeCode, [](const DisplayObjectCreateArgs& args) {
        const uint16_t line = args.channelCode == -1 ? CDisplayAlphaNumeric::kDefaultLine
                                                     : static_cast<uint16_t>(args.channelCode);
        return std::make_unique<CDisplayAlphaNumeric>(line);
    });
    RegisterFixed<CDisplaySound>();
    RegisterFixed<CDisplayLoopTime>();
    RegisterFixed<CDisplayResetCounter>();
}

void RegisterProbeOperators()
{
    RegisterProbe<CDisplayDigitalProbe>();
    RegisterProbe<CDisplayAnalogProbe>();
}
