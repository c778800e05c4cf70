/*
 * Writes texts and integers through one settings store, lets it go out of scope, then reads them
 * back through a second store on the same path, so the checks see what reached the file and not
 * what the first object held in memory.
 */
#include "app/ui/WxConfigSettingsStore.h"
#include "UiTestEnvironment.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
// Values come back byte for byte from the file: recovery names hold '$', which must not be
// taken for an environment variable.
TEST(WxConfigSettingsStore, ValuesSurviveTheFileUnchanged)
{
    const std::string file = UiTestEnvironment::Path("config/Vorlimant Automation/Quillstone.conf");
    const std::string texts[] = {"/w/plant.$cm", "$HOME/x", "100%", "a\\b", " lead and trail ", "Grüße", ""};
    {
        CWxConfigSettingsStore store(file);
        for (size_t i = 0; i < std::size(texts); ++i)
            store.WriteString("Preferences", "ActiveSchema" + std::to_string(i), texts[i]);
        store.WriteInt("Preferences", "nAutoSaveFrequency", 17);
        store.WriteInt("Recent File List", "Count", -3);
        store.WriteString("Preferences", "Gone", "x");
        // The key was written a moment before, so the later read proves that deleting also undoes
        // a value set in the same session.
        store.DeleteValue("Preferences", "Gone");
    }
    // Stops here if nothing reached the disk, as the reads below would then fail for that one
    // reason.
    ASSERT_TRUE(std::filesystem::exists(file));
    CWxConfigSettingsStore store(file);
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(store.ReadString("Preferences", "ActiveSchema" + std::to_string(i)), texts[i]) << i;
    EXPECT_EQ(store.ReadInt("Preferences", "nAutoSaveFrequency"), 17);
    EXPECT_EQ(store.ReadInt("Recent File List", "Count"), -3);
    EXPECT_FALSE(store.ReadString("Preferences", "Gone").has_value());
    EXPECT_FALSE(store.ReadInt("Preferences", "ActiveSchema0").has_value()); // text is no number
    EXPECT_FALSE(store.ReadString("Missing", "Value").has_value());
}
} // namespace
