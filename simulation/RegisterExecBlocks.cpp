#include "simulation/RegisterExecBlocks.h"

#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecDelay.h"
#include "simulation/ExecGeneralBlocks.h"
#include "simulation/ExecHardware.h"
#include "simulation/ExecLogicGates.h"
#include "simulation/ExecMathBlocks.h"

void RegisterAllExecBlocks(CExecBlockFactory& factory)
{
    RegisterExecLogicBlocks(factory);
    RegisterExecMathBlocks(factory);
    RegisterExecDelay(factory);
    RegisterExecGeneralBlocks(factory);
    RegisterHardwareBlocks(factory);
}
