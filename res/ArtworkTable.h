#pragma once

#include "platform/DrawContext.h"
#include "platform/Geometry.h"

#include <span>

// The picture sizes of every operator type code and the vector art that stands in for the
// operator bitmaps. Outlines, pins, hit tests and the print scale derive from these sizes.
struct ArtworkEntry
{
    int typeCode;
    int bodyWidth; // the body picture (type code) and its mirrored form (type code + 1000)
    int bodyHeight;
    int propertyWidth; // the property dialog's picture (type code + 2000)
    int propertyHeight;
    int printWidth; // the print pictures (type code + 3000 and + 4000)
    int printHeight;
    // Draws the body (mirrored when asked) into the rectangle; null where no art exists yet.
    void (*draw)(DrawContext& dc, const CRect& body, bool mirrored);
};

// Null for a code that has no entry.
const ArtworkEntry* FindArtwork(int typeCode);

// Body width and height of a type code, or (0, 0) when it has no entry.
CPoint ArtworkBodySize(int typeCode);

// Every entry, sorted by type code (for checks over the whole table).
std::span<const ArtworkEntry> AllArtwork();
