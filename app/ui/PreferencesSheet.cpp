/*
 * Builds the preferences dialog from a private copy of the settings and reads the controls back
 * when the user confirms. Small helpers add a labelled check box, edit field or list to a page,
 * and the numeric control id given there is the only link to the code that later reads the value.
 * TransferDataFromWindow validates the typed numbers first, collects the values in a second copy
 * and replaces m_result at the end. The caller's preferences are never changed here; the caller
 * takes them from Result().
 */
#include "app/ui/PreferencesSheet.h"

#include "app/UserPrompts.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/WxText.h"
#include "workspace/PreferenceConverters.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
wxBoxSizer* Column()
{
    return new wxBoxSizer(wxVERTICAL);
}

// The preference flags are integers, so any nonzero value ticks the box. TransferDataFromWindow
// finds the box again by id and stores exactly 1 or 0.
void AddCheck(wxPanel* page, wxSizer* sizer, int id, const wxString& label, int flag)
{
    auto* box = new wxCheckBox(page, id, label);
    box->SetValue(flag != 0);
    sizer->Add(box, 0, wxALL, 4);
}

void AddEdit(wxPanel* page, wxSizer* sizer, int id, const wxString& label, const wxString& value)
{
    sizer->Add(new wxStaticText(page, wxID_ANY, label), 0, wxLEFT | wxRIGHT | wxTOP, 4);
    sizer->Add(new wxTextCtrl(page, id, value), 0, wxALL | wxEXPAND, 4);
}

// The list position is what gets read back later, so the order of the items is part of a
// preference's meaning and must match the stored values or their converter.
void AddList(wxPanel* page, wxSizer* sizer, int id, const wxString& label, const wxArrayString& items,
             int selection)
{
    sizer->Add(new wxStaticText(page, wxID_ANY, label), 0, wxLEFT | wxRIGHT | wxTOP, 4);
    auto* choice = new wxChoice(page, id, wxDefaultPosition, wxDefaultSize, items);
    // An index without an entry shows no selection.
    choice->SetSelection(selection >= 0 && selection < static_cast<int>(items.size()) ? selection
                                                                                      : wxNOT_FOUND);
    sizer->Add(choice, 0, wxALL | wxEXPAND, 4);
}

// Positions start at 0 and port numbers at 1: ComPorts(4) gives COM1 to COM4, with COM3 at
// position 2. The port preferences therefore pass through ListIndexFromComPort and
// ComPortFromListIndex.
wxArrayString ComPorts(int count)
{
    wxArrayString ports;
    for (int i = 1; i <= count; ++i)
        ports.Add(wxString::Format("COM%d", i));
    return ports;
}
} // namespace

CPreferencesSheet::CPreferencesSheet(wxWindow* parent, const CPreferencesData& preferences,
                                     IUserPrompts& prompts)
    : m_result(preferences), m_prompts(prompts)
{
    // The order is fixed by the property sheet: Create makes the book control that the pages use
    // as their parent, and LayoutDialog can size the sheet only after the pages are in it.
    Create(parent, 580, "Quillstone Preferences");
    CreateButtons(wxOK | wxCANCEL);
    wxBookCtrlBase* book = GetBookCtrl();
    book->AddPage(MakeGeneralPage(), "General");
    book->AddPage(MakeFileAccessPage(), "File Access");
    book->AddPage(MakeEditingPage(), "Schema Editing");
    book->AddPage(MakeCommunicationPage(), "Communications");
    book->AddPage(MakeCalibrationPage(), "Calibration");
    LayoutDialog();
    // The pages' controls alone make the sheet narrower than its five tabs, which would then
    // hide behind scroll arrows.
    const int missing = NotebookWidthForTabs(*book) - book->GetSize().x;
    // For example, tabs that need 620 pixels in a book 560 wide leave 60 missing, and the client
    // area grows by 60. Zero or less means that the tabs already fit.
    if (missing > 0) {
        // In client terms: a window manager's frame is not known yet and would be taken off.
        const wxSize client(GetClientSize().x + missing, GetClientSize().y);
        // The minimum is raised together with the size, so that the user cannot shrink the sheet
        // back to hidden tabs.
        SetMinClientSize(client);
        SetClientSize(client);
        CentreOnParent();
    }
}

wxWindow* CPreferencesSheet::Control(int id) const
{
    // Searches the pages and their children too, and gives null for an id that no control has.
    return FindWindow(id);
}

