#include "schema/ArtworkBlock.h"
#include "res/ArtworkTable.h"
#include "schema/DisplayOperation.h"
#include "support/PlacedOperators.h"
#include "support/RecordingDrawContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct DrawnText
{
    std::string text;
    CRect rect;
    int fontHeight = 0;
};

// The texts of a recording, each with the font height last set before it.
std::vector<DrawnText> TextsOf(const RecordingDrawContext& dc)
{
    std::vector<DrawnText> texts;
    int height = 0;
    for (const std::string& line : dc.Lines()) {
        if (line.rfind("SetFont \"", 0) == 0) {
            const size_t close = line.find('"', 9);
            height = std::stoi(line.substr(close + 2));
        } else if (line.rfind("DrawText \"", 0) == 0) {
            const size_t close = line.rfind("\" [");
            DrawnText t;
            t.text = line.substr(10, close - 10);
            std::sscanf(line.c_str() + close + 2, "[%d,%d,%d,%d]", &t.rect.left, &t.rect.top, &t.rect.right,
                        &t.rect.bottom);
            t.fontHeight = height;
            texts.push_back(t);
        }
    }
    return texts;
}

std::unique_ptr<CDisplayOperation> MakeOperator(int typeCode)
{
    return MakePlacedOperator(typeCode, CPoint{200, 100});
}

// The operator's pin sides and picture as a rotation leaves them.
using Arrangement = std::tuple<bool, std::vector<uint16_t>>;

Arrangement ArrangementOf(const CDisplayOperation& op)
{
    std::vector<uint16_t> sides;
    for (const PinRecord& pin : op.Pins())
        sides.push_back(pin.m_side);
    return {op.IsFlipped(), sides};
}

// Draws the operator in every arrangement its rotation mode reaches, as the canvas draws it.
template <class Check> void ForEachArrangement(CDisplayOperation& op, Check check)
{
    std::set<Arrangement> seen;
    while (seen.insert(ArrangementOf(op)).second) {
        RecordingDrawContext dc;
        op.Draw(dc, CPoint{0, 0}, false, 0);
        check(dc);
        if (!op.CanRotatePins())
            break;
        op.RotatePins();
    }
}

