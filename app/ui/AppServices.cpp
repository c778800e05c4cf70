/*
 * Registers the application's services with the process-wide setters on construction and withdraws
 * them on destruction. Lower layers reach the windows only through these registrations, so the
 * object must live as long as they are in use.
 */
#include "app/ui/AppServices.h"

#include "app/UserPrompts.h"
#include "app/ui/SchemaDocument.h"
#include "operators/DisplayProbeGraph.h"
#include "platform/Dispatcher.h"
#include "platform/Reporting.h"
#include "schema/DisplayOperation.h"
#include "schema/ObjectPropertySet.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecProbe.h"

#include <wx/docview.h>

namespace {
// A property change marks the operator's document modified and redraws its views.
void UpdateViewsOfModel(CSchemaDoc& model)
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!manager)
        return;
    for (wxDocument* doc : manager->GetDocumentsVector()) {
        auto* schema = dynamic_cast<CSchemaDocument*>(doc);
        // Documents are matched by the model's address, so a document with equal content but
        // another model is left alone.
        if (schema && &schema->Model() == &model) {
            schema->Modify(true);
            schema->UpdateAllViews();
        }
    }
}
} // namespace

CAppServices::CAppServices(IUserPrompts& prompts, IMessageSink& messages,
                           std::function<wxWindow*()> mainWindow)
    : m_reporter(prompts), m_graphWindows(std::move(mainWindow))
{
    SetDispatcher(&m_dispatcher);
    SetErrorReporter(&m_reporter);
    SetMessageSink(&messages);
    SetPropertyDialogHost(&m_propertyDialogs);
    SetProbeGraphHost(&m_graphWindows);
    CDisplayOperation::SetViewUpdateHook(&UpdateViewsOfModel);
    // Probe stream warnings arise on simulation threads; the box is shown by this thread.
    IUserPrompts* shown = &prompts;
    // The text is captured by value because the posted call runs after the handler has returned.
    // The prompts object must outlive calls still queued.
    SetProbeWarningHandler(
        [shown](const std::string& text) { Dispatcher().Post([shown, text] { shown->ShowWarning(text); }); });
}

CAppServices::~CAppServices()
{
    // Withdrawal runs in reverse order of registration: the warning handler, which posts through
    // the dispatcher, goes first and the dispatcher last.
    SetProbeWarningHandler(nullptr);
    CDisplayOperation::SetViewUpdateHook(nullptr);
    SetProbeGraphHost(nullptr);
    SetPropertyDialogHost(nullptr);
    SetMessageSink(nullptr);
    SetErrorReporter(nullptr);
    SetDispatcher(nullptr);
}
