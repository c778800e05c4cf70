#pragma once

#include "workspace/NodeItem.h"

#include <functional>

class INodeDocument;

// A schema file of the workspace: it reaches its file through the application's documents to
// process it, rebuild its signals and learn its memory size.
class CSchemaNodeItem : public CNodeItem
{
public:
    CSchemaNodeItem() = default;
    explicit CSchemaNodeItem(const std::string& path);

    NodeKind GetKind() const override { return NodeKind::Schema; }
    std::string GetFullName() const override { return m_path; }
    std::string GetTitle() const override;
    // Schema and HMI files show their file name with its extension.
    std::string TreeLabel() const override { return GetFileName(); }
    uint8_t GetFlagByte() const override { return m_flagByte; }
    bool Process(int& errors, int& warnings) override;
    bool RefreshBroadcastSignals(bool dropFirst = false) override;
    void UpdateMemorySize() override;
    void Serialize(CArchive& ar) override;
    bool StoredFileLocation(const std::string& workspaceDirectory, std::string& directory,
                            std::string& fileName) const override;
    void ReadFileLocation(CArchive& ar, const std::string& workspaceDirectory) override;
    const std::string* DocumentPath() const override { return &m_path; }
    void SetDocumentPath(const std::string& path) override { SetPathName(path); }

    std::string GetFileName() const;
    std::string GetDirectory() const;
    const std::string& GetFilePath() const { return m_path; }
    void SetPathName(const std::string& path);

    uint8_t m_flagByte = 0;

private:
    // Opens the node's document (hidden when it is not open), runs work on it and closes it again
    // when it was not open before. False when no document could be had.
    bool WithDocument(const std::function<void(INodeDocument&)>& work);

    std::string m_path;
};
