#pragma once

#include <functional>
#include <string>

class IDesktopLauncher;

// The user guide: HTML pages written at build time into a "help" folder beside the program
// (installed under <prefix>/share/quillstone/help) and shown in the desktop's browser.
inline constexpr const char* kHelpContentsPage = "index.html";

// The page of an operator type. Page names come only from here and from the fixed topic pages,
// never from a document, so nothing a file holds can choose what the browser is given.
std::string OperatorHelpPage(int typeCode);
// The SVG picture file an operator type's page shows.
std::string OperatorPictureFile(int typeCode);

// The guide's folder for a program at executablePath: "<dir>/help" in the build tree, else
// "<dir>/../share/quillstone/help" of an installed program; empty when neither holds the
// contents page.
std::string FindHelpGuide(const std::string& executablePath);

// Opens guide pages through the desktop launcher (xdg-open with an argument list).
class CHelpBrowser
{
public:
    using FailureReport = std::function<void(const std::string& reason)>;
    // guideFolder empty: no guide was found, and Open says so.
    static void Configure(IDesktopLauncher* launcher, std::string guideFolder, FailureReport report = {});
    // Empty when the browser was started, else the reason for the user.
    static std::string Open(const std::string& page);
    // Open, and a failure goes to the configured report.
    static void Show(const std::string& page);
};
