#pragma once

#include "platform/SettingsStore.h"

// The one setting Bootmend reads: the workbench's COM map, from the same wxConfig store, read
// only (writes are dropped).
class CBootmendSettings : public ISettingsStore
{
public:
    std::optional<long long> ReadInt(const std::string& section, const std::string& name) const override;
    std::optional<std::string> ReadString(const std::string& section, const std::string& name) const override;
    void WriteInt(const std::string&, const std::string&, long long) override {}
    void WriteString(const std::string&, const std::string&, const std::string&) override {}
    void DeleteValue(const std::string&, const std::string&) override {}
};
