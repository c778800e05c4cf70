/*
 * Turns button presses into jobs for one background calibration thread. Start makes the thread on
 * first use and posts a job carrying the chosen channel, the mode, the settings and a share of the
 * record; later jobs reuse the thread. The Close button, a forced close and destruction all go
 * through RetireThread, which lets the thread end by itself instead of waiting for it.
 */
#include "comm/ui/AutoCalibrationDialog.h"

#include "comm/CalibrationSetup.h"
#include "comm/CalibrationThread.h"
#include "comm/ManualCalibrationModel.h"
#include "platform/ui/WxText.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CAutoCalibrationDialog::CAutoCalibrationDialog(wxWindow* parent, ICalibrationSetup& setup)
    : wxDialog(parent, wxID_ANY, "Automatic Calibration"), m_setup(setup),
      m_record(std::make_shared<CalibrationData>())
{
    m_record->CopyRowsFrom(setup.ApplicationRecord());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Channel to calibrate or verify:"), 0, wxALL, 8);
    m_channels = new wxChoice(this, kChannelList);
    for (const std::string& name : CManualCalibrationModel::RowNames(true))
        m_channels->Append(ToWxText(name));
    // The constant serves as a list index here, and the selected index becomes the job's channel
    // in Start, so the order of RowNames(true) must match the job's channel numbering.
    m_channels->SetSelection(CalibrationJob::kAllChannels);
    sizer->Add(m_channels, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kCalibrateAndVerify, "Calibrate and Verify"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, kCalibrate, "Calibrate"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, kVerify, "Verify"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, kClose, "Close"), 0, wxALL, 4);
    sizer->Add(buttons, 0, wxALL, 4);
    SetSizerAndFit(sizer);
    CentreOnParent();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Start(CalibrationMode::calibrateAndVerify); }, kCalibrateAndVerify);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Start(CalibrationMode::calibrate); }, kCalibrate);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Start(CalibrationMode::verify); }, kVerify);
    // Escape clicks Cancel: it cancels a job and the dialog stays.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, kClose);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto()) {
            event.Veto();
            OnClose();
        } else {
            // A close that cannot be vetoed leaves no room for the question: the thread is retired
            // at once and the event goes on to the default handling.
            RetireThread();
            event.Skip();
        }
    });
}

CAutoCalibrationDialog::~CAutoCalibrationDialog()
{
    RetireThread();
}

int CAutoCalibrationDialog::SelectedChannel() const
{
    return m_channels->GetSelection();
}

void CAutoCalibrationDialog::Start(CalibrationMode mode)
{
    const int selection = SelectedChannel();
    // wxChoice gives -1 when nothing is selected; the cast to uint8_t below would turn that into
    // channel 255.
    if (selection < 0)
        return;
    if (!m_thread)
        m_thread = m_setup.NewThread(true);
    if (!m_thread)
        return;
    CalibrationJob job;
    job.m_ioChannel = static_cast<uint8_t>(selection);
    job.m_mode = mode;
    job.m_record = m_record;
    job.m_settings = m_setup.Settings();
    m_thread->Post(std::move(job));
}

void CAutoCalibrationDialog::OnCancel()
{
    // The thread is tested again after the question because events may be handled while it is
    // open, and a close among them may have retired the thread.
    if (m_thread && m_thread->IsRunning() && m_setup.AskYesNo(kCancelQuestion) && m_thread)
        m_thread->CancelRunning();
}

void CAutoCalibrationDialog::OnClose()
{
    if (m_thread && m_thread->IsRunning() && !m_setup.AskYesNo(kCancelQuestion))
        return;
    RetireThread();
    if (IsModal())
        EndModal(kClose);
    else
        Hide();
}

void CAutoCalibrationDialog::RetireThread()
{
    if (!m_thread)
        return;
    // The job holds the record and the thread its own link: both outlive the dialog until the
    // thread says it has ended.
    CCalibrationThread* thread = m_thread.release();
    // The callback captures the bare pointer, not this, as it may run when the dialog is gone.
    // m_thread is already empty, so a second call, such as the destructor's after a close, does
    // nothing.
    thread->Quit([thread] { delete thread; });
}
