#pragma once

#include "comm/TransferRequest.h"

#include <cstdint>
#include <optional>
#include <string>

class CNodeItem;
class IWorkspaceQueries;

// A schema or HMI document as the workspace reaches it: opened (perhaps hidden) by the
// application for one node's file.
class INodeDocument
{
public:
    virtual ~INodeDocument() = default;
    virtual std::string GetPathName() const = 0;
    virtual bool IsSimulating() const = 0;
    virtual void StopSimulation() = 0;
    // Processes the schema for the node; returns the error and warning counts.
    virtual void Process(IWorkspaceQueries* node, int& errors, int& warnings) = 0;
    // Rebuilds the node's broadcast signals from the schema's broadcast operators.
    virtual void RegisterBroadcastSignals(CNodeItem& node) = 0;
    virtual int32_t GetMemorySize() = 0;
};

// What the workspace model needs of the application and the user, so that the model shows no
// window itself. The application wires its own in at start-up; tests wire fakes.
class IWorkspaceHost
{
public:
    virtual ~IWorkspaceHost() = default;
    // Dialog 222 "Network Requires Initialization" with the network's name.
    virtual void ShowNetworkInitialization(const std::string& networkName) = 0;
    // A Yes/No question (the copy's "already exists" box); true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // Opens the document of path without showing it when it is not open yet; path takes the
    // place the user located the file at. Null when there is no document.
    virtual INodeDocument* OpenNodeDocument(std::string& path, bool& wasOpen) = 0;
    // Closes the document of path again when the host opened it out of sight and nobody has
    // shown it since.
    virtual void CloseHiddenDocument(const std::string& path) = 0;
};

// The channel manager as memberships and OPC-server nodes use it, with the manager's own
// handles (slot and generation), so that a handle kept past its close never reaches another
// channel. Without the application's channels the default refuses every channel.
class INetworkChannels
{
public:
    virtual ~INetworkChannels() = default;
    // 0 and the channel's handle, or a string-table id when no channel was opened.
    virtual int OpenChannel(uint8_t channelType, uint8_t hardwareMode, uint8_t stationId, uint8_t port,
                            ChannelHandle& channel) = 0;
    virtual void CloseChannel(ChannelHandle channel) = 0;
    virtual void SetChannelRole(ChannelHandle channel, char role) = 0;
    virtual void PauseChannel(ChannelHandle channel) = 0;
    // None while the application has no default channel open.
    virtual std::optional<ChannelHandle> DefaultChannel() const = 0;
};

// Installs the process's host and channels (null restores the silent defaults).
void SetWorkspaceHost(IWorkspaceHost* host);
IWorkspaceHost& WorkspaceHost();
void SetNetworkChannels(INetworkChannels* channels);
INetworkChannels& NetworkChannels();
