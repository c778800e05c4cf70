#pragma once

#include "res/CommandIds.h"

#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "schema/Clipboard.h"
#include "schema/EditControllerViewport.h"
#include "schema/PinRecord.h"

#include <cstdint>
#include <memory>

class CSchemaDoc;
class CDisplayObject;
class CDisplaySignal;

// View display flags.
inline constexpr uint16_t kViewPerpendicular = 1;
inline constexpr uint16_t kViewOrthogonal = 2;
inline constexpr uint16_t kViewGrid = 8;
inline constexpr uint16_t kViewSignalHotSpots = 16;
inline constexpr uint16_t kViewOperatorHotSpots = 32;

// Command ids of the schema view.
struct EditControllerSettings
{
    uint16_t flags = kViewSignalHotSpots | kViewOperatorHotSpots;
    int dragThreshold = 5;
};

struct CommandUiState
{
    bool enabled = false;
    bool checked = false;
};

// The editing tools of the schema view without a window: the tool state machines (select, drag,
// rubber band, wire drawing, connection, segment zap, pin rotation, text blocks), the insert,
// clipboard and mode commands, and the drawing of the schema into a surface. The view forwards
// its mouse, timer and command events and provides the viewport.
class CEditController
{
public:
    // The canvas is this many units wide and high; nothing is moved beyond it.
    static constexpr int32_t kCanvasSize = 30000;
    static constexpr int32_t kMaxAutoScrollStep = 25;
    static constexpr int kGridSpacing = 10;

    CEditController(CSchemaDoc& document, IEditViewport& viewport, ISchemaClipboard* clipboard,
                    const EditControllerSettings& settings = {});

    // Mouse input, client coordinates.
    void OnLButtonDown(CPoint client, bool shift);
    void OnMouseMove(CPoint client);
    void OnLButtonUp(CPoint client);
    void OnLButtonDblClk(CPoint client);
    void OnRButtonDown(CPoint client);
    void OnRButtonDblClk(CPoint client);
    // What a right double-click at the point opens a graph window for: the first probe hit there,
    // with the Select tool and no wire drawn; null otherwise. The view opens the window.
    CDisplayObject* GraphProbeAt(CPoint client) const;
    void OnAutoScrollTimer();
    // The window lost the mouse capture to someone else: drags and rubber bands end.
    void OnCaptureLost();

    // Commands by id; false when the command is not the controller's or is disabled.
    bool OnCommand(int id, CPoint pointerClient = {});
    CommandUiState GetCommandState(int id) const;
    void SetTool(EditTool tool);
    // Inserts the object of an insert command (700 to 805); false (the document untouched) when
    // the command creates nothing.
    bool InsertOperator(int command, CPoint pointerClient);
    // Inserts a ready-made object at the pointer as the insert commands do (the hardware command
    // makes its object from the slot chosen in its dialog); false (the document untouched) for
    // null.
    bool InsertObject(std::unique_ptr<CDisplayObject> object, CPoint pointerClient);
    void Copy();
    void Cut();
    bool Paste();

    // Draws the schema: device = document - origin; the surface's clip box is in device units.
    void Draw(DrawContext& dc, CPoint origin);

    EditTool GetTool() const { return m_tool; }
    uint16_t GetFlags() const { return m_flags; }
    void SetFlags(uint16_t flags) { m_flags = flags; }
    bool IsDrawingWire() const { return m_drawingWire; }
    bool IsPendingFirstMove() const { return m_pendingFirstMove; }
    bool IsRubberBandActive() const { return m_rubberBand; }
    CRect GetRubberBand() const;
    CPoint GetPasteOffset() const { return m_pasteOffset; }
    CPoint GetLastPoint() const { return m_lastPoint; }
    bool IsAutoScrolling() const { return m_timerRunning; }
    CPoint GetAutoScrollStep() const { return m_scrollStep; }
    bool IsCapturePending() const { return m_capturePending; }
    CSchemaDoc& Document() { return m_doc; }

    // The command of an insert: its type code, 0 when the id inserts nothing.
    static int InsertTypeCode(int command);

private:
    struct PinHit
    {
        CDisplayObject* object = nullptr;
        int index = -1; // position in the document
        PinRecord pin;
    };

    CPoint ToDoc(CPoint client) const;
    CDisplayObject* Current() const;
    CDisplaySignal* CurrentWire() const;
    void SetCurrent(const CDisplayObject* object);
    PinHit FindPinAt(CPoint point) const;
    CDisplayObject* FirstHit(CPoint point) const;
    CDisplaySignal* OtherWireAt(CPoint point) const;
    void DeselectAll();
    // Moves a new object wholly into the visible area and off the objects already there.
    void PlaceInView(CDisplayObject& object);
    void MarkWiresToMove();
    CPoint ConstrainPoint(CPoint point);
    CPoint ClampMoveOffset(CPoint offset) const;
    void MoveMarked(CPoint offset);
    void DeleteObject(CDisplayObject* object);
    void EndWireDrawing();
    bool TryConnectPin(CDisplaySignal& wire, const PinHit& hit);
    bool JoinAtVertex(CDisplaySignal& wire, CDisplaySignal& other, CPoint point);
    void Capture();
    void Release();
    void StopAutoScroll();

    void SelectClick(CPoint p);
    void NewSignalClick(CPoint p);
    void ConnectionClick(CPoint p);
    void ZapClick(CPoint p);
    void PinRotateClick(CPoint p);
    void TextBlockClick(CPoint p);
    void FinishTextBlock();
    void FinishConnection(CPoint p, bool& endNow);
    void DeleteSelection();

    CSchemaDoc& m_doc;
    IEditViewport& m_view;
    ISchemaClipboard* m_clipboard;
    EditTool m_tool = EditTool::select;
    uint16_t m_flags;
    int m_dragThreshold;
    CPoint m_dragStart;
    CPoint m_lastPoint;
    bool m_thresholdPassed = false;
    bool m_clearSelection = true;
    bool m_rubberBand = false;
    CPoint m_bandAnchor;
    CPoint m_bandCorner;
    CPoint m_pasteOffset;
    CPoint m_scrollStep;
    bool m_timerRunning = false;
    bool m_capturePending = false;
    bool m_captured = false;
    bool m_drawingWire = false;
    bool m_pendingFirstMove = false;
    bool m_wireEndsPending = false;
};
