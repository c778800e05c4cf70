#pragma once

#include "platform/SettingsStore.h"
#include "tests/app/FakeDesktopLauncher.h"
#include "tests/app/FakeUserPrompts.h"

#include <functional>
#include <string>
#include <vector>

class wxGUIEventLoop;

// Starts the real application once per test program, inside GoogleTest's environment (so that
// listing the tests needs no display), with a temporary HOME, an in-memory settings store and
// prepared answers. Before start-up it leaves a crashed session behind: plant.scm with a newer
// recovery copy, and an entry whose copy is older than its document.
class UiTestEnvironment
{
public:
    static FakeUserPrompts& Prompts();
    static FakeDesktopLauncher& Launcher();
    static CMemorySettingsStore& Store();
    static const std::string& Folder();
    // Titles of the modal dialogs that were cancelled because nobody could answer them.
    static const std::vector<std::string>& SkippedDialogs();
    // What the user was asked and which documents were open when start-up ended.
    static const std::vector<std::string>& StartupPrompts();
    static const std::vector<std::string>& StartupDocuments();
    // A test that ends the application runs in a process of its own: true when this process
    // runs it alone (under CTest, or on behalf of a run of the whole program).
    static bool RunsInOwnProcess();
    // Runs the current test alone in a new process of this program and waits for it: its exit
    // status (0 when the test passed).
    static int RunCurrentTestInOwnProcess();
    static std::string Path(const std::string& name) { return Folder() + "/" + name; }
    // The working directory the test program was started in, before the application ran.
    static const std::string& StartFolder();
    static std::string SocketPath() { return Path("run/instance.sock"); }
    // Runs the event loop for up to timeoutMs, until done() holds (never longer).
    static bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);
    static void Pump(int ms);
};
