#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "schema/SchemaDoc.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/wx.h>

namespace {
FakeUserPrompts* g_prompts = nullptr;
CMemorySettingsStore* g_store = nullptr;
FakeDesktopLauncher* g_launcher = nullptr;
std::string g_folder;
wxGUIEventLoop* g_loop = nullptr;
std::vector<std::string> g_skippedDialogs;
std::vector<std::string> g_startupPrompts;
std::vector<std::string> g_startupDocuments;
// Set in a program that runs one test on behalf of another run of the program.
constexpr const char* kOwnProcessVariable = "QS_UI_TEST_OWN_PROCESS";

// A last guard against a hang, armed again for every test so that a run of the whole program
// is not cut short: a test (or the start-up) that takes more than two minutes ends the process.
class HangGuard : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { ::alarm(kHangSeconds); }
    void OnTestEnd(const ::testing::TestInfo&) override { ::alarm(kHangSeconds); }

public:
    static constexpr unsigned kHangSeconds = 120;
};

// No modal dialog may wait for a user who is not there: each one is answered with Cancel at
// once and recorded, so a test sees it instead of hanging.
class SkipModalDialogs : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        g_skippedDialogs.push_back(dialog ? dialog->GetTitle().ToStdString() : std::string());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};
SkipModalDialogs g_skipModal;

void SetFileTime(const std::string& path, time_t seconds)
{
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

class WxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ::alarm(HangGuard::kHangSeconds);
        g_skipModal.Register();
        std::string pattern = (std::filesystem::temp_directory_path() / "qs-ui-XXXXXX").string();
        g_folder = ::mkdtemp(pattern.data());
        ::setenv("HOME", g_folder.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (g_folder + "/.config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", g_folder.c_str(), 1);
        ::setenv("GSETTINGS_BACKEND", "memory", 1);

        g_prompts = new FakeUserPrompts;
        g_store = new CMemorySettingsStore;
        g_launcher = new FakeDesktopLauncher;
        PrepareCrashedSession();
        // Yes to the one recovery question the session should ask.
        g_prompts->m_answers = {true};

        AppTestHooks hooks;
        hooks.m_settings = g_store;
        hooks.m_prompts = g_prompts;
        hooks.m_launcher = g_launcher;
        hooks.m_useArgs = true;
        hooks.m_instanceSocket = UiTestEnvironment::SocketPath();
        CQuillstoneApp::SetTestHooks(hooks);

        wxApp::SetInstance(new CQuillstoneApp);
        static int argc = 1;
        static char name[] = "test_ui";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv));
        // Log messages go to stderr, never to a modal box.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        g_loop = new wxGUIEventLoop;
        wxEventLoopBase::SetActive(g_loop);
        ASSERT_TRUE(wxTheApp->CallOnInit());
        // What start-up did, for the tests of start-up whatever ran before them.
        g_startupPrompts = g_prompts->m_shown;
        for (wxDocument* document : CQuillstoneApp::Get().DocManager()->GetDocumentsVector())
            g_startupDocuments.push_back(document->GetFilename().utf8_string());
    }

    void TearDown() override
    {
        CQuillstoneApp& app = CQuillstoneApp::Get();
        if (app.DocManager())
            for (wxDocument* document : app.DocManager()->GetDocumentsVector())
                document->Modify(false);
        if (CMainFrame* frame = app.MainFrame()) {
            frame->Close(true);
            UiTestEnvironment::PumpUntil([&] { return app.MainFrame() == nullptr; });
        }
        wxTheApp->OnExit();
        wxEventLoopBase::SetActive(nullptr);
        delete g_loop;
        wxEntryCleanup();
        delete g_prompts;
        delete g_store;
        delete g_launcher;
        std::error_code ec;
        std::filesystem::remove_all(g_folder, ec);
    }

private:
    static void PrepareCrashedSession()
    {
        CSchemaDoc empty;
        ASSERT_TRUE(empty.SaveToFile(UiTestEnvironment::Path("plant.scm")));
        ASSERT_TRUE(empty.SaveToFile(UiTestEnvironment::Path("plant.$cm")));
        SetFileTime(UiTestEnvironment::Path("plant.scm"), 1000000);
        SetFileTime(UiTestEnvironment::Path("plant.$cm"), 2000000);
        ASSERT_TRUE(empty.SaveToFile(UiTestEnvironment::Path("old.scm")));
        ASSERT_TRUE(empty.SaveToFile(UiTestEnvironment::Path("old.$cm")));
        SetFileTime(UiTestEnvironment::Path("old.scm"), 2000000);
        SetFileTime(UiTestEnvironment::Path("old.$cm"), 1000000);
        g_store->WriteInt("Preferences", "ActiveSchemaCount", 2);
        g_store->WriteString("Preferences", "ActiveSchema0", UiTestEnvironment::Path("plant.$cm"));
        g_store->WriteString("Preferences", "ActiveSchema1", UiTestEnvironment::Path("old.$cm"));
        g_store->WriteString("Preferences", "szSchemaPath", g_folder);
        // A stored period of 0 must not make a 0 ms auto-save timer.
        g_store->WriteInt("Preferences", "nAutoSaveFrequency", 0);
    }
};
} // namespace

FakeDesktopLauncher& UiTestEnvironment::Launcher()
{
    return *g_launcher;
}

FakeUserPrompts& UiTestEnvironment::Prompts()
{
    return *g_prompts;
}

CMemorySettingsStore& UiTestEnvironment::Store()
{
    return *g_store;
}

const std::vector<std::string>& UiTestEnvironment::SkippedDialogs()
{
    return g_skippedDialogs;
}

const std::vector<std::string>& UiTestEnvironment::StartupPrompts()
{
    return g_startupPrompts;
}

const std::vector<std::string>& UiTestEnvironment::StartupDocuments()
{
    return g_startupDocuments;
}

bool UiTestEnvironment::RunsInOwnProcess()
{
    return std::getenv(kOwnProcessVariable) != nullptr ||
           ::testing::UnitTest::GetInstance()->test_to_run_count() == 1;
}

int UiTestEnvironment::RunCurrentTestInOwnProcess()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::vector<std::string> args = {"/proc/self/exe", filter};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child gets an environment of its own (HOME, settings, socket) from its own start-up.
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e)
        variables.emplace_back(*e);
    variables.push_back(std::string(kOwnProcessVariable) + "=1");
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    // The child's run takes its own start-up and the test; the program's event loop waits.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const std::string& UiTestEnvironment::StartFolder()
{
    static const std::string folder = std::filesystem::current_path().string();
    return folder;
}

const std::string& UiTestEnvironment::Folder()
{
    return g_folder;
}

bool UiTestEnvironment::PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        while (g_loop->Pending())
            g_loop->Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxMilliSleep(5);
    }
    return true;
}

void UiTestEnvironment::Pump(int ms)
{
    PumpUntil([] { return false; }, ms);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    UiTestEnvironment::StartFolder();
    ::testing::UnitTest::GetInstance()->listeners().Append(new HangGuard);
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);
    return RUN_ALL_TESTS();
}
