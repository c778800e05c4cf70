#pragma once

#include "comm/SingleThreadLink.h"

// Holds the link for one command, or refuses when another holds it.
class CSingleThreadLink::COperationGuard
{
public:
    COperationGuard(CSingleThreadLink& link, bool sessionOperation)
        : m_link(link), m_held(sessionOperation ? link.AcquireSessionOperation() : link.AcquireCommand())
    {
    }
    ~COperationGuard()
    {
        if (m_held)
            m_link.ReleaseOperation();
    }
    bool Held() const { return m_held; }

private:
    CSingleThreadLink& m_link;
    bool m_held;
};
