#pragma once

#include <vector>

// Every type code whose registered class is an operator (wires and text blocks have no property
// table), in ascending order. The operators must be registered first.
std::vector<int> RegisteredOperatorTypeCodes();
