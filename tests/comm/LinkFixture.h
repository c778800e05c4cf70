#pragma once

#include "comm/SerialLinkPort.h"
#include "comm/SingleThreadLink.h"
#include "platform/ComPortMap.h"
#include "platform/ManualClockSource.h"
#include "support/FramedPeer.h"
#include "support/RecordingLinkHost.h"

#include <gtest/gtest.h>

#include <memory>

// A link on COM1, which the COM map points at a framed peer's pseudo-terminal; time is the
// manual clock, so the link's pauses end at once.
class LinkFixture : public ::testing::Test
{
protected:
    explicit LinkFixture(CSingleThreadLinkPolicy policy = CSingleThreadLinkPolicy::Workbench())
        : m_scopedClock(m_clock), m_map(m_settings, {}), m_port(m_map, CSerialLinkPort::FramedLinkSettings()),
          m_link(m_port, m_host, ShortSlices(policy))
    {
        for (int n = 1; n <= 5; ++n)
            m_settings.WriteString(CComPortMap::kSection, CComPortMap::PortName(n), m_peer.DevicePath());
        m_link.SetPortNumber(1);
    }

    // Injected time runs only as the link reads the clock: keep each real poll short.
    static CSingleThreadLinkPolicy ShortSlices(CSingleThreadLinkPolicy policy)
    {
        policy.m_waitSliceMs = 1;
        return policy;
    }

    CManualClockSource m_clock;
    CScopedClockSource m_scopedClock;
    CFramedPeer m_peer;
    CMemorySettingsStore m_settings;
    CComPortMap m_map;
    CSerialLinkPort m_port;
    CRecordingLinkHost m_host;
    CSingleThreadLink m_link;
};
