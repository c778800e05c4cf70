/*
 * Finds the operators that lie on a cycle through wires and operators that do not break algebraic
 * loops. Each operator is a node numbered by its position in the caller's list, and the wires
 * become directed edges in one flat array. A single strongly-connected-components pass over that
 * array then marks the nodes of cyclic components. Loop breakers receive no edges and send none,
 * so their entries stay false. CheckAlgebraicLoops reads the result by the same positions, so the
 * list must keep its order between the two.
 */
#include "schema/SchemaProcessing.h"

#include "platform/AddressIndex.h"
#include "schema/DisplayOperation.h"
#include "schema/DisplaySignal.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Serves as both "no such operator" from Find and "not yet numbered" in the search, so it can be
// neither a position nor an order number.
constexpr uint32_t kUnvisited = UINT32_MAX;

// Operators that do not break algebraic loops, by address, for the look-up of a wire's far ends.
class COperatorIndex
{
public:
    explicit COperatorIndex(const std::vector<CDisplayOperation*>& operators)
    {
        m_index.Reset(operators.size());
        for (uint32_t i = 0; i < operators.size(); ++i)
            if (!operators[i]->BreaksAlgebraicLoop())
                m_index.Insert(operators[i], i);
    }
    // The operator's position, or kUnvisited when it breaks loops or is not in the list.
    uint32_t Find(const CDisplayObject* object) const
    {
        const uint32_t i = m_index.Find(object);
        return i == AddressIndex<CDisplayObject>::kAbsent ? kUnvisited : i;
    }

private:
    AddressIndex<CDisplayObject> m_index;
};

// The operators driven by op's outputs, as the loop search follows them.
void CollectDriven(const CDisplayOperation& op, const COperatorIndex& index, std::vector<uint32_t>& out)
{
    // The caller reuses one buffer for every operator, so the previous operator's targets must go
    // first.
    out.clear();
    for (const PinRecord& pin : op.Pins()) {
        if (pin.m_direction != PIN_OUTPUT || pin.m_link == nullptr)
            continue;
        const CDisplaySignal* wire = pin.m_link->AsDisplaySignal();
        if (wire == nullptr)
            continue;
        for (const PinRecord& v : wire->Pins()) {
            if (v.m_direction != PIN_INPUT || v.m_link == nullptr)
                continue;
            // An operator reached through two pins is found twice. The duplicate edge costs one
            // more step in the search but does not change the result.
            const uint32_t i = index.Find(v.m_link);
            if (i != kUnvisited)
                out.push_back(i);
        }
    }
}

} // namespace

std::vector<bool> CSchemaProcessing::FindOperatorsOnLoops(const std::vector<CDisplayOperation*>& operators)
{
    const uint32_t n = static_cast<uint32_t>(operators.size());
    const COperatorIndex index(operators);

    // Adjacency in one flat array.
    std::vector<uint32_t> edgeStart(n + 1, 0);
    std::vector<uint32_t> edges;
    std::vector<uint32_t> driven;
    std::vector<bool> selfLoop(n, false);
    for (uint32_t i = 0; i < n; ++i) {
        // Set before the loop-breaker test, so that a breaker gets an empty range. Targets {1, 2},
        // {} and {0} give edgeStart 0, 2, 2, 3, and the edges of v run from edgeStart[v] up to
        // edgeStart[v + 1].
        edgeStart[i] = static_cast<uint32_t>(edges.size());
        if (operators[i]->BreaksAlgebraicLoop())
            continue;
        CollectDriven(*operators[i], index, driven);
        for (uint32_t d : driven) {
            // A component of one node looks acyclic by its size, so an operator that drives itself
            // has to be remembered here.
            selfLoop[i] = selfLoop[i] || d == i;
            edges.push_back(d);
        }
    }
    edgeStart[n] = static_cast<uint32_t>(edges.size());

    // Tarjan's algorithm without recursion (a long chain would overflow the stack).
    std::vector<uint32_t> order(n, kUnvisited), low(n, 0), next(n, 0);
    std::vector<bool> onStack(n, false);
    // stack holds the nodes whose component is still open, while call holds only the current path
    // of the descent and stands in for the recursion.
    std::vector<uint32_t> stack, call;
    std::vector<bool> result(n, false);
    uint32_t counter = 0;
    for (uint32_t root = 0; root < n; ++root) {
        if (order[root] != kUnvisited || operators[root]->BreaksAlgebraicLoop())
            continue;
        call.push_back(root);
        order[root] = low[root] = counter++;
        next[root] = edgeStart[root];
        stack.push_back(root);
        onStack[root] = true;
        while (!call.empty()) {
            const uint32_t v = call.back();
            // next[v] keeps the position in v's edges, so v resumes after the edge that led down
            // to a child.
            if (next[v] < edgeStart[v + 1]) {
                const uint32_t w = edges[next[v]++];
                if (order[w] == kUnvisited) {
                    order[w] = low[w] = counter++;
                    next[w] = edgeStart[w];
                    stack.push_back(w);
                    onStack[w] = true;
                    call.push_back(w);
                } else if (onStack[w]) {
                    // Only nodes still on the stack count. A node of a closed component cannot
                    // lead back to v, and using its order would merge separate components.
                    low[v] = std::min(low[v], order[w]);
                }
                continue;
            }
            call.pop_back();
            if (!call.empty())
                low[call.back()] = std::min(low[call.back()], low[v]);
            // A lower value means that v reaches an earlier open node, so v stays on the stack
            // until that node closes the component.
            if (low[v] != order[v])
                continue;
            // v roots a component: pop it.
            size_t first = stack.size();
            while (stack[first - 1] != v)
                --first;
            --first;
            // With edges 0 to 1, 1 to 2 and 2 to 1, the stack is 0, 1, 2 when node 1 finishes.
            // first becomes 1, so two nodes are popped as cyclic. Node 0 is then popped alone and
            // stays false.
            const bool cyclic = stack.size() - first > 1 || selfLoop[v];
            for (size_t k = first; k < stack.size(); ++k) {
                onStack[stack[k]] = false;
                result[stack[k]] = cyclic;
            }
            stack.resize(first);
        }
    }
    return result;
}
