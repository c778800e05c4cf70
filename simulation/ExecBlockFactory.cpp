/*
 * Keeps a map from type code to creator function behind a mutex, and builds blocks from it on
 * request.
 */
#include "simulation/ExecBlockFactory.h"

void CExecBlockFactory::Register(uint16_t typeCode, Creator creator)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_creators[typeCode] = std::move(creator);
}

std::unique_ptr<CExecBlock> CExecBlockFactory::Create(uint16_t typeCode, uint32_t inputCount) const
{
    Creator creator;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_creators.find(typeCode);
        if (it == m_creators.end())
            return nullptr;
        // Copied so that the creator runs after the lock is released; one that calls back into the
        // factory then does not deadlock on the non-recursive mutex.
        creator = it->second;
    }
    return creator(inputCount);
}

bool CExecBlockFactory::IsRegistered(uint16_t typeCode) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_creators.contains(typeCode);
}

CExecBlockFactory& TheExecBlockFactory()
{
    static CExecBlockFactory factory;
    return factory;
}
