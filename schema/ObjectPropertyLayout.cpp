/*
 * Computes the property dialog's rectangles for a client size, and how focus and scrolling move
 * through its grid. It keeps no state: scroll position, label width and row height are passed in
 * on each call. RowHeightFor feeds OpeningClientSize and Compute, which must agree on the margins,
 * and an id from the focus functions can go to ScrollToShowProperty, whose result is Compute's
 * next scrollPos.
 */
#include "schema/ObjectPropertyLayout.h"

#include <algorithm>

PropertyDialogLayout PropertyDialogLayout::Compute(CPoint client, CPoint picture,
                                                   const std::vector<ControlKind>& kinds, int scrollPos,
                                                   int labelWidth, int rowHeight)
{
    PropertyDialogLayout l;
    const int rowPitch = std::max(rowHeight, PropertyDialogLayout::kRowHeight);
    l.rowHeight = rowPitch;
    const int w = client.x, h = client.y;
    // OpeningClientSize and MinimumClientSize repeat this formula, so all three must change
    // together.
    const int p = std::max(picture.y + 8, 64);
    const int q = std::max(picture.x + 8, 64);
    l.pictureBoxExtentY = p;
    l.pictureBoxExtentX = q;
    // The 60 covers the gaps around the grid and the button row. With h = 400 and p = 64, 276 / 22
    // gives 12 whole rows; a client too short gives 0.
    l.visibleRows = std::max(0, (h - p - 60) / rowPitch);
    const int half = (w - 22) / 2;
    // A remembered width counts only while below half: w = 322 gives half = 150, so 100 puts the
    // edge at 99, while 0 or 200 puts it at 149.
    l.columnEdge = (labelWidth != 0 && labelWidth < half) ? labelWidth - 1 : half - 1;
    l.pictureBox = CRect{11, 11, q + 10, p + 10};
    l.descriptionFrame = CRect{q + 20, 10, w - 12, p + 9};
    l.description = CRect{q + 22, 12, q + 22 + (w - q - 35), 12 + p - 4};
    const int gridTop = p + 20;
    l.gridFrame = CRect{11, gridTop, w - 12, gridTop + l.visibleRows * rowPitch};
    l.scrollBar = CRect{w - 28, p + 21, w - 28 + 16, p + 21 + l.visibleRows * rowPitch - 1};
    l.okButton = CRect{(w - 208) / 2, h - 30, (w - 208) / 2 + 60, h - 7};
    l.cancelButton = CRect{(w - 60) / 2, h - 30, (w - 60) / 2 + 60, h - 7};
    l.helpButton = CRect{(w + 88) / 2, h - 30, (w + 88) / 2 + 60, h - 7};
    const int edge = l.columnEdge;
    l.rows.resize(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        Row& row = l.rows[i];
        const int r = static_cast<int>(i) - scrollPos;
        row.visible = r >= 0 && r < l.visibleRows;
        // Hidden rows keep default rectangles, so check visible before using them.
        if (!row.visible)
            continue;
        const int top = gridTop + r * rowPitch;
        row.label = CRect{13, top, edge - 4, top + rowPitch};
        row.cell = CRect{edge + 1, top, w - 28, top + rowPitch + 1};
        CRect c = row.cell;
        switch (kinds[i]) {
        case ControlKind::label:
            c = CRect{c.left + 3, c.top + 1, c.right - 3, c.bottom - 1};
            break;
        // The edit ends up rowPitch - 3 high, 19 pixels in a 22 pixel row, which is why
        // RowHeightFor adds 3.
        case ControlKind::edit:
            c.Offset(1, 2);
            c = CRect{c.left + 2, c.top + 2, c.right - 2, c.bottom - 2};
            break;
        case ControlKind::combo:
            c.Offset(0, 1);
            c = CRect{c.left + 2, c.top, c.right - 2, c.bottom + 88};
            break;
        }
        row.control = c;
    }
    return l;
}

int PropertyDialogLayout::RowHeightFor(int tallestControl)
{
    // An edit sits 4 pixels below its row's top and 1 above the next row's.
    return std::max(kRowHeight, tallestControl + 3);
}

