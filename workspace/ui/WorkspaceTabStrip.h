#pragma once

#include <functional>
#include <vector>
#include <wx/window.h>

// The bar's row of tabs under its views, sized to show every label whole: a narrow bar never
// scrolls a tab out of sight.
class CWorkspaceTabStrip : public wxWindow
{
public:
    CWorkspaceTabStrip(wxWindow* parent, const std::vector<wxString>& labels);

    void SetSelection(int index);
    int GetSelection() const { return m_selected; }
    // Called when the user picks another tab.
    void SetChangeHandler(std::function<void(int)> handler) { m_changed = std::move(handler); }
    // The tab under a point of this window, or -1.
    int HitTest(const wxPoint& point) const;
    wxRect TabRect(int index) const;
    int GetTabCount() const { return static_cast<int>(m_labels.size()); }
    const wxString& GetTabLabel(int index) const { return m_labels.at(static_cast<size_t>(index)); }

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    std::vector<wxString> m_labels;
    int m_selected = 0;
    std::function<void(int)> m_changed;
};
