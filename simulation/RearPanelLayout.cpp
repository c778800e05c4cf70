/*
 * Turns measured control sizes into the rear panel's rectangles. Compute goes from the sliders to
 * the digital inputs, then to the row of output groups, each position depending on those before
 * it. Most positions are the larger of a fixed faceplate coordinate and what the neighbours need,
 * so default sizes reproduce the faceplate and larger ones push things apart. ScaleTexts reads the
 * sliders, inset and text width, so Compute fills these before calling it for the panel size.
 */
#include "simulation/RearPanelLayout.h"

#include <algorithm>

namespace {
constexpr int kMargin = 5;
constexpr int kFaceplateWidth = 240;
constexpr int kFaceplateHeight = 264;
constexpr int kSliderPitch = 40;
constexpr int kCheckBoxPitch = 46;
constexpr int kLampSize = 10;
constexpr int kLampPitch = 12;
// Slider travel fractions (from the bottom) of 20, 12, 4 and 0 mA.
constexpr double kScaleFractions[4] = {62914.0 / 65535.0, 37748.0 / 65535.0, 12583.0 / 65535.0, 0.0};
} // namespace

RearPanelLayout RearPanelLayout::Compute(const RearPanelMetrics& m)
{
    RearPanelLayout l;
    l.scaleTextWidth = std::max(m.scaleTextWidth, 1);
    // At most a quarter of the travel, 135 / 4 = 33, is taken at each end, so at least 69 pixels
    // remain for the scale.
    l.sliderInset = std::clamp(m.sliderInset, 0, RearPanelLayout::kSliderTravel / 4);
    const int labelHeight = std::max(m.textHeight, 1);
    const int groupTop = kMargin;
    // With the default text height this is 5 + 14 + 6 = 25, the same as the fixed minimum.
    const int sliderTop = std::max(25, groupTop + labelHeight + 6);
    const int sliderWidth = std::max(m.sliderWidth, 1);
    // Room for the slider, a one-pixel gap, its scale text and 5 pixels of space: 20 + 1 + 14 + 5
    // = 40 by default.
    const int sliderPitch = std::max(kSliderPitch, sliderWidth + 1 + l.scaleTextWidth + 5);
    for (int i = 0; i < 3; ++i) {
        const int left = kMargin + sliderPitch * i;
        l.sliders[i] = CRect{left, sliderTop, left + sliderWidth, sliderTop + kSliderTravel};
    }

    const CPoint box{std::max(m.checkBox.x, 1), std::max(m.checkBox.y, 1)};
    const int digitalLeft = std::max(135, kMargin + 3 * sliderPitch + 10);
    const int boxPitch = std::max(kCheckBoxPitch, box.x);
    const int firstRowTop = sliderTop + 7;
    const int firstDiRowTop = firstRowTop + std::max(30, box.y + 8);
    const int rowPitch = std::max(25, box.y + 3);
    for (int i = 0; i < 10; ++i) {
        // The first two boxes share the top row; the other eight fill two columns row by row.
        // Index 5 gives 3 % 2 = column 1 and 3 / 2 = row 1.
        const int column = i < 2 ? i : (i - 2) % 2;
        const int top = i < 2 ? firstRowTop : firstDiRowTop + rowPitch * ((i - 2) / 2);
        const int left = digitalLeft + boxPitch * column;
        l.checkBoxes[i] = CRect{left, top, left + box.x, top + box.y};
    }

    // Box 9 is in the last row, so its bottom stands for all the boxes.
    const int inputsBottom = std::max(l.sliders[0].bottom, l.checkBoxes[9].bottom);
    const int outputLabelTop = std::max(180, inputsBottom + 20);
    const int lampTop = outputLabelTop + std::max(20, labelHeight + 6);
    for (int i = 0; i < 5; ++i) {
        const int left = 10 + kLampPitch * i;
        l.relayLamps[i] = CRect{left, lampTop, left + kLampSize, lampTop + kLampSize};
    }
    // A group is as wide as its lamps or its label, whichever reaches further. By default the
    // label wins, 5 + 85 = 90 against 68, and the next group starts at 95.
    const int relayRight = std::max(l.relayLamps[4].right, kMargin + m.groupLabelWidths[2]);
    const int digitalOutLeft = std::max(95, relayRight + 5);
    for (int i = 0; i < 2; ++i) {
        const int left = digitalOutLeft + 3 + kLampPitch * i;
        l.outputLamps[i] = CRect{left, lampTop, left + kLampSize, lampTop + kLampSize};
    }
    const int digitalOutRight = std::max(l.outputLamps[1].right, digitalOutLeft + m.groupLabelWidths[3]);
    const int analogOutLeft = std::max(158, digitalOutRight + 3);
    const CPoint reading{std::max(m.analogOutput.x, 1), std::max(m.analogOutput.y, 1)};
    const int readingPitch = std::max(16, reading.y + 2);
    for (int i = 0; i < 2; ++i) {
        const int top = lampTop + readingPitch * i;
        l.analogOutputs[i] = CRect{analogOutLeft, top, analogOutLeft + reading.x, top + reading.y};
    }

    const int lefts[5] = {kMargin, digitalLeft, kMargin, digitalOutLeft, analogOutLeft};
    const int tops[5] = {groupTop, groupTop, outputLabelTop, outputLabelTop, outputLabelTop};
    for (int i = 0; i < 5; ++i)
        l.groupLabels[i] =
            CRect{lefts[i], tops[i], lefts[i] + std::max(m.groupLabelWidths[i], 1), tops[i] + labelHeight};

    int right = 0;
    int bottom = 0;
    // Sliders and lamps need no call: they end above and to the left of rectangles that are passed
    // in. By default the furthest right edge is 236, and 236 + 4 gives exactly the faceplate width
    // of 240.
    auto extend = [&](const CRect& r) {
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    };
    for (const CRect& r : l.checkBoxes)
        extend(r);
    for (const CRect& r : l.analogOutputs)
        extend(r);
    for (const CRect& r : l.groupLabels)
        extend(r);
    extend(l.ScaleTexts(2, labelHeight)[0]);
    l.size = CPoint{std::max(kFaceplateWidth, right + 4), std::max(kFaceplateHeight, bottom + kMargin)};
    return l;
}

std::array<CRect, 4> RearPanelLayout::ScaleTexts(int slider, int textHeight) const
{
    // A slider number out of range takes the nearest slider instead of reading past the array.
    const CRect& r = sliders[static_cast<size_t>(std::clamp(slider, 0, 2))];
    const int travel = r.Height() - 2 * sliderInset;
    std::array<CRect, 4> texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Fractions count up from the bottom while y grows downwards. With the default slider,
        // bottom 160 and travel 135, the text for 12 mA gives 0.576 * 135 = 77 after truncation,
        // so y is 83.
        const int y = r.bottom - sliderInset - static_cast<int>(kScaleFractions[i] * travel);
        // The part below the centre is the height minus the half above it, so an odd text height
        // loses no pixel.
        texts[i] = CRect{r.right + 1, y - textHeight / 2, r.right + 1 + scaleTextWidth,
                         y + textHeight - textHeight / 2};
    }
    return texts;
}
