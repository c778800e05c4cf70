/*
 * Locates the installed user guide and opens its pages through the desktop launcher. Configure
 * fills one process-wide state under a mutex; Open reads it, checks the page name and the file,
 * and hands the path to the launcher. Show wraps Open and passes a failure text to the configured
 * report. Until Configure has supplied both a launcher and a folder, Open answers that the guide
 * is not installed.
 */
#include "platform/HelpGuide.h"

#include "platform/DesktopLauncher.h"

#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace {
struct HelpState
{
    // Open holds this lock while the launcher runs, so a launcher's Run must not call back into
    // CHelpBrowser on the same thread.
    std::mutex lock;
    // Not owned: the launcher has to stay alive until Configure replaces it.
    IDesktopLauncher* launcher = nullptr;
    std::string folder;
    CHelpBrowser::FailureReport report;
};

HelpState& State()
{
    static HelpState s;
    return s;
}

// Our page names are lower-case letters, digits, '-' and ".html"; anything else is refused.
bool IsGuidePageName(const std::string& page)
{
    if (page.empty() || page.size() > 64 || page.front() == '.')
        return false;
    for (char c : page) {
        // A slash is not in the accepted set, so a page name cannot lead out of the guide folder.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return page.find("..") == std::string::npos;
}
} // namespace

std::string OperatorHelpPage(int typeCode)
{
    return "operator-" + std::to_string(typeCode) + ".html";
}

std::string OperatorPictureFile(int typeCode)
{
    return "operator-" + std::to_string(typeCode) + ".svg";
}

std::string FindHelpGuide(const std::string& executablePath)
{
    std::error_code ec;
    const fs::path dir = fs::path(executablePath).parent_path();
    // For "/opt/q/bin/app" this tries "/opt/q/bin/help", then "/opt/q/share/quillstone/help". The
    // error_code overloads make an unreadable candidate count as absent instead of throwing.
    for (const fs::path& candidate : {dir / "help", dir.parent_path() / "share" / "quillstone" / "help"}) {
        if (fs::is_regular_file(candidate / kHelpContentsPage, ec))
            return fs::weakly_canonical(candidate, ec).string();
    }
    return {};
}

void CHelpBrowser::Configure(IDesktopLauncher* launcher, std::string guideFolder, FailureReport report)
{
    HelpState& s = State();
    std::lock_guard guard(s.lock);
    s.launcher = launcher;
    s.folder = std::move(guideFolder);
    s.report = std::move(report);
}

void CHelpBrowser::Show(const std::string& page)
{
    const std::string failure = Open(page);
    if (failure.empty())
        return;
    // The report is copied and called after the lock is released, so it may itself use
    // CHelpBrowser without deadlocking.
    FailureReport report;
    {
        std::lock_guard guard(State().lock);
        report = State().report;
    }
    if (report)
        report(failure);
}

std::string CHelpBrowser::Open(const std::string& page)
{
    HelpState& s = State();
    std::lock_guard guard(s.lock);
    if (s.folder.empty() || !s.launcher)
        return "The Quillstone user guide is not installed: no \"help\" folder was found beside the program "
               "or under share/quillstone of its installation.";
    if (!IsGuidePageName(page))
        return "There is no help page \"" + page + "\".";
    const fs::path path = fs::path(s.folder) / page;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return "The user guide has no page " + path.string() + ".";
    const std::string failure = s.launcher->Run({"xdg-open", path.string()});
    if (failure.empty())
        return {};
    // The page is there even when no browser could be started: say where, so that the user can
    // open it by hand.
    return failure + "\n\nOpen the page in a web browser: " + path.string();
}
