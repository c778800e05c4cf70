#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <utility>
#include <vector>

class CDisplayObject;
class CDisplayOperation;
class CExecSchema;
class CSchemaDoc;
class INetworkOperator;
class IWorkspaceQueries;
struct CMessageRecord;

// Processing of one schema document: the checks of the wiring, which report every finding as a
// locatable line to the message sink and count it; the build of the compiled schema, which the
// document keeps; the comparison of SET-menu values with a compiled schema read back from a
// controller; and finding the objects of a message line again.
class CSchemaProcessing
{
public:
    explicit CSchemaProcessing(CSchemaDoc& doc) : m_doc(doc) {}
    CSchemaProcessing(const CSchemaProcessing&) = delete;
    CSchemaProcessing& operator=(const CSchemaProcessing&) = delete;

    // Checks the wiring in a fixed order and, when no error was found, builds, links and orders
    // the compiled schema and marks the document processed. The node is the schema's place in the
    // open workspace, or null. True when the run found no error. An exception of a called
    // operation propagates, with the counts reached so far.
    bool Process(IWorkspaceQueries* node);
    int GetErrorCount() const { return m_errorCount; }
    int GetWarningCount() const { return m_warningCount; }
    // Once errors and warnings together reach the limit, shows "Too many messages" (once per
    // run) and returns true.
    bool IsMessageLimitReached();
    static constexpr int kMessageLimit = 50;

    // An operator takes part in the compiled schema when it has a linked pin or shows no pin.
    static bool IsUsedOperator(const CDisplayOperation& op);
    // Replaces the document's compiled schema by a new one holding a block for every used operator.
    void BuildExecImage();
    // Wires take their driving block's output cell; operators link their blocks' inputs.
    void LinkSimObjects();
    // Timing values, flags and passwords into the compiled schema; with lists also the SET-menu
    // and A/M-menu entries.
    void CopyOptionsToImage(bool withLists);

    // The SET-menu constant values against another compiled schema (one read back from a
    // controller). Both first build, link, order and start the compiled schema, without any check,
    // when the document is not processed. Compare is true when every value of the own SET-menu
    // list equals the other's at the same index; load takes the other's differing values and
    // lets every operator read its value back. A list of another length is a different schema:
    // compare says they differ, and load copies nothing and returns false.
    bool CompareSimMemory(const CExecSchema& other);
    bool LoadSimMemory(const CExecSchema& other);
    // Whether the other compiled schema's SET-menu list pairs with the own one, entry by entry
    // (prepared as above), so that its values can be taken.
    bool MatchesSetList(const CExecSchema& other);

    // Selects the objects a message line names (those whose index still holds an object of the
    // recorded type) and returns the union of their bounds; reports 29459 and returns nothing
    // when none matched.
    std::optional<CRect> LocateMessageObjects(const CMessageRecord& record);
    // The scroll position that centres the located objects in a view of viewSize (each axis at
    // least 0), or nothing when it lies within 50 of the current one on both axes.
    static std::optional<CPoint> ComputeLocateScroll(const CRect& located, CPoint viewSize, CPoint current);
    static constexpr int kLocateScrollSlack = 50;

    // For each operator, whether a path through wires and operators that do not break algebraic
    // loops leads from it back to itself (a loop breaker is never on such a path). One
    // strongly-connected-components pass over the whole schema, so the costly loop search runs
    // only where it can succeed.
    static std::vector<bool> FindOperatorsOnLoops(const std::vector<CDisplayOperation*>& operators);

private:
    void ReportFinding(int stringId, const std::vector<const CDisplayObject*>& objects);
    void ReportFinding(int stringId, std::vector<std::pair<int, int>> objects);
    // The network operators of one role in the document's order.
    struct NetworkOperatorRef
    {
        CDisplayOperation* op;
        INetworkOperator* net;
    };
    using NetworkOperatorList = std::vector<NetworkOperatorRef>;
    // Also gathers the network operators by role, so that their checks need no walk of their own
    // over every object.
    void CheckOperatorConnections(NetworkOperatorList& broadcasters, NetworkOperatorList& receivers);
    // Publishers need the network of their medium and their signal registered on it; receivers
    // need the network and a signal of their name and kind on it.
    void CheckBroadcasters(IWorkspaceQueries* node, const NetworkOperatorList& broadcasters);
    void CheckReceivers(IWorkspaceQueries* node, const NetworkOperatorList& receivers);
    // What both checks do first: an operator on neither network is passed over; once the message
    // limit is reached the check ends; an operator whose node lacks the network of its medium is
    // reported (withoutRS232 or withoutRS485) and passed over.
    enum class NetworkGate
    {
        check,
        skip,
        stop,
    };
    NetworkGate GateOnNetwork(IWorkspaceQueries* node, const NetworkOperatorRef& ref, int withoutRS232,
                              int withoutRS485);
    void CheckWires();
    void CheckAlgebraicLoops();
    void PrepareSimMemory();

    CSchemaDoc& m_doc;
    int m_errorCount = 0;
    int m_warningCount = 0;
    bool m_messageLimitShown = false;
};
