#pragma once

#include <cstdint>
#include <string>

class CFolder;
class CNodeItem;

// What a workspace folder can hold: node items and other folders. Each knows the kind the
// workspace file stores for it and whether a folder holds it.
class CFolderChild
{
public:
    virtual ~CFolderChild() = default;
    // The child kind of the folder-children block: a node's kind, or 1 for a folder.
    virtual int32_t ChildKind() const = 0;
    // The label of its file-tree item: a folder's or server's name, a document's file name.
    virtual std::string TreeLabel() const = 0;
    // The folder this child is, so that walks down the file tree need no cast.
    virtual CFolder* AsFolder() { return nullptr; }
    virtual CNodeItem* AsNode() { return nullptr; }

    uint8_t m_inFolder = 0;
};
