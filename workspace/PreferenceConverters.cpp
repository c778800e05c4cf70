/*
 * Maps list indexes and check states to stored bytes and back, replacing out-of-range input with a
 * default: index 0 is port 1, and index 16 stands for no port.
 */
#include "workspace/PreferenceConverters.h"

uint8_t ComPortFromListIndex(int index)
{
    return (index >= 0 && index <= 15) ? static_cast<uint8_t>(index + 1) : kNoComPort;
}

int ListIndexFromComPort(int port)
{
    return (port >= 1 && port <= 16) ? port - 1 : 16;
}

uint8_t FlagByteFromCheck(int checkState)
{
    // A third check state of 2 is stored as 0.
    return checkState == 1 ? 1 : 0;
}

bool CheckFromFlagByte(int flag)
{
    return flag == 1;
}

uint8_t HardwareModeFromListIndex(int index)
{
    return (index >= 0 && index <= 2) ? static_cast<uint8_t>(index) : 0;
}

int ListIndexFromHardwareMode(int mode)
{
    return (mode == 1 || mode == 2) ? mode : 0;
}