wxPanel* CPreferencesSheet::MakeGeneralPage()
{
    auto* page = new wxPanel(GetBookCtrl(), 206);
    auto* s = Column();
    AddCheck(page, s, 337, "Reload last workspace at startup", m_result.m_openWorkspaceOnStartup);
    AddEdit(page, s, 335, "Recent File List Size (0-16)",
            wxString::Format("%d", m_result.m_recentFileListSize));
    AddEdit(page, s, 336, "Recent Workspace List Size (0-16)",
            wxString::Format("%d", m_result.m_recentWorkspaceListSize));
    // The preference is the list position itself: 0 exports with import enabled, 1 with import
    // disabled. Reordering the entries would change what stored settings mean.
    wxArrayString exportItems;
    exportItems.Add("downloads with import enabled");
    exportItems.Add("downloads with import disabled");
    AddList(page, s, 338, "Schema export button on toolbar", exportItems,
            m_result.m_defaultSchemaExportButtonUsage);
    // Stored by position as well: 0 prompts, 1 always saves and 2 never saves.
    wxArrayString promptItems;
    promptItems.Add("Prompt each time to save changes (new download date)");
    promptItems.Add("Always save changes");
    promptItems.Add("Never save changes");
    AddList(page, s, 339, "When exporting unopened schema file from workspace:", promptItems,
            m_result.m_promptSchemaSave);
    page->SetSizer(s);
    return page;
}

wxPanel* CPreferencesSheet::MakeFileAccessPage()
{
    auto* page = new wxPanel(GetBookCtrl(), 207);
    auto* s = Column();
    AddCheck(page, s, 334, "Create backup (.bak) files when saving documents to disk",
             m_result.m_createBackupFile);
    AddCheck(page, s, 330, "Auto-Recovery Enabled", m_result.m_autoSave);
    AddEdit(page, s, 331, "Auto-Recovery File Save Frequency (min)",
            wxString::Format("%d", m_result.m_autoSaveFrequency));
    AddEdit(page, s, 332, "Default Document Directory", PathToWx(m_result.m_schemaPath));
    auto* browse = new wxButton(page, 333, "Browse");
    // The button passes the id of the edit field it fills; 332 must stay the id of the directory
    // field above.
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Browse(332, "Select the default directory for schema files (.scm)");
    });
    s->Add(browse, 0, wxALL, 4);
    page->SetSizer(s);
    return page;
}

wxPanel* CPreferencesSheet::MakeEditingPage()
{
    auto* page = new wxPanel(GetBookCtrl(), 210);
    auto* s = Column();
    AddCheck(page, s, 343, "View grid default ON", m_result.m_defaultGridOn);
    AddCheck(page, s, 344, "View signal 'hot-spots' default ON", m_result.m_defaultSignalHotSpotOn);
    AddCheck(page, s, 345, "View operator 'hot-spots' default ON", m_result.m_defaultOperatorHotSpotOn);
    AddCheck(page, s, 340, "Perpendicular signal editing mode default ON",
             m_result.m_defaultPerpendicularEditingModeOn);
    AddCheck(page, s, 341, "Orthogonal editing mode default ON", m_result.m_defaultOrthogonalEditingModeOn);
    AddEdit(page, s, 342, "Minimum mouse displacement required to start dragging objects (in pixels)",
            wxString::Format("%d", m_result.m_displacementRequiredToMoveObjects));
    page->SetSizer(s);
    return page;
}

wxPanel* CPreferencesSheet::MakeCommunicationPage()
{
    auto* page = new wxPanel(GetBookCtrl(), 208);
    auto* s = Column();
    AddList(page, s, 346, "Default Communications Port:", ComPorts(16),
            ListIndexFromComPort(m_result.m_defaultCommPort));
    wxArrayString modes;
    modes.Add("RS-232");
    modes.Add("RS-485");
    modes.Add("Memory Pipe");
    AddList(page, s, 347, "Default Comm Hardware Mode:", modes,
            ListIndexFromHardwareMode(m_result.m_defaultCommHardwareMode));
    // Position 0 is single thread and 1 is multi-thread, the same values that
    // TransferDataFromWindow stores.
    wxArrayString threadModes;
    threadModes.Add("Single Thread Mode");
    threadModes.Add("Multi-Thread Mode");
    AddList(page, s, 348, "Controller Communications Mode:", threadModes, m_result.m_defaultCommThreadMode);
    AddCheck(page, s, 349, "Use IRDA port for serial communications", m_result.m_useIrdaPort);
    page->SetSizer(s);
    return page;
}

wxPanel* CPreferencesSheet::MakeCalibrationPage()
{
    auto* page = new wxPanel(GetBookCtrl(), 209);
    auto* s = Column();
    // These lists offer four ports, while the communications page offers sixteen; the same
    // converters serve both because the lists start at COM1.
    AddList(page, s, 350, "Default Power Supply COM Port", ComPorts(4),
            ListIndexFromComPort(m_result.m_defaultPowerSupplyPort));
    AddList(page, s, 351, "Default Meter or Switch Unit COM Port", ComPorts(4),
            ListIndexFromComPort(m_result.m_defaultMeterPort));
    AddEdit(page, s, 354, "Maximum Calibration Error",
            CPreferencesData::FormatCalibrationError(m_result.m_maxCalibrationError));
    AddEdit(page, s, 352, "Default Path for Calibration Results File", PathToWx(m_result.m_calibrationPath));
    auto* browse = new wxButton(page, 353, "Browse");
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Browse(352, "Select the default directory for the calibration results file (calibrat.log)");
    });
    s->Add(browse, 0, wxALL, 4);
    page->SetSizer(s);
    return page;
}

