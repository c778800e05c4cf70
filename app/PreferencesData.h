#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ISettingsStore;

// The user's settings. Read from and written to section "Preferences" of the settings store;
// values read back are range-checked, and a value that is missing or out of range keeps the
// member's current value (the default on first use).
class CPreferencesData
{
public:
    static constexpr const char* kSection = "Preferences";

    // Ranges of the stored values that have one.
    static constexpr int kMinAutoSaveFrequency = 1;
    static constexpr int kMaxAutoSaveFrequency = 120;
    static constexpr int kMaxRecentListSize = 16;
    static constexpr int kMaxDisplacement = 10;
    static constexpr float kMinCalibrationError = 0.001f;
    static constexpr float kMaxCalibrationError = 0.25f;
    // Bounds a stored ActiveSchemaCount, which is untrusted.
    static constexpr int kMaxActiveSchemas = 1024;

    // Sets every default; both folders become the given current directory.
    explicit CPreferencesData(const std::string& currentDirectory = std::string());

    // Appends the name unless an equal one (exact comparison) is present; true when added.
    bool AddActiveSchema(const std::string& name);
    // Removes the first equal name; true when one was removed.
    bool RemoveActiveSchema(const std::string& name);

    void Load(const ISettingsStore& store);
    void Save(ISettingsStore& store) const;

    // The auto-save timer's period; never 0 whatever was stored.
    int AutoSaveIntervalMs() const { return m_autoSaveFrequency * 60000; }

    // The calibration tolerance in its stored text form ("%lf": 0.020000).
    static std::string FormatCalibrationError(float value);
    // Locale-independent; false for text that is not wholly a finite number.
    static bool ParseCalibrationError(const std::string& text, float& value);

    uint8_t m_spare = 0;
    uint8_t m_autoSaveInProgress = 0;
    int32_t m_createBackupFile = 1;
    int32_t m_autoSave = 1;
    int32_t m_autoSaveFrequency = 5;
    std::string m_schemaPath;
    int32_t m_recentFileListSize = 8;
    int32_t m_recentWorkspaceListSize = 4;
    int32_t m_openWorkspaceOnStartup = 1;
    int32_t m_defaultSchemaExportButtonUsage = 0;
    int32_t m_defaultGridOn = 0;
    int32_t m_defaultSignalHotSpotOn = 1;
    int32_t m_defaultOperatorHotSpotOn = 1;
    int32_t m_defaultPerpendicularEditingModeOn = 0;
    int32_t m_defaultOrthogonalEditingModeOn = 0;
    int32_t m_displacementRequiredToMoveObjects = 5;
    uint8_t m_defaultCommPort = 1;
    uint8_t m_defaultCommHardwareMode = 0;
    uint8_t m_defaultCommThreadMode = 1;
    int32_t m_useIrdaPort = 0;
    uint8_t m_defaultMeterPort = 2;
    uint8_t m_defaultPowerSupplyPort = 3;
    float m_maxCalibrationError = 0.02f;
    std::string m_calibrationPath;
    std::string m_activeWorkspace;
    std::string m_lastWorkspace;
    std::vector<std::string> m_activeSchemas;
    int32_t m_promptSchemaSave = 0;
};
