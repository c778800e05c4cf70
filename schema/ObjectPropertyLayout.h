#pragma once

#include "platform/Geometry.h"

#include <vector>

// Geometry and keyboard rules of the generic property dialog, kept apart from the window so
// that they can be checked without a display. Rows of the grid are 22 pixels high.
struct PropertyDialogLayout
{
    static constexpr int kRowHeight = 22;
    static constexpr int kFirstPropertyId = 101;
    static constexpr int kDescriptionId = 201;
    static constexpr int kScrollBarId = 202;
    // The two stops of the focus cycle between the last property and the description; the
    // dialog gives them to its OK and Cancel buttons.
    static constexpr int kFocusStopA = 203;
    static constexpr int kFocusStopB = 204;

    enum class ControlKind
    {
        label, // static text and check boxes
        edit,
        combo,
    };

    struct Row
    {
        bool visible = false;
        CRect label;   // the label's text rectangle
        CRect cell;    // the framed value cell
        CRect control; // where the control sits in its cell
    };

    int rowHeight = kRowHeight;
    int pictureBoxExtentY = 64; // P
    int pictureBoxExtentX = 64; // Q
    int visibleRows = 0;
    int columnEdge = 0; // E
    CRect pictureBox;
    CRect descriptionFrame;
    CRect description;
    CRect gridFrame;
    CRect scrollBar;
    CRect okButton, cancelButton, helpButton;
    std::vector<Row> rows;

    // W, H: client size; picture: the property picture's size; labelWidth: the remembered label
    // column width (0 before the first paint); scrollPos: the first property shown; rowHeight:
    // the grid's row height (RowHeightFor).
    static PropertyDialogLayout Compute(CPoint client, CPoint picture, const std::vector<ControlKind>& kinds,
                                        int scrollPos, int labelWidth, int rowHeight = kRowHeight);
    // Rows are 22 pixels high, or taller where the desktop's controls need more room than that,
    // so that no control's text is cut off.
    static int RowHeightFor(int tallestControl);
    // The client size the dialog opens at: tall enough for every row and wide enough for the
    // widest label and value (each column takes half of the grid), never smaller than atLeast
    // nor larger than the screen's room; what does not fit scrolls.
    static CPoint OpeningClientSize(CPoint picture, int rowCount, int rowHeight, int widestLabel,
                                    int widestValue, CPoint atLeast, CPoint screen);
    // The label column width fixed at the first paint.
    static int FirstLabelWidth(int widestLabel, int clientWidth);
    // The smallest client size the dialog may be resized to (without borders and caption).
    static CPoint MinimumClientSize(CPoint picture);
};

// Focus moves of the Tab keys (commands 1101 forwards and 1102 backwards), by control id.
int NextPropertyFocusId(int current, int count);
int PreviousPropertyFocusId(int current, int count);
// The scroll position that shows the target property (ids outside the grid leave it unchanged).
int ScrollToShowProperty(int targetId, int count, int scrollPos, int visibleRows);

// Scroll bar codes as the dialog receives them.
enum class PropertyScrollCode
{
    lineUp,
    lineDown,
    pageUp,
    pageDown,
    thumbPosition,
    thumbTrack,
    top,
    bottom,
    endScroll,
    other,
};
int ScrollPropertyGrid(PropertyScrollCode code, int position, int scrollPos, int count);
