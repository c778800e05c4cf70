// The layer order the build enforces, checked on the include lines of every source file: a layer
// includes only itself and the layers below it, a ui/ folder also the ui/ folders of those
// layers, and no file outside a ui/ folder includes wx (the drawing benchmark aside).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The headless layers from the bottom up; res/ holds data tables that every layer may include
// and includes nothing itself.
const std::vector<std::string> kLayers = {"platform", "simulation", "schema", "operators",
                                          "comm",     "workspace",  "app"};

std::optional<size_t> LayerRank(const std::string& folder)
{
    for (size_t i = 0; i < kLayers.size(); ++i)
        if (kLayers[i] == folder)
            return i;
    return std::nullopt;
}

struct Place
{
    std::string folder; // first path component
    bool ui = false;    // inside <folder>/ui/
};

Place PlaceOf(const std::string& relative)
{
    Place place;
    const size_t slash = relative.find('/');
    place.folder = relative.substr(0, slash);
    place.ui = slash != std::string::npos && relative.compare(slash + 1, 3, "ui/") == 0;
    return place;
}

// Why the include breaks the layering, or empty when it may stand. file and included are paths
// from the source root; included is a quoted include of the project or "<wx/...>".
std::string Violation(const std::string& file, const std::string& included)
{
    const Place from = PlaceOf(file);
    const bool wx = included.rfind("<wx/", 0) == 0;
    const bool uiFile = from.ui || file.rfind("tests/ui/", 0) == 0 || file.rfind("tests/bootmend/", 0) == 0 ||
                        file.rfind("bench/bench_ui_", 0) == 0 || (from.folder == "bootmend");
    if (wx)
        return uiFile ? std::string() : "wx outside a ui folder";
    const Place to = PlaceOf(included);
    if (to.folder == "res")
        return {};
    if (from.folder == "tests" || from.folder == "bench" || from.folder == "fuzz")
        return {};
    if (from.folder == "res")
        return "res holds data and includes nothing";
    if (from.folder == "bootmend") {
        // The flash-repair program shares the serial layer and the link, none of the workbench's
        // windows.
        if (to.folder == "bootmend" || (to.folder == "platform") || (to.folder == "comm" && !to.ui))
            return {};
        return "bootmend reaches into the workbench";
    }
    const std::optional<size_t> fromRank = LayerRank(from.folder);
    const std::optional<size_t> toRank = LayerRank(to.folder);
    if (!fromRank || !toRank)
        return "unknown folder";
    if (*toRank > *fromRank)
        return "includes a higher layer";
    if (to.ui && !from.ui)
        return "headless code includes a ui folder";
    return {};
}

TEST(IncludeLayersTest, RulesTellUpwardAndWindowIncludesApart)
{
    struct Case
    {
        const char* file;
        const char* included;
        bool allowed;
    };
    const Case cases[] = {
        {"schema/SchemaDoc.cpp", "platform/Archive.h", true},
        {"schema/SchemaDoc.cpp", "simulation/ExecSchema.h", true},
        {"schema/SchemaDoc.cpp", "res/CommandIds.h", true},
        {"platform/Event.cpp", "res/StringTableData.inc", true},
        {"schema/SchemaDoc.cpp", "operators/DisplayProbe.h", false},
        {"schema/SchemaDoc.cpp", "<wx/string.h>", false},
        {"schema/SchemaDoc.cpp", "schema/ui/SchemaCanvas.h", false},
        {"schema/ui/SchemaCanvas.cpp", "<wx/dc.h>", true},
        {"schema/ui/SchemaCanvas.cpp", "platform/ui/WxText.h", true},
        {"schema/ui/SchemaCanvas.cpp", "simulation/ui/GraphChild.h", true},
        {"schema/ui/SchemaCanvas.cpp", "app/ui/MainFrame.h", false},
        {"schema/ui/SchemaCanvas.cpp", "app/PreferencesData.h", false},
        {"simulation/ui/GraphChild.cpp", "schema/ui/SchemaCanvas.h", false},
        {"app/ui/SchemaView.cpp", "operators/DisplayProbe.h", true},
        {"res/ArtworkTable.cpp", "res/ArtworkTable.h", true},
        {"res/ArtworkTable.cpp", "platform/DrawContext.h", false},
        {"res/ArtworkTable.cpp", "schema/DisplayObject.h", false},
        {"platform/ui/WxCommandIds.h", "res/CommandIds.h", true},
        {"schema/DisplayOperationDraw.cpp", "operators/ArtworkDrawing.h", false},
        {"operators/ArtworkLogic.cpp", "schema/ArtworkBlock.h", true},
        {"bootmend/ui/BootmendFrame.cpp", "comm/SerialPort.h", true},
        {"bootmend/ui/BootmendFrame.cpp", "app/ui/MainFrame.h", false},
        {"tests/schema/SchemaDocTest.cpp", "<wx/string.h>", false},
        {"tests/ui/UiMain.cpp", "<wx/app.h>", true},
        {"tests/bootmend/BootmendWindowTest.cpp", "<wx/app.h>", true},
        {"bootmend/FlashRepairProcedure.cpp", "app/ui/MainFrame.h", false},
        {"bench/bench_ui_draw.cpp", "<wx/dcmemory.h>", true},
        {"bench/bench_schema_io.cpp", "<wx/dcmemory.h>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Violation(c.file, c.included).empty(), c.allowed) << c.file << " -> " << c.included;
}

TEST(IncludeLayersTest, EverySourceKeepsToItsLayer)
{
    const fs::path root = QS_SOURCE_DIR;
    const std::regex include(R"re(^\s*#\s*include\s*("([^"]+)"|<(wx/[^>]+)>))re");
    std::vector<std::string> found;
    for (const char* top : {"platform", "res", "simulation", "schema", "operators", "comm", "workspace",
                            "app", "bootmend", "tests", "bench", "fuzz"}) {
        if (!fs::is_directory(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inc"))
                continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                if (!std::regex_search(line, m, include))
                    continue;
                const std::string included = m[2].matched ? m[2].str() : "<" + m[3].str() + ">";
                // Project includes name a folder of the tree; others (gtest, benchmark) are not ours.
                if (m[2].matched && included.find('/') == std::string::npos)
                    continue;
                if (m[2].matched && !fs::exists(root / included))
                    continue;
                const std::string why = Violation(file, included);
                if (!why.empty())
                    found.push_back(file + " includes " + included + ": " + why);
            }
        }
    }
    for (const std::string& f : found)
        ADD_FAILURE() << f;
}

} // namespace
