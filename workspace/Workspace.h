#pragma once

#include "workspace/NetworkTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchive;
class CBroadcastNetwork;
class CFolder;
class CFolderChild;
class CNodeItem;

// The documents of one plant: schema, HMI and OPC-server nodes, the folders that arrange them
// and the controller networks that join them. The application owns exactly one.
class CWorkspace
{
public:
    static constexpr uint32_t kFileVersion = 212;

    CWorkspace();
    CWorkspace(const CWorkspace&) = delete;
    CWorkspace& operator=(const CWorkspace&) = delete;
    ~CWorkspace();

    bool IsModified() const;
    void SetModified(bool modified);
    void Clear();
    void ToggleNetworkViewFilter(int filter);
    void SetPathName(const std::string& path);
    const std::string& GetPathName() const { return m_path; }
    const std::string& GetName() const { return m_name; }

    // Nodes.
    int AddNode(std::unique_ptr<CNodeItem> node);
    CNodeItem* GetNode(int index) const;
    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
    void RemoveNode(CNodeItem* node);
    int IndexOfNode(const CNodeItem* node) const;
    CNodeItem* FindNode(const std::string& fullName) const;
    int CountNodesNamed(const std::string& fullName) const;
    void RefreshAllNodes();

    // Folders.
    int AddFolder(const CFolder& folderTemplate);
    CFolder* GetFolder(int index) const;
    int GetFolderCount() const { return static_cast<int>(m_folders.size()); }
    int IndexOfFolder(const CFolder* folder) const;
    void RemoveFolder(CFolder* folder);
    void DetachFromFolders(CFolderChild* child);

    // Networks.
    int AddNetwork(const CBroadcastNetwork& networkTemplate);
    CBroadcastNetwork* GetNetwork(int index) const;
    int GetNetworkCount() const { return static_cast<int>(m_networks.size()); }
    CBroadcastNetwork* FindNetwork(const std::string& name) const;
    int IndexOfNetwork(const CBroadcastNetwork* network) const;
    void RemoveNetwork(const std::string& name);
    // Removes that very network: names need not be unique in a file from the field.
    void RemoveNetwork(CBroadcastNetwork* network);
    void RefreshNetworksOfNode(const std::string& fullName, bool bump);

    void CollectSignalNames(std::vector<std::string>& names, const std::string& nodeFullName, uint8_t medium,
                            uint8_t kind) const;

    // Copies the schema and HMI files to the new workspace's folder (keeping their places relative
    // to the workspace's folder when asked) and points the nodes there. Files that would land
    // outside the new folder are listed in one question first; declined (when given) tells that
    // the user said No, and then nothing is copied. False on the first failure, with the nodes
    // unchanged.
    bool CopyTo(const std::string& newPath, bool keepLayout, bool* declined = nullptr);

    // The workspace file. Reading raises CArchiveException: badIndex for a damaged file,
    // badSchema for a file newer than this program writes.
    void Serialize(CArchive& ar);
    // The version a stored header names, or -1 when it names none.
    static int VersionOfHeader(const std::string& header);

    uint8_t m_fileTreeExpanded = 1;
    uint8_t m_networkTreeExpanded = 1;
    int32_t m_folderCounter = 0;
    int32_t m_serverCounter = 0;
    std::array<uint8_t, 4> m_networkViewFilters = {1, 1, 1, 1};
    uint8_t m_modified = 0;

private:
    void Store(CArchive& ar) const;
    void Load(CArchive& ar);
    void DeleteEverything();

    std::vector<std::unique_ptr<CFolder>> m_folders;
    std::vector<std::unique_ptr<CNodeItem>> m_nodes;
    std::vector<std::unique_ptr<CBroadcastNetwork>> m_networks;
    std::string m_name;
    std::string m_path;
};
