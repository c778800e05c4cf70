/*
 * Passes the hardware, system and probe descriptor tables to the type-code factory.
 */
#include "operators/RegisterHardwareOperators.h"

#include "operators/DisplayHardware.h"
#include "operators/DisplayHardwareSystem.h"
#include "operators/DisplayProbe.h"

void RegisterHardwareOperators()
{
    // These rows wrap their operator descriptor in op, so they are registered singly.
    for (const HardwareDescriptor& row : HardwareOperatorDescriptors())
        RegisterOperatorDescriptor(row.op);
    RegisterOperatorDescriptors(SystemOperatorDescriptors());
}

void RegisterProbeOperators()
{
    RegisterOperatorDescriptors(ProbeOperatorDescriptors());
}
