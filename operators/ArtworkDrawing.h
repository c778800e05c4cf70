/*
 * Declares the functions that draw operator pictures, plus three helpers shared by the comparison
 * and conditioning art. The picture functions have one signature: the context to draw on, the body
 * rectangle and whether the picture is mirrored, so one function-pointer type fits them all. The
 * helpers take an ArtPainter instead, which the caller has already laid over the body, and two of
 * them leave their label font selected in its context.
 */
#pragma once

#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "schema/ArtPainter.h"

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

// The signal runs from right to left here: with a body 40 wide the arrow goes from x = 34 to its
// tip at x = 5.
void DrawDelayArt(DrawContext& dc, const CRect& body, bool mirrored);

// Art of the controller blocks and the signal generators (ArtworkControl.cpp, ArtworkGenerators.cpp).
void DrawPIDControlArt(DrawContext& dc, const CRect& body, bool mirrored);
// Shares its layout with the PID and PD pictures, on a 60 x 40 grid scaled to the body; this one
// leaves out the "Td" label.
void DrawPIControlArt(DrawContext& dc, const CRect& body, bool mirrored);
// Leaves out "Ti" and keeps "Td".
void DrawPDControlArt(DrawContext& dc, const CRect& body, bool mirrored);
// Has a taller grid of its own, 60 x 70, to fit the "FB" and "TR" labels on the left.
void DrawPIDwExternalFeedbackArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawLeadLagArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawSetpointTrackArt(DrawContext& dc, const CRect& body, bool mirrored);

// The generator pictures ignore mirrored, so time runs left to right in them whichever way the
// block faces.
void DrawGenImpulseArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawGenStepArt(DrawContext& dc, const CRect& body, bool mirrored);
// Stays flat for the first third of the waveform box, then climbs to its top right corner.
void DrawGenRampArt(DrawContext& dc, const CRect& body, bool mirrored);
// One full period through 25 points, centred on the middle of the waveform box; the cosine is
// built the same way.
void DrawGenSinArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawGenCosArt(DrawContext& dc, const CRect& body, bool mirrored);
// The trace uses eight fixed levels, so each redraw gives the same picture.
void DrawRndUniformArt(DrawContext& dc, const CRect& body, bool mirrored);
// A bell curve standing on the base line: exp(-18 * 0.25) is about 0.011 at both ends, which
// rounds to no height at usual sizes.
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
// The only conditioning picture without text.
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
// Bit numbers stand on the right and "D" above "B"; the reverse conversion has them on the left
// and swaps the letters.
void DrawDecimalToBinaryArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawBinaryToDecimalArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawCounterArt(DrawContext& dc, const CRect& body, bool mirrored);
// Output numbers sit at fixed rows 10 * j + 6, not scaled to the body: the last is centred on row
// 76.
void DrawDemuxArt(DrawContext& dc, const CRect& body, bool mirrored);
// Select weights are held to x = w - 6 at most, so in a body 40 wide the third moves from 43 to
// 34.
void DrawMuxArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawEdgeTriggerArt(DrawContext& dc, const CRect& body, bool mirrored);
// Two pulses, each high for s and low for 2 * s; a width of 38 gives s = 5 and a train from x = 4
// to 34.
void DrawPWMSignalArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawRampProfileArt(DrawContext& dc, const CRect& body, bool mirrored);
// Leaves the left part of the triangle free, since the selector writes "HIGH" or "LOW" there.
void DrawSigSelectArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawTimerArt(DrawContext& dc, const CRect& body, bool mirrored);
