/*
 * Gives one set point two sources, the scan's tracking and a value set by hand; both clamp to the
 * range and then store into the output and the initial-value cell. Write and Read stream the
 * settings behind the base block's data, in the same order, and share one version test for the
 * access level.
 */
#include "simulation/ExecSetpointTrack.h"

#include "platform/Archive.h"
#include "simulation/ExecControlMath.h"

namespace {
constexpr uint32_t kInputTracked = 0;
constexpr uint32_t kInputTrackCommand = 1;
constexpr uint16_t kOldAccessLevel = 1;

bool HasAccessLevel(uint16_t producerVersion, uint16_t controllerVersion)
{
    return CExecBlock::VersionedCount(producerVersion, controllerVersion, 1, 0,
                                      CExecSetpointTrack::kFirstAccessLevelController,
                                      CExecSetpointTrack::kLastProducerWithoutAccessLevel) == 1;
}
} // namespace

CExecSetpointTrack::CExecSetpointTrack() : CExecBlock(ExecType::kSetpointTrack, 2, 1) {}

void CExecSetpointTrack::Step(uint32_t /*nowMs*/)
{
    if (!IsOn(In(kInputTrackCommand)))
        return;
    const float value = exec_control::ClampOutput(In(kInputTracked), m_minimum, m_maximum);
    SetOut(0, value);
    SetInitial(0, value);
}

void CExecSetpointTrack::SetConstantValue(float value)
{
    // The range counts at the moment of the call: SetRange leaves a stored value alone until the
    // next set or tracked scan.
    const float clamped = exec_control::ClampOutput(value, m_minimum, m_maximum);
    SetOut(0, clamped);
    SetInitial(0, clamped);
}

void CExecSetpointTrack::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteCountedU16(m_name);
    // Producer 0 lies outside the 1 to 189 without the field, so the controller version alone
    // decides.
    if (HasAccessLevel(0, controllerVersion))
        ar.WriteU16(m_accessLevel);
    ar.WriteFloat(m_increment);
    ar.WriteFloat(m_minimum);
    ar.WriteFloat(m_maximum);
    ar.WriteU16(m_digits);
}

void CExecSetpointTrack::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_name = ar.ReadCountedU16();
    // Without the field nothing is consumed here, and the level becomes 1, not the 0 of a new
    // block.
    m_accessLevel = HasAccessLevel(producerVersion, controllerVersion) ? ar.ReadU16() : kOldAccessLevel;
    m_increment = ar.ReadFloat();
    m_minimum = ar.ReadFloat();
    m_maximum = ar.ReadFloat();
    m_digits = ar.ReadU16();
}
