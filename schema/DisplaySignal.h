#pragma once

#include "schema/DisplayObject.h"
#include "schema/WireSegment.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The execution blocks' value cell (simulation/ExecBlock.h).
using ExecValueCell = std::atomic<float>;

inline constexpr int kSignalWireTypeCode = 8193;

// A signal wire: a graph of vertices (the base class's pins) joined by segments. A vertex on an
// operator's pin links to that operator; free bends and junctions link to nothing.
class CDisplaySignal : public CDisplayObject
{
public:
    explicit CDisplaySignal(CPoint point);

    bool IsMarkedToMove() const override;
    bool SelectToMove() override;
    bool Deselect() override;
    void ClearMoveMark() override;
    std::string GetTypeName() const override { return "Signal Wire"; }
    uint16_t GetRequiredVersion() const override { return 91; }
    void Draw(DrawContext& dc, CPoint scrollOrigin, bool hotSpots, int number) override;
    int MoveBy(int32_t dx, int32_t dy) override;
    bool HitTest(CPoint point) const override { return FindSegmentAt(point) >= 0; }
    // ConnectEnd without the orthogonality rule.
    bool ConnectPinAt(const PinRecord& record) override;
    bool DisconnectPinAt(const PinRecord& record) override;
    // A released vertex also loses the pin's direction, signal type and mark.
    int DropLinksTo(const CDisplayObject& object) override;
    int SelectAttachedWireEnds() override;
    // The repaint bounds.
    const CRect& GetBoundingRect() const override { return m_repaintBounds; }
    int GetInputCount() const override { return 0; }
    int GetOutputCount() const override { return 0; }
    std::span<const CPoint> GetOutlinePoints() const override;
    void WritePins(CArchive& ar, const ObjectIndexTable& table) const override;
    int ReadPins(CArchive& ar, const ObjectIndexTable& table) override;
    CDisplaySignal* ToDisplaySignal() override { return this; }

    using CDisplayObject::CopyFrom;
    CDisplaySignal& CopyFrom(const CDisplaySignal& other);

    int FindSegmentAt(CPoint point) const;
    void RecomputeBounds();
    // The bounds and the repaint bounds fitted to the vertices, as a wire just read has them.
    void FitBoundsToVertices();
    uint16_t GetSignalType() const;

    void MarkVertexAt(CPoint point);
    void UnmarkVertexAt(CPoint point);
    int MarkVertexUnder(CPoint point);
    bool SelectVerticesInRect(const CRect& rect);
    CPoint GetLastMarkedPoint() const;
    void MoveVerticesAt(CPoint oldPoint, CPoint newPoint);

    // Wire tool editing; the end being drawn is the marked vertex with the highest index.
    bool AppendVertexAt(CPoint point);
    bool InsertVertexAt(CPoint point);
    int StepBack();
    bool ConnectEnd(const PinRecord& record, bool orthogonal);
    bool CanMoveVertex(int vertex) const;
    // Keeps the stroke being drawn straight; may move the pointer position.
    void DragEndOrthogonal(CPoint& pointer, bool overPin, const PinRecord& pinUnderPointer);
    // Brings the end being drawn onto the pin with straight strokes only: the end alone when the
    // pin is in line with the last stroke's start, else that start slides along its own stroke
    // where it may (DragEndOrthogonal), else a corner is added. False when there is no stroke.
    bool RouteEndToPin(const PinRecord& pin);

    // Returns the part split off into a new wire, or null.
    std::unique_ptr<CDisplaySignal> DeleteSegmentAt(CPoint point);
    std::unique_ptr<CDisplaySignal> SplitOffPart();

    // The caller deletes the other wire after a merge.
    bool MergeWire(CDisplaySignal& other, CPoint point);
    bool MergeJoinedWire(CDisplaySignal& other);
    void MergeCoincidentVertices();
    int PruneDanglingEnds();

    CDisplayObject* GetSourceOperator() const;
    // Appends the objects on the input vertices and marks the wire visited.
    void QueueDrivenOperators(std::vector<CDisplayObject*>& list);

    bool HasMultipleSources() const;
    bool HasOnlySinks() const;
    bool JoinsSourceToSink() const;
    bool MixesSignalTypes() const;
    bool ContainsLoop() const;

    std::vector<WireSegment>& Segments() { return m_segments; }
    const std::vector<WireSegment>& Segments() const { return m_segments; }
    const ExecValueCell* GetValueCell() const { return m_valueCell; }
    void SetValueCell(const ExecValueCell* cell) { m_valueCell = cell; }
    CPoint GetPendingEndPoint() const { return m_pendingEnd; }
    CPoint GetPendingNeighbourPoint() const { return m_pendingNeighbour; }
    const CRect& GetRepaintBounds() const { return m_repaintBounds; }

private:
    int LastMarkedVertex() const;
    // Removes vertex v: segments using it use survivor instead, higher indexes shift down.
    void RemoveVertexInto(uint32_t v, uint32_t survivor);
    void RemoveVertex(uint32_t v);
    void RemoveDegenerateSegments();
    int SegmentUseCount(uint32_t vertex) const;
    // MergeCoincidentVertices for a wire of at most kFewVertices vertices.
    static constexpr size_t kFewVertices = 32;
    void MergeFewCoincidentVertices();

    const ExecValueCell* m_valueCell = nullptr;
    std::vector<WireSegment> m_segments;
    CPoint m_pendingEnd = kNoPoint;
    CPoint m_pendingNeighbour = kNoPoint;
    CRect m_repaintBounds;
    mutable CPoint m_outlineOrigin;
};
