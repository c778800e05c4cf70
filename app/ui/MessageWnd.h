#pragma once

#include "app/MessageList.h"
#include "app/ui/TextLinesWnd.h"

#include <functional>

// The message window: processing and workspace-check lines. A double-click on a line that
// names objects opens its document (and, once the schema can locate objects, selects them).
class CMessageWnd : public CTextLinesWnd
{
public:
    // The farthest the window scrolls to the right, in characters.
    static constexpr int kMaxFirstCharacter = 512;

    CMessageWnd(wxWindow* parent, wxWindowID id);

    void AddText(const std::string& text);
    void AddRecord(const CMessageRecord& record);
    void ClearAll();
    const CMessageList& List() const { return m_list; }
    void SetSelection(int line);

    // Called with the record of a double-clicked locatable line.
    void SetLocateHandler(std::function<void(const CMessageRecord&)> handler)
    {
        m_locate = std::move(handler);
    }

private:
    size_t LineCount() const override { return static_cast<size_t>(m_list.Count()); }
    const std::string& LineText(size_t line) const override;
    bool IsLineSelected(size_t line) const override;
    void OnLineClick(int line, bool doubleClick) override;
    void OnDoubleClick(wxCommandEvent& event);

    CMessageList m_list;
    std::function<void(const CMessageRecord&)> m_locate;
};
