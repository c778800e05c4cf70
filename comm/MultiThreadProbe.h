#pragma once

#include "comm/TransferRequest.h"

#include <functional>

class CChannelManager;

// Whether a controller on the channel answers the packet protocol: the channel is resumed, the
// control-code version asked of station 127, and the channel paused again. The single-thread
// link asks it on the user-interface thread when its own handshake failed; waitHook runs between
// the slices of the wait so that the windows stay painted.
bool ProbeMultiThreadProtocol(CChannelManager& channels, ChannelHandle channel,
                              const std::function<void()>& waitHook);
