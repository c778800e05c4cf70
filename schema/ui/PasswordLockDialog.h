#pragma once

#include <functional>
#include <string>
#include <wx/dialog.h>

class CSchemaDoc;
class wxCheckBox;
class wxTextCtrl;

// "Schema Password": the old password, the new one twice, and whether simulation and export
// ask for it. OK checks, asks before a password is removed, and applies.
class CPasswordLockDialog : public wxDialog
{
public:
    enum
    {
        ID_OLD = 428,
        ID_NEW = 429,
        ID_REENTER = 430,
        ID_LOCK_SIMULATION = 431,
        ID_LOCK_EXPORT = 432,
    };

    CPasswordLockDialog(wxWindow* parent, CSchemaDoc& doc);

    // What OK does: true when the entry was applied. The removal question and the refusals go
    // through the hooks (message boxes unless replaced, for tests).
    bool TryApply();
    void SetRefusalSink(std::function<void(const std::string&)> sink) { m_refuse = std::move(sink); }
    void SetRemovalQuestion(std::function<bool(const std::string&)> ask) { m_ask = std::move(ask); }

private:
    CSchemaDoc& m_doc;
    wxTextCtrl* m_old = nullptr;
    wxTextCtrl* m_new = nullptr;
    wxTextCtrl* m_reenter = nullptr;
    wxCheckBox* m_lockSimulation = nullptr;
    wxCheckBox* m_lockExport = nullptr;
    std::function<void(const std::string&)> m_refuse;
    std::function<bool(const std::string&)> m_ask;
};
