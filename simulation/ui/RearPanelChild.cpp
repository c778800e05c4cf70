#include "simulation/ui/RearPanelChild.h"

#include "platform/ui/WxDrawContext.h"
#include "simulation/ControllerImage.h"
#include "simulation/PanelGeometry.h"
#include "simulation/PanelPainter.h"
#include "simulation/ui/LedLamp.h"

#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/stattext.h>

using namespace PanelGeometry;

namespace {
wxPoint At(const CRect& r)
{
    return wxPoint(r.left, r.top);
}
wxSize Size(const CRect& r)
{
    return wxSize(r.Width(), r.Height());
}
} // namespace

CRearPanelChild::CRearPanelChild(wxWindow* parent, const wxString& documentTitle,
                                 std::function<void()> onClosed)
    : wxFrame(parent, wxID_ANY, TitleFor(documentTitle), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_onClosed(std::move(onClosed))
{
    m_panel = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(kRearWidth, kRearHeight));
    m_panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_panel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(m_panel);
        WxDrawContext adapter(dc);
        PanelPainter::PaintRearDecorations(adapter);
    });
    const wxFont small = CDrawCache::MakeFont("Arial", 9, false);
    for (int i = 0; i < 3; ++i) {
        // Inverse: 20 mA at the top, as the scale beside it reads.
        m_sliders[i] = new wxSlider(m_panel, kFirstSliderId + i, 0, 0, kSliderMaximum, At(SliderRect(i)),
                                    Size(SliderRect(i)), wxSL_VERTICAL | wxSL_INVERSE);
        m_sliders[i]->Bind(wxEVT_SLIDER, &CRearPanelChild::OnInputChanged, this);
    }
    for (int i = 0; i < 10; ++i) {
        m_checkBoxes[i] = new wxCheckBox(m_panel, CheckBoxId(i), CheckBoxCaption(i), At(CheckBoxRect(i)),
                                         Size(CheckBoxRect(i)));
        m_checkBoxes[i]->SetFont(small);
        m_checkBoxes[i]->Bind(wxEVT_CHECKBOX, &CRearPanelChild::OnInputChanged, this);
    }
    for (int i = 0; i < 5; ++i)
        m_relayLamps[i] = new CLedLamp(m_panel, kFirstRelayLampId + i, RelayLampRect(i), kGreenColour);
    for (int i = 0; i < 2; ++i) {
        m_outputLamps[i] =
            new CLedLamp(m_panel, kFirstDigitalOutputLampId + i, DigitalOutputLampRect(i), kRedColour);
        m_aoShown[i] = PanelGeometry::AnalogOutputText(i, 0);
        m_aoTexts[i] =
            new wxStaticText(m_panel, kFirstAnalogOutputId + i, m_aoShown[i], At(AnalogOutputTextRect(i)),
                             Size(AnalogOutputTextRect(i)), wxST_NO_AUTORESIZE);
        m_aoTexts[i]->SetFont(small);
    }
    SetClientSize(kRearWidth, kRearHeight);
    SetMinClientSize(wxSize(kRearWidth, kRearHeight));
    SetMaxClientSize(wxSize(kRearWidth, kRearHeight));
    Bind(wxEVT_CLOSE_WINDOW, &CRearPanelChild::OnClose, this);
}

void CRearPanelChild::LoadFromImage()
{
    if (m_image == nullptr)
        return;
    for (size_t i = 0; i < 3; ++i)
        m_sliders[i]->SetValue(m_image->analogIn[i].load(std::memory_order_relaxed));
    for (size_t i = 0; i < 2; ++i)
        m_checkBoxes[i]->SetValue(m_image->univDigIn[i].load(std::memory_order_relaxed) != 0);
    for (size_t i = 0; i < 8; ++i)
        m_checkBoxes[i + 2]->SetValue(m_image->digitalIn[i].load(std::memory_order_relaxed) != 0);
}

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
    if (m_onClosed)
        m_onClosed();
    m_image = nullptr;
    Destroy();
}
