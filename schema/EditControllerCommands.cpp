/*
 * Decides which editor commands are available and carries them out: choosing tools, toggling view
 * modes, inserting operators, and cutting, copying, pasting and deleting. OnCommand first asks
 * GetCommandState, so one set of rules both greys a command and refuses it. Insert commands are
 * looked up in kInserts, pass through InsertOperator to the object factory and end in
 * InsertObject, which adds the object and prepares it to be moved. Copy, Cut and Paste share
 * m_pasteOffset, which sets how far the next paste lands from the copied place.
 */
#include "schema/EditController.h"
#include "schema/NetworkEditHooks.h"

#include "platform/Reporting.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/DisplaySignal.h"
#include "schema/InsertPlacement.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileError.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace {

// Fields a row leaves out keep their defaults, so {703, 8196} asks for 0 inputs, no pin kind and
// no number.
struct InsertEntry
{
    int command;
    int typeCode;
    uint32_t inputs = 0;
    // Zero means that InsertOperator does not set a pin signal type; commands 766 and 767 share
    // type 8304 and differ only here.
    uint16_t pinKind = 0;
    bool numbered = false; // probes take the document's next probe number
};

// Command 700 (hardware, chosen in a dialog) is handled apart.
constexpr InsertEntry kInserts[] = {
    {701, 8195, 1, 0, true},
    {702, 8194, 1, 0, true},
    {703, 8196},
    {704, 8197},
    {710, 8224},
    {711, 8225},
    {712, 8226},
    {713, 8229},
    {714, 8227},
    {715, 8228},
    {720, 8246},
    {721, 8241},
    {722, 8247},
    {723, 8244},
    {724, 8242},
    {725, 8245},
    {726, 8243},
    {727, 8240},
    {730, 8256},
    {731, 8263},
    {732, 8257},
    {733, 8258},
    {734, 8259},
    {735, 8260},
    {736, 8261},
    {737, 8262},
    {740, 8272, 2},
    {741, 8273, 2},
    {742, 8274, 2},
    {743, 8275},
    {744, 8279},
    {745, 8276},
    {746, 8277},
    {747, 8278},
    {748, 8288, 2},
    {749, 8290, 2},
    {750, 8289, 2},
    {751, 8291, 2},
    {752, 8292},
    {753, 8293},
    {754, 8294},
    {755, 8295},
    {760, 8314},
    {761, 8310},
    {762, 8312},
    {763, 8313},
    {764, 8320},
    {765, 8311},
    {766, 8304, 0, SIGNAL_ANALOG},
    {767, 8304, 0, SIGNAL_DIGITAL},
    {768, 8305},
    {769, 8316},
    {770, 8308, 2},
    {771, 8306},
    {772, 8315},
    {773, 8307},
    {774, 8309},
    {780, 8336},
    {781, 8337},
    {782, 8343},
    {783, 8338},
    {784, 8339},
    {785, 8344},
    {786, 8340},
    {787, 8341},
    {788, 8342},
    {790, 8352},
    {791, 8704},
    {800, 8448},
    {801, 8449},
    {802, 8450},
    {803, 8451},
    {804, 8452},
    {805, 8453},
};

// Returns null for a command without a row, such as 700 or the unused 705, so callers must test
// the result.
const InsertEntry* FindInsert(int command)
{
    for (const InsertEntry& e : kInserts)
        if (e.command == command)
            return &e;
    return nullptr;
}

// Relies on the tool command ids being consecutive, from ToolSelect up to ToolTextBlock.
bool IsToolCommand(int id)
{
    return id >= cmd::ToolSelect && id <= cmd::ToolTextBlock;
}

} // namespace

int CEditController::InsertTypeCode(int command)
{
    const InsertEntry* e = FindInsert(command);
    return e ? e->typeCode : 0;
}

// The first rule that applies decides, so the order matters: the panel commands are tested before
// the lock and stay enabled on a locked document, while everything after that test is refused
// there.
CommandUiState CEditController::GetCommandState(int id) const
{
    CommandUiState state;
    if (id == cmd::FrontPanel || id == cmd::RearPanel) {
        state.enabled = true;
        return state;
    }
    if (m_doc.IsLocked())
        return state;
    if (IsToolCommand(id)) {
        // While a wire is being drawn, ToolNewSignal is the one tool that can still be chosen.
        state.enabled = id == cmd::ToolNewSignal || !m_drawingWire;
        // EditTool counts from 1, so ToolSelect gives 1 (select) and the id two above it gives 3
        // (connection). OnCommand uses the same sum to get the tool from the id, so the two must
        // change together.
        state.checked = static_cast<int>(m_tool) == id - cmd::ToolSelect + 1;
        return state;
    }
    switch (id) {
    case cmd::PerpendicularMode:
        return {true, (m_flags & kViewPerpendicular) != 0};
    case cmd::OrthogonalMode:
        return {true, (m_flags & kViewOrthogonal) != 0};
    case cmd::Grid:
        return {true, (m_flags & kViewGrid) != 0};
    case cmd::SignalHotSpots:
        return {true, (m_flags & kViewSignalHotSpots) != 0};
    case cmd::OperatorHotSpots:
        return {true, (m_flags & kViewOperatorHotSpots) != 0};
    case cmd::Cut:
    case cmd::Copy:
        return {true, false};
    case cmd::Paste:
        return {m_clipboard && m_clipboard->HasSchemaData(), false};
    default:
        break;
    }
    if (id >= cmd::ControllerHardware && id <= cmd::InsertLast) {
        // Only the families that exist can be inserted; the others stay disabled. The hardware
        // command opens its dialog in the view.
        const InsertEntry* e = FindInsert(id);
        state.enabled = id == cmd::ControllerHardware || (e && IsRegisteredTypeCode(e->typeCode));
    }
    return state;
}

