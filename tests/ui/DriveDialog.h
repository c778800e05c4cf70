#pragma once

#include "UiTestEnvironment.h"

#include <functional>
#include <wx/dialog.h>
#include <wx/modalhook.h>

// Shows the dialog of that title for real, without a modal loop, and lets the test drive it
// with the pointer and the keyboard; the dialog's own OK handler ends it.
class DriveDialog : public wxModalDialogHook
{
public:
    DriveDialog(const wxString& title, std::function<void(wxDialog&)> drive)
        : m_title(title), m_drive(std::move(drive))
    {
        Register();
    }
    ~DriveDialog() override { Unregister(); }
    int m_driven = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (!dialog || dialog->GetTitle() != m_title)
            return wxID_NONE;
        ++m_driven;
        // A shown dialog that is not modal hides itself on OK without a return code: the button
        // that closed it is the answer.
        int pressed = wxID_CANCEL;
        dialog->Bind(wxEVT_BUTTON, [&pressed](wxCommandEvent& event) {
            pressed = event.GetId();
            event.Skip();
        });
        dialog->Show();
        dialog->Raise();
        UiTestEnvironment::Pump(300);
        m_drive(*dialog);
        const bool closed = UiTestEnvironment::PumpUntil([dialog] { return !dialog->IsShown(); }, 2000);
        dialog->Hide();
        return closed ? pressed : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    wxString m_title;
    std::function<void(wxDialog&)> m_drive;
};
