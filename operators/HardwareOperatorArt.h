#pragma once

#include "platform/DrawContext.h"
#include "platform/Geometry.h"

// The pictures of the controller's terminals, front-panel displays, system blocks and probes:
// labelled blocks (res/ArtworkBlock.h) whose kind reads at a glance, with room left for what
// each instance writes over them (terminal number, display position, probe name and value).
void DrawAnalogInputArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawAnalogOutputArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawDigitalInputArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawUnivDigInArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawDigitalOutputArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawRelayArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawBargraphArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawNumericDisplayArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawAlphaNumericArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawSoundArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawLoopTimeArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawResetCounterArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawProbeArt(DrawContext& dc, const CRect& body, bool mirrored);
