#pragma once

#include "schema/DisplayOperation.h"

#include <span>

// The controller's system blocks: they stand for no terminal and hold no hardware slot.

// The system family's table, one row per class.
std::span<const OperatorDescriptor> SystemOperatorDescriptors();

// Sound block: one digital input on the left.
class CDisplaySound : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8704;
    CDisplaySound();
};

// Loop-time block: its output is the time between the last two scans, in seconds.
class CDisplayLoopTime : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8219;
    CDisplayLoopTime();
};

// The controller's reset counter on one analog output.
class CDisplayResetCounter : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8220;
    CDisplayResetCounter();
    // The counter's block starts from the controller's count, not from an initial value.
    std::unique_ptr<CExecBlock> CreateSimObject() override;
};
