/*
 * Checks the generated help guide against the operators it describes. BuildHelpGuide yields a map
 * from file name to content, both pages and SVG pictures, and the tests compare it with what
 * operators created through the factory report about their names, pins, properties and limits. The
 * helpers take links, numbers and elements out of the generated text. Other tests write the guide
 * to disk, find it again and open pages through a fake launcher. RegisterAllOperators has to run
 * first in a test, since the factory and the guide depend on the registered types.
 */
#include "platform/HelpGuide.h"
#include "app/HelpGuideWriter.h"
#include "operators/RegisterOperators.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/PropertyLimits.h"
#include "tests/app/FakeDesktopLauncher.h"
#include "tests/support/PropertyEdits.h"
#include "tests/support/TempFolder.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace {
// Returns the targets of href and src in document order, repeats included. Pictures are entries of
// the same page map, so their links can be checked like any other.
std::vector<std::string> LinksOf(const std::string& html)
{
    std::vector<std::string> links;
    static const std::regex link("(?:href|src)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it)
        links.push_back((*it)[1].str());
    return links;
}

// Gives null for a type that is not an operation; the object is then freed by its first owner.
// Otherwise ownership moves to the narrower pointer, and the static_cast is valid because the
// dynamic_cast has just proved the type.
std::unique_ptr<CDisplayOperation> MakeOperator(int code)
{
    std::unique_ptr<CDisplayObject> object = CreateDisplayObject(code, DisplayObjectCreateArgs{});
    if (!dynamic_cast<CDisplayOperation*>(object.get()))
        return nullptr;
    return std::unique_ptr<CDisplayOperation>(static_cast<CDisplayOperation*>(object.release()));
}

// Tries each code from 8192 to 8704, both included, and keeps the registered ones that make an
// operation. Before registration the result is empty, and a loop over it would check nothing.
std::vector<int> OperatorCodes()
{
    std::vector<int> codes;
    for (int code = 8192; code <= 8704; ++code)
        if (IsRegisteredTypeCode(code) && MakeOperator(code))
            codes.push_back(code);
    return codes;
}

struct SvgElement
{
    std::string name;
    std::map<std::string, std::string> attributes;
};

// A small XML reader for the pictures: every tag closed in order, attributes quoted, text
// without stray markup. Returns the elements in document order; a fault fails the test.
std::vector<SvgElement> ParseSvg(const std::string& svg, std::string& fault)
{
    // The caller passes an empty fault and must test it before using the result. Most faults
    // return no elements, but a tag left open at the end is reported together with the elements
    // read so far.
    std::vector<SvgElement> elements;
    // Names of the tags still open, innermost last. For "<g><line/></g>" it holds g while the line
    // is read and is empty at the end.
    std::vector<std::string> open;
    size_t i = 0;
    while (i < svg.size()) {
        if (svg[i] != '<') {
            if (svg[i] == '>') {
                fault = "stray '>' at " + std::to_string(i);
                return {};
            }
            ++i;
            continue;
        }
        // The tag is taken to end at the first '>', so a raw '>' inside an attribute value cuts
        // the tag short and shows up as a broken attribute.
        const size_t end = svg.find('>', i);
        if (end == std::string::npos) {
            fault = "unclosed tag at " + std::to_string(i);
            return {};
        }
        std::string tag = svg.substr(i + 1, end - i - 1);
        i = end + 1;
        // A closing tag must name the innermost open one; this catches both a wrong order and a
        // closing tag too many.
        if (!tag.empty() && tag[0] == '/') {
            if (open.empty() || open.back() != tag.substr(1)) {
                fault = "mismatched </" + tag.substr(1) + ">";
                return {};
            }
            open.pop_back();
            continue;
        }
        // The slash is taken off before the attributes are read, otherwise it would be left over
        // and reported as a broken attribute.
        const bool selfClosing = !tag.empty() && tag.back() == '/';
        if (selfClosing)
            tag.pop_back();
        // Comments and declarations such as "<?xml" do not start with a letter and count as a
        // fault.
        static const std::regex nameRe("^([a-zA-Z]+)");
        std::smatch m;
        if (!std::regex_search(tag, m, nameRe)) {
            fault = "tag without a name: " + tag;
            return {};
        }
        SvgElement e{m[1].str(), {}};
        std::string rest = m.suffix().str();
        static const std::regex attrRe("^\\s+([a-zA-Z][a-zA-Z0-9:-]*)=\"([^\"<>]*)\"");
        // Each attribute must start right where the last one ended, after white space. From '
        // x="1" y="2"' the first pass takes x and the second y, leaving nothing. The match points
        // into rest, so name and value are copied out before rest is replaced.
        while (std::regex_search(rest, m, attrRe)) {
            e.attributes[m[1].str()] = m[2].str();
            rest = m.suffix().str();
        }
        // Whatever the loop could not take, such as an unquoted value, is still here; white space
        // is allowed.
        if (rest.find_first_not_of(" \t\n") != std::string::npos) {
            fault = "unquoted or broken attributes in <" + tag + ">";
            return {};
        }
        if (!selfClosing)
            open.push_back(e.name);
        elements.push_back(std::move(e));
    }
    if (!open.empty())
        fault = "<" + open.back() + "> never closed";
    return elements;
}

// Reads numbers in order whatever stands between them: "10,20 -3.5" gives 10, 20 and -3.5, and
// "1e-3" is one number.
std::vector<double> Numbers(const std::string& text)
{
    std::vector<double> out;
    static const std::regex number("-?[0-9]+(\\.[0-9]+)?(e[-+]?[0-9]+)?");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        out.push_back(std::stod(it->str()));
    return out;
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
        // Registered types that are not operations are passed over, as they need no operator page.
        auto object = CreateDisplayObject(code, DisplayObjectCreateArgs{});
        auto* op = dynamic_cast<CDisplayOperation*>(object.get());
        if (!op)
            continue;
        ++operators;
        const std::string page = OperatorHelpPage(code);
        ASSERT_TRUE(pages.count(page)) << code;
        // The page holds the type name with its ampersands escaped, so they are turned back before
        // the plain name is searched for.
        const std::string text = std::regex_replace(pages.at(page), std::regex("&amp;"), "&");
        EXPECT_NE(text.find(std::string("<h1>") + op->Descriptor().typeName + "</h1>"), std::string::npos) << code;
        EXPECT_NE(pages.at(page).find("help context id " + std::to_string(op->GetHelpContextId())),
                  std::string::npos)
            << code;
        EXPECT_NE(std::find(contents.begin(), contents.end(), page), contents.end()) << code;
    }
    // A floor that keeps the loop above from passing because it found no operators.
    EXPECT_GT(operators, 50);
    for (const auto& [name, html] : pages)
        for (const std::string& link : LinksOf(html))
            EXPECT_TRUE(pages.count(link)) << name << " links to " << link;
    for (const char* topic : {"editor.html", "processing.html", "simulation.html", "panels.html", "keypad.html"})
        EXPECT_NE(std::find(contents.begin(), contents.end(), topic), contents.end()) << topic;
}

