/*
 * Shows a controller image's inputs as sliders and check boxes and its outputs as lamps and texts.
 * The constructor creates the controls, measures them, computes a layout from the results and only
 * then places them. The image is borrowed: SetImage attaches it, LoadFromImage copies its inputs
 * to the controls, and ExchangeWithImage, called repeatedly, writes the inputs back and shows the
 * outputs. A user's change is also written at once through OnInputChanged. Without an image the
 * controls still work and simply keep their settings.
 */
#include "simulation/ui/RearPanelChild.h"

#include "platform/ui/WindowIcons.h"
#include "platform/ui/WxDrawContext.h"
#include "simulation/ControllerImage.h"
#include "simulation/PanelGeometry.h"
#include "simulation/PanelPainter.h"
#include "simulation/ui/LedLamp.h"

#include <algorithm>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/stattext.h>

using namespace PanelGeometry;

CRearPanelChild::CRearPanelChild(wxWindow* parent, const wxString& documentTitle,
                                 std::function<void()> onClosed)
    : wxFrame(parent, wxID_ANY, TitleFor(documentTitle), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_onClosed(std::move(onClosed))
{
    SetIcons(WindowIconBundle(window_icon::kRearPanel));
    m_panel = new wxPanel(this, wxID_ANY);
    m_panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The handler reads m_layout when a paint event arrives, so it can be bound before the layout
    // has been computed.
    m_panel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(m_panel);
        WxDrawContext adapter(dc);
        PanelPainter::PaintRearDecorations(adapter, m_layout);
    });
    const wxFont label = CDrawCache::MakeFont("Arial", RearPanelLayout::kLabelPixels, false);
    for (int i = 0; i < 3; ++i) {
        // Inverse: 20 mA at the top, as the scale beside it reads.
        m_sliders[i] = new wxSlider(m_panel, kFirstSliderId + i, 0, 0, kSliderMaximum, wxDefaultPosition,
                                    wxDefaultSize, wxSL_VERTICAL | wxSL_INVERSE);
        m_sliders[i]->Bind(wxEVT_SLIDER, &CRearPanelChild::OnInputChanged, this);
    }
    for (int i = 0; i < 10; ++i) {
        m_checkBoxes[i] = new wxCheckBox(m_panel, CheckBoxId(i), CheckBoxCaption(i));
        m_checkBoxes[i]->SetFont(label);
        m_checkBoxes[i]->Bind(wxEVT_CHECKBOX, &CRearPanelChild::OnInputChanged, this);
    }
    // The lamps start with an empty rectangle; the layout that gives them their place needs the
    // measurements taken further down.
    for (int i = 0; i < 5; ++i)
        m_relayLamps[i] = new CLedLamp(m_panel, kFirstRelayLampId + i, CRect{}, kGreenColour);
    for (int i = 0; i < 2; ++i) {
        m_outputLamps[i] = new CLedLamp(m_panel, kFirstDigitalOutputLampId + i, CRect{}, kRedColour);
        // The remembered text starts equal to the label's, since ExchangeWithImage compares
        // against it to decide whether the label must change.
        m_aoShown[i] = PanelGeometry::AnalogOutputText(i, 0);
        m_aoTexts[i] = new wxStaticText(m_panel, kFirstAnalogOutputId + i, m_aoShown[i], wxDefaultPosition,
                                        wxDefaultSize, wxST_NO_AUTORESIZE);
        m_aoTexts[i]->SetFont(label);
    }
    // Measuring has to wait until the controls exist and have their fonts, because their best
    // sizes depend on both.
    m_layout = RearPanelLayout::Compute(MeasureControls());
    auto place = [](wxWindow* control, const CRect& r) {
        control->SetSize(r.left, r.top, r.Width(), r.Height());
    };
    for (int i = 0; i < 3; ++i)
        place(m_sliders[i], m_layout.sliders[i]);
    for (int i = 0; i < 10; ++i)
        place(m_checkBoxes[i], m_layout.checkBoxes[i]);
    for (int i = 0; i < 5; ++i)
        place(m_relayLamps[i], m_layout.relayLamps[i]);
    for (int i = 0; i < 2; ++i) {
        place(m_outputLamps[i], m_layout.outputLamps[i]);
        place(m_aoTexts[i], m_layout.analogOutputs[i]);
    }
    const wxSize size(m_layout.size.x, m_layout.size.y);
    m_panel->SetSize(size);
    SetClientSize(size);
    // Equal minimum and maximum sizes fix the window at the size of the computed layout.
    SetMinClientSize(size);
    SetMaxClientSize(size);
    Bind(wxEVT_CLOSE_WINDOW, &CRearPanelChild::OnClose, this);
}

