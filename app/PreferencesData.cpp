/*
 * Holds the user's preferences and moves them between their members and a settings store. Load
 * reads each value through a helper that checks it and leaves the member alone when the value is
 * absent or unacceptable, so the defaults survive a partial or damaged store. Save writes the same
 * names back, and a name changed in one must be changed in the other. The calibration error
 * travels as text through its own format and parse functions, and the active schemas as a count
 * with numbered names.
 */
#include "app/PreferencesData.h"

#include "platform/SettingsStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
// Longer stored texts are ignored whole, not cut, because a shortened path would name something
// else.
constexpr size_t kMaxStoredTextLength = 4096;

// The range is tested on the stored integer before the cast, so a large value cannot wrap into an
// acceptable one. A value outside it is ignored, not clamped: 3 for nPromptSchemaSave (0 to 2)
// keeps the current setting.
template <typename T>
void ReadRanged(const ISettingsStore& store, const char* name, T& member, long long lo, long long hi)
{
    if (auto v = store.ReadInt(CPreferencesData::kSection, name); v && *v >= lo && *v <= hi)
        member = static_cast<T>(*v);
}

// Any 32-bit value is accepted and kept as it is, so a flag stored as 5 is saved again as 5, not
// as 1.
void ReadFlag(const ISettingsStore& store, const char* name, int32_t& member)
{
    ReadRanged(store, name, member, INT32_MIN, INT32_MAX);
}

void ReadPort(const ISettingsStore& store, const char* name, uint8_t& member)
{
    auto v = store.ReadInt(CPreferencesData::kSection, name);
    // Tested before narrowing: 300 would otherwise become 44 in the 8-bit member. 254 is accepted
    // besides the ports 1 to 16.
    if (v && ((*v >= 1 && *v <= 16) || *v == 254))
        member = static_cast<uint8_t>(*v);
}

// A stored empty text does replace the member; only an absent or overlong one leaves it.
void ReadText(const ISettingsStore& store, const char* name, std::string& member)
{
    if (auto v = store.ReadString(CPreferencesData::kSection, name); v && v->size() <= kMaxStoredTextLength)
        member = *v;
}
} // namespace

// Both folders start as the current directory and keep it unless Load finds a stored path.
CPreferencesData::CPreferencesData(const std::string& currentDirectory)
    : m_schemaPath(currentDirectory), m_calibrationPath(currentDirectory)
{
}

// Names are compared exactly and new ones go at the end, so the list keeps the order of opening;
// false means the name was already there.
bool CPreferencesData::AddActiveSchema(const std::string& name)
{
    if (std::find(m_activeSchemas.begin(), m_activeSchemas.end(), name) != m_activeSchemas.end())
        return false;
    m_activeSchemas.push_back(name);
    return true;
}

bool CPreferencesData::RemoveActiveSchema(const std::string& name)
{
    auto it = std::find(m_activeSchemas.begin(), m_activeSchemas.end(), name);
    if (it == m_activeSchemas.end())
        return false;
    m_activeSchemas.erase(it);
    return true;
}

std::string CPreferencesData::FormatCalibrationError(float value)
{
    char buffer[64];
    // to_chars ignores the locale, so the decimal mark is a point on every system: 0.5 gives
    // "0.500000". The buffer holds even the largest float, which needs 39 digits, a point and 6
    // decimals.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                   std::chars_format::fixed, 6);
    if (ec != std::errc())
        return "0.000000";
    return std::string(buffer, end);
}

// Accepts one number with spaces or tabs around it; value is written only on success, so a
// caller's old value survives bad text.
bool CPreferencesData::ParseCalibrationError(const std::string& text, float& value)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    size_t last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first;
    const char* stop = text.data() + last + 1;
    // from_chars does not take a leading plus sign, so it is stepped over here.
    if (*begin == '+')
        ++begin;
    double parsed = 0;
    auto [end, ec] = std::from_chars(begin, stop, parsed);
    // end must reach stop, which turns down trailing text as in "0.5x"; the finite test is needed
    // because from_chars also reads "inf" and "nan".
    if (ec != std::errc() || end != stop || !std::isfinite(parsed))
        return false;
    value = static_cast<float>(parsed);
    return true;
}

