/*
 * Breaks the text into lines and paints them in the block's rectangle. Draw first adds the focus
 * frame and grips where they apply, then has LayOutLines split the text for the width inside a
 * one-pixel margin, using the same drawing context to measure. Line breaks in the text are kept;
 * wrapping at blanks comes on top of them when the format asks for it.
 */
#include "schema/DisplayTextBlock.h"

#include <algorithm>

namespace {
constexpr int kBoldWeight = 600;

Rgb FromColorRef(uint32_t colour)
{
    // The lowest byte becomes the first component and the top byte is dropped: 0x00FF8000 gives 0,
    // 128, 255.
    return Rgb{static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
               static_cast<uint8_t>((colour >> 16) & 0xFF)};
}

// Splits the text at line breaks ("\r\n", "\n" or "\r").
std::vector<std::string> SplitLines(const std::string& text)
{
    // Starting with one line means empty text gives one empty line, and a break at the end of the
    // text adds an empty last line.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}
} // namespace

std::vector<std::string> CDisplayTextBlock::LayOutLines(ITextMeasurer& measurer, int width) const
{
    const std::vector<std::string> paragraphs = SplitLines(m_text);
    if (!(m_format & kWordBreak))
        return paragraphs;
    const int height = m_font.CellHeight();
    std::vector<std::string> lines;
    for (const std::string& paragraph : paragraphs) {
        std::string line;
        size_t pos = 0;
        bool any = false;
        // Running on while pos equals the size lets an empty paragraph through once, so blank
        // lines survive wrapping.
        while (pos <= paragraph.size()) {
            const size_t blank = std::min(paragraph.find(' ', pos), paragraph.size());
            const std::string word = paragraph.substr(pos, blank - pos);
            const std::string candidate = line.empty() ? word : line + " " + word;
            // A word wider than the block gets a line of its own and is not split, as an empty
            // line takes any word.
            if (!line.empty() && measurer.MeasureText(candidate, m_font.m_faceName, height).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            any = true;
            pos = blank + 1;
        }
        if (any)
            lines.push_back(line);
    }
    return lines;
}

void CDisplayTextBlock::Draw(DrawContext& dc, CPoint scrollOrigin, bool, int number)
{
    CRect r = m_bounds;
    r.Offset(-scrollOrigin.x, -scrollOrigin.y);
    if (number <= 0 && (IsSelected() || IsMarkedToMove()) && !dc.OnPaper()) {
        DrawFocusRect(dc, r);
        dc.SetPen(kBlackColour, PenStyle::solid, 1);
        dc.SetBrush(kBlackColour, BrushStyle::solid);
        for (uint32_t corner : {kGripTopLeft, kGripTopRight, kGripBottomRight, kGripBottomLeft}) {
            CRect grip = GripSquare(corner);
            grip.Offset(-scrollOrigin.x, -scrollOrigin.y);
            dc.DrawRectangle(grip);
        }
    }
    // Tested after the frame and grips, so a selected block without text can still be seen.
    if (m_text.empty())
        return;
    const CRect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    const int height = std::max(1, m_font.CellHeight());
    dc.SetFont(m_font.m_faceName, height, m_font.m_weight >= kBoldWeight);
    dc.SetTextColour(FromColorRef(m_colour));
    const TextAlign align = (m_format & kAlignCenter)  ? TextAlign::center
                            : (m_format & kAlignRight) ? TextAlign::right
                                                       : TextAlign::left;
    int top = inner.top;
    for (const std::string& line : LayOutLines(dc, inner.Width())) {
        // With the inner area from 1 to 20 and a height of 9, lines start at 1, 10 and 19; the
        // third is cut to one pixel and a fourth, at 28, is not drawn.
        if (top >= inner.bottom)
            break;
        dc.DrawText(line, CRect{inner.left, top, inner.right, std::min(top + height, inner.bottom)}, align);
        top += height;
    }
}
