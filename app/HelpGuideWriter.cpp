/*
 * Builds the user guide in memory as linked HTML pages and SVG pictures, and can write the result
 * to a folder. BuildHelpGuide turns the fixed topics into pages, then walks a range of type codes,
 * creates an object for each registered code and keeps those that are operators. Each operator is
 * drawn first, because drawing places it and records the texts from which its pin names are read.
 * Its page then joins those names with the operator's descriptor, pins, properties and printed
 * listing. The contents page gathers links on the way and is made last.
 */
#include "app/HelpGuideWriter.h"

#include "app/OperatorSummaries.h"

#include "platform/HelpGuide.h"
#include "platform/StringTable.h"
#include "platform/SvgDrawContext.h"
#include "platform/Windows1252.h"
#include "schema/ArtworkBlock.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/ObjectProperty.h"
#include "schema/PinRecord.h"
#include "schema/PropertyLimits.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Both ends are tried, so the scan covers 8704 - 8192 + 1 = 513 codes.
constexpr int kFirstTypeCode = 8192;
constexpr int kLastTypeCode = 8704;

// Texts are Windows-1252 bytes; the pages are UTF-8.
std::string Escape(const std::string& text)
{
    // The conversion comes first, so the loop sees UTF-8 bytes. Those of a multi-byte character
    // are 0x80 or above and cannot be taken for one of the four ASCII characters replaced here.
    // The double quote is among them because texts also go into attributes, such as the picture's
    // alt text.
    std::string out;
    for (char c : Utf8FromWindows1252(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The title is taken as plain text and escaped here, in both places it appears. The body goes in
// untouched, so the caller must already have escaped each text within it.
std::string Page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + Escape(title) +
           " - Quillstone</title></head>\n<body>\n<p><a href=\"index.html\">Contents</a></p>\n<h1>" +
           Escape(title) + "</h1>\n" + body + "</body></html>\n";
}

std::string SideName(uint16_t side)
{
    // Bits outside the four sides are masked off. A pin with no side bit, or with two at once,
    // matches no case and gives an empty name, and OperatorPage then leaves the side out of its
    // sentence.
    switch (side & (SIDE_LEFT | SIDE_RIGHT | SIDE_TOP | SIDE_BOTTOM)) {
    case SIDE_LEFT: return "left";
    case SIDE_RIGHT: return "right";
    case SIDE_TOP: return "top";
    case SIDE_BOTTOM: return "bottom";
    default: return "";
    }
}

std::string KindName(uint16_t signalType)
{
    // The value is compared whole, not bit by bit: whatever is not exactly one of the two types
    // reads as selectable.
    if (signalType == SIGNAL_ANALOG)
        return "analog";
    if (signalType == SIGNAL_DIGITAL)
        return "digital";
    return "analog or digital (chosen per operator)";
}

// The first line of a status text (the fly-by text follows a newline in some entries).
std::string StatusText(int id)
{
    // Id 0 stands for no text and is not looked up; OperatorPage drops the paragraph when the
    // result is empty.
    std::string text = id ? LoadStringById(id) : std::string();
    return text;
}

// The first conversion that gives a non-null pointer decides the kind and value. A property that
// matches none still gets its row, with those two cells empty. Null limits leave the allowed
// values cell empty.
std::string PropertyRow(CObjectProperty& p, const PropertyLimits* limits)
{
    std::string kind, value;
    if (auto* edit = p.ToObjPropEditStr()) {
        kind = "text";
        value = edit->GetText();
    } else if (auto* number = p.ToObjPropEditNum()) {
        kind = "number";
        value = number->GetText();
    } else if (auto* check = p.ToObjPropBool()) {
        kind = "on or off";
        value = check->GetValue() ? "on" : "off";
    } else if (auto* combo = p.ToObjPropCombo()) {
        kind = "one of: ";
        for (size_t i = 0; i < combo->GetChoices().size(); ++i)
            kind += (i ? ", " : "") + combo->GetChoices()[i];
        if (!combo->IsDropList())
            kind += " (or a value typed in)";
        value = combo->GetText();
        // The combo's own text wins; the selected choice stands in only when that text is empty.
        // The index is checked at both ends before use, so a negative selection or one past the
        // list leaves the value empty.
        if (value.empty() && combo->GetSelected() >= 0 &&
            static_cast<size_t>(combo->GetSelected()) < combo->GetChoices().size())
            value = combo->GetChoices()[static_cast<size_t>(combo->GetSelected())];
    } else if (auto* shown = p.ToObjPropStatic()) {
        kind = "shown only";
        value = shown->GetText();
    }
    const std::string allowed = limits ? DescribeLimits(*limits) : std::string();
    return "<tr><td>" + Escape(p.GetLabel()) + "</td><td>" + Escape(kind) + "</td><td>" + Escape(allowed) +
           "</td><td>" + Escape(value) + "</td></tr>\n";
}

// An SVG surface that also keeps each text drawn, with the rectangle its letters take.
class CLabelRecorder : public CSvgDrawContext
{
public:
    struct Label
    {
        std::string text;
        CRect rect;
        // The font's pixel height when the text was drawn, not the height of rect.
        // PinNamesFromPicture uses it with bold to tell pin labels from titles.
        int height;
        bool bold;
    };

    // DrawText is not told the font, so it is remembered here for measuring, then handed on so
    // that the SVG gets it as well.
    void SetFont(const std::string& face, int pixelHeight, bool bold) override
    {
        m_face = face;
        m_height = pixelHeight;
        m_bold = bold;
        CSvgDrawContext::SetFont(face, pixelHeight, bold);
    }
    void DrawText(const std::string& text, const CRect& rect, TextAlign align) override
    {
        // The rectangle kept is that of the letters, not the box passed in. For a box from 10 to
        // 50 and a text 20 wide, centring gives left (10 + 50 - 20) / 2 = 20, right alignment
        // gives 50 - 20 = 30, and otherwise left stays 10. Vertically the text is centred whatever
        // the alignment.
        const CPoint size = MeasureText(text, m_face, m_height);
        int left = rect.left;
        if (align == TextAlign::center)
            left = (rect.left + rect.right - size.x) / 2;
        else if (align == TextAlign::right)
            left = rect.right - size.x;
        const int top = (rect.top + rect.bottom - size.y) / 2;
        m_labels.push_back({text, CRect{left, top, left + size.x, top + size.y}, m_height, m_bold});
        CSvgDrawContext::DrawText(text, rect, align);
    }
    const std::vector<Label>& Labels() const { return m_labels; }

private:
    std::string m_face;
    // Used with an empty face name for texts drawn before the first SetFont.
    int m_height = 11;
    bool m_bold = false;
    std::vector<Label> m_labels;
};

// The operator as a new one stands on the schema: its pins with their hot spots, its picture and
// its own texts, drawn by the same code as the canvas.
std::string OperatorPicture(CDisplayOperation& op, CLabelRecorder& svg)
{
    constexpr int kPadding = 4;
    constexpr int kShownScale = 2;
    // The operator stays at this position afterwards. PinNamesFromPicture relies on that, since it
    // compares pin positions with the label rectangles recorded during this drawing.
    op.PlaceAt(CPoint{kPinMargin + kPadding, kPinMargin + kPadding});
    op.Draw(svg, CPoint{0, 0}, true, 0);
    const CRect bounds = op.GetBoundingRect();
    const CRect drawn = svg.DrawnExtent();
    // The view takes in both the operator's bounds and what was really drawn, so a text that
    // reaches outside the bounds is not cut off. With bounds starting at 20 and the drawing at 15,
    // the left edge is 15 - 4 = 11.
    CRect view{std::min(bounds.left, drawn.left) - kPadding, std::min(bounds.top, drawn.top) - kPadding,
               std::max(bounds.right, drawn.right) + kPadding,
               std::max(bounds.bottom, drawn.bottom) + kPadding};
    return svg.Document(view, kShownScale);
}

// A pin's name as the pictures write them: a capitalised word (PV, Kp, A/M, EN) or a single
// letter (x, y), not a number, an operator's symbol (=, >) or a function's name (ln).
bool IsNameText(const std::string& text)
{
    // The empty test must come first, as front() needs a character. The casts matter because the
    // cctype functions are undefined for negative char values, which bytes above 127 can be. Kp1
    // passes, 2x fails at its digit and K+ at its plus sign.
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front())))
        return false;
    if (text.size() > 1 && !std::isupper(static_cast<unsigned char>(text.front())))
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '/'; });
}

