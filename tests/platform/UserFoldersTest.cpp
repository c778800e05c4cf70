/*
 * Runs CUserFolders::ResolveDocuments over a table of home directories and settings texts. The
 * folder test is passed in as a function, so the outcome does not depend on the machine's own
 * directories.
 */
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(UserFoldersTest, DocumentsComeFromTheUserDirsSettingsElseHome)
{
    const std::set<std::string> folders{"/home/ann", "/home/ann/Dokumente", "/srv/docs",
                                        "/home/ann/Documents"};
    // A path is a folder when its exact text is in the set. $HOME/Gone is not there, so that case
    // falls back to home.
    const auto isFolder = [&](const std::string& p) { return folders.count(p) != 0; };
    struct Case
    {
        const char* what;
        // The text is the content of the settings file, empty when there is none. An empty home
        // ends in "/", so the result is a usable path even then.
        std::string home, text, expected;
    } cases[] = {
        {"no settings file", "/home/ann", "", "/home/ann"},
        {"relative to home", "/home/ann",
         "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/ann/Dokumente"},
        {"absolute", "/home/ann", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n",
         "/srv/docs"},
        {"disabled (home itself)", "/home/ann", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/ann"},
        {"named folder is missing", "/home/ann", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", "/home/ann"},
        {"unquoted or relative values are ignored", "/home/ann",
         "XDG_DOCUMENTS_DIR=$HOME/Dokumente\nXDG_DOCUMENTS_DIR=\"Dokumente\"\n", "/home/ann"},
        {"a $HOMEX prefix is not home", "/home/ann", "XDG_DOCUMENTS_DIR=\"$HOMEX/Dokumente\"\n", "/home/ann"},
        {"climbing out is refused", "/home/ann", "XDG_DOCUMENTS_DIR=\"$HOME/../ann/Documents\"\n",
         "/home/ann"},
        {"no home at all", "", "", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUserFolders::ResolveDocuments(c.home, c.text, isFolder), c.expected) << c.what;
}

} // namespace
