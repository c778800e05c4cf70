/*
 * Ties a workspace node to the document behind a schema file's path. Process,
 * RefreshBroadcastSignals and UpdateMemorySize go through WithDocument, which has the document
 * open for one callback and may take over a changed path from it. The path is stored as a
 * directory and a file name, apart from the flag byte that Serialize handles.
 */
#include "workspace/SchemaNodeItem.h"

#include "platform/Archive.h"
#include "platform/PathHelpers.h"
#include "workspace/WorkspacePaths.h"
#include "workspace/WorkspaceServices.h"

namespace {
constexpr uint32_t kFirstVersionWithFlagByte = 199;
}

CSchemaNodeItem::CSchemaNodeItem(const std::string& path) : m_path(path)
{
    // The name is taken from the path here only; SetPathName and ReadFileLocation change the path
    // and leave m_name as it is.
    m_name = GetFileNamePart(path, workspacepaths::StyleOf(path));
}

std::string CSchemaNodeItem::GetTitle() const
{
    return GetFileTitle(m_path, workspacepaths::StyleOf(m_path));
}

std::string CSchemaNodeItem::GetFileName() const
{
    return GetFileNamePart(m_path, workspacepaths::StyleOf(m_path));
}

std::string CSchemaNodeItem::GetDirectory() const
{
    return GetDirectoryPart(m_path, workspacepaths::StyleOf(m_path));
}

bool CSchemaNodeItem::StoredFileLocation(const std::string& workspaceDirectory, std::string& directory,
                                         std::string& fileName) const
{
    directory = workspacepaths::StoredDirectory(workspaceDirectory, GetDirectory());
    fileName = GetFileName();
    return true;
}

// Reads the directory first and the file name second. Both are checked before m_path changes, so a
// rejected archive leaves the old path. Assigning m_path directly, not through SetPathName, keeps
// loading from marking the node modified.
void CSchemaNodeItem::ReadFileLocation(CArchive& ar, const std::string& workspaceDirectory)
{
    const std::string directory = ar.ReadString();
    const std::string fileName = ar.ReadString();
    if (!workspacepaths::IsPlainFileName(fileName))
        throw CArchiveException(CArchiveException::badIndex, "stored file name is not a plain name");
    if (!workspacepaths::IsWellFormedStoredDirectory(directory))
        throw CArchiveException(CArchiveException::badIndex, "stored directory of a form no writer makes");
    m_path = workspacepaths::PathFromStored(workspaceDirectory, directory, fileName);
}

void CSchemaNodeItem::SetPathName(const std::string& path)
{
    m_path = path;
    m_modified = 1;
}

bool CSchemaNodeItem::WithDocument(const std::function<void(INodeDocument&)>& work)
{
    IWorkspaceHost& host = WorkspaceHost();
    std::string path = m_path;
    bool wasOpen = false;
    INodeDocument* document = host.OpenNodeDocument(path, wasOpen);
    if (!document)
        return false;
    // Copied now because the path is still needed for closing, after work has run. When the
    // document reports another path, the node follows it and becomes modified.
    const std::string opened = document->GetPathName();
    if (!opened.empty() && opened != m_path)
        SetPathName(opened);
    work(*document);
    if (!wasOpen)
        host.CloseHiddenDocument(opened.empty() ? path : opened);
    return true;
}

// When no document can be had, both counters stay at zero, so the false result is the only sign of
// failure.
bool CSchemaNodeItem::Process(int& errors, int& warnings)
{
    errors = 0;
    warnings = 0;
    return WithDocument([&](INodeDocument& document) {
        if (document.IsSimulating())
            document.StopSimulation();
        document.Process(this, errors, warnings);
    });
}

bool CSchemaNodeItem::RefreshBroadcastSignals(bool dropFirst)
{
    return WithDocument([&](INodeDocument& document) {
        // The old signals are dropped only once the document is there; if it cannot be opened,
        // they stay.
        if (dropFirst)
            RemoveAllBroadcastSignals();
        document.RegisterBroadcastSignals(*this);
    });
}

void CSchemaNodeItem::UpdateMemorySize()
{
    if (!WithDocument([&](INodeDocument& document) { m_memorySize = document.GetMemorySize(); }))
        m_memorySize = -1;
}

void CSchemaNodeItem::Serialize(CArchive& ar)
{
    CNodeItem::Serialize(ar);
    SectionMarkerSequence markers;
    if (ar.IsStoring()) {
        ar.WriteU8(m_flagByte);
        ar.WriteMarker(markers);
    } else if (ar.GetObjectSchema() >= kFirstVersionWithFlagByte) {
        // Schema 198 and older hold neither the byte nor the marker, so reading either would shift
        // all that follows. From 199 on both are read, in the order they are written.
        m_flagByte = ar.ReadU8();
        ar.CheckMarker(markers);
    } else {
        m_flagByte = 0;
    }
}
