#pragma once

#include "schema/OperatorDescriptor.h"

#include <span>

// The rows of the broadcasters, constants, A/M button, receivers and remote operators.
std::span<const OperatorDescriptor> NetworkOperatorDescriptors();
// The row of one of the family's classes.
const OperatorDescriptor& NetworkRow(int typeCode);
void RegisterNetworkOperators();
