#pragma once

#include "schema/OperatorDescriptor.h"

#include <span>

// The controller family's table: PID, PI, PD, PID with external feedback, lead-lag and
// set-point tracking.
std::span<const OperatorDescriptor> ControlOperatorDescriptors();
// The row of a type code of the family; the code must have one.
const OperatorDescriptor& ControlRow(int typeCode);

void RegisterControlOperators();
