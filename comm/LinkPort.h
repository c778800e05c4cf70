#pragma once

#include "platform/SerialPort.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The byte line under the single-thread link: a COM port by number. The link is written against
// this so that the reply reader can also be driven from memory.
class ILinkPort
{
public:
    virtual ~ILinkPort() = default;
    // 0 or errno; reason says why in words.
    virtual int Open(int portNumber, std::string& reason) = 0;
    virtual int Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual SerialIoResult ReadSome(uint8_t* data, size_t size, size_t& received, uint32_t timeoutMs) = 0;
    virtual SerialIoResult Write(const uint8_t* data, size_t size, uint32_t timeoutMs) = 0;
    // Clears the line's error state; only when errors were pending, discards what waits to be sent.
    virtual void PurgeOnError() = 0;
    virtual void Cancel() = 0;
    // Ends the effect of Cancel, so that the next read or write waits again.
    virtual void ResetCancel() = 0;
    virtual void SetWaitHook(std::function<void()> hook, uint32_t sliceMs) = 0;
};
