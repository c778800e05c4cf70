#pragma once

// Register the hardware terminals and displays with the system blocks, and the two probes, with
// the type-code factory. RegisterAllOperators() calls both.
void RegisterHardwareOperators();
void RegisterProbeOperators();