// An operator's page lists its pins under the names its picture writes beside them (the property
// dialog shows the same picture), where they stand, and pins the picture leaves unnamed by number.
struct PinNamesCase
{
    // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    int typeCode;
    // Each entry is the text of one list item without its final full stop.
    std::vector<std::string> expected;
};

class HelpGuidePins : public ::testing::TestWithParam<PinNamesCase>
{
};

TEST_P(HelpGuidePins, PageNamesThePinsAsThePictureDoes)
{
    RegisterAllOperators();
    const std::string page = BuildHelpGuide().at(OperatorHelpPage(GetParam().typeCode));
    // Cuts off what stands before the heading, so a pin name in the introduction cannot satisfy
    // the search. If the heading is missing, substr throws and the test fails.
    const std::string pins = page.substr(page.find("<h2>Pins</h2>"));
    // The search includes the opening tag and the closing ".</li>", so the item must match as a
    // whole; extra words in it count as a difference.
    for (const std::string& line : GetParam().expected)
        EXPECT_NE(pins.find("<li>" + line + ".</li>"), std::string::npos) << line << "\n" << pins;
}

INSTANTIATE_TEST_SUITE_P(
    Operators, HelpGuidePins,
    ::testing::Values(
        PinNamesCase{
            "Pid",
            8224,
            {"<b>SP</b>: analog input, on the left side", "<b>PV</b>: analog input, on the left side",
             "<b>Kp</b>: analog input, on the bottom side", "<b>Td</b>: analog input, on the bottom side",
             "<b>Ti</b>: analog input, on the bottom side", "<b>Y</b>: analog output, on the right side",
             "<b>A/M</b>: digital output, on the right side"}},
        PinNamesCase{
            "LeadLag",
            8227,
            {"<b>x</b>: analog input, on the left side", "<b>EN</b>: digital input, on the left side",
             "<b>K</b>: analog input, on the bottom side", "<b>Ld</b>: analog input, on the bottom side",
             "<b>Lg</b>: analog input, on the bottom side"}},
        PinNamesCase{
            "NumericDisplay",
            8216,
            {"<b>IN</b>: analog input, on the bottom side", "<b>BLK</b>: digital input, on the bottom side"}},
        PinNamesCase{
            "AndGate", 8288, {"Input 1: digital, on the left side", "Output 1: digital, on the right side"}}),
    [](const ::testing::TestParamInfo<PinNamesCase>& info) { return std::string(info.param.name); });

