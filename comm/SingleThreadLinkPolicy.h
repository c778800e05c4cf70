#pragma once

#include "comm/FramedLinkFrames.h"

#include <cstdint>

// The points in which the flash-repair program's link differs from the workbench's; everything
// else is the same code.
struct CSingleThreadLinkPolicy
{
    int m_highestPortNumber = 16;
    uint32_t m_replyWindowMs = 2500;
    // Workbench: a failed handshake closes the port and asks whether the packet protocol answers.
    // Flash repair: the failure is reported and the port stays open until the disconnect.
    bool m_probePacketProtocolOnFailedHandshake = true;
    // Flash repair reports a failed version query with its own error, not 28737.
    bool m_reportVersionQueryError = false;
    // A version byte at or above this gives 28737; 0 accepts every version.
    uint8_t m_refusedVersionFrom = 0;
    // Whether an exit-to-prompt answered with success shows 28745.
    bool m_showExitToPromptResult = true;
    uint8_t m_handshakeStatus = FramedLink::kDefaultHandshakeStatus;
    // Longest poll between wait-hook calls.
    uint32_t m_waitSliceMs = 20;

    static CSingleThreadLinkPolicy Workbench() { return {}; }
    static CSingleThreadLinkPolicy FlashRepair()
    {
        CSingleThreadLinkPolicy policy;
        policy.m_highestPortNumber = 4;
        policy.m_replyWindowMs = 5000;
        policy.m_probePacketProtocolOnFailedHandshake = false;
        policy.m_reportVersionQueryError = true;
        policy.m_refusedVersionFrom = 120;
        policy.m_showExitToPromptResult = false;
        return policy;
    }
};
