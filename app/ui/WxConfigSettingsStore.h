#pragma once

#include "platform/SettingsStore.h"

#include <memory>
#include <mutex>

class wxFileConfig;

// The settings store of the program: a wxFileConfig file in the user's XDG config folder
// ("Vorlimant Automation/Quillstone.conf"), one group per section.
class CWxConfigSettingsStore : public ISettingsStore
{
public:
    // An empty path uses the XDG config folder.
    explicit CWxConfigSettingsStore(const std::string& filePath = std::string());
    ~CWxConfigSettingsStore() override;

    std::optional<long long> ReadInt(const std::string& section, const std::string& name) const override;
    std::optional<std::string> ReadString(const std::string& section, const std::string& name) const override;
    void WriteInt(const std::string& section, const std::string& name, long long value) override;
    void WriteString(const std::string& section, const std::string& name, const std::string& value) override;
    void DeleteValue(const std::string& section, const std::string& name) override;
    void Flush() override;

    static std::string DefaultFilePath();

private:
    mutable std::mutex m_lock;
    std::unique_ptr<wxFileConfig> m_config;
};
