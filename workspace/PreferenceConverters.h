#pragma once

#include "workspace/NetworkTypes.h"

#include <cstdint>

// Conversions between stored values and list indexes of the preference pages and the
// workspace dialogs.
constexpr uint8_t kNoComPort = netconst::kDefaultPort;

uint8_t ComPortFromListIndex(int index);
int ListIndexFromComPort(int port);
uint8_t FlagByteFromCheck(int checkState);
bool CheckFromFlagByte(int flag);
uint8_t HardwareModeFromListIndex(int index);
int ListIndexFromHardwareMode(int mode);