// How far a label stands from a pin when it stands beside it: level with the pin and near the
// edge the pin is on; negative when it does not.
int BesideDistance(const PinRecord& pin, const CRect& label, const CRect& body)
{
    const int cx = (label.left + label.right) / 2;
    const int cy = (label.top + label.bottom) / 2;
    // How far in from the pin's edge a label may start: a quarter of the body's width or a third
    // of its height, but at least 12 so that small bodies still match.
    const int acrossReach = std::max(12, body.Width() / 4);
    const int downReach = std::max(12, body.Height() / 3);
    // A title written across the middle belongs to no pin.
    const int mx = (body.left + body.right) / 2;
    const int my = (body.top + body.bottom) / 2;
    // Take a body 60 wide and 40 high at the origin, a left pin at y 10 and a label from 4 to 16
    // across and 5 to 16 down. The label ends before the middle at 30, its centre y is 10, within
    // 11 / 2 + 2 = 7 of the pin, and it starts 4 in, within the reach of 15. The distance is 0 + 4
    // = 4.
    switch (pin.m_side & (SIDE_LEFT | SIDE_RIGHT | SIDE_TOP | SIDE_BOTTOM)) {
    case SIDE_LEFT:
        if (label.right >= mx || std::abs(cy - pin.m_y) > label.Height() / 2 + 2 ||
            label.left - body.left > acrossReach)
            return -1;
        // A label that sticks out past the edge counts as standing on it. Without the max the sum
        // could turn negative and read as no match.
        return std::abs(cy - pin.m_y) + std::max(0, label.left - body.left);
    case SIDE_RIGHT:
        if (label.left <= mx || std::abs(cy - pin.m_y) > label.Height() / 2 + 2 ||
            body.right - label.right > acrossReach)
            return -1;
        return std::abs(cy - pin.m_y) + std::max(0, body.right - label.right);
    // For the top and bottom edges the axes change places: the label must be in line with the pin
    // across, within half its own width plus 2, and the reach is measured downwards or upwards.
    case SIDE_TOP:
        if (label.bottom >= my || std::abs(cx - pin.m_x) > label.Width() / 2 + 2 ||
            label.top - body.top > downReach)
            return -1;
        return std::abs(cx - pin.m_x) + std::max(0, label.top - body.top);
    case SIDE_BOTTOM:
        if (label.top <= my || std::abs(cx - pin.m_x) > label.Width() / 2 + 2 ||
            body.bottom - label.bottom > downReach)
            return -1;
        return std::abs(cx - pin.m_x) + std::max(0, body.bottom - label.bottom);
    // A pin on no side, or on several at once, has no edge to measure from.
    default:
        return -1;
    }
}

