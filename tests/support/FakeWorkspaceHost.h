/*
 * Stands in for the documents, the user and the channel manager around a workspace, with answers
 * set by the test and calls recorded in public members. The host and the channels install
 * themselves when constructed and leave nothing installed when destroyed, so a test keeps one of
 * each alive for as long as the workspace code runs. The host owns its documents and hands them
 * out by path; a document in turn creates broadcast signals on the node it is given, using that
 * node's networks.
 */
#pragma once

#include "workspace/BroadcastSignal.h"
#include "workspace/NodeItem.h"
#include "workspace/WorkspaceServices.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A schema document as the workspace sees it: the broadcast signals its operators would
// register, its memory size and its processing result.
class FakeNodeDocument : public INodeDocument
{
public:
    struct Broadcast
    {
        std::string name;
        uint8_t kind = 1;
        uint8_t medium = 0; // picks the node's multi-drop (0) or point-to-point (1) network
    };

    std::string m_path;
    std::vector<Broadcast> m_broadcasts;
    int32_t m_memorySize = 100;
    int m_errors = 0, m_warnings = 0;
    bool m_simulating = false;
    int m_memoryAsked = 0;
    int m_processed = 0;

    std::string GetPathName() const override { return m_path; }
    bool IsSimulating() const override { return m_simulating; }
    void StopSimulation() override { m_simulating = false; }
    void Process(IWorkspaceQueries*, int& errors, int& warnings) override
    {
        // The preset counts are handed back as they are; the queries object is not used.
        ++m_processed;
        errors = m_errors;
        warnings = m_warnings;
    }
    void RegisterBroadcastSignals(CNodeItem& node) override
    {
        for (const Broadcast& b : m_broadcasts) {
            // A name the node already has is skipped, so registering twice adds no duplicates and
            // the existing signal keeps its kind and medium.
            if (node.FindBroadcastSignal(b.name))
                continue;
            auto signal = std::make_shared<CBroadcastSignal>();
            signal->m_name = b.name;
            signal->m_kind = b.kind;
            signal->m_medium = b.medium;
            // Only medium 1 picks the point-to-point network; any other value falls to the RS485
            // one. The network must be set first, since the station id below is looked up for it.
            signal->m_network = b.medium == 1 ? node.GetPointToPointNetwork() : node.GetRS485Network();
            signal->m_sourceStationId = node.GetStationId(signal->m_network);
            node.AddBroadcastSignal(signal);
        }
    }
    int32_t GetMemorySize() override
    {
        ++m_memoryAsked;
        return m_memorySize;
    }
};

// Documents by path (missing paths have none), the questions' answers and what was shown.
class FakeWorkspaceHost : public IWorkspaceHost
{
public:
    FakeWorkspaceHost() { SetWorkspaceHost(this); }
    ~FakeWorkspaceHost() override { SetWorkspaceHost(nullptr); }

    // Adding a path again destroys the earlier document, so references to it must not be used
    // afterwards.
    FakeNodeDocument& AddDocument(const std::string& path)
    {
        auto& doc = m_documents[path];
        doc = std::make_unique<FakeNodeDocument>();
        doc->m_path = path;
        return *doc;
    }

    void ShowNetworkInitialization(const std::string& name) override { m_initialisations.push_back(name); }
    bool AskYesNo(const std::string& text) override
    {
        m_questions.push_back(text);
        return m_answerYes;
    }
    // Finds the document at the path or, failing that, where m_locatedAt says it moved. In the
    // second case path is rewritten, so the caller learns the new place. Only successful opens are
    // counted, and the host keeps ownership of the result.
    INodeDocument* OpenNodeDocument(std::string& path, bool& wasOpen) override
    {
        wasOpen = false;
        auto it = m_documents.find(path);
        if (it == m_documents.end()) {
            auto moved = m_locatedAt.find(path);
            if (moved == m_locatedAt.end())
                return nullptr;
            path = moved->second;
            it = m_documents.find(path);
            if (it == m_documents.end())
                return nullptr;
        }
        ++m_opened;
        return it->second.get();
    }
    void CloseHiddenDocument(const std::string& path) override { m_closed.push_back(path); }

    std::map<std::string, std::unique_ptr<FakeNodeDocument>> m_documents;
    std::map<std::string, std::string> m_locatedAt; // where the user "locates" a missing file
    std::vector<std::string> m_initialisations;
    std::vector<std::string> m_questions;
    std::vector<std::string> m_closed;
    bool m_answerYes = true;
    int m_opened = 0;
};

// The channel manager's part that memberships use: opens count up, refusals on request.
class FakeNetworkChannels : public INetworkChannels
{
public:
    FakeNetworkChannels() { SetNetworkChannels(this); }
    ~FakeNetworkChannels() override { SetNetworkChannels(nullptr); }

    int OpenChannel(uint8_t channelType, uint8_t hardwareMode, uint8_t stationId, uint8_t port,
                    ChannelHandle& channel) override
    {
        // Recorded before the refusal check, so refused attempts show up in m_opens too. A refusal
        // leaves channel untouched and uses up no handle.
        m_opens.push_back({channelType, hardwareMode, stationId, port});
        if (m_refuse)
            return 28739;
        channel = m_next++;
        return 0;
    }
    void CloseChannel(ChannelHandle channel) override { m_closed.push_back(channel); }
    void SetChannelRole(ChannelHandle channel, char role) override { m_roles.push_back({channel, role}); }
    void PauseChannel(ChannelHandle channel) override { m_paused.push_back(channel); }
    std::optional<ChannelHandle> DefaultChannel() const override { return kDefault; }

    struct Open
    {
        uint8_t channelType, hardwareMode, stationId, port;
    };
    // Handles beyond one byte, as the manager's generations make them, so that a narrowing
    // anywhere on the way shows.
    static constexpr ChannelHandle kDefault = 0x0300;
    std::vector<Open> m_opens;
    std::vector<ChannelHandle> m_closed;
    std::vector<std::pair<ChannelHandle, char>> m_roles;
    std::vector<ChannelHandle> m_paused;
    bool m_refuse = false;
    // Cut to one byte, this first handle would come back as 0x05 and no longer match.
    ChannelHandle m_next = 0x0205;
};
