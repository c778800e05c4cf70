#pragma once

#include "platform/DrawContext.h"
#include "platform/Geometry.h"

#include <string>
#include <vector>

// Draws operator art in body-local coordinates (0,0 at the body's top-left corner), mirroring
// left and right when the mirrored picture is asked for. Art scales with the body it is given,
// so operators read from files with larger bodies still draw in proportion.
class ArtPainter
{
  public:
    ArtPainter(DrawContext& dc, const CRect& body, bool mirrored);

    int W() const { return m_body.Width(); }
    int H() const { return m_body.Height(); }
    DrawContext& Dc() { return m_dc; }

    // Device point of a local point.
    CPoint At(int x, int y) const;

    void Line(int x1, int y1, int x2, int y2);
    void Polyline(const std::vector<CPoint>& local);
    void Polygon(const std::vector<CPoint>& local);
    // Rectangles are given as local left, top, right, bottom with right and bottom exclusive.
    void Rectangle(int l, int t, int r, int b);
    void Ellipse(int l, int t, int r, int b);
    // Counter-clockwise from startDeg to endDeg; mirroring turns the arc over as well.
    void Arc(int l, int t, int r, int b, double startDeg, double endDeg);
    // Text is never written backwards; only its rectangle moves when mirrored.
    void Text(const std::string& text, int l, int t, int r, int b, TextAlign align = TextAlign::center);
    // Texts that read as one group (a base and its exponent) keep their order when mirrored: the
    // group's span [l, r) moves as a whole to SpanLeft(l, r), and its parts are drawn with
    // TextAsPlaced at places measured from there.
    int SpanLeft(int l, int r) const { return m_mirrored ? W() - r : l; }
    void TextAsPlaced(const std::string& text, int l, int t, int r, int b, TextAlign align);

  private:
    CRect MapRect(int l, int t, int r, int b) const;

    DrawContext& m_dc;
    CRect m_body;
    bool m_mirrored;
};

// Points of a quadratic curve from p0 to p2 pulled towards p1, both ends included.
std::vector<CPoint> QuadraticCurve(CPoint p0, CPoint p1, CPoint p2, int segments);

// Art of the logic, math and delay operators (Artwork*.cpp).
void DrawANDGateArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawNANDGateArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawORGateArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawNORGateArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawXORGateArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawXNORGateArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawNOTGateArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawRSFlipFlopArt(DrawContext& dc, const CRect& body, bool mirrored);

void DrawAdditionArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawSubtractionArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawMultiplicationArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawDivisionArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawPowerArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawExponentialArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawNaturalLogArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawAbsoluteValueArt(DrawContext& dc, const CRect& body, bool mirrored);

void DrawDelayArt(DrawContext& dc, const CRect& body, bool mirrored);

// Art of the controller blocks and the signal generators (ArtworkControl.cpp, ArtworkGenerators.cpp).
void DrawPIDControlArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawPIControlArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawPDControlArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawPIDwExternalFeedbackArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawLeadLagArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawSetpointTrackArt(DrawContext& dc, const CRect& body, bool mirrored);

void DrawGenImpulseArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawGenStepArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawGenRampArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawGenSinArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawGenCosArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawRndUniformArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawRndNormalArt(DrawContext& dc, const CRect& body, bool mirrored);
// Label text of the comparison and conditioning art: at least 10 pixels high.
int ArtLabelHeight(ArtPainter& p);
// The body's rectangle with a label along its top.
void DrawLabelledBox(ArtPainter& p, const char* label);
// A triangle pointing right with a symbol written across its widest part; the symbol is text,
// so it reads the same way when the picture is mirrored.
void DrawTriangleSymbol(ArtPainter& p, const char* symbol);
// Art of the comparator, alarm and event-log operators (ArtworkComparators.cpp).
void DrawHighLowAlarmArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawThresholdArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawCompEqualArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawCompNotEqualArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawCompGreaterArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawCompGEQArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawCompLessArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawCompLEQArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawEventLogTriggerArt(DrawContext& dc, const CRect& body, bool mirrored);
// Art of the signal-conditioning operators (ArtworkConditioning.cpp).
void DrawUnitConversionArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawCharacterizerArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawMovingAverageArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawTrackHoldArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawLimiterArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawRateLimitArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawBiasArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawGainArt(DrawContext& dc, const CRect& body, bool mirrored);
// Art of the general-purpose operators beside the delay (ArtworkGeneralOperators.cpp).
void DrawABSwitchArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawADConvertArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawDAConvertArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawDecimalToBinaryArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawBinaryToDecimalArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawCounterArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawDemuxArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawMuxArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawEdgeTriggerArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawPWMSignalArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawRampProfileArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawSigSelectArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawTimerArt(DrawContext& dc, const CRect& body, bool mirrored);
