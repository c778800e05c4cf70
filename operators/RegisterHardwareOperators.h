#pragma once

// Register the hardware, display and system operators, and the two probes, with the type-code
// factory. RegisterBuiltOperators() calls both.
void RegisterHardwareOperators();
void RegisterProbeOperators();
