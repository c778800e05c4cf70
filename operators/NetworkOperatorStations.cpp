/*
 * Stores the settings that a pair of station operators and a pair of constant operators have in
 * common, and passes them to their execution blocks. The writers put out bare values without tags,
 * so a reader must take them in the same order and widths. The fill methods convert stored values
 * to the forms the blocks take, clamping integers before they are narrowed.
 */
#include "operators/NetworkOperatorStations.h"

#include "operators/NetworkOperatorFields.h"
#include "platform/Archive.h"
#include "simulation/ExecNetworkBlocks.h"

#include <algorithm>

void CAMStationPart::WriteStationPart(CArchive& ar, bool ownFlag) const
{
    ar.WriteFloat(m_increment);
    ar.WriteU32(m_bumpless ? 1 : 0);
    ar.WriteU32(m_profile);
    ar.WriteFloat(m_rate);
    ar.WriteU32(m_alphanumerics ? 1 : 0);
    ar.WriteI32(m_digits);
    ar.WriteU32(m_lock ? 1 : 0);
    ar.WriteU32(ownFlag ? 1 : 0);
    ar.WriteFloat(m_threshold);
    ar.WriteU32(m_activationTime);
}

void CAMStationPart::FillStationBlock(CExecAMBase& block) const
{
    block.SetIncrement(m_increment);
    block.SetBumpless(m_bumpless);
    block.SetLinearProfile(m_profile != 0);
    block.SetTransferRate(m_rate);
    block.SetUseAlphanumerics(m_alphanumerics);
    // Clamping comes before the cast to 16 bits: a stored -1 becomes 0 instead of wrapping to
    // 65535, and 25 becomes 20.
    block.SetDigits(static_cast<uint16_t>(std::clamp(m_digits, 0, kMaxDigits)));
    block.SetLockedInManual(m_lock);
    block.SetManualThreshold(m_threshold);
    block.SetManualTimeMs(m_activationTime);
}

void CSetMenuConstantPart::WriteConstantPart(CArchive& ar) const
{
    ar.WriteI32(m_access);
    ar.WriteCountedU32(m_lowLabel);
    ar.WriteCountedU32(m_highLabel);
    ar.WriteFloat(m_increment);
    ar.WriteI32(m_digits);
}

void CSetMenuConstantPart::FillConstantBlock(CExecConstantBase& block) const
{
    block.SetAccessLevel(static_cast<uint16_t>(std::clamp(m_access, 0, kEngineerLevel)));
    block.SetIncrement(m_increment);
    block.SetDigits(static_cast<uint16_t>(std::clamp(m_digits, 0, kMaxDigits)));
    block.SetLowLabel(network_fields::OptionalLabel(m_lowLabel));
    block.SetHighLabel(network_fields::OptionalLabel(m_highLabel));
}