// The pages send the user only to commands the program has: the property dialog opens on a
// double-click (there is no Properties command and Enter does not open it), operators come from
// the Operators and Generators menus (there is no Insert menu). Every operator page says in a
// sentence of its own what the operator does.
TEST(HelpGuide, PagesPointOnlyToCommandsThatExistAndSayWhatEachOperatorDoes)
{
    RegisterAllOperators();
    const std::map<std::string, std::string> pages = BuildHelpGuide();
    for (const auto& [name, html] : pages) {
        // Pictures hold drawing elements rather than instructions to the user.
        if (name.ends_with(".svg"))
            continue;
        for (const char* dead : {"choose Properties", "Insert menu", "press Enter"})
            EXPECT_EQ(html.find(dead), std::string::npos) << name << ": " << dead;
    }
    for (int code : OperatorCodes()) {
        const std::string& page = pages.at(OperatorHelpPage(code));
        const size_t picture = page.find("<img ");
        // Asserted before the position is used as the starting point of the next search.
        ASSERT_NE(picture, std::string::npos) << code;
        // The sentence stands between the picture and the status text (a bare name such as
        // "PID Control Block") and ends as a sentence does.
        const size_t paragraph = page.find("<p>", picture + 1);
        const size_t end = page.find("</p>", paragraph);
        ASSERT_NE(paragraph, std::string::npos) << code;
        // Skips the three characters of "<p>" and stops before "</p>".
        const std::string sentence = page.substr(paragraph + 3, end - paragraph - 3);
        // "PID Control Block" has 17 characters and two spaces, so length and spaces alone would
        // let it pass; the missing full stop is what tells it from a sentence.
        EXPECT_TRUE(sentence.size() > 15 && sentence.back() == '.' && sentence.find(' ') != std::string::npos)
            << code << ": " << sentence;
    }
    EXPECT_NE(pages.at(OperatorHelpPage(8224)).find("Double-click the operator on the schema"),
              std::string::npos);
    EXPECT_NE(pages.at("editor.html").find("Operators or Generators menu"), std::string::npos);
}

