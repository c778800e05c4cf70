#pragma once

#include "workspace/FolderChild.h"

#include <string>
#include <vector>

class CArchive;

// A folder of the workspace's file tree. It refers to its children; the workspace owns them.
class CFolder : public CFolderChild
{
public:
    int32_t ChildKind() const override { return 1; }
    std::string TreeLabel() const override { return m_name; }
    CFolder* AsFolder() override { return this; }

    void CopyFrom(const CFolder& other);
    void Reset();
    int AddChild(CFolderChild* child);
    void RemoveChild(CFolderChild* child);
    bool HasChild(const CFolderChild* child) const;
    const std::vector<CFolderChild*>& Children() const { return m_children; }
    // The folder record of the workspace file.
    void Serialize(CArchive& ar);

    uint8_t m_expanded = 1;
    std::string m_name;
    std::string m_notes;
    uint8_t m_modified = 0;

private:
    std::vector<CFolderChild*> m_children;
};
