#include "res/ArtworkTable.h"

// Placeholder table until the full set of sizes lands.
const ArtworkEntry* FindArtwork(int)
{
    return nullptr;
}

CPoint ArtworkBodySize(int typeCode)
{
    const ArtworkEntry* e = FindArtwork(typeCode);
    return e ? CPoint{e->bodyWidth, e->bodyHeight} : CPoint{0, 0};
}
