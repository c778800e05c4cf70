#pragma once

// A sentence or two for the user guide on what an operator of a type code does; null for a type
// code the guide has no words for.
const char* OperatorSummary(int typeCode);
