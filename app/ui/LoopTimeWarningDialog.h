#pragma once

#include <cstdint>
#include <wx/dialog.h>

// Dialog 218 "KTX4100 WARNING": after an export, the controller's minimum loop time for the
// schema is longer than the loop sampling time the schema asks for.
class CLoopTimeWarningDialog : public wxDialog
{
public:
    static constexpr int kMinimumId = 435;
    static constexpr int kRequestedId = 436;

    CLoopTimeWarningDialog(wxWindow* parent, uint32_t minimumLoopMs, uint32_t requestedLoopMs);

    uint32_t MinimumLoopMs() const { return m_minimumLoopMs; }
    uint32_t RequestedLoopMs() const { return m_requestedLoopMs; }

private:
    uint32_t m_minimumLoopMs;
    uint32_t m_requestedLoopMs;
};
