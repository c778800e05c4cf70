#pragma once

#include "platform/Geometry.h"

#include <array>

// The group labels, in the order of the layout's label rectangles.
inline constexpr std::array<const char*, 5> kRearGroupLabels = {
    "Analog Inputs (mA)", "Digital Inputs", "Relay Outputs", "Digital Outputs", "Analog Outputs"};
// The slider scale texts, top to bottom.
inline constexpr std::array<const char*, 4> kRearScaleTexts = {"20", "12", "4", "0"};

// What the toolkit needs for the rear panel's controls and texts, in pixels. The defaults are the
// faceplate's own sizes; the window measures the real ones.
struct RearPanelMetrics
{
    int sliderWidth = 20;
    // How far the knob's centre stays from each end of the slider at 0 and at the maximum.
    int sliderInset = 0;
    CPoint checkBox{46, 20};
    int textHeight = 14;     // one line of the label font
    int scaleTextWidth = 14; // the widest slider scale text, "20"
    CPoint analogOutput{78, 14};
    std::array<int, 5> groupLabelWidths{125, 101, 85, 60,
                                        78}; // analog in, digital in, relay, digital out, analog out
};

// Where the rear panel's controls and labels go: the faceplate's arrangement (sliders, then the
// digital-input columns; the output groups below), each control at least the size the toolkit
// needs, the columns and rows moving apart where a control is larger than the faceplate's.
struct RearPanelLayout
{
    static constexpr int kLabelPixels = 12; // the label font's pixel height
    static constexpr int kSliderTravel = 135;

    std::array<CRect, 3> sliders;
    std::array<CRect, 10> checkBoxes; // UDI1, UDI2, DI1-DI8
    std::array<CRect, 5> relayLamps;
    std::array<CRect, 2> outputLamps;
    std::array<CRect, 2> analogOutputs;
    std::array<CRect, 5> groupLabels; // the order of the metrics' widths
    int scaleTextWidth = 0;
    int sliderInset = 0;
    CPoint size; // the client area

    static RearPanelLayout Compute(const RearPanelMetrics& metrics);
    // The scale texts' rectangles beside slider s, 20, 12, 4 and 0 mA from the top.
    std::array<CRect, 4> ScaleTexts(int slider, int textHeight) const;
};
