/*
 * Each scan draws one value from the block's own source onto output 0.
 */
#include "simulation/ExecRandomGenerators.h"

void CExecRndUniform::Step(uint32_t /*nowMs*/)
{
    SetOut(0, static_cast<float>(m_random.Next()));
}

void CExecRndNormal::Step(uint32_t /*nowMs*/)
{
    SetOut(0, static_cast<float>(m_random.GetMean() + m_deviation * m_random.Next()));
}
