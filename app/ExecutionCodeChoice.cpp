/*
 * Takes the user from a confirmation to usable code bytes, giving up with an empty result at the
 * first step that fails. Cancelling either prompt ends it silently, while missing key settings, an
 * unreadable file or a failed descrambling are reported first. The key settings are checked before
 * the file is opened.
 */
#include "app/ExecutionCodeChoice.h"

#include "app/UserPrompts.h"
#include "comm/ExecutionCodeFile.h"
#include "platform/FileBytesWithReason.h"
#include "platform/Reporting.h"
#include "platform/SettingsStore.h"

#include <charconv>
#include <limits>

namespace {

std::optional<double> ReadNumber(const ISettingsStore& settings, const char* name)
{
    const auto text = settings.ReadString(CExecutionCodeChoice::kSection, name);
    if (!text || text->empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be a number: "1.5" passes, but "1,5" stops at the comma and counts as
    // not set, whatever the locale.
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

} // namespace

CExecutionCodeChoice::CExecutionCodeChoice(const ISettingsStore& settings, IUserPrompts& prompts)
    : m_settings(settings), m_prompts(prompts)
{
}

std::optional<std::vector<uint8_t>> CExecutionCodeChoice::Choose(const std::string& schemaFolder)
{
    if (!m_prompts.ConfirmCodeDownload())
        return std::nullopt;
    const auto path = m_prompts.ChooseExecutionCodeFile(schemaFolder);
    if (!path)
        return std::nullopt;
    // Seed 0 would take the clock, which no file was made with: it counts as not set.
    const auto seed = m_settings.ReadInt(kSection, kSeedValue);
    const auto minimum = ReadNumber(m_settings, kMinimumValue);
    const auto maximum = ReadNumber(m_settings, kMaximumValue);
    // The range test has to precede the cast to int32_t below, which would otherwise turn an
    // oversized setting into a different seed.
    if (!seed || *seed == 0 || *seed < std::numeric_limits<int32_t>::min() ||
        *seed > std::numeric_limits<int32_t>::max() || !minimum || !maximum) {
        m_prompts.ShowWarning(kMissingKeyText);
        return std::nullopt;
    }
    std::vector<uint8_t> file;
    std::string reason;
    if (!ReadWholeFileWithReason(*path, kLargestFile, "execution code", file, reason)) {
        m_prompts.ShowWarning(reason);
        return std::nullopt;
    }
    // The values are captured by copy, so each call builds the key stream from the same seed and
    // range.
    const auto keys = [s = static_cast<int32_t>(*seed), lo = *minimum, hi = *maximum] {
        return ExecutionCodeFile::UniformKeyStream(s, lo, hi);
    };
    std::vector<uint8_t> code;
    if (const int result = ExecutionCodeFile::Descramble(file, keys, code)) {
        ReportErrorById(result);
        return std::nullopt;
    }
    return code;
}
