/*
 * Turns mouse events in window coordinates into edits of a schema document, and paints that
 * document. A button press goes to the click handler of the active tool, which typically makes an
 * object current, notes where the drag begins and captures the mouse. Later moves become offsets,
 * held to the canvas, for whatever is marked to move, and the release connects wires, finishes
 * text blocks and clears the marks. Drawing a wire spans several clicks, so the release does
 * nothing while m_drawingWire is set. The current object lives in the document as an index, which
 * is why removals here go through DeleteObject.
 */
#include "schema/EditController.h"

#include "schema/DisplayObject.h"
#include "schema/DisplayOperation.h"
#include "schema/DisplaySignal.h"
#include "schema/DisplayTextBlock.h"
#include "schema/SchemaDoc.h"

#include <algorithm>
#include <cstdlib>

namespace {
// A new text block narrower or lower than this at button release is deleted without opening the
// editor.
constexpr int kMinTextBlockSize = 4;
constexpr Rgb kGridColour{192, 192, 192};
constexpr int kLockFontHeight = 11;
const char* const kLockText = "Schema is locked.  Click anywhere in this window to enter password.";

// The band can be dragged in any direction, so the corners are sorted: (50, 80) and (20, 100) give
// left 20, top 80, right 50, bottom 100.
CRect Normalised(CPoint a, CPoint b)
{
    return CRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Has no special case for an empty rectangle: an all-zero one would stretch the result to the
// origin, so callers must start from a real extent.
CRect Union(const CRect& a, const CRect& b)
{
    return CRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

CRect Grown(CRect r, int by)
{
    return CRect{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// An object that touches the edge does not count: with both left sides at 10 the result is false.
bool StrictlyInside(const CRect& inner, const CRect& outer)
{
    return inner.left > outer.left && inner.top > outer.top && inner.right < outer.right &&
           inner.bottom < outer.bottom;
}

CPoint operator-(CPoint a, CPoint b)
{
    return CPoint{a.x - b.x, a.y - b.y};
}
CPoint operator+(CPoint a, CPoint b)
{
    return CPoint{a.x + b.x, a.y + b.y};
}
bool IsZero(CPoint p)
{
    return p.x == 0 && p.y == 0;
}

// The extent a move of the object would shift: the whole bounds, or a wire's marked vertices.
bool MovingExtent(const CDisplayObject& object, CRect& extent)
{
    if (const CDisplaySignal* wire = object.AsDisplaySignal()) {
        bool any = false;
        for (const PinRecord& v : wire->Pins()) {
            if (!v.IsMarked())
                continue;
            // The first marked vertex seeds the extent; otherwise whatever the caller's rectangle
            // held would become part of the union.
            if (!any)
                extent = CRect{v.m_x, v.m_y, v.m_x, v.m_y};
            extent = Union(extent, CRect{v.m_x, v.m_y, v.m_x, v.m_y});
            any = true;
        }
        // False for a wire without marked vertices; the extent is then untouched and must not be
        // used.
        return any;
    }
    extent = object.Bounds();
    return true;
}
} // namespace

// The document and the viewport are held by reference and have to outlive the controller; the
// clipboard is a plain pointer that is not owned.
CEditController::CEditController(CSchemaDoc& document, IEditViewport& viewport, ISchemaClipboard* clipboard,
                                 const EditControllerSettings& settings)
    : m_doc(document), m_view(viewport), m_clipboard(clipboard), m_flags(settings.flags),
      m_dragThreshold(settings.dragThreshold)
{
}

CPoint CEditController::ToDoc(CPoint client) const
{
    return client + m_view.GetScrollPosition();
}

CDisplayObject* CEditController::Current() const
{
    // A negative index means that there is no current object.
    const int i = m_doc.GetCurrentObjectIndex();
    return i >= 0 ? m_doc.GetObjectAt(static_cast<size_t>(i)) : nullptr;
}

CDisplaySignal* CEditController::CurrentWire() const
{
    CDisplayObject* o = Current();
    return o ? o->ToDisplaySignal() : nullptr;
}

void CEditController::SetCurrent(const CDisplayObject* object)
{
    m_doc.SetCurrentObjectIndex(object ? m_doc.IndexOfObject(object) : -1);
}

CRect CEditController::GetRubberBand() const
{
    return Normalised(m_bandAnchor, m_bandCorner);
}

// m_captured pairs the calls to the viewport, so a second Capture or Release in a row does nothing
// and callers need not check first.
void CEditController::Capture()
{
    if (!m_captured) {
        m_view.CaptureMouse();
        m_captured = true;
    }
}

void CEditController::Release()
{
    if (m_captured) {
        m_view.ReleaseMouse();
        m_captured = false;
    }
}

void CEditController::StopAutoScroll()
{
    if (m_timerRunning) {
        m_view.StopAutoScrollTimer();
        m_timerRunning = false;
    }
    // Cleared even if no timer runs, since OnAutoScrollTimer ignores a tick when the step is zero.
    m_scrollStep = {};
}

// Wires first (other than the one in hand), then the other objects, then the wire in hand.
CEditController::PinHit CEditController::FindPinAt(CPoint point) const
{
    const CDisplayObject* current = Current();
    const auto& objects = m_doc.Objects();
    PinHit hit;
    auto tryObject = [&](size_t i) {
        PinRecord pin;
        if (objects[i]->HitTestPin(point, &pin) < 0)
            return false;
        hit = PinHit{objects[i].get(), static_cast<int>(i), pin};
        return true;
    };
    // A wire's vertex wins over an object's pin at the same point, so a click on a connected pin
    // yields the wire, with the attached object in the pin's m_link.
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->AsDisplaySignal() && objects[i].get() != current && tryObject(i))
            return hit;
    for (size_t i = 0; i < objects.size(); ++i)
        if (!objects[i]->AsDisplaySignal() && tryObject(i))
            return hit;
    // The wire in hand counts with its fixed vertices only: the end that follows the pointer is
    // always under it.
    if (current && current->AsDisplaySignal()) {
        const int index = m_doc.IndexOfObject(current);
        PinRecord pin;
        // Restarting at i + 1 looks past a marked vertex, so a fixed vertex lying under the same
        // point is still found.
        for (int start = 0, i; (i = current->HitTestPin(point, &pin, start)) >= 0; start = i + 1)
            if (!pin.IsMarked())
                return PinHit{const_cast<CDisplayObject*>(current), index, pin};
    }
    return {};
}

// Takes the lowest index that is hit. Draw paints from the highest index down, so among objects of
// the same kind this is the one seen on top.
CDisplayObject* CEditController::FirstHit(CPoint point) const
{
    for (const auto& o : m_doc.Objects())
        if (o->HitTest(point))
            return o.get();
    return nullptr;
}

// Uses HitTest instead of HitTestPin, which lets NewSignalClick branch from or join a wire where
// FindPinAt reports no vertex.
CDisplaySignal* CEditController::OtherWireAt(CPoint point) const
{
    const CDisplayObject* current = Current();
    for (const auto& o : m_doc.Objects())
        if (o.get() != current && o->AsDisplaySignal() && o->HitTest(point))
            return o->ToDisplaySignal();
    return nullptr;
}

// Drops the wire-drawing state as well, but leaves the mouse capture to the caller.
void CEditController::DeselectAll()
{
    m_doc.DeselectAll();
    m_drawingWire = false;
    m_wireEndsPending = false;
}

// Three full passes, because one wire can be attached to both a selected and an unselected object.
// The calls for selected objects come before those for unselected ones, and the wires come last so
// that they work on the outcome of both.
void CEditController::MarkWiresToMove()
{
    for (const auto& o : m_doc.Objects())
        if (!o->AsDisplaySignal() && o->IsSelected())
            o->SelectAttachedWireEnds();
    for (const auto& o : m_doc.Objects())
        if (!o->AsDisplaySignal() && !o->IsSelected())
            o->ReleaseAttachedWireEnds();
    for (const auto& o : m_doc.Objects())
        if (o->AsDisplaySignal())
            o->SelectAttachedWireEnds();
}

// More than a filter for the point: while a wire is drawn in perpendicular mode, this also
// reshapes the wire. Call it before reading the wire's end or computing an offset from
// m_lastPoint.
CPoint CEditController::ConstrainPoint(CPoint point)
{
    CDisplayObject* current = Current();
    if (!current)
        return point;
    if (m_drawingWire) {
        CDisplaySignal* wire = current->ToDisplaySignal();
        if (wire && (m_flags & kViewPerpendicular)) {
            const PinHit hit = FindPinAt(point);
            const bool overPin = hit.object && hit.object != wire && !hit.object->AsDisplaySignal();
            // Compared after the drag to see whether the end has already moved. Setting
            // m_lastPoint to the point then makes the offset in OnMouseMove zero, so the end is
            // not moved a second time.
            const CPoint pendingBefore = wire->GetPendingEndPoint();
            wire->DragEndOrthogonal(point, overPin, hit.pin);
            // An adjustment onto a pin (or its undoing) has moved the end itself.
            if (!(wire->GetPendingEndPoint() == pendingBefore))
                m_lastPoint = point;
        }
        return point;
    }
    if (m_flags & kViewOrthogonal) {
        const int dx = std::abs(point.x - m_dragStart.x);
        const int dy = std::abs(point.y - m_dragStart.y);
        // Keeps the axis with the larger distance from the drag start, x on a tie. From (100,
        // 100), the point (130, 110) becomes (130, 100).
        if (dx >= dy)
            point.y = m_dragStart.y;
        else
            point.x = m_dragStart.x;
    }
    return point;
}

// Limits the offset so that everything marked to move stays on the canvas. A side that already
// lies outside (a damaged file) is not pulled in: the offset only stops growing towards it.
CPoint CEditController::ClampMoveOffset(CPoint offset) const
{
    // Each marked object narrows the offset left by the one before, so the tightest limit holds
    // for the whole group and its parts keep their distances.
    for (const auto& o : m_doc.Objects()) {
        if (!o->IsMarkedToMove())
            continue;
        CRect e;
        if (!MovingExtent(*o, e))
            continue;
        // With left at 30, an offset of -50 becomes -30; with left at -5, the limit is 0 and the
        // offset becomes 0. The 64-bit arithmetic keeps extreme coordinates from overflowing, and
        // the result fits again because it lies between 0 and the old offset.
        if (offset.x < 0)
            offset.x = std::max<int64_t>(offset.x, std::min<int64_t>(0, -int64_t{e.left}));
        // With right at 29990 there are 10 units left, so an offset of 25 becomes 10.
        if (offset.x > 0)
            offset.x = std::min<int64_t>(offset.x, std::max<int64_t>(0, kCanvasSize - int64_t{e.right}));
        if (offset.y < 0)
            offset.y = std::max<int64_t>(offset.y, std::min<int64_t>(0, -int64_t{e.top}));
        if (offset.y > 0)
            offset.y = std::min<int64_t>(offset.y, std::max<int64_t>(0, kCanvasSize - int64_t{e.bottom}));
    }
    return offset;
}

void CEditController::MoveMarked(CPoint offset)
{
    if (IsZero(offset))
        return;
    for (const auto& o : m_doc.Objects())
        if (o->IsMarkedToMove())
            o->MoveBy(offset.x, offset.y);
}

// Ignores an object that is not in the document. Pointers to the object must not be used after the
// call; the comparison below looks at the address alone.
void CEditController::DeleteObject(CDisplayObject* object)
{
    CDisplayObject* current = Current();
    const int i = m_doc.IndexOfObject(object);
    if (i < 0)
        return;
    m_doc.DeleteObjectAt(static_cast<size_t>(i));
    // Deleting shifts the positions after it; keep the current object by identity.
    SetCurrent(current == object ? nullptr : current);
}

// Resets the controller's state without touching the wire. Callers clear its move mark or delete
// it beforehand.
void CEditController::EndWireDrawing()
{
    m_drawingWire = false;
    SetCurrent(nullptr);
    Release();
}

void CEditController::OnLButtonDown(CPoint client, bool shift)
{
    m_view.SetToolCursor(m_tool);
    // A locked document takes no edits: the press serves to ask for the password and is then
    // spent, even when the unlocking succeeds.
    if (m_doc.IsLocked()) {
        if (m_view.PromptUnlock(m_doc))
            m_view.InvalidateAll();
        return;
    }
    const CPoint p = ToDoc(client);
    m_thresholdPassed = false;
    // With the Select tool and no Shift, the flag keeps its earlier value. A finished rubber band
    // leaves it false, so the next press keeps the banded objects selected and can drag them
    // together; the select case below sets it back to true.
    if (shift)
        m_clearSelection = false;
    else if (m_tool != EditTool::select)
        m_clearSelection = true;
    // A wire in hand must survive the press, and so must a wire end that the connection tool is
    // still carrying.
    if (!m_drawingWire && m_clearSelection && (m_tool != EditTool::connection || !Current()))
        DeselectAll();
    switch (m_tool) {
    case EditTool::select:
        SelectClick(p);
        m_clearSelection = true;
        break;
    case EditTool::newSignal:
        NewSignalClick(p);
        // Runs the move handling for the same position, so that the new state takes effect without
        // waiting for the pointer to move.
        OnMouseMove(client);
        break;
    case EditTool::connection:
        ConnectionClick(p);
        break;
    case EditTool::segmentZap:
        ZapClick(p);
        break;
    case EditTool::pinRotate:
        PinRotateClick(p);
        break;
    case EditTool::textBlock:
        TextBlockClick(p);
        break;
    }
    m_view.InvalidateAll();
}

void CEditController::SelectClick(CPoint p)
{
    const PinHit hit = FindPinAt(p);
    if (hit.object && hit.object->AsDisplaySignal()) {
        CDisplaySignal* wire = hit.object->ToDisplaySignal();
        wire->Select();
        // A vertex whose pin has a direction is selected but not picked up for dragging.
        if (hit.pin.m_direction != 0)
            return;
        wire->MarkVertexUnder(p);
        SetCurrent(wire);
        // The drag starts at the vertex, not at the click, so the vertex lands exactly under the
        // pointer. A vertex at (100, 100) clicked at (102, 101) and dragged to (110, 100) gets the
        // offset (10, 0).
        m_dragStart = m_lastPoint = hit.pin.Point();
        Capture();
        return;
    }
    CDisplayObject* object = FirstHit(p);
    if (!object) {
        m_rubberBand = true;
        m_bandAnchor = m_bandCorner = p;
        DeselectAll();
        Capture();
        return;
    }
    // A wire hit away from its vertices is selected but not dragged: no capture is taken and its
    // move mark is cleared.
    if (object->AsDisplaySignal()) {
        object->ClearMoveMark();
        object->Select();
        return;
    }
    // The rest of the selection is marked too, so dragging one selected object takes the others
    // along.
    m_doc.MarkSelectionToMove();
    object->SelectToMove();
    // The result is ignored; the call is made for what the block itself notes about the grip under
    // the pointer.
    if (CDisplayTextBlock* block = object->ToDisplayTextBlock())
        block->HitTestGrip(p);
    // Marking the attached wire ends waits for the first move, so a click without movement leaves
    // the wires unmarked.
    m_wireEndsPending = true;
    SetCurrent(object);
    m_dragStart = m_lastPoint = p;
    Capture();
}

bool CEditController::TryConnectPin(CDisplaySignal& wire, const PinHit& hit)
{
    // Each side gets a record naming the other: the wire's copy links to the object, the object's
    // copy links to the wire.
    PinRecord toPin = hit.pin;
    toPin.m_link = hit.object;
    const bool orthogonal = (m_flags & kViewPerpendicular) && m_tool == EditTool::newSignal;
    // The routing may bend the wire; a connection that fails after it leaves the wire as it was.
    CDisplaySignal before(CPoint{});
    if (orthogonal) {
        before.CopyFrom(wire);
        wire.RouteEndToPin(toPin);
    }
    auto undo = [&] {
        if (orthogonal)
            wire.CopyFrom(before);
    };
    if (!wire.ConnectEnd(toPin, orthogonal)) {
        undo();
        return false;
    }
    PinRecord toWire = hit.pin;
    toWire.m_link = &wire;
    if (!hit.object->ConnectPinAt(toWire)) {
        // The wire has accepted but the object has refused. The wire's half must be taken back
        // explicitly, because undo restores the wire in orthogonal mode only.
        PinRecord back = hit.pin;
        back.m_link = hit.object;
        wire.DisconnectPinAt(back);
        undo();
        return false;
    }
    m_doc.SetProcessed(false);
    m_doc.SetModifiedFlag(true);
    m_view.Beep();
    return true;
}

// Brings the wire's end onto the other wire's point and joins the two; the other wire goes.
bool CEditController::JoinAtVertex(CDisplaySignal& wire, CDisplaySignal& other, CPoint point)
{
    // kNoPoint means that no vertex is marked, so there is no end to bring over.
    const CPoint end = wire.GetLastMarkedPoint();
    if (!(end == kNoPoint) && !(end == point))
        wire.MoveBy(point.x - end.x, point.y - end.y);
    if (!wire.MergeWire(other, point))
        return false;
    wire.ClearMoveMark();
    // On success the reference to the other wire is dead, and callers must not use it again.
    DeleteObject(&other);
    m_doc.SetModifiedFlag(true);
    m_doc.SetProcessed(false);
    return true;
}

void CEditController::NewSignalClick(CPoint p)
{
    CDisplaySignal* current = CurrentWire();
    // A current object counts as the wire in hand only while drawing is on; one left from an
    // earlier action is not continued.
    if (!m_drawingWire)
        current = nullptr;
    const PinHit hit = FindPinAt(p);
    if (!hit.object) {
        // Constrained before the search, so the wire looked for lies under the point where the end
        // will really be.
        p = ConstrainPoint(p);
        CDisplaySignal* other = OtherWireAt(p);
        if (!other) {
            // On empty canvas a click fixes a bend of the wire in hand. Without one it does
            // nothing: a wire has to start at a pin or at another wire.
            if (current && p.x >= 0 && p.y >= 0) {
                current->AppendVertexAt(p);
                m_dragStart = m_lastPoint = p;
                m_doc.SetModifiedFlag(true);
            }
        } else if (!current) {
            // A branch from the wire.
            SetCurrent(other);
            m_drawingWire = true;
            m_dragStart = m_lastPoint = p;
            other->AppendVertexAt(p);
            m_doc.SetModifiedFlag(true);
            Capture();
        } else if (other->InsertVertexAt(p)) {
            // The other wire has just received a vertex at p, which gives the merge a point to
            // join at. If the join is refused, drawing goes on.
            if (JoinAtVertex(*current, *other, p))
                EndWireDrawing();
        }
        return;
    }
    if (!hit.object->AsDisplaySignal()) {
        if (current) {
            // A refused connection leaves the wire in hand, so the user can click elsewhere.
            if (TryConnectPin(*current, hit)) {
                current->ClearMoveMark();
                EndWireDrawing();
            }
            return;
        }
        const CPoint at = hit.pin.Point();
        auto created = std::make_unique<CDisplaySignal>(at);
        // The plain pointer is taken before ownership passes to the document.
        CDisplaySignal* wire = created.get();
        wire->Select();
        m_doc.AddObject(std::move(created));
        SetCurrent(wire);
        m_drawingWire = true;
        wire->AppendVertexAt(at);
        if (!TryConnectPin(*wire, hit)) {
            // A pin that refuses the connection must not leave a stray wire behind.
            DeleteObject(wire);
            m_drawingWire = false;
            return;
        }
        // Added after the connection: the connected vertex stays at the pin, and this further one
        // follows the pointer.
        wire->AppendVertexAt(at);
        m_dragStart = m_lastPoint = at;
        m_doc.SetModifiedFlag(true);
        Capture();
        return;
    }
    CDisplaySignal* other = hit.object->ToDisplaySignal();
    // A click on a fixed vertex of the wire in hand is ignored; a wire is not joined to itself.
    if (other == current)
        return;
    if (!current) {
        SetCurrent(other);
        m_drawingWire = true;
        m_dragStart = m_lastPoint = hit.pin.Point();
        other->AppendVertexAt(hit.pin.Point());
        m_doc.SetModifiedFlag(true);
        Capture();
        return;
    }
    const CPoint target = hit.pin.Point();
    if (m_flags & kViewPerpendicular) {
        // Route the stroke straight onto the vertex; refused when the routing cannot get there.
        CPoint pointer = target;
        PinRecord asPin = hit.pin;
        current->DragEndOrthogonal(pointer, true, asPin);
        // It is enough that either the end or the adjusted pointer reached the vertex;
        // JoinAtVertex moves the end over any remaining distance.
        if (!(current->GetLastMarkedPoint() == target) && !(pointer == target))
            return;
    }
    if (JoinAtVertex(*current, *other, target))
        EndWireDrawing();
}

void CEditController::ConnectionClick(CPoint p)
{
    // One end is carried at a time: a press while an object is current starts nothing, and the
    // release that follows tries to connect.
    if (Current())
        return;
    const PinHit hit = FindPinAt(p);
    if (!hit.object)
        return;
    CDisplaySignal* wire = nullptr;
    if (hit.object->AsDisplaySignal()) {
        wire = hit.object->ToDisplaySignal();
        // A linked vertex is detached on both sides, each record naming the other party. An
        // unlinked one is picked up as it is, without marking the document modified.
        if (CDisplayObject* op = hit.pin.m_link) {
            op->DisconnectPinAt(PinRecord{.m_link = wire, .m_x = hit.pin.m_x, .m_y = hit.pin.m_y});
            wire->DisconnectPinAt(PinRecord{.m_link = op, .m_x = hit.pin.m_x, .m_y = hit.pin.m_y});
            m_doc.SetProcessed(false);
            m_doc.SetModifiedFlag(true);
        }
    } else {
        // A pin without a link has no wire to pull off.
        if (!hit.pin.m_link)
            return;
        wire = hit.pin.m_link->ToDisplaySignal();
        if (!wire)
            return;
        hit.object->DisconnectPinAt(PinRecord{.m_link = wire, .m_x = hit.pin.m_x, .m_y = hit.pin.m_y});
        wire->DisconnectPinAt(PinRecord{.m_link = hit.object, .m_x = hit.pin.m_x, .m_y = hit.pin.m_y});
        m_doc.SetProcessed(false);
        m_doc.SetModifiedFlag(true);
    }
    // Marks the vertex that was just freed, so that the drag moves it.
    wire->MarkVertexAt(hit.pin.Point());
    wire->Select();
    SetCurrent(wire);
    m_dragStart = m_lastPoint = p;
    Capture();
}

void CEditController::ZapClick(CPoint p)
{
    // The wires are collected first because the loop below adds and deletes objects, which would
    // upset a walk over the document's own list. Each wire with a segment at the point is cut, and
    // split-off parts are not tested again.
    std::vector<CDisplaySignal*> wires;
    for (const auto& o : m_doc.Objects())
        if (o->AsDisplaySignal())
            wires.push_back(o->ToDisplaySignal());
    for (CDisplaySignal* wire : wires) {
        if (wire->FindSegmentAt(p) < 0)
            continue;
        std::unique_ptr<CDisplaySignal> part = wire->DeleteSegmentAt(p);
        m_doc.SetProcessed(false);
        m_doc.SetModifiedFlag(true);
        if (part) {
            // A part with one vertex or none is not kept. It is disconnected before it is
            // destroyed at the end of this pass, so that no object stays linked to it.
            if (part->Pins().size() <= 1)
                part->DisconnectAll();
            else
                m_doc.AddObject(std::move(part));
        }
        if (wire->Pins().size() <= 1)
            DeleteObject(wire);
    }
}

void CEditController::PinRotateClick(CPoint p)
{
    CDisplayObject* object = FirstHit(p);
    CDisplayOperation* op = object ? object->ToDisplayOperation() : nullptr;
    if (!op || !op->CanRotatePins())
        return;
    DeselectAll();
    op->RotatePins();
    m_doc.SetModifiedFlag(true);
    m_doc.SetProcessed(false);
    m_view.InvalidateAll();
}

void CEditController::TextBlockClick(CPoint p)
{
    auto created = std::make_unique<CDisplayTextBlock>(p);
    CDisplayTextBlock* block = created.get();
    // The mark is what lets OnMouseMove drag the corner; FinishTextBlock decides at the release
    // whether the block stays.
    block->SelectToMove();
    m_doc.AddObject(std::move(created));
    SetCurrent(block);
    m_dragStart = m_lastPoint = p;
    Capture();
}

void CEditController::OnMouseMove(CPoint client)
{
    CDisplayObject* current = Current();
    // Past this check, current may be null only while a rubber band is active. The tests below
    // rely on that.
    if (!m_rubberBand && !current)
        return;
    m_view.SetToolCursor(m_tool);
    CPoint p = ToDoc(client);

    if (m_rubberBand || current->IsMarkedToMove()) {
        const CPoint size = m_view.GetClientSize();
        CPoint step;
        // The step grows with the distance outside the window, up to 25 units: x = -7 gives -7 and
        // x = -40 gives -25. On the right, in a window 800 wide, x = 803 gives 4.
        if (client.x < 0)
            step.x = std::max(client.x, -kMaxAutoScrollStep);
        else if (client.x >= size.x)
            step.x = std::min(client.x - size.x + 1, kMaxAutoScrollStep);
        if (client.y >= size.y) {
            step.y = std::min(client.y - size.y + 1, kMaxAutoScrollStep);
        } else if (client.y < 0) {
            // The caption height is a tolerance: just above the client area the drag scrolls
            // upwards, farther up the mouse is let go. A rubber band without a current object goes
            // on scrolling.
            if ((m_view.IsFrameMaximized() || -client.y > m_view.CaptionHeight()) && current) {
                // The pointer is on its way to the menus or the toolbar: nothing may go on moving
                // while it is away.
                StopAutoScroll();
                // m_lastPoint stays as it is, so the drag resumes from there once a later move
                // takes the capture again.
                Release();
                m_capturePending = true;
                return;
            }
            step.y = std::max(client.y, -kMaxAutoScrollStep);
        }
        if (!IsZero(step)) {
            m_scrollStep = step;
            // While the timer runs, it does the moving; mouse moves merely change the step.
            if (m_timerRunning)
                return;
            m_view.StartAutoScrollTimer();
            m_timerRunning = true;
        } else if (m_timerRunning) {
            // Back inside the window, this move is spent on stopping the timer, and the next one
            // continues the drag.
            StopAutoScroll();
            return;
        }
    }

    if (m_rubberBand) {
        const CRect old = GetRubberBand();
        m_bandCorner = p;
        // Covers the old and the new band, so the old outline is wiped; the extra unit takes in
        // the border.
        m_view.InvalidateDocRect(Grown(Union(old, GetRubberBand()), 1));
        return;
    }
    if (m_tool == EditTool::textBlock) {
        CDisplayTextBlock* block = current->ToDisplayTextBlock();
        if (block && block->IsMarkedToMove()) {
            block->MoveCornerTo(CPoint{std::clamp(p.x, 0, kCanvasSize), std::clamp(p.y, 0, kCanvasSize)});
            m_view.InvalidateDocRect(Grown(block->GetRepaintBounds(), 1));
        }
        return;
    }
    if (m_pendingFirstMove) {
        m_pendingFirstMove = false;
        const CRect b = current->Bounds();
        // Brings the object's centre under the pointer: bounds from (0, 0) to (40, 20) have the
        // centre (20, 10), so a pointer at (100, 100) gives the offset (80, 90).
        const CPoint centre{b.left + b.Width() / 2, b.top + b.Height() / 2};
        const CPoint offset = ClampMoveOffset(p - centre);
        current->MoveBy(offset.x, offset.y);
        m_dragStart = m_lastPoint = p;
        m_view.InvalidateAll();
    }
    // Reaching the threshold on one axis is enough, and it stays passed until the next press, so a
    // drag can return close to its start.
    if (!m_thresholdPassed && (std::abs(p.x - m_dragStart.x) >= m_dragThreshold ||
                               std::abs(p.y - m_dragStart.y) >= m_dragThreshold))
        m_thresholdPassed = true;
    if (p.x < 0 || p.y < 0) {
        // A drag holds the button, so the window keeps seeing the pointer; a wire being drawn
        // does not, and its end would drift with the timer while the pointer is elsewhere.
        if (m_drawingWire)
            StopAutoScroll();
        Release();
        m_capturePending = true;
        return;
    }
    if (m_capturePending) {
        Capture();
        m_capturePending = false;
    }
    CPoint offset;
    if (m_thresholdPassed) {
        // Must come before the subtraction, because it can change both p and m_lastPoint.
        p = ConstrainPoint(p);
        offset = p - m_lastPoint;
        m_lastPoint = p;
    }
    // Done before anything moves, so that the attached wire ends are counted in the clamping and
    // shift with the first offset.
    if (m_wireEndsPending) {
        m_wireEndsPending = false;
        MarkWiresToMove();
    }
    if (IsZero(offset))
        return;
    if (!m_drawingWire) {
        // Gathers the bounds before and after the move, so that both the old and the new places
        // are repainted.
        CRect area = current->GetBoundingRect();
        for (const auto& o : m_doc.Objects())
            if (o->IsMarkedToMove())
                area = Union(area, o->GetBoundingRect());
        const CPoint limited = ClampMoveOffset(offset);
        // Takes back the part of the offset that the clamp refused. If 50 was asked and 10
        // allowed, m_lastPoint goes back by 40; the object then rests at the edge until the
        // pointer has come back those 40 units.
        m_lastPoint = m_lastPoint - (offset - limited);
        MoveMarked(limited);
        if (!IsZero(limited))
            m_doc.SetModifiedFlag(true);
        for (const auto& o : m_doc.Objects())
            if (o->IsMarkedToMove())
                area = Union(area, o->GetBoundingRect());
        m_view.InvalidateDocRect(Grown(area, std::max(std::abs(limited.x), std::abs(limited.y)) + 1));
    } else if (CDisplaySignal* wire = current->ToDisplaySignal()) {
        const CRect before = wire->GetBoundingRect();
        const CPoint limited = ClampMoveOffset(offset);
        m_lastPoint = m_lastPoint - (offset - limited);
        wire->MoveBy(limited.x, limited.y);
        m_view.InvalidateDocRect(Grown(Union(before, wire->GetBoundingRect()), 3));
    }
}

void CEditController::OnLButtonUp(CPoint client)
{
    m_view.SetToolCursor(m_tool);
    // A wire being drawn stays in hand between clicks, so the release must not clear its marks or
    // the capture.
    if (m_doc.IsLocked() || m_drawingWire)
        return;
    StopAutoScroll();
    const CPoint p = ToDoc(client);
    if (m_rubberBand) {
        const CRect band = GetRubberBand();
        for (const auto& o : m_doc.Objects()) {
            // Wires are selected by the vertices within the band, other objects only when wholly
            // inside it.
            if (CDisplaySignal* wire = o->ToDisplaySignal())
                wire->SelectVerticesInRect(band);
            else if (StrictlyInside(o->Bounds(), band))
                o->Select();
        }
        Release();
        m_rubberBand = false;
        m_clearSelection = false;
        m_view.InvalidateDocRect(Grown(band, 1));
        return;
    }
    if (m_tool == EditTool::textBlock)
        FinishTextBlock();
    if (m_tool == EditTool::connection && CurrentWire()) {
        bool endNow = false;
        FinishConnection(p, endNow);
        // Leaves the marks, the capture and the current wire in place, so the end goes on
        // following the pointer and the next release tries again.
        if (endNow)
            return;
    }
    m_wireEndsPending = false;
    m_doc.ClearMoveMarks();
    Release();
    m_view.InvalidateAll();
}

// Dropped on empty canvas, the end stays loose there and the release finishes normally. endNow is
// set when the pointer is on the wire's own fixed vertex or the join or connection is refused.
void CEditController::FinishConnection(CPoint p, bool& endNow)
{
    CDisplaySignal* wire = CurrentWire();
    const PinHit hit = FindPinAt(p);
    if (!hit.object)
        return;
    if (hit.object == wire) {
        endNow = true;
        return;
    }
    if (CDisplaySignal* other = hit.object->ToDisplaySignal()) {
        if (!JoinAtVertex(*wire, *other, hit.pin.Point())) {
            endNow = true;
            return;
        }
    } else if (!TryConnectPin(*wire, hit)) {
        endNow = true;
        return;
    }
    wire->ClearMoveMark();
    m_view.InvalidateDocRect(wire->GetBoundingRect());
}

void CEditController::FinishTextBlock()
{
    CDisplayObject* current = Current();
    CDisplayTextBlock* block = current ? current->ToDisplayTextBlock() : nullptr;
    if (!block)
        return;
    // The capture goes before the editor opens, so that the mouse is free for it.
    Release();
    const CRect r = block->Bounds();
    if (r.Width() < kMinTextBlockSize || r.Height() < kMinTextBlockSize) {
        DeleteObject(block);
        return;
    }
    // A false result removes the new block, whereas OnLButtonDblClk keeps an existing one.
    if (m_view.EditTextBlock(*block))
        m_doc.SetModifiedFlag(true);
    else
        DeleteObject(block);
}

void CEditController::OnLButtonDblClk(CPoint client)
{
    m_view.SetToolCursor(m_tool);
    if (m_tool != EditTool::select || m_doc.IsLocked() || m_drawingWire)
        return;
    // Some windowing systems deliver a second button-down before the double click: the drag it
    // began ends here, so that no dialog opens while the mouse is captured.
    if (Current()) {
        StopAutoScroll();
        m_wireEndsPending = false;
        m_doc.ClearMoveMarks();
        Release();
    }
    CDisplayObject* object = FirstHit(ToDoc(client));
    if (!object)
        return;
    if (CDisplayOperation* op = object->ToDisplayOperation()) {
        // When no dialog could be shown again, the operation is given its document before a new
        // one opens.
        if (!op->ReshowPropertyDialog()) {
            op->SetDocument(&m_doc);
            op->ShowProperties();
        }
    } else if (CDisplayTextBlock* block = object->ToDisplayTextBlock()) {
        if (m_view.EditTextBlock(*block))
            m_doc.SetModifiedFlag(true);
        m_view.InvalidateDocRect(Grown(block->Bounds(), 2));
    }
}

// Takes back one step of the wire in hand. What remains decides the outcome: a loose end jumps to
// the pointer, a finished wire is put down, and a wire with one vertex or none is deleted.
void CEditController::OnRButtonDown(CPoint client)
{
    m_view.SetToolCursor(m_tool);
    CDisplaySignal* wire = CurrentWire();
    if (!m_drawingWire || !wire)
        return;
    const int result = wire->StepBack();
    m_doc.SetModifiedFlag(true);
    if (wire->Pins().size() > 1 && result >= 0) {
        const CPoint p = ConstrainPoint(ToDoc(client));
        // Read after ConstrainPoint, which may already have moved the end.
        const CPoint end = wire->GetLastMarkedPoint();
        if (!(end == kNoPoint)) {
            const CPoint offset = ClampMoveOffset(p - end);
            wire->MoveBy(offset.x, offset.y);
            // Set to where the end really landed after clamping, not to the pointer, so the next
            // move starts without a jump.
            m_lastPoint = end + offset;
            m_dragStart = m_lastPoint;
        }
    } else if (wire->Pins().size() > 1) {
        // The end came back to a junction or a pin: the wire is complete as it stands.
        wire->ClearMoveMark();
        EndWireDrawing();
    } else {
        Release();
        DeleteObject(wire);
        EndWireDrawing();
    }
    m_view.InvalidateAll();
}

CDisplayObject* CEditController::GraphProbeAt(CPoint client) const
{
    if (m_tool != EditTool::select || m_drawingWire)
        return nullptr;
    const CPoint point = ToDoc(client);
    // Tests for the command as well as the hit, so an object lying over a probe does not hide it
    // as it would with FirstHit.
    for (const auto& o : m_doc.Objects())
        if (o->HasGraphWindowCommand() && o->HitTest(point))
            return o.get();
    return nullptr;
}

void CEditController::OnRButtonDblClk(CPoint /*client*/)
{
    m_view.SetToolCursor(m_tool);
    CDisplaySignal* wire = CurrentWire();
    if (!m_drawingWire || !wire)
        return;
    // Steps back while that removes vertices; a wire reduced to one vertex goes, but a wire
    // that was only branched from keeps what it had before.
    size_t before = wire->Pins().size();
    while (before > 1) {
        if (wire->StepBack() < 0)
            break;
        const size_t after = wire->Pins().size();
        // Stops when a step removes no vertex; without this the loop could run forever.
        if (after >= before)
            break;
        before = after;
    }
    m_doc.SetModifiedFlag(true);
    if (wire->Pins().size() <= 1)
        DeleteObject(wire);
    else
        wire->ClearMoveMark();
    EndWireDrawing();
    m_view.InvalidateAll();
}

void CEditController::OnAutoScrollTimer()
{
    const CPoint step = m_scrollStep;
    if (IsZero(step))
        return;
    m_view.ScrollBy(step);
    // The pointer rests in the window while the document slides beneath it, so the document point
    // under it shifts by the step. If the clamp allows 10 of 25, the correction below leaves a net
    // shift of 10.
    m_lastPoint = m_lastPoint + step;
    if (m_rubberBand) {
        m_bandCorner = m_bandCorner + step;
    } else {
        const CPoint limited = ClampMoveOffset(step);
        m_lastPoint = m_lastPoint - (step - limited);
        MoveMarked(limited);
        if (!IsZero(limited))
            m_doc.SetModifiedFlag(true);
    }
    m_view.InvalidateAll();
}

// The capture is already gone, so the flag is reset without calling ReleaseMouse. A rubber band is
// dropped without selecting anything.
void CEditController::OnCaptureLost()
{
    m_captured = false;
    StopAutoScroll();
    if (m_rubberBand) {
        m_rubberBand = false;
        m_view.InvalidateAll();
    }
}

void CEditController::SetTool(EditTool tool)
{
    m_tool = tool;
    // An object still waiting for its first move keeps its marks and its capture; just the tool
    // changes.
    if (m_pendingFirstMove)
        return;
    StopAutoScroll();
    m_doc.ClearMoveMarks();
    Release();
    // Ends the drawing but leaves the unfinished wire in the document.
    m_drawingWire = false;
    m_capturePending = false;
}

void CEditController::Draw(DrawContext& dc, CPoint origin)
{
    if (m_doc.IsLocked()) {
        dc.SetFont("MS Sans Serif", kLockFontHeight, true);
        dc.SetTextColour(kBlackColour);
        dc.DrawText(kLockText, CRect{10 - origin.x, 10 - origin.y, 400 - origin.x, 30 - origin.y},
                    TextAlign::left);
        return;
    }
    const CRect clip = dc.ClipBox();
    // The clip box in document units, used to skip objects and grid lines outside the area being
    // repainted.
    const CRect docClip{clip.left + origin.x, clip.top + origin.y, clip.right + origin.x,
                        clip.bottom + origin.y};
    if (m_flags & kViewGrid) {
        // A spacing of 10 draws a line each 40 units.
        const int spacing = kGridSpacing <= 20 ? kGridSpacing * 4 : kGridSpacing;
        dc.SetPen(kGridColour, PenStyle::solid, 1);
        // Rounds up to the next multiple of the spacing: with 40, a left side of 45 gives (45 +
        // 39) / 40 * 40 = 80, and 80 stays 80. Starting from 0 at the least keeps the grid off
        // negative coordinates.
        const int firstX = (std::max(docClip.left, 0) + spacing - 1) / spacing * spacing;
        for (int x = firstX; x < docClip.right; x += spacing)
            dc.DrawLine(CPoint{x - origin.x, clip.top}, CPoint{x - origin.x, clip.bottom});
        const int firstY = (std::max(docClip.top, 0) + spacing - 1) / spacing * spacing;
        for (int y = firstY; y < docClip.bottom; y += spacing)
            dc.DrawLine(CPoint{clip.left, y - origin.y}, CPoint{clip.right, y - origin.y});
    }
    const auto& objects = m_doc.Objects();
    const bool signalHotSpots = (m_flags & kViewSignalHotSpots) != 0;
    const bool operatorHotSpots = (m_flags & kViewOperatorHotSpots) != 0;
    // Wires are painted before the other objects and so lie beneath them. Both loops run
    // backwards, which puts lower indexes on top.
    for (size_t i = objects.size(); i-- > 0;) {
        CDisplayObject& o = *objects[i];
        if (o.AsDisplaySignal() && Grown(o.Bounds(), 1).Intersects(docClip))
            o.Draw(dc, origin, signalHotSpots, 0);
    }
    for (size_t i = objects.size(); i-- > 0;) {
        CDisplayObject& o = *objects[i];
        if (!o.AsDisplaySignal() && Grown(o.GetBoundingRect(), 2).Intersects(docClip))
            o.Draw(dc, origin, operatorHotSpots, 0);
    }
    if (m_rubberBand) {
        CRect band = GetRubberBand();
        // The band is kept in document units and is moved to device units here; drawn last, it
        // stays above the objects.
        band.Offset(-origin.x, -origin.y);
        DrawFocusRect(dc, band);
    }
}
