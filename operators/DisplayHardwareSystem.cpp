/*
 * Describes the three system blocks in one constant table and builds the operators from it. Each
 * constructor looks up its own row by type code and hands it to CDisplayOperation together with
 * its number of inputs. The sound and loop-time rows name their execution block in makeBlock; the
 * reset counter's row leaves that out, and its class makes the block in CreateSimObject.
 */
#include "operators/DisplayHardwareSystem.h"
#include "operators/ArtworkDrawing.h"

#include "operators/HardwareOperatorArt.h"

#include "operators/OperatorTable.h"
#include "simulation/ExecHardwareSystem.h"

namespace {

// System blocks turn their pin sides when rotated. The type code is also the string id of the
// status text.
constexpr OperatorDescriptor kSystemOperators[] = {
    {.typeCode = CDisplaySound::kTypeCode,
     .typeName = "Sound Block",
     .statusTextId = CDisplaySound::kTypeCode,
     .memory = {.base = 3},
     .requiredVersion = 115,
     .pins = {.inputs = 1, .signalType = SIGNAL_DIGITAL, .inputSide = SIDE_LEFT},
     .rotationMode = 1,
     .create = &CreateTableOperator<CDisplaySound>,
     .makeBlock = &MakeTableBlock<CExecSound>,
     .art = DrawBlockArtOf<kSoundArt>},
    {.typeCode = CDisplayLoopTime::kTypeCode,
     .typeName = "Loop-Time Block",
     .statusTextId = CDisplayLoopTime::kTypeCode,
     .memory = {.base = 2},
     .requiredVersion = 170,
     .pins = {.outputs = 1, .signalType = SIGNAL_ANALOG, .outputSide = SIDE_RIGHT},
     .rotationMode = 1,
     .create = &CreateTableOperator<CDisplayLoopTime>,
     .makeBlock = &MakeTableBlock<CExecLoopTime>,
     .art = DrawBlockArtOf<kLoopTimeArt>},
    {.typeCode = CDisplayResetCounter::kTypeCode,
     .typeName = "Controller Reset Counter",
     .statusTextId = CDisplayResetCounter::kTypeCode,
     .memory = {.base = 100},
     .requiredVersion = 119,
     .pins = {.outputs = 1, .signalType = SIGNAL_ANALOG, .outputSide = SIDE_RIGHT},
     .rotationMode = 1,
     .create = &CreateTableOperator<CDisplayResetCounter>,
     .art = DrawBlockArtOf<kResetCounterArt>},
};

const OperatorDescriptor& SystemRow(int typeCode)
{
    // The code must have a row, as the result is dereferenced at once; a new class here needs its
    // row first.
    return *FindDescriptor(kSystemOperators, typeCode);
}

} // namespace

std::span<const OperatorDescriptor> SystemOperatorDescriptors()
{
    return kSystemOperators;
}

CDisplaySound::CDisplaySound() : CDisplayOperation(SystemRow(kTypeCode), 1) {}

// The second argument agrees with the row's pins: no inputs, where the sound block passes 1.
CDisplayLoopTime::CDisplayLoopTime() : CDisplayOperation(SystemRow(kTypeCode), 0) {}

CDisplayResetCounter::CDisplayResetCounter() : CDisplayOperation(SystemRow(kTypeCode), 0) {}

std::unique_ptr<CExecBlock> CDisplayResetCounter::CreateSimObject()
{
    auto block = std::make_unique<CExecResetCounter>();
    // Hands over a plain pointer; the returned unique_ptr owns the block.
    SetExecBlock(block.get());
    return block;
}
