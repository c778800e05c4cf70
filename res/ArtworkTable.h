#pragma once

#include <span>

// The picture sizes of every operator type code. Outlines, pins, hit tests and the print scale
// derive from these sizes; the pictures themselves are drawn by the operator families.
struct ArtworkEntry
{
    int typeCode;
    int bodyWidth; // the body picture (type code) and its mirrored form (type code + 1000)
    int bodyHeight;
    int propertyWidth; // the property dialog's picture (type code + 2000)
    int propertyHeight;
    int printWidth; // the print pictures (type code + 3000 and + 4000)
    int printHeight;
};

struct ArtworkSize
{
    int x = 0;
    int y = 0;
    bool operator==(const ArtworkSize&) const = default;
};

// Null for a code that has no entry.
const ArtworkEntry* FindArtwork(int typeCode);

// Body width and height of a type code, or (0, 0) when it has no entry.
ArtworkSize ArtworkBodySize(int typeCode);

// Every entry, sorted by type code (for checks over the whole table).
std::span<const ArtworkEntry> AllArtwork();
