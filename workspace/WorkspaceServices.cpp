/*
 * Keeps one process-wide host and one channel provider behind pointers that are never null. Both
 * start at defaults that do nothing, and a setter given null goes back to them, so callers can use
 * the returned reference without a check. The pointers own nothing: an installed object must stay
 * alive until another one, or null, takes its place.
 */
#include "workspace/WorkspaceServices.h"

namespace {

class CSilentHost : public IWorkspaceHost
{
public:
    void ShowNetworkInitialization(const std::string&) override {}
    // With no user to ask, the answer is No, so an action that needs consent does not go ahead.
    bool AskYesNo(const std::string&) override { return false; }
    INodeDocument* OpenNodeDocument(std::string&, bool& wasOpen) override
    {
        wasOpen = false;
        return nullptr;
    }
    void CloseHiddenDocument(const std::string&) override {}
};

// No channel manager: nothing opens, so nothing can be closed by mistake either.
class CNoChannels : public INetworkChannels
{
public:
    int OpenChannel(uint8_t, uint8_t, uint8_t, uint8_t, ChannelHandle&) override { return kNoChannelManager; }
    void CloseChannel(ChannelHandle) override {}
    void SetChannelRole(ChannelHandle, char) override {}
    void PauseChannel(ChannelHandle) override {}
    std::optional<ChannelHandle> DefaultChannel() const override { return std::nullopt; }

private:
    static constexpr int kNoChannelManager = 1; // a silent failure
};

CSilentHost g_silentHost;
CNoChannels g_noChannels;
IWorkspaceHost* g_host = &g_silentHost;
INetworkChannels* g_channels = &g_noChannels;

} // namespace

void SetWorkspaceHost(IWorkspaceHost* host)
{
    g_host = host ? host : &g_silentHost;
}

IWorkspaceHost& WorkspaceHost()
{
    return *g_host;
}

void SetNetworkChannels(INetworkChannels* channels)
{
    g_channels = channels ? channels : &g_noChannels;
}

INetworkChannels& NetworkChannels()
{
    return *g_channels;
}
