/*
 * Connects operator tables to the display object factory and answers lookups by type code.
 * Registration stores a creator that hands the row back to its own create function, so a row must
 * outlive its registration.
 */
#include "schema/OperatorDescriptor.h"

#include "platform/ArchiveException.h"
#include "res/ArtworkTable.h"
#include "schema/DisplayObject.h"
#include "schema/DisplayObjectFactory.h"

#include <string>

const ArtworkEntry* OperatorDescriptor::Pictures() const
{
    return FindArtwork(typeCode);
}

void RegisterOperatorDescriptor(const OperatorDescriptor& descriptor)
{
    // A row without a creator stays out of the factory but can still be found by FindDescriptor.
    if (descriptor.create == nullptr)
        return;
    // Rows are static tables, so the creator may keep a reference to its row.
    RegisterDisplayObjectType(descriptor.typeCode, [&descriptor](const DisplayObjectCreateArgs& args) {
        return descriptor.create(descriptor, args);
    });
}

void RegisterOperatorDescriptors(std::span<const OperatorDescriptor> table)
{
    for (const OperatorDescriptor& row : table)
        RegisterOperatorDescriptor(row);
}

uint32_t InputCountFromHeader(const OperatorDescriptor& descriptor, uint32_t headerInputs, const char* kind)
{
    const OperatorPins& pins = descriptor.pins;
    // A fixed count ignores the header entirely. With an editable range of 2 to 8, a header of 0
    // gives the row's default, 5 gives 5 and 9 throws.
    if (headerInputs == 0 || !pins.InputsEditable())
        return pins.inputs;
    if (headerInputs < pins.minInputs || headerInputs > pins.maxInputs)
        throw CArchiveException(CArchiveException::badIndex,
                                std::string(kind) + " " + std::to_string(descriptor.typeCode) + " with " +
                                    std::to_string(headerInputs) + " inputs");
    return headerInputs;
}

const OperatorDescriptor* FindDescriptor(std::span<const OperatorDescriptor> table, int typeCode)
{
    for (const OperatorDescriptor& row : table)
        if (row.typeCode == typeCode)
            return &row;
    return nullptr;
}
