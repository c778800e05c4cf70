#pragma once

#include <array>
#include <functional>
#include <string>
#include <wx/frame.h>

struct ControllerImage;
class CPanelKeyButton;
class CSegmentBargraph;
class CSevenSegmentDigit;
class wxPanel;

// The simulated controller's faceplate: two bargraphs, three numeric displays, three text lines
// and six keys. It shows the image of the running simulation (none while stopped) and writes the
// key held into it. A top-level window of fixed size owned by the main frame.
class CFrontPanelChild : public wxFrame
{
public:
    // onClosed runs when the user closes the window, before it goes (the view forgets it).
    CFrontPanelChild(wxWindow* parent, const wxString& documentTitle, std::function<void()> onClosed = {});

    static wxString TitleFor(const wxString& documentTitle) { return "Front Panel (" + documentTitle + ")"; }

    void SetImage(ControllerImage* image) { m_image = image; }
    ControllerImage* GetImage() const { return m_image; }

    // Empty bargraphs, digit rows on or off by the image, then the three refreshes.
    void ResetDisplays();
    void RefreshBargraphs();
    void RefreshDigits();
    void RefreshTextLines();

    CPanelKeyButton* Key(int id) const;
    CSevenSegmentDigit* Digit(int index) const { return m_digits[static_cast<size_t>(index)]; }
    CSegmentBargraph* Bargraph(int index) const { return m_bargraphs[static_cast<size_t>(index)]; }
    const std::string& TextLine(int line) const { return m_textLines[static_cast<size_t>(line)]; }

private:
    void OnKeyDown(wxCommandEvent& event);
    void OnKeyUp(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnPaintPanel(wxPaintEvent& event);

    std::function<void()> m_onClosed;
    ControllerImage* m_image = nullptr;
    wxPanel* m_panel = nullptr;
    std::array<CSegmentBargraph*, 2> m_bargraphs{};
    std::array<CSevenSegmentDigit*, 11> m_digits{};
    std::array<CPanelKeyButton*, 6> m_keys{};
    std::array<std::string, 3> m_textLines;
};
