#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "schema/SchemaDoc.h"

#include <chrono>
#include <cstdlib>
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
        // A last guard against a hang: the process ends after two minutes whatever happens.
        ::alarm(120);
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
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);
    return RUN_ALL_TESTS();
}