// The names the operator's picture writes beside its pins, names[i] for pin i (empty where the
// picture names none). The pictures are the one place pin names are kept, so the guide reads
// them from what was drawn: a word inside the body, level with a visible pin and near its edge,
// names the pin it stands nearest to; a word written twice names none.
std::vector<std::string> PinNamesFromPicture(const CDisplayOperation& op,
                                             const std::vector<CLabelRecorder::Label>& drawn)
{
    const CRect body = op.OutlineRect();
    // These point into the caller's vector, which stays unchanged while they are used.
    std::vector<const CLabelRecorder::Label*> labels;
    for (const CLabelRecorder::Label& label : drawn) {
        const CPoint centre{(label.rect.left + label.rect.right) / 2,
                            (label.rect.top + label.rect.bottom) / 2};
        // Counts over all drawn texts, not just the candidates, so a word that also appears as a
        // bold title is dropped too.
        const auto same = [&](const CLabelRecorder::Label& other) { return other.text == label.text; };
        // Titles and symbols are written bold or larger than the labels of the pins.
        const bool labelFont = !label.bold && label.height <= kArtLabelHeight;
        if (labelFont && IsNameText(label.text) && label.text != op.GetName() && body.Contains(centre) &&
            std::count_if(drawn.begin(), drawn.end(), same) == 1)
            labels.push_back(&label);
    }
    const std::vector<PinRecord>& pins = op.Pins();
    // A hidden pin is beside no label, so it neither gets a name nor competes with a visible pin
    // for one.
    const auto distance = [&](size_t pin, size_t label) {
        return pins[pin].IsVisible() ? BesideDistance(pins[pin], labels[label]->rect, body) : -1;
    };
    // The label nearest to a pin among those beside it; labels.size() for none.
    const auto nearestLabel = [&](size_t pin) {
        // The size serves as the mark for none. It is tested before distance(pin, best), which
        // would otherwise index past the end. On equal distances the label drawn earlier is kept.
        size_t best = labels.size();
        for (size_t l = 0; l < labels.size(); ++l)
            if (distance(pin, l) >= 0 && (best == labels.size() || distance(pin, l) < distance(pin, best)))
                best = l;
        return best;
    };
    std::vector<std::string> names(pins.size());
    for (size_t pin = 0; pin < pins.size(); ++pin) {
        const size_t label = nearestLabel(pin);
        if (label == labels.size())
            continue;
        // The match must hold both ways: the pin's nearest label must also have this pin as its
        // strictly nearest. If one label stands 4 from pin 0 and 9 from pin 1 and both choose it,
        // only pin 0 is named; pin 1 does not fall back to its second choice. Two pins equally
        // near both stay unnamed.
        bool nearest = true;
        for (size_t other = 0; other < pins.size() && nearest; ++other)
            nearest =
                other == pin || distance(other, label) < 0 || distance(other, label) > distance(pin, label);
        if (nearest)
            names[pin] = labels[label]->text;
    }
    return names;
}

