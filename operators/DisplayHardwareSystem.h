#pragma once

#include "schema/DisplayOperation.h"

#include <string>

// The controller's system blocks: they stand for no terminal and hold no hardware slot.

// Sound block: one digital input on the left.
class CDisplaySound : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8704;
    CDisplaySound();
    std::string GetTypeName() const override { return "Sound Block"; }
    uint16_t GetRequiredVersion() const override { return 115; }
    int GetMemorySize() const override { return 3; }
    void PlaceAt(CPoint origin) override;
    void CreateSimObject() override;
};

// Loop-time block: its output is the time between the last two scans, in seconds.
class CDisplayLoopTime : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8219;
    CDisplayLoopTime();
    std::string GetTypeName() const override { return "Loop-Time Block"; }
    uint16_t GetRequiredVersion() const override { return 170; }
    int GetMemorySize() const override { return 2; }
    void PlaceAt(CPoint origin) override;
    void CreateSimObject() override;
};

// The controller's reset counter on one analog output.
class CDisplayResetCounter : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8220;
    CDisplayResetCounter();
    std::string GetTypeName() const override { return "Controller Reset Counter"; }
    uint16_t GetRequiredVersion() const override { return 119; }
    int GetMemorySize() const override { return 100; }
    void PlaceAt(CPoint origin) override;
    void CreateSimObject() override;
};