// Starts from the default metrics and only ever raises the sizes it measures, so a toolkit with
// small controls keeps the defaults and one with large controls gets more room.
RearPanelMetrics CRearPanelChild::MeasureControls() const
{
    RearPanelMetrics m;
    // The faceplate's sizes are the least each control gets; the toolkit may need more.
    for (const wxSlider* slider : m_sliders)
        m.sliderWidth = std::max(m.sliderWidth, slider->GetBestSize().x);
    // GTK's round knob, with its margin, keeps about half the control's width from either end.
    m.sliderInset = m.sliderWidth / 2 - 4;
    // All check boxes share one size, with width and height taken separately: boxes of 50 by 17
    // and 44 by 19 need 50 by 19, if the defaults are smaller.
    for (const wxCheckBox* box : m_checkBoxes) {
        const wxSize best = box->GetBestSize();
        m.checkBox = CPoint{std::max(m.checkBox.x, best.x), std::max(m.checkBox.y, best.y)};
    }
    const wxFont label = CDrawCache::MakeFont("Arial", RearPanelLayout::kLabelPixels, false);
    const wxFont bold = CDrawCache::MakeFont("Arial", RearPanelLayout::kLabelPixels, true);
    int w = 0, h = 0;
    m_panel->GetTextExtent("20", &w, &h, nullptr, nullptr, &label);
    m.scaleTextWidth = std::max(m.scaleTextWidth, w + 1);
    m.textHeight = std::max(m.textHeight, h);
    // The widest reading a count can give.
    m_panel->GetTextExtent(PanelGeometry::AnalogOutputText(0, 65535), &w, &h, nullptr, nullptr, &label);
    m.analogOutput = CPoint{std::max(m.analogOutput.x, w + 2), std::max(m.analogOutput.y, h)};
    // Group labels are measured in the bold font, because the normal one would give widths too
    // small for bold text.
    for (size_t i = 0; i < kRearGroupLabels.size(); ++i) {
        m_panel->GetTextExtent(kRearGroupLabels[i], &w, &h, nullptr, nullptr, &bold);
        m.groupLabelWidths[i] = std::max(m.groupLabelWidths[i], w + 2);
    }
    return m;
}

// Setting these values from code raises no slider or check box event, so OnInputChanged does not
// write half-loaded settings back. Call this before the next ExchangeWithImage if the image's
// inputs are to win, as that call overwrites them with the controls' values.
void CRearPanelChild::LoadFromImage()
{
    if (m_image == nullptr)
        return;
    for (size_t i = 0; i < 3; ++i)
        m_sliders[i]->SetValue(m_image->analogIn[i].load(std::memory_order_relaxed));
    for (size_t i = 0; i < 2; ++i)
        m_checkBoxes[i]->SetValue(m_image->univDigIn[i].load(std::memory_order_relaxed) != 0);
    // The first two boxes belong to univDigIn, so digitalIn 0 to 7 map to boxes 2 to 9.
    // WriteInputs must use the same offset.
    for (size_t i = 0; i < 8; ++i)
        m_checkBoxes[i + 2]->SetValue(m_image->digitalIn[i].load(std::memory_order_relaxed) != 0);
}

// Needs a non-null m_image; both callers check it. Relaxed stores keep each value whole but set no
// order between them, so a reader on another thread may briefly see a mix of old and new inputs.
void CRearPanelChild::WriteInputs()
{
    for (size_t i = 0; i < 3; ++i)
        m_image->analogIn[i].store(static_cast<uint16_t>(m_sliders[i]->GetValue()),
                                   std::memory_order_relaxed);
    for (size_t i = 0; i < 2; ++i)
        m_image->univDigIn[i].store(m_checkBoxes[i]->GetValue() ? 1 : 0, std::memory_order_relaxed);
    for (size_t i = 0; i < 8; ++i)
        m_image->digitalIn[i].store(m_checkBoxes[i + 2]->GetValue() ? 1 : 0, std::memory_order_relaxed);
}

void CRearPanelChild::ExchangeWithImage()
{
    if (m_image == nullptr)
        return;
    // Inputs are written before the outputs are read, but the outputs shown are whatever the image
    // holds at that moment, not necessarily a response to these inputs.
    WriteInputs();
    for (size_t i = 0; i < 5; ++i) {
        if (RelayLampOn(m_image->relay[i].load(std::memory_order_relaxed)))
            m_relayLamps[i]->On();
        else
            m_relayLamps[i]->Off();
    }
    for (size_t i = 0; i < 2; ++i) {
        if (DigitalOutputLampOn(m_image->digitalOut[i].load(std::memory_order_relaxed)))
            m_outputLamps[i]->On();
        else
            m_outputLamps[i]->Off();
        const std::string text = PanelGeometry::AnalogOutputText(
            static_cast<int>(i), m_image->analogOut[i].load(std::memory_order_relaxed));
        // The label is touched only when its text differs, which avoids needless redrawing on
        // every call; the lamps do the same check in On and Off.
        if (text != m_aoShown[i]) {
            m_aoShown[i] = text;
            m_aoTexts[i]->SetLabel(text);
        }
    }
}

void CRearPanelChild::OnInputChanged(wxCommandEvent& event)
{
    // The refresh timer would take it over within 100 ms; doing it now costs nothing.
    if (m_image != nullptr)
        WriteInputs();
    event.Skip();
}

void CRearPanelChild::OnClose(wxCloseEvent&)
{
    // The callback runs first, while GetImage still returns the image. The frame is deleted later,
    // so the null pointer makes any exchange or input event before then do nothing to the image.
    if (m_onClosed)
        m_onClosed();
    m_image = nullptr;
    Destroy();
}
