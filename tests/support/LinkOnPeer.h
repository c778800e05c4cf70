/*
 * Joins a single-thread link to a framed peer through a port map and a serial port, all living as
 * long as the struct.
 */
#pragma once

#include "comm/SerialLinkPort.h"
#include "comm/SingleThreadLink.h"
#include "platform/ComPortMap.h"
#include "support/FramedPeer.h"
#include "support/RecordingLinkHost.h"

// A single-thread link whose COM1 to COM5 all lead to one framed peer's pseudo-terminal.
struct CLinkOnPeer
{
    explicit CLinkOnPeer(CSingleThreadLinkPolicy policy = CSingleThreadLinkPolicy::Workbench(),
                         uint32_t pacedBaud = 0)
        : m_peer(pacedBaud), m_map(m_settings, {}), m_port(m_map, CSerialLinkPort::FramedLinkSettings()),
          m_link(m_port, m_host, policy)
    {
        // The names must lead to the peer's device before port 1 is selected.
        for (int n = 1; n <= 5; ++n)
            m_settings.WriteString(CComPortMap::kSection, CComPortMap::PortName(n), m_peer.DevicePath());
        m_link.SetPortNumber(1);
    }

    // Members are built in declaration order, so each follows those its constructor takes.
    CFramedPeer m_peer;
    CMemorySettingsStore m_settings;
    CComPortMap m_map;
    CSerialLinkPort m_port;
    CRecordingLinkHost m_host;
    CSingleThreadLink m_link;
};
