#pragma once

#include <cstdint>

// What the schema document asks of an object that stands for one of the controller's hardware
// slots: its type code and channel code. The hardware operators (a higher layer) implement it, so
// that the document marks and frees slots and refuses duplicates without knowing their classes.
class IHardwareSlotUser
{
public:
    // The channel code as the slot table keeps it (signed 16 bits; -1 none).
    virtual int16_t GetSlotChannelCode() const = 0;
    virtual int GetSlotTypeCode() const = 0;
    // False for the alphanumeric display, which may be placed any number of times.
    virtual bool HoldsHardwareSlot() const = 0;

protected:
    ~IHardwareSlotUser() = default;
};
