#pragma once

#include "schema/SchemaPrintLayout.h"

#include <functional>
#include <string>
#include <wx/bitmap.h>
#include <wx/frame.h>

class CSchemaDoc;
class wxScrolledWindow;
class wxStaticText;

// The print preview: the job's pages as they will print, one or two side by side, with paging,
// zoom and a Print button. It lays the job out for the paper of the shared print settings at a
// fixed resolution, as a printer of that paper would.
class CSchemaPreviewFrame : public wxFrame
{
public:
    enum
    {
        ID_PRINT = 1001,
        ID_PREVIOUS,
        ID_NEXT,
        ID_PAGES,
        ID_ZOOM_IN,
        ID_ZOOM_OUT,
    };
    static constexpr int kPreviewPixelsPerInch = 300;

    CSchemaPreviewFrame(wxWindow* parent, CSchemaDoc& doc, const std::string& title, bool properties,
                        bool twoPages);

    // Called with 1 or 2 when the user changes how many pages are shown side by side.
    void SetPagesChangedHook(std::function<void(int)> hook) { m_pagesChanged = std::move(hook); }

    const CSchemaPrintLayout& PrintLayout() const { return m_layout; }
    int CurrentPage() const { return m_page; }
    bool ShowsTwoPages() const { return m_twoPages; }
    void GoToPage(int page);
    void SetTwoPages(bool two);
    // The picture of one page at the current zoom.
    wxBitmap RenderPage(int page) const;

private:
    void OnPaintPages(wxPaintEvent& event);
    // Shows the current page (or pair), the page text and the paging buttons.
    void ShowPages();

    CSchemaDoc& m_doc;
    std::string m_title;
    bool m_properties;
    CSchemaPrintLayout m_layout;
    int m_pageWidth;
    int m_pageHeight;
    int m_page = 1;
    bool m_twoPages;
    double m_zoom = 0.25;
    wxScrolledWindow* m_canvas = nullptr;
    wxStaticText* m_pageText = nullptr;
    std::function<void(int)> m_pagesChanged;
};
