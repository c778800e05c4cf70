/*
 * Runs the help mode and picks the guide page for what was clicked. CContextHelpMode holds only
 * whether the mode is active; Click leaves the mode, asks HelpPageForHit for a page and passes it
 * to the opener or the help browser. HelpPageForHit tries an operator's page first, then a
 * command's topic page, and falls back to the contents page. OperatorTypeAt supplies the type code
 * for a point in a schema.
 */
#include "app/ContextHelpMode.h"

#include "platform/HelpGuide.h"
#include "res/CommandIds.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/EditController.h"
#include "schema/SchemaDoc.h"

namespace {
// Only operators have pages of their own; wires and text blocks have type codes too.
bool HasOperatorPage(int typeCode)
{
    // Zero and unregistered codes are turned away first, so the factory below is asked only for
    // types it knows.
    if (typeCode == 0 || !IsRegisteredTypeCode(typeCode))
        return false;
    // The type code alone does not tell an operator from a wire, so a temporary object is created
    // just to test its class.
    const std::unique_ptr<CDisplayObject> object = CreateDisplayObject(typeCode, DisplayObjectCreateArgs{});
    return dynamic_cast<const CDisplayOperation*>(object.get()) != nullptr;
}

// The topic page of a command, or null when the guide has none for it.
const char* CommandTopicPage(int command)
{
    switch (command) {
    case cmd::ToolSelect:
    case cmd::ToolNewSignal:
    case cmd::ToolConnection:
    case cmd::ToolSegmentZap:
    case cmd::ToolPinRotate:
    case cmd::ToolTextBlock:
    case cmd::Cut:
    case cmd::Copy:
    case cmd::Paste:
    case cmd::Delete:
    case cmd::SelectAll:
    case cmd::RemoveDisconnectedSignals:
    case cmd::PerpendicularMode:
    case cmd::OrthogonalMode:
    case cmd::Grid:
    case cmd::SignalHotSpots:
    case cmd::OperatorHotSpots:
        return "editor.html";
    case cmd::Process:
    case cmd::ProcessAll:
    case cmd::ProcessNode:
        return "processing.html";
    case cmd::StartSimulation:
    case cmd::PauseSimulation:
    case cmd::StopSimulation:
    case cmd::NodeStartSimulation:
    case cmd::NodeStopSimulation:
        return "simulation.html";
    case cmd::FrontPanel:
    case cmd::RearPanel:
        return "panels.html";
    default:
        return nullptr;
    }
}
} // namespace

std::string HelpPageForHit(const HelpModeHit& hit)
{
    switch (hit.kind) {
    case HelpModeHit::Kind::operatorPicture:
        if (HasOperatorPage(hit.id))
            return OperatorHelpPage(hit.id);
        break;
    case HelpModeHit::Kind::command: {
        // An insert command is looked up by the operator it inserts. When the code has no operator
        // page, the command's own topic is tried next.
        const int typeCode = CEditController::InsertTypeCode(hit.id);
        if (HasOperatorPage(typeCode))
            return OperatorHelpPage(typeCode);
        if (const char* page = CommandTopicPage(hit.id))
            return page;
        break;
    }
    case HelpModeHit::Kind::window:
        break;
    }
    // Every case that found no page breaks out to here, so the result is never empty-handed for an
    // unknown id.
    return kHelpContentsPage;
}

int OperatorTypeAt(const CSchemaDoc& document, CPoint point)
{
    // Where operators overlap, the earliest in the document's order wins. The class is tested
    // before the hit, so a wire lying over an operator cannot hide it.
    for (const auto& object : document.Objects())
        if (dynamic_cast<const CDisplayOperation*>(object.get()) != nullptr && object->HitTest(point))
            return object->GetTypeId();
    return 0;
}

CContextHelpMode::CContextHelpMode(PointerHook showHelpPointer, PageOpener opener)
    : m_showHelpPointer(std::move(showHelpPointer)), m_opener(std::move(opener))
{
}

void CContextHelpMode::Enter()
{
    if (m_active)
        return;
    // Set before the hook runs, so a nested Enter does nothing; Leave clears it in the same order.
    m_active = true;
    if (m_showHelpPointer)
        m_showHelpPointer(true);
}

void CContextHelpMode::Click(const HelpModeHit& hit)
{
    if (!m_active)
        return;
    // The pointer goes back before the browser starts, so a failure box shows the usual one.
    Leave();
    const std::string page = HelpPageForHit(hit);
    if (m_opener)
        m_opener(page);
    else
        CHelpBrowser::Show(page);
}

void CContextHelpMode::Leave()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_showHelpPointer)
        m_showHelpPointer(false);
}
