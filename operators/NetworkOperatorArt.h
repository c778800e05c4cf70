#pragma once

#include "platform/DrawContext.h"
#include "platform/Geometry.h"

// Pictures of the network, constant and A/M operators. Each names its kind in a label at the art
// label height and keeps free the places where the operator writes its name and value.
void DrawBroadcastArt(DrawContext& dc, const CRect& body, bool mirrored, const char* kind);
void DrawReceiverArt(DrawContext& dc, const CRect& body, bool mirrored, const char* kind);
void DrawConstantArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawAMButtonArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawRemoteAMButtonArt(DrawContext& dc, const CRect& body, bool mirrored);
void DrawRemoteConstantArt(DrawContext& dc, const CRect& body, bool mirrored);

// Where the operators write over their pictures (body-local pixels).
inline constexpr int kNetArtTagHeight = 12; // the kind's label along the top
inline constexpr int kNetArtGlyphWidth = 20; // the mast of a broadcaster or receiver
