#pragma once

#include "simulation/RearPanelLayout.h"

#include <array>
#include <functional>
#include <string>
#include <wx/frame.h>

struct ControllerImage;
class CLedLamp;
class wxCheckBox;
class wxCommandEvent;
class wxPanel;
class wxSlider;
class wxStaticText;

// The simulated controller's terminal side: three analog-input sliders, ten digital-input check
// boxes, relay and digital-output lamps and the analog-output readings. Its settings stay between
// runs and become the inputs of the next one.
class CRearPanelChild : public wxFrame
{
public:
    CRearPanelChild(wxWindow* parent, const wxString& documentTitle, std::function<void()> onClosed = {});

    static wxString TitleFor(const wxString& documentTitle) { return "Rear Panel (" + documentTitle + ")"; }

    void SetImage(ControllerImage* image) { m_image = image; }
    ControllerImage* GetImage() const { return m_image; }

    // The image's inputs onto the sliders and check boxes.
    void LoadFromImage();
    // The sliders and check boxes into the image's inputs; the outputs onto the lamps and readings.
    void ExchangeWithImage();

    wxSlider* Slider(int index) const { return m_sliders[static_cast<size_t>(index)]; }
    wxCheckBox* CheckBox(int index) const { return m_checkBoxes[static_cast<size_t>(index)]; }
    CLedLamp* RelayLamp(int index) const { return m_relayLamps[static_cast<size_t>(index)]; }
    CLedLamp* OutputLamp(int index) const { return m_outputLamps[static_cast<size_t>(index)]; }
    const std::string& AnalogOutputText(int index) const { return m_aoShown[static_cast<size_t>(index)]; }
    const RearPanelLayout& PanelLayout() const { return m_layout; }

private:
    void OnInputChanged(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void WriteInputs();
    RearPanelMetrics MeasureControls() const;

    std::function<void()> m_onClosed;
    ControllerImage* m_image = nullptr;
    RearPanelLayout m_layout;
    wxPanel* m_panel = nullptr;
    std::array<wxSlider*, 3> m_sliders{};
    std::array<wxCheckBox*, 10> m_checkBoxes{}; // UDI1, UDI2, DI1-DI8
    std::array<CLedLamp*, 5> m_relayLamps{};
    std::array<CLedLamp*, 2> m_outputLamps{};
    std::array<wxStaticText*, 2> m_aoTexts{};
    std::array<std::string, 2> m_aoShown;
};