// The guide is found beside a program in the build tree and under share/ of an installation, the
// browser gets the page's path as one argument, and page names that could leave the guide are
// refused before anything runs.
TEST(HelpGuide, FoundInBuildAndInstallLayoutsAndOpenedSafely)
{
    RegisterAllOperators();
    TempFolder t;
    namespace fs = std::filesystem;
    // The program file need not exist, since its path merely tells where to look. With no guide in
    // either place the answer is empty.
    EXPECT_EQ(FindHelpGuide(t.Path("bin/QuillstonePro")), "");
    ASSERT_EQ(WriteHelpGuide(t.Path("share/quillstone/help")), "");
    // The finder returns a resolved path, so the expected one is resolved too; a temporary folder
    // may be reached through a symbolic link.
    const std::string installed = fs::weakly_canonical(t.Path("share/quillstone/help")).string();
    EXPECT_EQ(FindHelpGuide(t.Path("bin/QuillstonePro")), installed);
    // Now both places hold a guide, and the one beside the program must win.
    ASSERT_EQ(WriteHelpGuide(t.Path("bin/help")), "");
    EXPECT_EQ(FindHelpGuide(t.Path("bin/QuillstonePro")), fs::weakly_canonical(t.Path("bin/help")).string());

    FakeDesktopLauncher launcher;
    std::string reported;
    // An empty folder stands for a missing guide. Show returns nothing to check here, so the
    // message is caught through the callback, and the launcher must not have been used.
    CHelpBrowser::Configure(&launcher, "", [&](const std::string& r) { reported = r; });
    CHelpBrowser::Show(kHelpContentsPage);
    EXPECT_NE(reported.find("not installed"), std::string::npos);
    EXPECT_TRUE(launcher.m_runs.empty());

    CHelpBrowser::Configure(&launcher, installed);
    // Open returns an error text, empty on success. The names cover climbing out of the folder, an
    // absolute path, text after a valid name and no name at all; the run list must still be empty
    // afterwards.
    for (const std::string bad : {"../../etc/passwd", "/etc/passwd", "index.html;rm", "", "operator-1.html"})
        EXPECT_FALSE(CHelpBrowser::Open(bad).empty()) << bad;
    EXPECT_TRUE(launcher.m_runs.empty());

    EXPECT_EQ(CHelpBrowser::Open(OperatorHelpPage(8224)), "");
    ASSERT_EQ(launcher.m_runs.size(), 1u);
    EXPECT_EQ(launcher.m_runs[0], (std::vector<std::string>{"xdg-open", installed + "/" + OperatorHelpPage(8224)}));
    // Without a browser the user is told where the page is, to open it by hand.
    launcher.m_failure = "no browser";
    const std::string failure = CHelpBrowser::Open(kHelpContentsPage);
    // Searching backwards from position 0 tests whether the message starts with the launcher's own
    // error; the page's path must follow somewhere after it.
    EXPECT_EQ(failure.rfind("no browser", 0), 0u) << failure;
    EXPECT_NE(failure.find(installed + "/" + kHelpContentsPage), std::string::npos) << failure;
    // The browser keeps its configuration between calls, while the launcher is a local of this
    // test, so the pointer is withdrawn before the launcher goes away.
    CHelpBrowser::Configure(nullptr, "");
}

