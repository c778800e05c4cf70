/*
 * Processes a schema and writes the outcome to the message window. Run and RunForSimulation gather
 * the station through the caller's hooks, then both end in RunProcessingReport, which does the
 * work and decides success. Hooks may be left empty; an unset one skips its step, and without
 * chooseStation the node stays null.
 */
#include "app/BuildCommand.h"

#include "platform/Reporting.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaProcessing.h"

#include <exception>

bool CBuildCommand::Run(CSchemaDoc& doc, const std::string& path, const Hooks& hooks)
{
    if (hooks.isSimulating && hooks.stopSimulation && hooks.isSimulating())
        hooks.stopSimulation();
    IWorkspaceQueries* node = nullptr;
    if (hooks.chooseStation && !hooks.chooseStation(node))
        return false;
    // Cleared only after the station choice, so a cancelled command leaves the earlier messages on
    // view.
    MessageSink().ClearMessageWindow();
    if (node != nullptr && hooks.refreshNetworks)
        hooks.refreshNetworks(*node);
    return RunProcessingReport(doc, path, node);
}

bool CBuildCommand::RunForSimulation(CSchemaDoc& doc, const std::string& path, const Hooks& hooks)
{
    IWorkspaceQueries* node = nullptr;
    if (hooks.chooseStation && !hooks.chooseStation(node))
        return false;
    if (node != nullptr && hooks.refreshNetworks)
        hooks.refreshNetworks(*node);
    return RunProcessingReport(doc, path, node);
}

bool CBuildCommand::RunProcessingReport(CSchemaDoc& doc, const std::string& path, IWorkspaceQueries* node)
{
    IMessageSink& sink = MessageSink();
    sink.AddMessageText("Processing " + path);
    doc.SetPathName(path);
    CSchemaProcessing& processing = doc.Processing();
    bool succeeded = false;
    try {
        succeeded = processing.Process(node);
    } catch (const std::exception&) {
        // A damaged object stopped the run: the schema is not ready, and the summary tells what
        // was found up to then.
        succeeded = false;
    }
    sink.AddMessageText("");
    sink.AddMessageText(FormatSummary(processing.GetErrorCount(), processing.GetWarningCount()));
    // Process returning true is not enough: errors counted along the way, or a missing compiled
    // schema, also make the run fail. Warnings do not.
    return succeeded && processing.GetErrorCount() == 0 && doc.GetExecSchema() != nullptr;
}

std::string CBuildCommand::FormatSummary(int errors, int warnings)
{
    return "Processing Summary: " + std::to_string(errors) + " error(s), " + std::to_string(warnings) +
           " warning(s)";
}