void CPreferencesData::Load(const ISettingsStore& store)
{
    ReadRanged(store, "nRecentFileListSize", m_recentFileListSize, 0, kMaxRecentListSize);
    ReadRanged(store, "nRecentWorkspaceListSize", m_recentWorkspaceListSize, 0, kMaxRecentListSize);
    ReadFlag(store, "bOpenWorkspaceOnStartup", m_openWorkspaceOnStartup);
    ReadText(store, "szLastWorkspace", m_lastWorkspace);
    ReadRanged(store, "nDefaultSchemaExportButtonUsage", m_defaultSchemaExportButtonUsage, INT32_MIN,
               INT32_MAX);
    ReadRanged(store, "nPromptSchemaSave", m_promptSchemaSave, 0, 2);
    ReadFlag(store, "bCreateBackupFile", m_createBackupFile);
    ReadFlag(store, "bAutoSave", m_autoSave);
    ReadRanged(store, "nAutoSaveFrequency", m_autoSaveFrequency, kMinAutoSaveFrequency,
               kMaxAutoSaveFrequency);
    ReadText(store, "szSchemaPath", m_schemaPath);
    ReadFlag(store, "bDefaultGridON", m_defaultGridOn);
    ReadFlag(store, "bDefaultSignalHotSpotON", m_defaultSignalHotSpotOn);
    ReadFlag(store, "bDefaultOperatorHotSpotON", m_defaultOperatorHotSpotOn);
    ReadFlag(store, "bDefaultPerpendicularEditingModeON", m_defaultPerpendicularEditingModeOn);
    ReadFlag(store, "bDefaultOrthogonalEditingModeON", m_defaultOrthogonalEditingModeOn);
    ReadRanged(store, "nDisplacementRequiredToMoveObjects", m_displacementRequiredToMoveObjects, 0,
               kMaxDisplacement);
    ReadPort(store, "DefaultCommPort", m_defaultCommPort);
    ReadRanged(store, "DefaultCommHardwareMode", m_defaultCommHardwareMode, 0, 2);
    ReadRanged(store, "DefaultCommThreadMode", m_defaultCommThreadMode, 0, 1);
    ReadFlag(store, "bUseIRDAPort", m_useIrdaPort);
    ReadPort(store, "DefaultMeterPort", m_defaultMeterPort);
    ReadPort(store, "DefaultPowerSupplyPort", m_defaultPowerSupplyPort);
    ReadText(store, "szCalibrationPath", m_calibrationPath);
    // Parsed into a local first, so a readable number outside the limits does not reach the
    // member.
    if (auto text = store.ReadString(kSection, "MaxCalibrationError")) {
        float value = 0;
        if (ParseCalibrationError(*text, value) && value >= kMinCalibrationError &&
            value <= kMaxCalibrationError)
            m_maxCalibrationError = value;
    }
    ReadText(store, "szActiveWorkspace", m_activeWorkspace);
    // Stays 0 when the stored count is absent or out of range, and then no schema names are read
    // at all.
    long long count = 0;
    ReadRanged(store, "ActiveSchemaCount", count, 0, kMaxActiveSchemas);
    for (long long i = 0; i < count; ++i) {
        // Fresh for each entry, so a missing one stays empty and is skipped instead of repeating
        // the previous name. AddActiveSchema drops duplicates.
        std::string name;
        ReadText(store, ("ActiveSchema" + std::to_string(i)).c_str(), name);
        if (!name.empty())
            AddActiveSchema(name);
    }
}

void CPreferencesData::Save(ISettingsStore& store) const
{
    auto writeInt = [&](const char* name, long long value) { store.WriteInt(kSection, name, value); };
    auto writeText = [&](const char* name, const std::string& value) {
        store.WriteString(kSection, name, value);
    };
    writeInt("nRecentFileListSize", m_recentFileListSize);
    writeInt("nRecentWorkspaceListSize", m_recentWorkspaceListSize);
    writeInt("bOpenWorkspaceOnStartup", m_openWorkspaceOnStartup);
    writeText("szLastWorkspace", m_lastWorkspace);
    writeInt("nDefaultSchemaExportButtonUsage", m_defaultSchemaExportButtonUsage);
    writeInt("nPromptSchemaSave", m_promptSchemaSave);
    writeInt("bCreateBackupFile", m_createBackupFile);
    writeInt("bAutoSave", m_autoSave);
    writeInt("nAutoSaveFrequency", m_autoSaveFrequency);
    writeText("szSchemaPath", m_schemaPath);
    writeInt("bDefaultGridON", m_defaultGridOn);
    writeInt("bDefaultSignalHotSpotON", m_defaultSignalHotSpotOn);
    writeInt("bDefaultOperatorHotSpotON", m_defaultOperatorHotSpotOn);
    writeInt("bDefaultPerpendicularEditingModeON", m_defaultPerpendicularEditingModeOn);
    writeInt("bDefaultOrthogonalEditingModeON", m_defaultOrthogonalEditingModeOn);
    writeInt("nDisplacementRequiredToMoveObjects", m_displacementRequiredToMoveObjects);
    writeInt("DefaultCommPort", m_defaultCommPort);
    writeInt("DefaultCommHardwareMode", m_defaultCommHardwareMode);
    writeInt("DefaultCommThreadMode", m_defaultCommThreadMode);
    writeInt("bUseIRDAPort", m_useIrdaPort);
    writeInt("DefaultMeterPort", m_defaultMeterPort);
    writeInt("DefaultPowerSupplyPort", m_defaultPowerSupplyPort);
    writeText("szCalibrationPath", m_calibrationPath);
    // Written as text with six decimals, the form that ParseCalibrationError reads back in Load.
    writeText("MaxCalibrationError", FormatCalibrationError(m_maxCalibrationError));
    writeText("szActiveWorkspace", m_activeWorkspace);
    // The count decides how many names Load reads. After a list of three shrinks to one,
    // ActiveSchema1 and ActiveSchema2 are not rewritten here, but the count of 1 keeps Load from
    // reaching them.
    writeInt("ActiveSchemaCount", static_cast<long long>(m_activeSchemas.size()));
    for (size_t i = 0; i < m_activeSchemas.size(); ++i)
        writeText(("ActiveSchema" + std::to_string(i)).c_str(), m_activeSchemas[i]);
}