// Every operator page shows its picture; the picture is well-formed SVG drawn by the canvas's own
// art (pins, body, texts), with finite coordinates that all lie inside its view box.
TEST(HelpGuide, EveryOperatorPageShowsAWellFormedPictureInsideItsViewBox)
{
    RegisterAllOperators();
    const auto pages = BuildHelpGuide();
    for (int code : OperatorCodes()) {
        SCOPED_TRACE(code);
        const std::string& page = pages.at(OperatorHelpPage(code));
        ASSERT_NE(page.find("<img src=\"" + OperatorPictureFile(code) + "\""), std::string::npos);
        ASSERT_TRUE(pages.count(OperatorPictureFile(code)));
        const std::string& svg = pages.at(OperatorPictureFile(code));
        // Looks for a non-finite number where a value can begin, after an equals sign, quote,
        // comma or space and with an optional minus. The same letters in the middle of a word do
        // not match.
        EXPECT_FALSE(std::regex_search(svg, std::regex("[=\", ]-?(nan|inf)"))) << svg;
        std::string fault;
        const std::vector<SvgElement> elements = ParseSvg(svg, fault);
        ASSERT_EQ(fault, "");
        ASSERT_FALSE(elements.empty());
        ASSERT_EQ(elements[0].name, "svg");
        // The four numbers are left, top, width and height, in that order.
        const std::vector<double> box = Numbers(elements[0].attributes.at("viewBox"));
        ASSERT_EQ(box.size(), 4u);
        ASSERT_GT(box[2], 0.0);
        ASSERT_GT(box[3], 0.0);
        // The right and bottom edges are sums: a box of -10, -10, 100, 60 reaches from -10 to 90
        // across and from -10 to 50 down. Points on the edge count as inside.
        const auto inside = [&](double x, double y, const std::string& what) {
            EXPECT_TRUE(x >= box[0] && x <= box[0] + box[2] && y >= box[1] && y <= box[1] + box[3])
                << what << " at " << x << "," << y;
        };
        int shapes = 0;
        for (const SvgElement& e : elements) {
            auto a = e.attributes;
            // A missing attribute makes at() throw, which fails the test, so each shape must carry
            // all the numbers read for it.
            const auto num = [&](const char* name) { return std::stod(a.at(name)); };
            if (e.name == "line") {
                inside(num("x1"), num("y1"), "line");
                inside(num("x2"), num("y2"), "line");
            } else if (e.name == "rect") {
                // Two opposite corners are enough, since the rectangle's sides run parallel to the
                // axes.
                inside(num("x"), num("y"), "rect");
                inside(num("x") + num("width"), num("y") + num("height"), "rect");
            } else if (e.name == "ellipse") {
                // The centre less and plus the radii gives the corners of the surrounding
                // rectangle, which bound the whole ellipse.
                inside(num("cx") - num("rx"), num("cy") - num("ry"), "ellipse");
                inside(num("cx") + num("rx"), num("cy") + num("ry"), "ellipse");
            } else if (e.name == "polygon" || e.name == "polyline") {
                const std::vector<double> p = Numbers(a.at("points"));
                // Points are pairs of x and y, so an odd count means that a coordinate is missing.
                ASSERT_EQ(p.size() % 2, 0u);
                for (size_t k = 0; k + 1 < p.size(); k += 2)
                    inside(p[k], p[k + 1], e.name);
            } else if (e.name == "path") {
                // Move and line points, and each arc's end point (the last two of its numbers).
                static const std::regex step("([MLA])([^MLAZ]*)");
                const std::string d = a.at("d");
                // Each match is one command letter with the numbers up to the next letter. "M0,0
                // L10,5" gives the points 0,0 and 10,5; an arc has seven numbers, of which the
                // last two are its end.
                for (auto it = std::sregex_iterator(d.begin(), d.end(), step); it != std::sregex_iterator();
                     ++it) {
                    const std::vector<double> p = Numbers((*it)[2].str());
                    ASSERT_GE(p.size(), 2u) << d;
                    inside(p[p.size() - 2], p[p.size() - 1], "path");
                }
            } else if (e.name == "text") {
                // Checks the anchor point alone, as the width of the text depends on the font.
                inside(num("x"), num("y"), "text");
            }
            // Counts drawn shapes. The background is one of them, so a picture with nothing else
            // reaches 1 and fails the check below.
            if (e.name != "svg" && e.name != "g" && e.name != "text")
                ++shapes;
        }
        EXPECT_GT(shapes, 1) << "a picture needs more than its background";
    }
}