bool CEditController::OnCommand(int id, CPoint pointerClient)
{
    if (!GetCommandState(id).enabled)
        return false;
    if (IsToolCommand(id)) {
        SetTool(static_cast<EditTool>(id - cmd::ToolSelect + 1));
        return true;
    }
    switch (id) {
    case cmd::PerpendicularMode:
        m_flags ^= kViewPerpendicular;
        // The two line modes exclude each other: turning one on clears the other, but both may be
        // off.
        if (m_flags & kViewPerpendicular)
            m_flags &= ~kViewOrthogonal;
        return true;
    case cmd::OrthogonalMode:
        m_flags ^= kViewOrthogonal;
        m_flags &= ~kViewPerpendicular;
        return true;
    case cmd::Grid:
        m_flags ^= kViewGrid;
        m_view.InvalidateAll();
        return true;
    case cmd::SignalHotSpots:
        m_flags ^= kViewSignalHotSpots;
        m_view.InvalidateAll();
        return true;
    case cmd::OperatorHotSpots:
        m_flags ^= kViewOperatorHotSpots;
        m_view.InvalidateAll();
        return true;
    case cmd::Cut:
        Cut();
        return true;
    case cmd::Copy:
        Copy();
        return true;
    case cmd::Paste:
        return Paste();
    default:
        break;
    }
    // The hardware command is enabled yet has no row in kInserts, so InsertOperator returns false
    // for it and the caller has to open the dialog.
    if (id >= cmd::ControllerHardware && id <= cmd::InsertLast)
        return InsertOperator(id, pointerClient);
    return false;
}

bool CEditController::InsertOperator(int command, CPoint pointerClient)
{
    const InsertEntry* e = FindInsert(command);
    if (!e || !IsRegisteredTypeCode(e->typeCode))
        return false;
    DisplayObjectCreateArgs args;
    args.inputs = e->inputs;
    args.document = &m_doc;
    args.pinKind = e->pinKind;
    // The next number is only read here; the counter advances below once the object exists, so a
    // failed creation uses up no number. With the counter at 4 the probe gets 5.
    if (e->numbered)
        args.number = m_doc.GetProbeCounter() + 1;
    std::unique_ptr<CDisplayObject> object = CreateDisplayObject(e->typeCode, args);
    if (!object)
        return false;
    if (e->numbered)
        m_doc.NextProbeNumber();
    if (e->pinKind != 0)
        if (CDisplayOperation* op = object->ToDisplayOperation())
            op->SetPinSignalType(e->pinKind);
    // The unique_ptr is empty after the move below, so the raw pointer is kept for the network
    // refresh, which runs once the object is in the document.
    const CDisplayObject* inserted = object.get();
    if (!InsertObject(std::move(object), pointerClient))
        return false;
    RefreshNetworksIfPublisher(*inserted, m_doc);
    return true;
}

bool CEditController::InsertObject(std::unique_ptr<CDisplayObject> object, CPoint pointerClient)
{
    // Only now, with an object in hand, is the document changed.
    if (!object)
        return false;
    m_doc.SetModifiedFlag(true);
    m_doc.SetProcessed(false);
    SetTool(EditTool::select);
    const CPoint at = ToDoc(pointerClient);
    // Only operations are placed at the pointer. The clamp keeps the point on the canvas, and
    // PlaceInView then corrects an object that hangs over the edge of the view. It has to run
    // before AddObject, or the object would count itself as an obstacle.
    if (CDisplayOperation* op = object->ToDisplayOperation()) {
        op->PlaceAt(CPoint{std::clamp(at.x, 0, kCanvasSize), std::clamp(at.y, 0, kCanvasSize)});
        PlaceInView(*op);
    }
    DeselectAll();
    CDisplayObject* inserted = m_doc.AddObject(std::move(object));
    SetCurrent(inserted);
    inserted->SelectToMove();
    m_pendingFirstMove = true;
    // A negative coordinate means the pointer is left of or above the client area, so the mouse
    // capture is put off instead of being taken at once.
    if (pointerClient.x < 0 || pointerClient.y < 0)
        m_capturePending = true;
    else
        Capture();
    m_view.UpdateAllViews();
    return true;
}

