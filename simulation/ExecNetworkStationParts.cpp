/*
 * Stores and restores the link fields of network stations. Each Write method has a Read that takes
 * the same fields in the same order, because the stream carries no tags to tell them apart. A time
 * out of range throws halfway through a Read, with the fields before it already overwritten. The
 * instantiations at the end supply the template code for the constant and A/M bases.
 */
#include "simulation/ExecNetworkBlocks.h"

#include "simulation/ExecNetworkStream.h"

using namespace exec_network_stream;

template <class StationBase> void CExecOptionalPublisher<StationBase>::WritePublishing(CArchive& ar) const
{
    ar.WriteU16(m_networkEnabled ? 1 : 0);
    ar.WriteU16(this->m_medium);
    ar.WriteU16(this->m_messageId);
    WriteTimeMs(ar, m_latencyMs);
}

template <class StationBase> void CExecOptionalPublisher<StationBase>::ReadPublishing(CArchive& ar)
{
    m_networkEnabled = ReadFlag(ar);
    // Only the low byte of the stored word counts: 0x0105 reads as 5.
    this->m_medium = ReadLowByte(ar);
    this->m_messageId = ReadLowByte(ar);
    m_latencyMs = ReadTimeMs(ar, "broadcast latency");
}

template <class StationBase> void CExecRemoteMirror<StationBase>::WriteMirrorLink(CArchive& ar) const
{
    WriteTimeMs(ar, m_deviationTimeMs);
    ar.WriteU16(this->m_medium);
    ar.WriteU16(this->m_messageId);
    WriteTimeMs(ar, m_deadTimeMs);
    ar.WriteU16(this->m_critical ? 1 : 0);
}

template <class StationBase> void CExecRemoteMirror<StationBase>::ReadMirrorLink(CArchive& ar)
{
    m_deviationTimeMs = ReadTimeMs(ar, "deviation time");
    this->m_medium = ReadLowByte(ar);
    this->m_messageId = ReadLowByte(ar);
    m_deadTimeMs = ReadTimeMs(ar, "dead time");
    this->m_critical = ReadFlag(ar);
}

template class CExecOptionalPublisher<CExecConstantBase>;
template class CExecOptionalPublisher<CExecAMBase>;
template class CExecRemoteMirror<CExecConstantBase>;
template class CExecRemoteMirror<CExecAMBase>;
