#pragma once

#include "schema/DisplayOperation.h"

#include <cstdint>
#include <memory>
#include <vector>

// The first channel of a hardware kind (its number on the symbol is then 1); -1 for the kinds
// that take no channel.
int16_t FirstHardwareChannel(int typeCode);

// An operator of a registered kind made as the insert commands make it (hardware on its first
// channel, probes numbered 1) and placed at origin; null for a code that makes no operator.
std::unique_ptr<CDisplayOperation> MakePlacedOperator(int typeCode, CPoint origin);

// Every kind of the artwork table that can be made today, in type-code order.
std::vector<int> BuiltOperatorKinds();
