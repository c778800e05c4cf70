#pragma once

#include <cstdint>

// The cyclic section markers written after each section of schema and workspace archives.
// Every routine that writes or reads an archive keeps its own sequence on its stack.
struct SectionMarkerSequence
{
    int16_t m_position = -1;

    uint32_t Next();
};