std::string OperatorPage(const CDisplayOperation& op, int typeCode, const std::vector<std::string>& pinNames)
{
    const OperatorDescriptor& d = op.Descriptor();
    std::string body;
    // The picture is linked by bare file name, so it must lie in the same folder as the page.
    body += "<p><img src=\"" + OperatorPictureFile(typeCode) + "\" alt=\"The " + Escape(d.typeName) +
            " as the schema shows it\"></p>\n";
    if (const char* summary = OperatorSummary(typeCode))
        body += "<p>" + Escape(summary) + "</p>\n";
    const std::string status = StatusText(d.statusTextId);
    if (!status.empty())
        body += "<p>" + Escape(status) + "</p>\n";
    body += "<p>Type code " + std::to_string(typeCode) + ", help context id " +
            std::to_string(op.GetHelpContextId()) + ".</p>\n<h2>Pins</h2>\n<ul>\n";
    const OperatorPins& pins = d.pins;
    // The pins of a new operator as it lays them out, so that e.g. a PID's gain inputs read as
    // standing on its bottom edge; each under the name its picture gives it. A hidden pin is not
    // shown on the schema and is left out.
    uint32_t inputNumber = 0, outputNumber = 0;
    for (size_t i = 0; i < op.Pins().size(); ++i) {
        const PinRecord& pin = op.Pins()[i];
        const bool input = (pin.m_direction & PIN_INPUT) != 0;
        // Counted before hidden pins are skipped, so the others keep their numbers: with the first
        // of three inputs hidden, the rest read Input 2 and Input 3. A pin without the input bit
        // counts as an output.
        const uint32_t number = input ? ++inputNumber : ++outputNumber;
        if (!pin.IsVisible())
            continue;
        const std::string& name = i < pinNames.size() ? pinNames[i] : std::string();
        std::string line = "<li>";
        if (!name.empty())
            line +=
                "<b>" + Escape(name) + "</b>: " + KindName(pin.m_signalType) + (input ? " input" : " output");
        else
            line += std::string(input ? "Input " : "Output ") + std::to_string(number) + ": " +
                    KindName(pin.m_signalType);
        if (!SideName(pin.m_side).empty())
            line += ", on the " + SideName(pin.m_side) + " side";
        body += line + ".</li>\n";
    }
    if (pins.InputsEditable())
        body += "<li>The number of inputs can be set from " + std::to_string(pins.minInputs) + " to " +
                std::to_string(pins.maxInputs) + ".</li>\n";
    if (op.Pins().empty() && !pins.InputsEditable())
        body += "<li>None.</li>\n";
    body += "</ul>\n";
    PropertyList props = op.BuildProperties();
    body += "<h2>Properties</h2>\n";
    if (props.empty()) {
        body += "<p>None.</p>\n";
    } else {
        body += "<p>Double-click the operator on the schema to open its property dialog; OK checks each "
                "value against its limits and names the first one out of range.</p>\n"
                "<table border=\"1\"><tr><th>Property</th><th>Kind</th><th>Allowed values</th>"
                "<th>New operator's value</th></tr>\n";
        // Limits are matched to properties by position, so both lists must keep the same order. A
        // property beyond the end of the limits gets null.
        const std::vector<const PropertyLimits*> limits = op.Properties().ControlLimits(op);
        for (size_t i = 0; i < props.size(); ++i)
            body += PropertyRow(*props[i], i < limits.size() ? limits[i] : nullptr);
        body += "</table>\n";
    }
    const std::vector<std::string> listing = op.GetPropertyListing();
    if (!listing.empty()) {
        body += "<h2>As printed</h2>\n<pre>";
        for (const std::string& line : listing)
            body += Escape(line) + "\n";
        body += "</pre>\n";
    }
    return Page(d.typeName, body);
}

// The title is plain text and is escaped where used; the body is finished markup that Page copies
// as it stands.
struct Topic
{
    const char* page;
    const char* title;
    const char* body;
};