bool Inside(const CRect& inner, const CRect& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// Every kind that has a picture and can be made: its texts sit inside its body at a readable size
// in every arrangement, and the kinds that name themselves draw their label and key values.
TEST(OperatorArt, LabelsAreReadableAndInsideTheBodyInEveryArrangement)
{
    const std::map<int, std::vector<std::string>> labels = {
        {8194, {"Probe 1"}}, {8195, {"Probe 1"}},  {8208, {"AI", "1"}},  {8209, {"AO", "1"}},
        {8210, {"DI", "1"}}, {8211, {"UDI", "1"}}, {8212, {"DO", "1"}},  {8213, {"RLY", "1"}},
        {8215, {"L"}},       {8216, {"RIGHT"}},    {8217, {"MID LINE"}}, {8219, {"LOOP"}},
        {8220, {"RST"}},     {8704, {"SND"}},      {8304, {"DELAY"}},    {8295, {"S", "R", "FF"}},
        {8276, {"x", "y"}},  {8277, {"e", "x"}},   {8278, {"ln"}},       {8279, {"x"}},
    };
    int drawn = 0;
    for (const int code : BuiltOperatorKinds()) {
        auto op = MakeOperator(code);
        ASSERT_NE(op, nullptr);
        const ArtworkEntry& entry = *FindArtwork(code);
        ++drawn;
        EXPECT_NE(op->BodyArt(), nullptr) << entry.typeCode << " has no picture";
        const CRect body = op->OutlineRect();
        int arrangements = 0;
        ForEachArrangement(*op, [&](const RecordingDrawContext& dc) {
            ++arrangements;
            std::multiset<std::string> shown;
            for (const DrawnText& t : TextsOf(dc)) {
                shown.insert(t.text);
                EXPECT_GE(t.fontHeight, kArtLabelHeight) << entry.typeCode << " \"" << t.text << "\"";
                EXPECT_TRUE(Inside(t.rect, body))
                    << entry.typeCode << " \"" << t.text << "\" leaves the body\n"
                    << dc.Text();
            }
            if (const auto it = labels.find(entry.typeCode); it != labels.end()) {
                for (const std::string& label : it->second)
                    EXPECT_EQ(shown.count(label), 1u) << entry.typeCode << " \"" << label << "\"\n"
                                                      << dc.Text();
            }
        });
        // Hardware, displays, system blocks and probes turn their pins to all four sides; the
        // logic, math and delay operators mirror; a few kinds (the set-point tracker) keep theirs.
        const int expected = !op->CanRotatePins() ? 1 : op->GetRotationMode() == 1 ? 4 : 2;
        EXPECT_EQ(arrangements, expected) << entry.typeCode;
    }
    EXPECT_GE(drawn, static_cast<int>(labels.size()));
}

// Files from the field may carry larger bodies than the table's: every picture scales with the
// body it is given and stays inside it, plain and mirrored, its texts no smaller than at 100 %.
TEST(OperatorArt, PicturesStayInsideLargerAndOddBodies)
{
    for (const int code : BuiltOperatorKinds()) {
        auto op = MakeOperator(code);
        ASSERT_NE(op, nullptr);
        const IDrawAccelerator::PaintPicture art = op->BodyArt();
        ASSERT_NE(art, nullptr) << code;
        const CPoint size = op->BodySize();
        for (const CRect body : {CRect{-30, 7, -30 + 2 * size.x, 7 + 2 * size.y},
                                 CRect{5, 5, 5 + 3 * size.x, 5 + size.y}, CRect{0, 0, size.x, 3 * size.y}}) {
            for (bool mirrored : {false, true}) {
                RecordingDrawContext dc;
                art(dc, body, mirrored);
                for (const CPoint& p : dc.DrawnPoints())
                    EXPECT_TRUE(p.x >= body.left && p.x <= body.right && p.y >= body.top &&
                                p.y <= body.bottom)
                        << code << (mirrored ? " mirrored" : "") << " (" << p.x << "," << p.y << ")\n"
                        << dc.Text();
                for (const DrawnText& t : TextsOf(dc))
                    EXPECT_GE(t.fontHeight, kArtLabelHeight) << code << " \"" << t.text << "\"";
            }
        }
    }
}

// Pin labels stay beside their pins wherever a rotation puts them, and the display's own strip
// gives way to the top side when the pins go there.
TEST(OperatorArt, PinLabelsFollowTheirPinsAndTheStripAvoidsThem)
{
    for (int code : {8216, 8217}) {
        auto op = MakeOperator(code);
        ASSERT_NE(op, nullptr);
        const CRect body = op->OutlineRect();
        const std::string strip = code == 8216 ? "RIGHT" : "MID LINE";
        ForEachArrangement(*op, [&](const RecordingDrawContext& dc) {
            const std::vector<DrawnText> texts = TextsOf(dc);
            std::vector<DrawnText> pinLabels;
            for (const DrawnText& t : texts) {
                if (t.text == strip) {
                    const uint16_t side = op->Pins()[0].m_side;
                    EXPECT_EQ(t.rect.top == body.top, side != SIDE_TOP) << code << "\n" << dc.Text();
                    EXPECT_EQ(t.rect.bottom == body.bottom, side == SIDE_TOP) << code << "\n" << dc.Text();
                    // Aligned away from pins on the left or right.
                    const std::string align = side == SIDE_LEFT    ? " right"
                                              : side == SIDE_RIGHT ? " left"
                                                                   : " center";
                    const auto lines = dc.LinesStartingWith("DrawText \"" + strip + "\"");
                    ASSERT_EQ(lines.size(), 1u);
                    EXPECT_TRUE(lines[0].ends_with(align)) << code << " " << lines[0];
                } else if (t.text == "IN" || t.text == "BLK" || t.text == "EN") {
                    pinLabels.push_back(t);
                }
            }
            ASSERT_EQ(pinLabels.size(), 2u) << code << "\n" << dc.Text();
            for (size_t i = 0; i < 2; ++i) {
                const PinRecord& pin = op->Pins()[i];
                const CRect& r = pinLabels[i].rect;
                const bool across = pin.m_side == SIDE_LEFT || pin.m_side == SIDE_RIGHT;
                const int centre = across ? (r.top + r.bottom) / 2 : (r.left + r.right) / 2;
                EXPECT_LE(std::abs(centre - (across ? pin.m_y : pin.m_x)), 3) << code << " pin " << i;
                // On the pin's own side of the body.
                const int gap = pin.m_side == SIDE_LEFT    ? r.left - body.left
                                : pin.m_side == SIDE_RIGHT ? body.right - r.right
                                : pin.m_side == SIDE_TOP   ? r.top - body.top
                                                           : body.bottom - r.bottom;
                EXPECT_LE(gap, 2) << code << " pin " << i << "\n" << dc.Text();
            }
        });
    }
}

// The property picture: the operator as the schema shows it, scaled into the box it is given,
// with a stub for every visible pin and its own texts (a terminal's number).
TEST(OperatorArt, PropertyPictureShowsTheOperatorInsideItsBox)
{
    for (int code : {8208, 8215, 8195, 8288}) {
        auto op = MakeOperator(code);
        ASSERT_NE(op, nullptr);
        op->Select(); // the user double-clicked it: no selection mark in the picture
        const CRect box{10, 10, 110, 150};
        RecordingDrawContext dc;
        op->DrawPropertyPicture(dc, box);
        ASSERT_FALSE(dc.DrawnPoints().empty()) << code;
        for (const CPoint& p : dc.DrawnPoints())
            EXPECT_TRUE(p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom)
                << code << " (" << p.x << "," << p.y << ")\n"
                << dc.Text();
        EXPECT_EQ(dc.LinesStartingWith("SetPen 255,0,0 solid").size() +
                      dc.LinesStartingWith("SetPen 0,0,255 solid").size(),
                  static_cast<size_t>(op->GetPinCount()))
            << code << "\n"
            << dc.Text();
        EXPECT_TRUE(dc.LinesStartingWith("SetPen 0,0,0 dotted").empty()) << code;
        if (code == 8208) {
            std::vector<std::string> texts;
            for (const DrawnText& t : TextsOf(dc)) {
                texts.push_back(t.text);
                EXPECT_GT(t.fontHeight, kArtLabelHeight) << t.text; // grown with the picture
            }
            EXPECT_EQ(texts, (std::vector<std::string>{"AI", "1"}));
        }
    }
}

} // namespace