CPoint PropertyDialogLayout::OpeningClientSize(CPoint picture, int rowCount, int rowHeight, int widestLabel,
                                               int widestValue, CPoint atLeast, CPoint screen)
{
    const int p = std::max(picture.y + 8, 64);
    const CPoint minimum = MinimumClientSize(picture);
    // A label runs from x 13 to 5 pixels before the column edge (half - 1), a value from 3
    // pixels after it to 30 before the right side (half + 22 of the width).
    const int half = std::max({(atLeast.x - 22) / 2, widestLabel + 18, widestValue + 10});
    const int rows = std::max(0, rowCount);
    // The minimum wins over a smaller screen, here and for the height.
    const int width = std::min(2 * half + 22, std::max(screen.x, minimum.x));
    // Reverses Compute's row count: 5 rows of 22 with p = 64 need 234, and (234 - 124) / 22 is 5
    // again.
    const int height = std::min(std::max(atLeast.y, p + 60 + rows * std::max(rowHeight, kRowHeight)),
                                std::max(screen.y, minimum.y));
    return CPoint{std::max(width, minimum.x), std::max(height, minimum.y)};
}

// Starts at half the grid or more, then holds the edge when the window widens: 150 fixed at width
// 322 still gives edge 149 at width 422, where half is 200.
int PropertyDialogLayout::FirstLabelWidth(int widestLabel, int clientWidth)
{
    return std::max(widestLabel + 17, (clientWidth - 22) / 2);
}

CPoint PropertyDialogLayout::MinimumClientSize(CPoint picture)
{
    const int p = std::max(picture.y + 8, 64);
    return CPoint{154, p + 99};
}

// With count = 3 the ring runs 201, 101, 102, 103, 203, 204, 201. Without properties, 201 leads
// straight to 203. Property ids stay below 201 only up to 100 properties.
int NextPropertyFocusId(int current, int count)
{
    using L = PropertyDialogLayout;
    const int last = L::kFirstPropertyId + count - 1;
    if (current == L::kDescriptionId)
        return count > 0 ? L::kFirstPropertyId : L::kFocusStopA;
    if (count > 0 && current >= L::kFirstPropertyId && current < last)
        return current + 1;
    if (count > 0 && current == last)
        return L::kFocusStopA;
    if (current == L::kFocusStopA)
        return L::kFocusStopB;
    if (current == L::kFocusStopB)
        return L::kDescriptionId;
    return count > 0 ? L::kFirstPropertyId : L::kFocusStopA;
}

int PreviousPropertyFocusId(int current, int count)
{
    using L = PropertyDialogLayout;
    const int last = L::kFirstPropertyId + count - 1;
    if (current == L::kDescriptionId)
        return L::kFocusStopB;
    if (current == L::kFocusStopB)
        return L::kFocusStopA;
    if (count > 0 && current > L::kFirstPropertyId && current <= last)
        return current - 1;
    if (current == L::kFirstPropertyId)
        return L::kDescriptionId;
    // Reached from kFocusStopA and from unknown ids.
    return count > 0 ? last : L::kDescriptionId;
}

int ScrollToShowProperty(int targetId, int count, int scrollPos, int visibleRows)
{
    const int index = targetId - PropertyDialogLayout::kFirstPropertyId;
    if (index < 0 || index >= count)
        return scrollPos;
    if (index >= scrollPos && index < scrollPos + visibleRows)
        return scrollPos;
    if (index == 0)
        return 0;
    // The last property goes to the top of the grid, the furthest position ScrollPropertyGrid
    // allows too.
    if (index == count - 1)
        return count - 1;
    // One step suffices for a neighbour of a visible row: with 5 rows shown from 0, index 5 gives
    // 1. A farther target needs more calls.
    return index < scrollPos ? scrollPos - 1 : scrollPos + 1;
}

int ScrollPropertyGrid(PropertyScrollCode code, int position, int scrollPos, int count)
{
    // An empty grid gives 0, keeping the clamp's bounds in order.
    const int lastRow = std::max(0, count - 1);
    switch (code) {
    // Page codes move a single row, like the line codes.
    case PropertyScrollCode::lineUp:
    case PropertyScrollCode::pageUp:
        return scrollPos > 0 ? scrollPos - 1 : 0;
    case PropertyScrollCode::thumbPosition:
    case PropertyScrollCode::thumbTrack:
        return std::clamp(position, 0, lastRow);
    case PropertyScrollCode::top:
        return 0;
    case PropertyScrollCode::bottom:
        return lastRow;
    case PropertyScrollCode::endScroll:
        return scrollPos;
    case PropertyScrollCode::lineDown:
    case PropertyScrollCode::pageDown:
    case PropertyScrollCode::other:
        break;
    }
    return scrollPos < lastRow ? scrollPos + 1 : scrollPos;
}
