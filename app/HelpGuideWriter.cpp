#include "app/HelpGuideWriter.h"

#include "platform/HelpGuide.h"
#include "platform/StringTable.h"
#include "platform/SvgDrawContext.h"
#include "platform/Windows1252.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/ObjectProperty.h"
#include "schema/PinRecord.h"
#include "schema/PropertyLimits.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr int kFirstTypeCode = 8192;
constexpr int kLastTypeCode = 8704;

// Texts are Windows-1252 bytes; the pages are UTF-8.
std::string Escape(const std::string& text)
{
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

std::string Page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + Escape(title) +
           " - Quillstone</title></head>\n<body>\n<p><a href=\"index.html\">Contents</a></p>\n<h1>" +
           Escape(title) + "</h1>\n" + body + "</body></html>\n";
}

std::string SideName(uint16_t side)
{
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
    if (signalType == SIGNAL_ANALOG)
        return "analog";
    if (signalType == SIGNAL_DIGITAL)
        return "digital";
    return "analog or digital (chosen per operator)";
}

// The first line of a status text (the fly-by text follows a newline in some entries).
std::string StatusText(int id)
{
    std::string text = id ? LoadStringById(id) : std::string();
    return text;
}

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

// The operator as a new one stands on the schema: its pins with their hot spots, its picture and
// its own texts, drawn by the same code as the canvas.
std::string OperatorPicture(CDisplayOperation& op)
{
    constexpr int kPadding = 4;
    constexpr int kShownScale = 2;
    op.PlaceAt(CPoint{kPinMargin + kPadding, kPinMargin + kPadding});
    CSvgDrawContext svg;
    op.Draw(svg, CPoint{0, 0}, true, 0);
    const CRect bounds = op.GetBoundingRect();
    const CRect drawn = svg.DrawnExtent();
    CRect view{std::min(bounds.left, drawn.left) - kPadding, std::min(bounds.top, drawn.top) - kPadding,
               std::max(bounds.right, drawn.right) + kPadding,
               std::max(bounds.bottom, drawn.bottom) + kPadding};
    return svg.Document(view, kShownScale);
}

std::string OperatorPage(const CDisplayOperation& op, int typeCode)
{
    const OperatorDescriptor& d = op.Descriptor();
    std::string body;
    body += "<p><img src=\"" + OperatorPictureFile(typeCode) + "\" alt=\"The " + Escape(d.typeName) +
            " as the schema shows it\"></p>\n";
    const std::string status = StatusText(d.statusTextId);
    if (!status.empty())
        body += "<p>" + Escape(status) + "</p>\n";
    body += "<p>Type code " + std::to_string(typeCode) + ", help context id " +
            std::to_string(op.GetHelpContextId()) + ".</p>\n<h2>Pins</h2>\n<ul>\n";
    const OperatorPins& pins = d.pins;
    // The pins of a new operator as it lays them out, so that e.g. a PID's gain inputs read as
    // standing on its bottom edge.
    uint32_t inputNumber = 0, outputNumber = 0;
    for (const PinRecord& pin : op.Pins()) {
        const bool input = (pin.m_direction & PIN_INPUT) != 0;
        std::string line = std::string("<li>") + (input ? "Input " : "Output ") +
                           std::to_string(input ? ++inputNumber : ++outputNumber) + ": " +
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
        body += "<p>Double-click the operator (or choose Properties) to set them; OK checks each value "
                "against its limits and names the first one out of range.</p>\n"
                "<table border=\"1\"><tr><th>Property</th><th>Kind</th><th>Allowed values</th>"
                "<th>New operator's value</th></tr>\n";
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

struct Topic
{
    const char* page;
    const char* title;
    const char* body;
};

constexpr Topic kTopics[] = {
    {"editor.html", "The schema editor",
     "<p>A schema is drawn in its window from operators, wires and text blocks. Choose an operator from the "
     "Insert menu or the toolbar and click where it goes. Drag from an output pin to an input pin to draw a "
     "wire. Click an operator to select it, drag to move it, draw a rubber band to select several, and "
     "Ctrl+A selects everything. Delete removes the selection; Cut, Copy and Paste work within and between "
     "schemas. Double-click an operator, or press Enter, to open its property dialog; F1 opens the page of "
     "the selected operator in this guide.</p>\n"},
    {"processing.html", "Processing",
     "<p>Process (and Process All for a workspace) checks every operator's connections and properties and "
     "builds the execution code the controller runs. Errors and warnings are listed in the message window; "
     "double-click a message to select the operator it is about. A schema must be processed before it is "
     "simulated or downloaded.</p>\n"},
    {"simulation.html", "Simulation",
     "<p>Start Simulation runs the processed schema on this computer at the loop time of the schema, "
     "without a controller. Pause stops the clock and keeps every value; Stop ends the run. Probes show "
     "their values and graphs while the simulation runs, and the panels show and set values as the "
     "controller's would.</p>\n"},
    {"panels.html", "Front and rear panels",
     "<p>The front panel shows the controller's displays and keys and the rear panel its terminals. During "
     "a simulation they show the simulated values; clicking a key or a terminal sets its input as the real "
     "controller's would.</p>\n"},
    {"keypad.html", "The keypad",
     "<p>The controller's keypad selects what the displays show and changes set points and outputs. The "
     "workbench's front panel draws the same keys; a click on a key acts as a press on the controller.</p>\n"},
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
        auto* op = dynamic_cast<CDisplayOperation*>(object.get());
        if (!op)
            continue;
        const std::string page = OperatorHelpPage(code);
        pages[page] = OperatorPage(*op, code);
        pages[OperatorPictureFile(code)] = OperatorPicture(*op);
        contents += "<li><a href=\"" + page + "\">" + Escape(op->Descriptor().typeName) + "</a></li>\n";
    }
    contents += "</ul>\n";
    pages[kHelpContentsPage] = Page("Quillstone user guide", contents);
    return pages;
}

std::string WriteHelpGuide(const std::string& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return "cannot make " + folder + ": " + ec.message();
    for (const auto& [name, html] : BuildHelpGuide()) {
        const fs::path path = fs::path(folder) / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << html;
        if (!out)
            return "cannot write " + path.string();
    }
    return {};
}
