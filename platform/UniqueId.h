#pragma once

#include <cstdint>

// Ids for broadcast operators, event-log triggers, network configurations and published signals.
// They are unique within a run and, across runs, keep rising with the wall clock: a new id is the
// current second, or one more than the last id when that is not behind the clock yet.
uint32_t NewUniqueId();

// Forgets the last id issued, as at program start. For tests.
void ResetUniqueIds();
