#pragma once

#include <functional>
#include <string>

class CSchemaDoc;
class IWorkspaceQueries;

// The Process command (640) of a schema view and the processing report it shares with the export
// and simulation preparations, apart from the windows: the caller hands in what needs them.
class CBuildCommand
{
public:
    struct Hooks
    {
        // The view's simulation: stopped before the schema is processed again.
        std::function<bool()> isSimulating;
        std::function<void()> stopSimulation;
        // Lets the user choose the document's workspace station; false when the user cancels.
        // Without a workspace it leaves the node null and returns true.
        std::function<bool(IWorkspaceQueries*& node)> chooseStation;
        // Refreshes the networks of the chosen node (without bumping).
        std::function<void(IWorkspaceQueries& node)> refreshNetworks;
    };

    // Stops a running simulation, lets the user choose the station, clears the message window,
    // refreshes the station's networks and runs the processing report. False when the user
    // cancelled or the schema has errors.
    static bool Run(CSchemaDoc& doc, const std::string& path, const Hooks& hooks);
    // The same before a simulation starts: no simulation to stop and the message window kept; lets
    // the user choose the station, refreshes its networks and runs the processing report. True
    // when the document's compiled schema is ready to run.
    static bool RunForSimulation(CSchemaDoc& doc, const std::string& path, const Hooks& hooks);

    // "Processing " and the path, the checks' own lines, an empty line and the summary. False when
    // there was an error or processing itself failed; true leaves the document's compiled schema
    // built, linked and ordered.
    static bool RunProcessingReport(CSchemaDoc& doc, const std::string& path, IWorkspaceQueries* node);

    static std::string FormatSummary(int errors, int warnings);
};