// The pictures come from the canvas's art: a PID shows its kind and the labels of its gain,
// rate and reset inputs along its bottom edge, and its pins in the analog and digital colours.
TEST(HelpGuide, PidPictureIsTheCanvasArt)
{
    RegisterAllOperators();
    const std::string svg = BuildHelpGuide().at(OperatorPictureFile(8224));
    // The angle brackets tie the match to the full content of a text element, so the letters
    // inside a longer label do not count.
    for (const char* text : {">PID<", ">Kp<", ">Td<", ">Ti<", ">A/M<"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    EXPECT_NE(svg.find("stroke=\"#ff0000\""), std::string::npos);
    EXPECT_NE(svg.find("stroke=\"#0000ff\""), std::string::npos);
}

// Every number a property dialog takes states what it accepts.
TEST(HelpGuide, EveryNumberPropertyStatesItsLimits)
{
    RegisterAllOperators();
    const auto pages = BuildHelpGuide();
    for (int code : OperatorCodes()) {
        auto op = MakeOperator(code);
        const PropertyList list = op->BuildProperties();
        // Entries stand in the order of the property list, so index i in one belongs to index i in
        // the other.
        const std::vector<const PropertyLimits*> limits = op->Properties().ControlLimits(*op);
        for (size_t i = 0; i < list.size(); ++i) {
            // Properties that are not numbers have no limits to state.
            if (!list[i]->ToObjPropEditNum())
                continue;
            // Asserted first because limits is indexed with i on the next line, and its entry is
            // dereferenced after that.
            ASSERT_LT(i, limits.size()) << code << " " << list[i]->GetLabel();
            ASSERT_NE(limits[i], nullptr) << code << " " << list[i]->GetLabel();
            // The expected cell comes from the same DescribeLimits that words a limit elsewhere.
            // The search covers the whole page and not one row; the table of full rows in the last
            // test ties labels to their limits.
            EXPECT_NE(pages.at(OperatorHelpPage(code)).find("<td>" + DescribeLimits(*limits[i]) + "</td>"),
                      std::string::npos)
                << code << " " << list[i]->GetLabel();
        }
    }
}

// The limits the guide states are those the apply step enforces: at each stated bound the
// operator takes the value, one step beyond it refuses it, for every bounded number of every
// operator.
TEST(HelpGuide, StatedLimitsAreTheOnesTheChecksEnforce)
{
    RegisterAllOperators();
    using Bound = PropertyLimits::Bound;
    int bounds = 0;
    for (int code : OperatorCodes()) {
        // This operator supplies the labels and bounds; the values are tried on others, so it
        // stays unchanged throughout.
        auto probe = MakeOperator(code);
        const PropertyList shown = probe->BuildProperties();
        const std::vector<const PropertyLimits*> limits = probe->Properties().ControlLimits(*probe);
        for (size_t i = 0; i < shown.size() && i < limits.size(); ++i) {
            // Leaves out properties without limits and those that are not numbers.
            if (!limits[i] || !shown[i]->ToObjPropEditNum())
                continue;
            const PropertyLimits& l = *limits[i];
            struct Case
            {
                double value;
                bool accepted;
            };
            std::vector<Case> cases;
            // Each bound adds one value to be taken and one to be refused. An inclusive lower
            // bound of 0 gives 0 and -1.
            if (l.lowerBound == Bound::inclusive)
                cases.push_back({l.lower, true}), cases.push_back({l.lower - 1.0, false});
            // An exclusive bound is itself refused: above 0 means that 0.5 is taken and 0 is not.
            if (l.lowerBound == Bound::exclusive)
                cases.push_back({l.lower + 0.5, true}), cases.push_back({l.lower, false});
            // An inclusive upper bound of 28800 gives 28800 as taken and 28801 as refused.
            if (l.upperBound == Bound::inclusive)
                cases.push_back({l.upper, true}), cases.push_back({l.upper + 1.0, false});
            // For whole numbers the step inside is 1, because half a step below the bound would be
            // a fraction and could be refused for that reason instead.
            if (l.upperBound == Bound::exclusive)
                cases.push_back({l.upper - (l.wholeNumbers ? 1.0 : 0.5), true}),
                    cases.push_back({l.upper, false});
            if (l.heldWithin) // a value beyond is taken at the nearest bound, not refused
                for (Case& c : cases)
                    c.accepted = true;
            const std::string label = shown[i]->GetLabel();
            for (const Case& c : cases) {
                // A new operator for each value, so that an earlier edit cannot influence a later
                // one.
                auto op = MakeOperator(code);
                PropertyList list = op->BuildProperties();
                // Created before the edit is applied and new for each case, so its ids hold what
                // this one value caused to be reported.
                RecordingReporter reporter;
                EnterEdits(list, {{label, c.value}});
                const PropertyApplyResult result = op->ApplyProperties(list);
                // Any result other than invalid counts as taken.
                EXPECT_EQ(result != PropertyApplyResult::invalid, c.accepted)
                    << code << " " << label << " = " << c.value << " (" << DescribeLimits(l) << ")";
                // A refusal must also be reported to the user, and an accepted value must raise no
                // message.
                EXPECT_EQ(reporter.ids.empty(), c.accepted) << code << " " << label << " = " << c.value;
                ++bounds;
            }
        }
    }
    // Counts the values tried, two for each bound, and keeps the test from passing on an empty
    // list.
    EXPECT_GT(bounds, 40);
}

// A few operators' limits as their users know them.
TEST(HelpGuide, OperatorPagesStateTheirPropertiesLimits)
{
    RegisterAllOperators();
    const auto pages = BuildHelpGuide();
    const struct
    {
        int code;
        // A run of three cells, label, kind and limits, that must stand together on the page. The
        // texts are written out here instead of being built with DescribeLimits, so a change in
        // its wording shows up as a failure.
        const char* row;
    } cases[] = {
        {8224, "<td>Manual reset time</td><td>number</td><td>above 0 min</td>"},
        {8224, "<td>Alpha</td><td>number</td><td>at least 0</td>"},
        {8224, "<td># sig. digits to display</td><td>number</td><td>0 to 20, whole numbers</td>"},
        {8224, "<td>Manual increment</td><td>number</td><td>at most the maximum output minus the minimum "
               "output</td>"},
        {8225, "<td>Minimum output</td><td>number</td><td>not above the maximum</td>"},
        {8227, "<td>Maximum output</td><td>number</td><td>not below the minimum</td>"},
        {8229, "<td>Alpha</td><td>number</td><td>at least 0</td>"},
        {8228, "<td>Initial value</td><td>number</td><td>from the minimum value to the maximum value</td>"},
        {8263, "<td>High delay (sec)</td><td>number</td><td>at least 0 s</td>"},
        {8263, "<td>Low delay (sec)</td><td>number</td><td>0 to 28800 s</td>"},
        {8263, "<td>Low threshold</td><td>number</td><td>not above the high threshold</td>"},
        {8217,
         "<td>Number repeat (0-255)</td><td>number</td><td>0 to 255, a number beyond taken as the nearest; "
         "255 repeats endlessly</td>"},
        {8217, "<td>Priority (1-3)</td><td>number</td><td>1 to 3, whole numbers</td>"},
        {8196, "<td>Constant value</td><td>number</td><td>from the minimum value to the maximum value</td>"},
        {8341, "<td>Constant value</td><td>number</td><td>from the minimum value to the maximum value</td>"},
        {8214, "<td>Transfer rate</td><td>number</td><td>above 0</td>"},
        {8340, "<td>Minimum value</td><td>number</td><td>not above the maximum</td>"},
        {8340, "<td>Manual input activation time (msec)</td><td>number</td><td>0 to 28800000 ms</td>"},
        {8336, "<td>0% Mapping</td><td>number</td><td>any number; either mapping may be the larger</td>"},
        {8338, "<td>100% Mapping</td><td>number</td><td>any number; either mapping may be the larger</td>"},
    };
    for (const auto& c : cases)
        EXPECT_NE(pages.at(OperatorHelpPage(c.code)).find(c.row), std::string::npos)
            << c.code << " " << c.row;
}
