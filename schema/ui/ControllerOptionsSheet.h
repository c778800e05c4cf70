#pragma once

#include "schema/ControllerOptions.h"

#include <functional>
#include <string>
#include <wx/propdlg.h>

class CReorderListBox;
class CSchemaDoc;
class wxBookCtrlEvent;
class wxPanel;
class wxTextCtrl;

// The "Controller Options" sheet: pages General, SET Menu, A/M Menu and Passwords, OK and
// Cancel (no Apply). It edits a copy; OK checks every page and hands the copy to the document.
class CControllerOptionsSheet : public wxPropertySheetDialog
{
public:
    static constexpr int kSetListControl = 314;
    static constexpr int kShowAMStateControl = 317;
    static constexpr int kAMListControl = 318;
    static constexpr int kPromptImportControl = 324;
    static constexpr int kPromptExportControl = 325;
    static constexpr int kPromptEraseControl = 326;

    // The document's menu lists must be current (RebuildMenuLists) before the sheet opens.
    CControllerOptionsSheet(wxWindow* parent, CSchemaDoc& doc, const std::string& title);

    // After OK: whether the minimum broadcast latency changed (the schema's networks then need
    // a refresh).
    bool LatencyChanged() const { return m_latencyChanged; }
    CReorderListBox* SetList() const { return m_setList; }
    CReorderListBox* AMList() const { return m_amList; }
    // What OK does, callable from tests: false (with the refusal shown) when a page refuses.
    bool TryApply();
    // Where range and character refusals are shown (a message box unless replaced, for tests).
    void SetRefusalSink(std::function<void(const std::string&)> sink) { m_refuse = std::move(sink); }

private:
    wxPanel* MakeGeneralPage();
    wxPanel* MakeSetMenuPage();
    wxPanel* MakeAMMenuPage();
    wxPanel* MakePasswordPage();
    void AddNumber(wxPanel* page, wxSizer* sizer, int controlId);
    // Reads the numbers of one page into the copy; refuses (focus on the field) when one is
    // outside its limits.
    bool ReadNumbers(std::initializer_list<int> controlIds);
    bool CheckPasswords();
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnOk(wxCommandEvent& event);

    CSchemaDoc& m_doc;
    CControllerOptions m_edited;
    CReorderListBox* m_setList = nullptr;
    CReorderListBox* m_amList = nullptr;
    bool m_latencyChanged = false;
    std::function<void(const std::string&)> m_refuse;
};