// The contents page lists the topics in this order. Each page name is a key in the guide's map, so
// a repeated one would replace the earlier page.
constexpr Topic kTopics[] = {
    {"editor.html", "The schema editor",
     "<p>A schema is drawn in its window from operators, wires and text blocks. Choose an operator from the "
     "Operators or Generators menu and it is placed on the schema, where it can be dragged to its place; "
     "the controller's terminals and displays come from Controller Hardware... on the Operators menu. To "
     "draw a wire choose New Signal on the Tools menu (or its toolbar button), click an output pin, click "
     "where the wire bends and click an input pin; the right button takes back the last bend. With the "
     "Select tool, click an operator to select it, drag to move it, draw a rubber band to select several, "
     "and Ctrl+A selects everything. Delete removes the selection; Cut, Copy and Paste work within and "
     "between schemas. Double-click an operator to open its property dialog; F1 opens the page of the "
     "selected operator in this guide.</p>\n"},
    {"processing.html", "Processing",
     "<p>Process Schema on the Schema menu (and Process All Schemas for a workspace) checks every operator's "
     "connections and properties and "
     "builds the execution code the controller runs. Errors and warnings are listed in the message window; "
     "double-click a message to select the operator it is about. A schema must be processed before it is "
     "simulated or downloaded.</p>\n"},
    {"simulation.html", "Simulation",
     "<p>Start Simulation on the Schema menu runs the processed schema on this computer at the loop time "
     "of the schema, without a controller. Pause Simulation stops the clock and keeps every value; Stop "
     "Simulation ends the run. Probes show "
     "their values and graphs while the simulation runs, and the panels show and set values as the "
     "controller's would.</p>\n"},
    {"panels.html", "Front and rear panels",
     "<p>The front panel shows the controller's displays and keys and the rear panel its terminals. During "
     "a simulation they show the simulated values; clicking a key or a terminal sets its input as the real "
     "controller's would.</p>\n"},
    {"keypad.html", "The keypad",
     "<p>The controller's keypad selects what the displays show and changes set points and outputs. The "
     "workbench's front panel draws the same keys; a click on a key acts as a press on the "
     "controller.</p>\n"},
};
} // namespace

std::map<std::string, std::string> BuildHelpGuide()
{
    std::map<std::string, std::string> pages;
    std::string contents = "<h2>Using the workbench</h2>\n<ul>\n";
    for (const Topic& t : kTopics) {
        pages[t.page] = Page(t.title, t.body);
        contents += std::string("<li><a href=\"") + t.page + "\">" + Escape(t.title) + "</a></li>\n";
    }
    contents += "</ul>\n<h2>Operators</h2>\n<ul>\n";
    for (int code = kFirstTypeCode; code <= kLastTypeCode; ++code) {
        if (!IsRegisteredTypeCode(code))
            continue;
        std::unique_ptr<CDisplayObject> object = CreateDisplayObject(code, DisplayObjectCreateArgs{});
        // Other display objects can be registered in the same range; the cast gives null for them.
        // The pointer is borrowed from object, which lives until the end of this pass.
        auto* op = dynamic_cast<CDisplayOperation*>(object.get());
        if (!op)
            continue;
        const std::string page = OperatorHelpPage(code);
        CLabelRecorder picture;
        // This must stay a statement of its own before the next one, since it fills the labels
        // that PinNamesFromPicture reads.
        pages[OperatorPictureFile(code)] = OperatorPicture(*op, picture);
        pages[page] = OperatorPage(*op, code, PinNamesFromPicture(*op, picture.Labels()));
        contents += "<li><a href=\"" + page + "\">" + Escape(op->Descriptor().typeName) + "</a></li>\n";
    }
    contents += "</ul>\n";
    pages[kHelpContentsPage] = Page("Quillstone user guide", contents);
    return pages;
}

std::string WriteHelpGuide(const std::string& folder)
{
    std::error_code ec;
    // A folder that already exists is no error here.
    fs::create_directories(folder, ec);
    if (ec)
        return "cannot make " + folder + ": " + ec.message();
    for (const auto& [name, html] : BuildHelpGuide()) {
        const fs::path path = fs::path(folder) / name;
        // Binary mode keeps the bytes and line ends as built on every platform; an older file of
        // the same name is replaced.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << html;
        // A failed open leaves the stream failed, so this test catches it too. Files written
        // before the failure stay in the folder.
        if (!out)
            return "cannot write " + path.string();
    }
    return {};
}
