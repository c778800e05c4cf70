#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ISettingsStore;
class IUserPrompts;

// The choice of an execution-code file for a download: the warnings (dialog 219), the file, and
// its check and unscrambling with the key the settings hold. The key's seed and range are the
// program's own values, shared with the tool that makes ".$cc" files; they are not built in, so
// a machine without them says so and downloads nothing.
class CExecutionCodeChoice
{
public:
    static constexpr const char* kSection = "Communications";
    static constexpr const char* kSeedValue = "ExecutionCodeSeed";
    static constexpr const char* kMinimumValue = "ExecutionCodeMinimum";
    static constexpr const char* kMaximumValue = "ExecutionCodeMaximum";
    static constexpr const char* kMissingKeyText =
        "The execution-code key (the values ExecutionCodeSeed, ExecutionCodeMinimum and "
        "ExecutionCodeMaximum of the Communications settings) is not set on this machine, so the "
        "execution-code file cannot be read.";
    // Larger than any controller's code.
    static constexpr uint64_t kLargestFile = 64ull << 20;

    CExecutionCodeChoice(const ISettingsStore& settings, IUserPrompts& prompts);

    // The unscrambled code, or empty when the user cancelled or the file was refused (reported).
    std::optional<std::vector<uint8_t>> Choose(const std::string& schemaFolder);

private:
    const ISettingsStore& m_settings;
    IUserPrompts& m_prompts;
};
