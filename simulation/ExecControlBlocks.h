#pragma once

class CExecBlockFactory;

// Registers the controller family: PID, PID with external feedback, lead-lag and set-point
// tracking.
void RegisterExecControlBlocks(CExecBlockFactory& factory);
