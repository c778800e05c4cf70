#pragma once

#include <cstdint>
#include <string>

// A loop time as dialog 218 shows it: seconds to three significant digits and " sec"
// (1,500 ms "1.5 sec", 12,345 ms "12.3 sec"), the same in every locale.
std::string LoopTimeText(uint32_t milliseconds);
