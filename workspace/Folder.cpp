/*
 * Keeps a folder's list of child pointers together with its name, notes and flags, and stores the
 * folder's own fields in the archive. Adding and removing also set the child's in-folder flag; the
 * children are not written by Serialize.
 */
#include "workspace/Folder.h"

#include "platform/Archive.h"

#include <algorithm>

namespace {
constexpr uint32_t kFirstVersionWithNotes = 194;
}

void CFolder::CopyFrom(const CFolder& other)
{
    m_inFolder = other.m_inFolder;
    m_expanded = other.m_expanded;
    m_name = other.m_name;
    m_notes = other.m_notes;
    m_modified = other.m_modified;
    // Only the pointers are copied: both folders then refer to the same children.
    m_children = other.m_children;
}

void CFolder::Reset()
{
    m_name.clear();
    m_notes.clear();
    m_children.clear();
    m_expanded = 1;
    m_inFolder = 0;
    m_modified = 1;
}

int CFolder::AddChild(CFolderChild* child)
{
    child->m_inFolder = 1;
    m_children.push_back(child);
    m_modified = 1;
    return static_cast<int>(m_children.size()) - 1;
}

void CFolder::RemoveChild(CFolderChild* child)
{
    // Removes the last matching entry only; a child that is not here keeps its flag, though the
    // folder is still marked modified.
    for (size_t i = m_children.size(); i-- > 0;) {
        if (m_children[i] == child) {
            m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
            child->m_inFolder = 0;
            break;
        }
    }
    m_modified = 1;
}

bool CFolder::HasChild(const CFolderChild* child) const
{
    return std::find(m_children.begin(), m_children.end(), child) != m_children.end();
}

void CFolder::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(m_name);
        ar.WriteString(m_notes);
        ar.WriteU8(m_inFolder);
        ar.WriteU8(m_expanded);
        return;
    }
    m_name = ar.ReadString();
    if (ar.GetObjectSchema() >= kFirstVersionWithNotes)
        m_notes = ar.ReadString();
    else
        m_notes.clear();
    m_inFolder = ar.ReadU8();
    m_expanded = ar.ReadU8();
}
