/*
 * Passes the caller's factory to the registration function of one block family after another and
 * keeps no state of its own. Including a family's header registers nothing by itself; the family
 * also needs its call in the list below.
 */
#include "simulation/RegisterExecBlocks.h"

#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecControlBlocks.h"
#include "simulation/ExecComparisonBlocks.h"
#include "simulation/ExecConditioningBlocks.h"
#include "simulation/ExecDelay.h"
#include "simulation/ExecGeneralBlocks.h"
#include "simulation/ExecHardware.h"
#include "simulation/ExecLogicGates.h"
#include "simulation/ExecMathBlocks.h"
#include "simulation/ExecNetworkBlocks.h"

void RegisterAllExecBlocks(CExecBlockFactory& factory)
{
    RegisterExecLogicBlocks(factory);
    RegisterExecMathBlocks(factory);
    RegisterExecDelay(factory);
    RegisterExecGeneralBlocks(factory);
    RegisterHardwareBlocks(factory);
    RegisterExecControlBlocks(factory);
    RegisterExecComparisonBlocks(factory);
    RegisterExecConditioningBlocks(factory);
    RegisterExecNetworkBlocks(factory);
}
