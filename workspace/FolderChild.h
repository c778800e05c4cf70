#pragma once

#include <cstdint>

// What a workspace folder can hold: node items and other folders. Each knows the kind the
// workspace file stores for it and whether a folder holds it.
class CFolderChild
{
public:
    virtual ~CFolderChild() = default;
    // The child kind of the folder-children block: a node's kind, or 1 for a folder.
    virtual int32_t ChildKind() const = 0;

    uint8_t m_inFolder = 0;
};
