// The first hour of a new user, walked through the real program (a process of its own, driven
// with the keyboard and the pointer through the X server): inserts from the Operators menu land
// in view beside each other, a moved operator marks the title, a refused property value is
// reported in a box above the property dialog and owned by it (and so is a modal dialog's), and
// the main window comes back at the same size however often it is closed and opened. Runs on a
// bare X server and under a window manager, where the frame and the focus come into play.
#include "UiTestEnvironment.h"
#include "operators/RegisterOperators.h"
#include "schema/DisplayObject.h"
#include "schema/SchemaDoc.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The output of a command line (the X tools are small programs of their own).
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        std::array<char, 512> buffer{};
        while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
            out += buffer.data();
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool HaveTools()
{
    return !Shell("command -v xdotool").empty() && !Shell("command -v xprop").empty() &&
           !Shell("command -v xwininfo").empty();
}

bool WindowManagerRuns()
{
    return Shell("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
}

struct Geometry
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

std::optional<Geometry> GeometryOf(const std::string& window)
{
    std::istringstream in(Shell("xwininfo -id " + window));
    Geometry g;
    int found = 0;
    for (std::string line; std::getline(in, line);) {
        auto take = [&](const char* key, int& value) {
            const size_t at = line.find(key);
            if (at != std::string::npos) {
                value = std::atoi(line.c_str() + at + std::string(key).size());
                ++found;
            }
        };
        take("Absolute upper-left X:", g.x);
        take("Absolute upper-left Y:", g.y);
        take("Width:", g.width);
        take("Height:", g.height);
    }
    return found == 4 ? std::optional<Geometry>(g) : std::nullopt;
}

// The value of a window property that names a window ("window id # 0x...").
std::string WindowProperty(const std::string& window, const std::string& property)
{
    const std::string text = Shell("xprop -id " + window + " " + property);
    const size_t at = text.rfind("0x");
    return at == std::string::npos ? std::string() : text.substr(at);
}

unsigned long WindowNumber(const std::string& id)
{
    return std::strtoul(id.c_str(), nullptr, 0);
}

// The id as xprop lists it among others.
std::string Hex(const std::string& window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", WindowNumber(window));
    return text;
}

std::string WindowName(const std::string& window)
{
    const std::string text = Shell("xprop -id " + window + " _NET_WM_NAME");
    const size_t open = text.find('"');
    const size_t close = text.rfind('"');
    return open == std::string::npos || close <= open ? std::string()
                                                      : text.substr(open + 1, close - open - 1);
}

// The real program, started in a home of its own so that it keeps its settings there and finds
// no running program to hand its file to.
class RealProgram
{
public:
    RealProgram(const std::string& home, const std::vector<std::string>& files) : m_home(home)
    {
        std::vector<std::string> args = {QS_PROGRAM_PATH};
        args.insert(args.end(), files.begin(), files.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string v = *e;
            if (v.rfind("HOME=", 0) != 0 && v.rfind("XDG_", 0) != 0)
                variables.push_back(v);
        }
        variables.push_back("HOME=" + home);
        variables.push_back("XDG_CONFIG_HOME=" + home + "/config");
        variables.push_back("XDG_RUNTIME_DIR=" + home);
        std::vector<char*> envp;
        for (std::string& v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = home + "/program.log";
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (::posix_spawn(&m_pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RealProgram()
    {
        if (m_pid > 0 && !Ended(0)) {
            ::kill(m_pid, SIGKILL);
            Ended(5000);
        }
    }
    RealProgram(const RealProgram&) = delete;
    RealProgram& operator=(const RealProgram&) = delete;

    // A visible window of the program whose title contains the text (empty when none shows
    // within the time).
    std::string WaitForWindow(const std::string& title, int timeoutMs = 15000) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            std::istringstream ids(
                Shell("xdotool search --all --onlyvisible --pid " + std::to_string(m_pid) + " --name ."));
            for (std::string id; std::getline(ids, id);)
                if (WindowName(id).find(title) != std::string::npos)
                    return id;
            Sleep(100);
        } while (std::chrono::steady_clock::now() < deadline);
        return {};
    }
    bool Ended(int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return true;
            }
            Sleep(50);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
    bool Started() const { return m_pid > 0; }

private:
    std::string m_home;
    pid_t m_pid = -1;
};

class RealProgramJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HaveTools())
            GTEST_SKIP() << "xdotool, xprop and xwininfo are needed";
        m_withManager = WindowManagerRuns();
        std::string pattern = (std::filesystem::temp_directory_path() / "qs-journey-XXXXXX").string();
        m_home = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(m_home + "/config");
        RegisterAllOperators();
    }
    void TearDown() override
    {
        std::error_code ec;
        if (!m_home.empty())
            std::filesystem::remove_all(m_home, ec);
    }

    // Keyboard input goes to the window: the window manager activates it; on a bare server the
    // input focus is set.
    void Focus(const std::string& window) const
    {
        Shell(std::string("xdotool ") + (m_withManager ? "windowactivate --sync " : "windowfocus --sync ") +
              window);
        Sleep(300);
    }
    static void Keys(const std::string& keys)
    {
        Shell("xdotool key --delay 120 " + keys);
        Sleep(400);
    }
    static void PointerTo(int x, int y)
    {
        Shell("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
        Sleep(150);
    }
    // The program's own Exit command (Ctrl+Q).
    void Exit(RealProgram& program, const std::string& main) const
    {
        Focus(main);
        Keys("ctrl+q");
        EXPECT_TRUE(program.Ended(10000)) << "the program did not end";
    }

    // A message box owned by the dialog, above it and with the focus (under a window manager,
    // which stacks and focuses); then answered.
    void ExpectBoxAboveAndFocused(const std::string& dialog) const
    {
        std::string box;
        for (int i = 0; i < 30 && box.empty(); ++i, Sleep(100)) {
            std::istringstream ids(Shell("xdotool search --onlyvisible --name '^Quillstone$'"));
            for (std::string id; std::getline(ids, id);)
                if (WindowNumber(WindowProperty(id, "WM_TRANSIENT_FOR")) == WindowNumber(dialog))
                    box = id;
        }
        ASSERT_FALSE(box.empty()) << "no message box owned by " << WindowName(dialog);
        if (m_withManager) {
            EXPECT_EQ(WindowNumber(Shell("xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}'")),
                      WindowNumber(box))
                << "the box does not have the focus";
            const std::string stacking = Shell("xprop -root _NET_CLIENT_LIST_STACKING");
            const size_t boxAt = stacking.find(Hex(box));
            const size_t dialogAt = stacking.find(Hex(dialog));
            ASSERT_NE(boxAt, std::string::npos);
            ASSERT_NE(dialogAt, std::string::npos);
            EXPECT_GT(boxAt, dialogAt) << "the box is below the dialog";
        }
        Shell("xdotool windowfocus --sync " + box);
        Keys("Return");
    }

    std::string m_home;
    bool m_withManager = false;
};

TEST_F(RealProgramJourney, InsertMoveRefuseAndReopenAtTheSameSize)
{
    const std::string file = m_home + "/loop.scm";
    {
        CSchemaDoc empty;
        ASSERT_TRUE(empty.SaveToFile(file));
    }
    std::optional<Geometry> firstSize;
    {
        RealProgram program(m_home, {file});
        ASSERT_TRUE(program.Started());
        const std::string main = program.WaitForWindow("loop.scm");
        ASSERT_FALSE(main.empty()) << "no main window";
        Sleep(1000);
        firstSize = GeometryOf(main);
        ASSERT_TRUE(firstSize);
        // The pointer rests outside the schema (left of the main window) while the menu inserts.
        PointerTo(std::max(0, firstSize->x - 20), firstSize->y + firstSize->height / 2);
        Focus(main);
        // Operators: Controller Hardware..., seven submenus, then Analog Constant.
        for (int insert = 0; insert < 2; ++insert)
            Keys("alt+o Down Down Down Down Down Down Down Down Return");
        Keys("ctrl+s");
        Sleep(500);
        {
            CSchemaDoc saved;
            ASSERT_NO_THROW(saved.LoadFromFile(file));
            ASSERT_EQ(saved.GetObjectCount(), 2u);
            const CRect a = saved.GetObjectAt(0)->Bounds();
            const CRect b = saved.GetObjectAt(1)->Bounds();
            EXPECT_FALSE(a.Intersects(b)) << "the second insert landed on the first";
            for (const CRect& r : {a, b}) {
                EXPECT_GE(r.left, 0);
                EXPECT_GE(r.top, 0);
                EXPECT_LT(r.right, firstSize->width);
                EXPECT_LT(r.bottom, firstSize->height);
            }
        }
        ASSERT_EQ(WindowName(main).find('*'), std::string::npos) << WindowName(main);

        // The second constant follows the pointer into the schema, where a click puts it down; a
        // drag of it then marks the document in the title.
        const int cx = firstSize->x + firstSize->width / 2;
        const int cy = firstSize->y + firstSize->height / 2;
        PointerTo(cx, cy);
        PointerTo(cx + 2, cy + 2);
        Shell("xdotool click 1");
        Keys("ctrl+s");
        Sleep(300);
        ASSERT_EQ(WindowName(main).find('*'), std::string::npos) << WindowName(main);
        Shell("xdotool mousedown 1");
        for (int step = 1; step <= 6; ++step)
            PointerTo(cx + 2 + 10 * step, cy + 2 + 5 * step);
        Shell("xdotool mouseup 1");
        Sleep(500);
        EXPECT_NE(WindowName(main).find("loop.scm*"), std::string::npos) << WindowName(main);

        // A constant of 500 in 0..100: the box that refuses it is owned by the property dialog,
        // above it, with the focus.
        Shell("xdotool click --repeat 2 --delay 80 1");
        const std::string dialog = program.WaitForWindow("Operation Properties");
        ASSERT_FALSE(dialog.empty()) << "no property dialog";
        Focus(dialog);
        // The dialog's Tab walks its rows: the signal name, then the value.
        Keys("Tab Tab ctrl+a 5 0 0 Return");
        Sleep(500);
        ExpectBoxAboveAndFocused(dialog);
        Focus(dialog);
        Keys("Escape");
        Sleep(300);

        // A modal dialog that reports through the same reporter: the schema password, with two
        // new passwords that differ.
        Focus(main);
        Keys("alt+s l");
        const std::string password = program.WaitForWindow("Schema Password");
        ASSERT_FALSE(password.empty()) << "no password dialog";
        Focus(password);
        Keys("Tab a b c Tab x y z Return");
        ExpectBoxAboveAndFocused(password);
        Focus(password);
        Keys("Escape");
        Sleep(300);
        Focus(main);
        Keys("ctrl+s");
        Exit(program, main);
    }

    // Closed and opened five times, the window keeps its size.
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        RealProgram program(m_home, {});
        const std::string main = program.WaitForWindow("Quillstone");
        ASSERT_FALSE(main.empty());
        Sleep(1000);
        const std::optional<Geometry> size = GeometryOf(main);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, firstSize->width);
        EXPECT_EQ(size->height, firstSize->height);
        EXPECT_EQ(size->x, firstSize->x);
        EXPECT_EQ(size->y, firstSize->y);
        Exit(program, main);
    }
    // The toolkit had nothing to warn about on the way.
    std::ifstream log(m_home + "/program.log");
    for (std::string line; std::getline(log, line);)
        EXPECT_EQ(line.find("Gtk-"), std::string::npos) << line;
}

} // namespace
