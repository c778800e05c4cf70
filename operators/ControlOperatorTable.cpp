/*
 * Describes the six controller operators as one constant table that gives each class its pins,
 * memory, required version, factory and artwork. The same table serves three uses:
 * ControlOperatorDescriptors exposes it whole, ControlRow finds the row for a type code, and
 * RegisterControlOperators passes it on for registration. A new controller therefore needs one
 * more row and no change to the functions.
 */
#include "operators/ControlOperatorTable.h"
#include "operators/ArtworkDrawing.h"

#include "operators/DisplayLeadLag.h"
#include "operators/DisplayPIDBase.h"
#include "operators/DisplayPIDwExternalFeedback.h"
#include "operators/DisplaySetpointTrack.h"
#include "operators/OperatorTable.h"

#include <cstdlib>

namespace {

// Covers the rows whose inputs sit on two sides. PID, PI and PD use 5 inputs and 2 outputs,
// lead-lag 5 and 1, and external feedback 7 and 1. Set-point tracking spells out its pins because
// its two inputs are on the left only.
constexpr OperatorPins ControllerPins(uint32_t inputs, uint32_t outputs)
{
    // Side values are bit flags, so two of them can be joined for the inputs. All pins start as
    // analog here.
    return {.inputs = inputs,
            .outputs = outputs,
            .signalType = SIGNAL_ANALOG,
            .inputSide = SIDE_LEFT | SIDE_BOTTOM,
            .outputSide = SIDE_RIGHT};
}

// Mirroring swaps the sides (rotation mode 0). The type code is also the string id of the
// status text.
constexpr OperatorDescriptor kControlOperators[] = {
    {.typeCode = CDisplayPIDControl::kTypeCode,
     .typeName = "PID Controller",
     .statusTextId = CDisplayPIDControl::kTypeCode,
     .helpContextId = 182,
     .memory = {.base = 32},
     .requiredVersion = 102,
     .pins = ControllerPins(5, 2),
     .rotationMode = 0,
     .listingLines = 14,
     .create = &CreateTableOperator<CDisplayPIDControl>,
     .art = DrawPIDControlArt},
    {.typeCode = CDisplayPIControl::kTypeCode,
     .typeName = "PI Controller",
     .statusTextId = CDisplayPIControl::kTypeCode,
     .helpContextId = 181,
     .memory = {.base = 32},
     .requiredVersion = 102,
     .pins = ControllerPins(5, 2),
     .rotationMode = 0,
     .listingLines = 12,
     .create = &CreateTableOperator<CDisplayPIControl>,
     .art = DrawPIControlArt},
    {.typeCode = CDisplayPDControl::kTypeCode,
     .typeName = "PD Controller",
     .statusTextId = CDisplayPDControl::kTypeCode,
     .helpContextId = 180,
     .memory = {.base = 32},
     .requiredVersion = 102,
     .pins = ControllerPins(5, 2),
     .rotationMode = 0,
     .listingLines = 14,
     .create = &CreateTableOperator<CDisplayPDControl>,
     .art = DrawPDControlArt},
    {.typeCode = CDisplayLeadLag::kTypeCode,
     .typeName = "Lead-Lag Controller",
     .statusTextId = CDisplayLeadLag::kTypeCode,
     .helpContextId = 155,
     .memory = {.base = 23},
     .requiredVersion = 104,
     .pins = ControllerPins(5, 1),
     .rotationMode = 0,
     .listingLines = 4,
     .create = &CreateTableOperator<CDisplayLeadLag>,
     .art = DrawLeadLagArt},
    {.typeCode = CDisplaySetpointTrack::kTypeCode,
     .typeName = "Set-Point Tracking",
     .statusTextId = CDisplaySetpointTrack::kTypeCode,
     .helpContextId = 200,
     .memory = {.base = 4},
     .requiredVersion = 100,
     .pins = {.inputs = 2,
              .outputs = 1,
              .signalType = SIGNAL_ANALOG,
              .inputSide = SIDE_LEFT,
              .outputSide = SIDE_RIGHT},
     .rotationMode = 0,
     .listingLines = 7,
     .create = &CreateTableOperator<CDisplaySetpointTrack>,
     .art = DrawSetpointTrackArt},
    {.typeCode = CDisplayPIDwExternalFeedback::kTypeCode,
     .typeName = "PID w/External Feedback",
     .statusTextId = CDisplayPIDwExternalFeedback::kTypeCode,
     .helpContextId = 183,
     .memory = {.base = 22},
     .requiredVersion = 104,
     .pins = ControllerPins(7, 1),
     .rotationMode = 0,
     .listingLines = 7,
     .create = &CreateTableOperator<CDisplayPIDwExternalFeedback>,
     .art = DrawPIDwExternalFeedbackArt},
};

} // namespace

std::span<const OperatorDescriptor> ControlOperatorDescriptors()
{
    // Returns a view of the static array, valid for the whole run.
    return kControlOperators;
}

const OperatorDescriptor& ControlRow(int typeCode)
{
    // A missing row shows as a null pointer. The function returns a reference and so cannot report
    // that to its caller, which is why it stops the program instead of going on with a wrong row.
    if (const OperatorDescriptor* row = FindDescriptor(kControlOperators, typeCode))
        return *row;
    // Only the family's classes ask, with their own codes.
    std::abort();
}

void RegisterControlOperators()
{
    // Registers the very array that ControlRow searches, so a row cannot be known to one and
    // missing from the other.
    RegisterOperatorDescriptors(kControlOperators);
}
