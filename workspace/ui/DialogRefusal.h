#pragma once

#include "platform/Reporting.h"
#include "platform/ui/SmallDialogs.h"
#include "platform/ui/WxText.h"
#include "workspace/WorkspaceDialogChecks.h"

#include <wx/msgdlg.h>

// Tells why a dialog keeps its input: a string-table id through the error reporter, or a reason
// the system has no id for.
inline void ShowRefusal(wxWindow* parent, const DialogCheck& check)
{
    if (check.m_error != 0)
        ReportErrorById(check.m_error);
    else if (!check.m_reason.empty())
        wxMessageBox(ToWxText(check.m_reason), "Quillstone", wxOK | wxICON_WARNING, parent);
}

// A warning with Yes and No; true for Yes.
inline bool AskYesNoBox(wxWindow* parent, const std::string& text)
{
    return wxMessageBox(ToWxText(text), "Quillstone", wxYES_NO | wxICON_WARNING, parent) == wxYES;
}
