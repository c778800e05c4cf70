#pragma once

#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "schema/ObjectIndexTable.h"
#include "schema/PinRecord.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CArchive;
class CDisplayOperation;
class CDisplaySignal;
class CDisplayTextBlock;

inline constexpr int kDisplayObjectTypeCode = 8192;

// The shared drawing colours: analog pins and wires red, digital ones blue.
inline constexpr Rgb kAnalogColour{255, 0, 0};
inline constexpr Rgb kDigitalColour{0, 0, 255};
inline constexpr Rgb kBlackColour{0, 0, 0};
inline constexpr Rgb kBackgroundColour{255, 255, 255};

// Draws a focus rectangle (dotted black frame) around rect.
void DrawFocusRect(DrawContext& dc, const CRect& rect);
// A 5 by 5 hot-spot mark around point, through the surface's cache when it has one.
void DrawHotSpotMark(DrawContext& dc, CPoint point, int radius, Rgb pen, const Rgb* fill);

// Coordinates come from files unchecked; sums near the ends of the range saturate instead of
// overflowing.
inline int32_t SaturateCoordinate(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

// Base of every schema object: operators, signal wires and text blocks. Holds the selection
// flags, the type code, the pins (a wire's vertices) and the bounds. A connection is a pair of
// links at one point: the operator's pin names the wire and the wire's vertex names the operator.
class CDisplayObject
{
public:
    CDisplayObject() = default;
    virtual ~CDisplayObject() = default;
    CDisplayObject(const CDisplayObject&) = delete;
    CDisplayObject& operator=(const CDisplayObject&) = delete;

    // The object's own fields; the base writes nothing.
    virtual void Serialize(CArchive&) {}

    virtual bool IsSelected() const { return m_selected != 0; }
    virtual bool IsMarkedToMove() const { return m_moveMark != 0; }
    virtual bool CanDelete() const { return true; }
    virtual void Select() { m_selected = 1; }
    virtual bool SelectToMove();
    virtual bool Deselect();
    virtual void ClearMoveMark() { m_moveMark = 0; }

    virtual int GetTypeId() const { return m_typeCode; }
    virtual std::string GetTypeName() const = 0;
    // The lowest controller version that can run the object.
    virtual uint16_t GetRequiredVersion() const = 0;

    // number > 0 prints with that number in place of the picture.
    virtual void Draw(DrawContext&, CPoint /*scrollOrigin*/, bool /*hotSpots*/, int /*number*/) {}
    virtual int MoveBy(int32_t dx, int32_t dy) = 0;
    virtual bool HitTest(CPoint point) const = 0;

    // Index of the first visible pin from start whose hot spot (-2..+3) holds the point, or -1.
    virtual int HitTestPin(CPoint point, PinRecord* out = nullptr, int start = 0) const;
    // Links the first visible pin under the record's point to the record's object.
    virtual bool ConnectPinAt(const PinRecord& record);
    // Clears the first pin under the record's point that links to the record's object.
    virtual bool DisconnectPinAt(const PinRecord& record);
    // Makes every partner forget its end at this object, then clears every link. A partner that
    // still links here afterwards (a hidden or misplaced pin from a damaged file) has those links
    // dropped too, so that deleting this object never leaves a partner pointing at it.
    virtual int DisconnectAll();
    // Clears every link of this object to the given one; returns how many were cleared.
    virtual int DropLinksTo(const CDisplayObject& object);
    virtual int SelectAttachedWireEnds();
    virtual int ReleaseAttachedWireEnds();

    virtual const CRect& GetBoundingRect() const { return m_bounds; }
    virtual int GetInputCount() const = 0;
    virtual int GetOutputCount() const = 0;
    // The first point is the object's origin in the file.
    virtual std::span<const CPoint> GetOutlinePoints() const = 0;

    virtual void WritePins(CArchive& ar, const ObjectIndexTable& table) const;
    virtual int ReadPins(CArchive& ar, const ObjectIndexTable& table);
    virtual int FixUpAfterLoad(uint32_t /*fileVersion*/) { return 0; }
    // Copies the base data; links are copied as they are (the caller relinks a copy).
    virtual CDisplayObject& CopyFrom(const CDisplayObject& other);

    // What a simulating view asks of objects that show live data (probes): the compiled schema is
    // about to be rebuilt, so nothing may keep its data; the run starts with the loop time as the
    // sample period; a refresh turn, true when the object's picture shows a new value; the run
    // stops.
    virtual void DropSimulationData() {}
    virtual void OnSimulationStart(float /*samplePeriodSeconds*/) {}
    virtual bool OnSimulationRefresh() { return false; }
    virtual void OnSimulationStop() {}
    // Objects with a trend graph open it on a right double-click.
    virtual bool HasGraphWindowCommand() const { return false; }
    virtual void ShowGraphWindow() {}

    // Downcasts without run-time type information; null unless the object is of that family.
    virtual CDisplayOperation* ToDisplayOperation() { return nullptr; }
    virtual CDisplaySignal* ToDisplaySignal() { return nullptr; }
    virtual CDisplayTextBlock* ToDisplayTextBlock() { return nullptr; }
    const CDisplayOperation* AsDisplayOperation() const
    {
        return const_cast<CDisplayObject*>(this)->ToDisplayOperation();
    }
    const CDisplaySignal* AsDisplaySignal() const
    {
        return const_cast<CDisplayObject*>(this)->ToDisplaySignal();
    }

    // Clears every link that the linked object does not answer at the same point.
    void DropBrokenLinks();
    bool AreLinksMutual() const;
    int CountConnectedPins() const;
    bool AreAllPinsHidden() const;
    // Wires after loading: each linked vertex takes the point of the partner's pin that links
    // back and lies within -2..+3 of it.
    void SnapLinkedPoints();
    // Operators after loading: a wire that links back with exactly one vertex has it moved onto
    // the pin.
    void PullWireEndsToPins();
    // The offset reduced so that the bounds' left and top stay at 0 or above.
    CPoint ClampMoveOffset(CPoint offset) const;
    void CenterAt(CPoint point);

    // Moves the link of this object's pin at point from one partner to another (first a pin exactly
    // at the point, else the first pin under it); false when no pin there links to from.
    bool RelinkPinAt(CPoint point, const CDisplayObject* from, CDisplayObject* to);

    // The origin written to the file: the first outline point, or the bounds' top-left.
    CPoint GetOrigin() const;

    std::vector<PinRecord>& Pins() { return m_pins; }
    const std::vector<PinRecord>& Pins() const { return m_pins; }
    const CRect& Bounds() const { return m_bounds; }
    void SetBounds(const CRect& bounds) { m_bounds = bounds; }
    bool IsVisited() const { return m_visited != 0; }
    void SetVisited(bool visited) { m_visited = visited ? 1 : 0; }
    void SetTypeId(int typeCode) { m_typeCode = typeCode; }

protected:
    // True when some pin of partner at point links to this object.
    bool LinksBackAt(const CDisplayObject& partner, CPoint point) const;

    uint32_t m_visited = 0;
    int m_typeCode = kDisplayObjectTypeCode;
    std::vector<PinRecord> m_pins;
    CRect m_bounds;
    uint8_t m_selected = 0;
    uint8_t m_moveMark = 0;
};
