#include "app/HelpGuideWriter.h"
#include "operators/RegisterOperators.h"
#include "platform/HelpGuide.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "tests/app/FakeDesktopLauncher.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <regex>

namespace {
std::vector<std::string> LinksOf(const std::string& html)
{
    std::vector<std::string> links;
    static const std::regex href("href=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it)
        links.push_back((*it)[1].str());
    return links;
}
} // namespace

// Every operator the factory can create has its page, reachable from the contents, naming the
// type and its help id; every link of every page leads to a page of the guide.
TEST(HelpGuide, EveryOperatorHasAPageAndNoLinkIsDead)
{
    RegisterAllOperators();
    const auto pages = BuildHelpGuide();
    ASSERT_TRUE(pages.count(kHelpContentsPage));
    const std::vector<std::string> contents = LinksOf(pages.at(kHelpContentsPage));
    int operators = 0;
    for (int code = 8192; code <= 8704; ++code) {
        if (!IsRegisteredTypeCode(code))
            continue;
        auto object = CreateDisplayObject(code, DisplayObjectCreateArgs{});
        auto* op = dynamic_cast<CDisplayOperation*>(object.get());
        if (!op)
            continue;
        ++operators;
        const std::string page = OperatorHelpPage(code);
        ASSERT_TRUE(pages.count(page)) << code;
        const std::string text = std::regex_replace(pages.at(page), std::regex("&amp;"), "&");
        EXPECT_NE(text.find(std::string("<h1>") + op->Descriptor().typeName + "</h1>"), std::string::npos) << code;
        EXPECT_NE(pages.at(page).find("help context id " + std::to_string(op->GetHelpContextId())),
                  std::string::npos)
            << code;
        EXPECT_NE(std::find(contents.begin(), contents.end(), page), contents.end()) << code;
    }
    EXPECT_GT(operators, 50);
    for (const auto& [name, html] : pages)
        for (const std::string& link : LinksOf(html))
            EXPECT_TRUE(pages.count(link)) << name << " links to " << link;
    for (const char* topic : {"editor.html", "processing.html", "simulation.html", "panels.html", "keypad.html"})
        EXPECT_NE(std::find(contents.begin(), contents.end(), topic), contents.end()) << topic;
}

// The PID's page tells where its gain inputs stand, from the operator's own pin layout.
TEST(HelpGuide, PidPageShowsItsBottomInputs)
{
    RegisterAllOperators();
    const std::string pid = BuildHelpGuide().at(OperatorHelpPage(8224));
    EXPECT_NE(pid.find("Input 3: analog, on the bottom side"), std::string::npos);
    EXPECT_NE(pid.find("Derivative on measure"), std::string::npos);
}

// The guide is found beside a program in the build tree and under share/ of an installation, the
// browser gets the page's path as one argument, and page names that could leave the guide are
// refused before anything runs.
TEST(HelpGuide, FoundInBuildAndInstallLayoutsAndOpenedSafely)
{
    RegisterAllOperators();
    TempFolder t;
    namespace fs = std::filesystem;
    EXPECT_EQ(FindHelpGuide(t.Path("bin/QuillstonePro")), "");
    ASSERT_EQ(WriteHelpGuide(t.Path("share/quillstone/help")), "");
    const std::string installed = fs::weakly_canonical(t.Path("share/quillstone/help")).string();
    EXPECT_EQ(FindHelpGuide(t.Path("bin/QuillstonePro")), installed);
    ASSERT_EQ(WriteHelpGuide(t.Path("bin/help")), "");
    EXPECT_EQ(FindHelpGuide(t.Path("bin/QuillstonePro")), fs::weakly_canonical(t.Path("bin/help")).string());

    FakeDesktopLauncher launcher;
    std::string reported;
    CHelpBrowser::Configure(&launcher, "", [&](const std::string& r) { reported = r; });
    CHelpBrowser::Show(kHelpContentsPage);
    EXPECT_NE(reported.find("not installed"), std::string::npos);
    EXPECT_TRUE(launcher.m_runs.empty());

    CHelpBrowser::Configure(&launcher, installed);
    for (const std::string bad : {"../../etc/passwd", "/etc/passwd", "index.html;rm", "", "operator-1.html"})
        EXPECT_FALSE(CHelpBrowser::Open(bad).empty()) << bad;
    EXPECT_TRUE(launcher.m_runs.empty());

    EXPECT_EQ(CHelpBrowser::Open(OperatorHelpPage(8224)), "");
    ASSERT_EQ(launcher.m_runs.size(), 1u);
    EXPECT_EQ(launcher.m_runs[0], (std::vector<std::string>{"xdg-open", installed + "/" + OperatorHelpPage(8224)}));
    launcher.m_failure = "no browser";
    EXPECT_EQ(CHelpBrowser::Open(kHelpContentsPage), "no browser");
    CHelpBrowser::Configure(nullptr, "");
}
