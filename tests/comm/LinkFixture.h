#pragma once

#include "platform/ManualClockSource.h"
#include "support/LinkOnPeer.h"

#include <gtest/gtest.h>

// A link on COM1, which the COM map points at a framed peer's pseudo-terminal; time is the
// manual clock, so the link's pauses end at once.
class LinkFixture : public ::testing::Test, protected CLinkOnPeer
{
protected:
    explicit LinkFixture(CSingleThreadLinkPolicy policy = CSingleThreadLinkPolicy::Workbench())
        : CLinkOnPeer(ShortSlices(policy)), m_scopedClock(m_clock)
    {
    }

    // Injected time runs only as the link reads the clock: keep each real poll short.
    static CSingleThreadLinkPolicy ShortSlices(CSingleThreadLinkPolicy policy)
    {
        policy.m_waitSliceMs = 1;
        return policy;
    }

    CManualClockSource m_clock;
    CScopedClockSource m_scopedClock;
};
