#pragma once

#include "app/HmiSimulationChannels.h"
#include "app/ui/SchemaView.h"

#include <optional>

// The view of the HMI template: the schema view whose simulation also drives the program's
// channels, since an HMI station talks to the network's controllers while it runs. Start does
// not look at the schema's simulation lock (the document says it is HMI).
class CSchemaHMIView : public CSchemaView
{
public:
    CSchemaHMIView() = default;
    ~CSchemaHMIView() override;

    bool OnCreate(wxDocument* document, long flags) override;

protected:
    void OnRunStarting(CNodeItem* station) override;
    void OnRunResumed() override;
    void OnRunPaused() override;
    void OnRunStopped(bool wasPaused) override;

private:
    // Made with the view's window, from the application's channel control.
    std::optional<CHmiSimulationChannels> m_channels;

    wxDECLARE_DYNAMIC_CLASS(CSchemaHMIView);
};
