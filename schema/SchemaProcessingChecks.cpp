/*
 * Checks the operators' connections, the wires and the algebraic loops, and reports what it finds
 * through ReportFinding. CheckOperatorConnections also sorts the network operators by role for the
 * later network checks. The visited marks of the objects are shared state: CheckWires reads them
 * to pass over wires, while CheckAlgebraicLoops clears them before each search and reads them
 * afterwards. It therefore has to run after CheckWires, as Process arranges.
 */
#include "schema/SchemaProcessing.h"

#include "schema/DisplayObject.h"
#include "schema/DisplayOperation.h"
#include "schema/DisplaySignal.h"
#include "schema/NetworkOperator.h"
#include "schema/SchemaDoc.h"

namespace {

constexpr int kObjectNotUsed = 29185;
constexpr int kUnconnectedInputsError = 28931;
constexpr int kUnconnectedOutput = 29187;
constexpr int kMultipleSources = 28932;
constexpr int kNoSourceToSink = 29188;
constexpr int kMixedSignalTypes = 28934;
constexpr int kWireContainsLoop = 28929;
constexpr int kAlgebraicLoop = 28930;

} // namespace

void CSchemaProcessing::CheckOperatorConnections(NetworkOperatorList& broadcasters, NetworkOperatorList& receivers)
{
    // The network operators are gathered here, where every operator is at hand anyway, for their
    // own checks; past the message limit only the gathering goes on.
    bool checking = true;
    for (const auto& object : m_doc.Objects()) {
        CDisplayOperation* op = object->ToDisplayOperation();
        if (op == nullptr)
            continue;
        // Stands before the checking test, because the lists must be complete even when the limit
        // stops the connection checks. Any role other than broadcaster goes to the receivers.
        if (INetworkOperator* net = op->GetNetworkOperator())
            (net->GetNetworkRole() == INetworkOperator::Role::broadcaster ? broadcasters : receivers)
                .push_back({op, net});
        if (!checking)
            continue;
        // Tested only until it first succeeds; the loop then goes on with checking off instead of
        // returning.
        if (IsMessageLimitReached()) {
            checking = false;
            continue;
        }
        if (IsUsedOperator(*op)) {
            // The return value is itself the string id of the finding, with 0 for no fault.
            // Outputs are looked at only when there is no fault, so an operator yields at most one
            // finding here.
            const int fault = op->CheckConnections();
            if (fault != 0)
                ReportFinding(fault, {op});
            else if (!op->AreVisibleOutputsConnected())
                ReportFinding(kUnconnectedOutput, {op});
        } else {
            ReportFinding(kObjectNotUsed, {op});
        }
    }
}

void CSchemaProcessing::CheckWires()
{
    for (const auto& object : m_doc.Objects()) {
        const CDisplaySignal* wire = object->AsDisplaySignal();
        if (wire == nullptr || wire->IsVisited())
            continue;
        if (IsMessageLimitReached())
            return;
        // Only the first two tests exclude each other. The later ones stand alone, so a wire can
        // give up to four findings after a single limit test.
        if (wire->HasMultipleSources())
            ReportFinding(kMultipleSources, {wire});
        else if (wire->HasOnlySinks())
            ReportFinding(kUnconnectedInputsError, {wire});
        if (!wire->JoinsSourceToSink())
            ReportFinding(kNoSourceToSink, {wire});
        if (wire->MixesSignalTypes())
            ReportFinding(kMixedSignalTypes, {wire});
        if (wire->ContainsLoop())
            ReportFinding(kWireContainsLoop, {wire});
    }
}

void CSchemaProcessing::CheckAlgebraicLoops()
{
    const auto& objects = m_doc.Objects();
    std::vector<CDisplayOperation*> operators;
    for (const auto& object : m_doc.Objects())
        if (CDisplayOperation* op = object->ToDisplayOperation())
            operators.push_back(op);
    // The search below only succeeds from an operator on a loop; from any other it would merely
    // clear and set marks that nothing reads, so those passes are skipped.
    const std::vector<bool> onLoop = FindOperatorsOnLoops(operators);
    // True for operators that need no search of their own, either because their turn has come or
    // because a reported loop already covered them.
    std::vector<bool> leftList(operators.size(), false);
    std::vector<std::pair<int, int>> marked;
    for (size_t i = 0; i < operators.size(); ++i) {
        if (leftList[i])
            continue;
        if (IsMessageLimitReached())
            return;
        leftList[i] = true;
        if (!onLoop[i])
            continue;
        // Marks from the previous search must go, or its objects would be reported as part of this
        // loop.
        for (const auto& object : m_doc.Objects())
            object->SetVisited(false);
        if (!operators[i]->IsInAlgebraicLoop())
            continue;
        marked.clear();
        // Walks all objects, not just the operators, so that marked wires are included. k is the
        // position in the document, which is what a message record stores.
        for (size_t k = 0; k < objects.size(); ++k)
            if (objects[k]->IsVisited())
                marked.emplace_back(static_cast<int>(k), objects[k]->GetTypeId());
        ReportFinding(kAlgebraicLoop, marked);
        // Keeps a loop from being reported once per member: if operators 2 and 5 share a loop and
        // the search from 2 leaves 5 marked, 5 is skipped. Earlier operators have had their turn,
        // so the walk starts at i + 1.
        for (size_t k = i + 1; k < operators.size(); ++k)
            if (operators[k]->IsVisited())
                leftList[k] = true;
    }
}