void CEditController::PlaceInView(CDisplayObject& object)
{
    // With an empty client area there is no visible part to fit into, so the object stays where it
    // was put.
    const CPoint client = m_view.GetClientSize();
    if (client.x <= 0 || client.y <= 0)
        return;
    const CPoint origin = ToDoc(CPoint{0, 0});
    // The visible part is cut to the canvas, so a window larger than the canvas does not let an
    // object be placed beyond its edge.
    const CRect visible{std::max(origin.x, 0), std::max(origin.y, 0),
                        std::min(origin.x + client.x, kCanvasSize),
                        std::min(origin.y + client.y, kCanvasSize)};
    // Signals are left out, so an operator may be placed over a wire but is moved away from other
    // objects.
    std::vector<CRect> occupied;
    for (const auto& o : m_doc.Objects())
        if (!o->ToDisplaySignal())
            occupied.push_back(o->Bounds());
    const CPoint offset = CInsertPlacement::Offset(object.Bounds(), visible, occupied);
    if (offset.x != 0 || offset.y != 0)
        object.MoveBy(offset.x, offset.y);
}

void CEditController::Copy()
{
    if (!m_clipboard)
        return;
    m_clipboard->SetSchemaData(m_doc.CopySelectionToBytes());
    // The first paste after a copy lands 10 right and 10 down, so that it does not hide the
    // original.
    m_pasteOffset = CPoint{10, 10};
}

void CEditController::DeleteSelection()
{
    const CDisplayObject* current = Current();
    bool currentGone = false;
    bool publisherDeleted = false;
    for (size_t i = 0; i < m_doc.GetObjectCount();) {
        CDisplayObject* o = m_doc.GetObjectAt(i);
        // The tests run left to right, so confirmation is asked only for selected objects that can
        // be deleted; a refusal keeps the object.
        if (o->IsSelected() && o->CanDelete() && ConfirmObjectDelete(*o, publisherDeleted)) {
            // The comparison must come before the deletion, while the pointer still refers to a
            // live object.
            currentGone = currentGone || o == current;
            m_doc.DeleteObjectAt(i);
        } else {
            // The index advances only past objects that stay, because a deletion brings the next
            // object to the same index.
            ++i;
        }
    }
    SetCurrent(currentGone ? nullptr : current);
    m_doc.SetModifiedFlag(true);
    m_doc.SetProcessed(false);
    // The networks are refreshed once after the loop, however many publishers were deleted.
    if (publisherDeleted)
        RefreshSchemaNetworksOf(m_doc);
}

void CEditController::Cut()
{
    Copy();
    DeleteSelection();
    // Overrides the 10, 10 that Copy has just set: the originals are gone, so the first paste may
    // return to their exact place.
    m_pasteOffset = CPoint{0, 0};
    m_view.UpdateAllViews();
}

bool CEditController::Paste()
{
    if (!m_clipboard)
        return false;
    std::optional<std::vector<uint8_t>> bytes = m_clipboard->GetSchemaData();
    if (!bytes)
        return false;
    DeselectAll();
    try {
        // The editor asked for the read, so it is the one that tells the user.
        if (m_doc.PasteFromBytes(*bytes).droppedHardware)
            ReportErrorById(CSchemaPasteResult::kHardwareNotPastedMessage);
    } catch (const CSchemaFileError& e) {
        // A failed read returns before the paste offset and the modified flag are touched.
        m_view.ShowError(e.what());
        return false;
    }
    bool any = false;
    CRect box;
    // Builds the box around the objects marked to move, the set that is shifted below; the first
    // one found starts the box.
    for (const auto& o : m_doc.Objects()) {
        if (!o->IsMarkedToMove())
            continue;
        const CRect b = o->Bounds();
        box = any ? CRect{std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
                          std::max(box.bottom, b.bottom)}
                  : b;
        any = true;
    }
    if (any) {
        const CPoint scroll = m_view.GetScrollPosition();
        const CPoint size = m_view.GetClientSize();
        const CRect visible{scroll.x, scroll.y, scroll.x + size.x, scroll.y + size.y};
        // One visible corner is enough to keep the offset. A box that surrounds the view has no
        // visible corner and counts as out of sight.
        const bool cornerVisible =
            visible.Contains(CPoint{box.left, box.top}) || visible.Contains(CPoint{box.right, box.top}) ||
            visible.Contains(CPoint{box.left, box.bottom}) || visible.Contains(CPoint{box.right, box.bottom});
        // Brings the top-left corner of the box to that of the view: with the view starting at x
        // 500 and the box at 100, the offset becomes 400.
        if (!cornerVisible)
            m_pasteOffset = CPoint{visible.left - box.left, visible.top - box.top};
        const CPoint offset = ClampMoveOffset(m_pasteOffset);
        MoveMarked(offset);
    }
    // Repeated pastes form a staircase: after a copy the offsets are 10, 20, 30, and after a cut
    // 0, 10, 20. The step is added to the unclamped offset.
    m_pasteOffset = CPoint{m_pasteOffset.x + 10, m_pasteOffset.y + 10};
    m_doc.SetModifiedFlag(true);
    m_view.UpdateAllViews();
    return true;
}