// The dialog opens at the folder now in the edit field, and cancelling leaves the field alone. The
// choice reaches the preferences only when the sheet is confirmed. The id must belong to a text
// control, since the cast is not checked.
void CPreferencesSheet::Browse(int editId, const wxString& title)
{
    auto* edit = static_cast<wxTextCtrl*>(FindWindow(editId));
    wxDirDialog dialog(this, title, edit->GetValue(), wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        edit->SetValue(dialog.GetPath());
}

// Reads a whole number from an edit field and accepts both limits. With lo 0 and hi 16, " 12 "
// gives 12, while "17", "12x" and an empty field are refused. A refusal shows the range, puts the
// focus on the field and leaves value untouched.
bool CPreferencesSheet::ReadInt(int id, int lo, int hi, int32_t& value)
{
    auto* edit = static_cast<wxTextCtrl*>(FindWindow(id));
    long parsed = 0;
    if (!edit->GetValue().Trim().Trim(false).ToCLong(&parsed) || parsed < lo || parsed > hi) {
        m_prompts.ShowWarning("Please enter an integer between " + std::to_string(lo) + " and " +
                              std::to_string(hi) + ".");
        edit->SetFocus();
        return false;
    }
    value = static_cast<int32_t>(parsed);
    return true;
}

// The dialog calls this when OK is pressed, and false keeps it open. Values are gathered in r, so
// a refused entry leaves m_result as it was, even when earlier fields were already read.
bool CPreferencesSheet::TransferDataFromWindow()
{
    CPreferencesData r = m_result;
    auto checked = [this](int id) { return static_cast<wxCheckBox*>(FindWindow(id))->GetValue() ? 1 : 0; };
    auto selection = [this](int id) { return static_cast<wxChoice*>(FindWindow(id))->GetSelection(); };
    auto text = [this](int id) { return PathFromWx(static_cast<wxTextCtrl*>(FindWindow(id))->GetValue()); };

    // The chain stops at the first bad field, so the user gets one warning and the focus stays on
    // that field.
    if (!ReadInt(335, 0, CPreferencesData::kMaxRecentListSize, r.m_recentFileListSize) ||
        !ReadInt(336, 0, CPreferencesData::kMaxRecentListSize, r.m_recentWorkspaceListSize) ||
        !ReadInt(331, CPreferencesData::kMinAutoSaveFrequency, CPreferencesData::kMaxAutoSaveFrequency,
                 r.m_autoSaveFrequency) ||
        !ReadInt(342, 0, CPreferencesData::kMaxDisplacement, r.m_displacementRequiredToMoveObjects))
        return false;
    float tolerance = 0;
    if (!CPreferencesData::ParseCalibrationError(text(354), tolerance) ||
        tolerance < CPreferencesData::kMinCalibrationError ||
        tolerance > CPreferencesData::kMaxCalibrationError) {
        // The message spells out the limits as text, so it must be changed together with the two
        // constants tested above.
        m_prompts.ShowWarning("Please enter a number between 0.001 and 0.25.");
        FindWindow(354)->SetFocus();
        return false;
    }
    r.m_maxCalibrationError = tolerance;

    r.m_openWorkspaceOnStartup = checked(337);
    // A list without a selection reports -1, which becomes 0, the first entry. The next line does
    // the same.
    r.m_defaultSchemaExportButtonUsage = std::max(selection(338), 0);
    r.m_promptSchemaSave = std::max(selection(339), 0);
    r.m_createBackupFile = checked(334);
    r.m_autoSave = checked(330);
    r.m_schemaPath = text(332);
    r.m_defaultGridOn = checked(343);
    r.m_defaultSignalHotSpotOn = checked(344);
    r.m_defaultOperatorHotSpotOn = checked(345);
    r.m_defaultPerpendicularEditingModeOn = checked(340);
    r.m_defaultOrthogonalEditingModeOn = checked(341);
    r.m_defaultCommPort = ComPortFromListIndex(selection(346));
    r.m_defaultCommHardwareMode = HardwareModeFromListIndex(selection(347));
    // Position 0 is stored as 0 and anything else as 1, including the -1 of an empty selection.
    r.m_defaultCommThreadMode = static_cast<uint8_t>(selection(348) == 0 ? 0 : 1);
    r.m_useIrdaPort = checked(349);
    r.m_defaultPowerSupplyPort = ComPortFromListIndex(selection(350));
    r.m_defaultMeterPort = ComPortFromListIndex(selection(351));
    r.m_calibrationPath = text(352);
    m_result = r;
    return true;
}
