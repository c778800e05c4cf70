#pragma once

#include "simulation/ExecBitBlocks.h"
#include "simulation/ExecRampProfile.h"
#include "simulation/ExecSwitchBlocks.h"
#include "simulation/ExecTimedBlocks.h"

class CExecBlockFactory;

// Registers the general-purpose blocks beside the delay: switching, conversions, counter, edge,
// pulse-width, timer and ramp profile.
void RegisterExecGeneralBlocks(CExecBlockFactory& factory);
