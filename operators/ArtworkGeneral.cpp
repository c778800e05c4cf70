#include "schema/ArtworkBlock.h"
#include "operators/ArtworkDrawing.h"

#include <algorithm>

void DrawDelayArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    p.Rectangle(0, 0, w, h);
    const int lh = std::max(kArtLabelHeight, h / 4);
    p.Dc().SetFont(kArtLabelFace, lh);
    p.Text("DELAY", 1, h / 4 - lh / 2, w - 1, h / 4 - lh / 2 + lh, TextAlign::center);
    // The signal enters on the right and leaves on the left; the arrow shows which way.
    const int y = h * 2 / 3;
    const int a = std::max(2, w / 8);
    p.Line(w - 1 - a, y, a, y);
    p.Polyline({{2 * a, y - a / 2 - 1}, {a, y}, {2 * a, y + a / 2 + 1}});
}
