#include "operators/DisplayHardwareSystem.h"

#include "simulation/ExecHardwareSystem.h"

CDisplaySound::CDisplaySound() : CDisplayOperation(1, 0, SIGNAL_DIGITAL)
{
    SetTypeId(kTypeCode);
    SetListingLineCount(1);
}

void CDisplaySound::PlaceAt(CPoint origin)
{
    PlaceShape(origin, OutlineKind::rectangle, SIDE_LEFT, 0);
}

void CDisplaySound::CreateSimObject()
{
    SetExecBlock(new CExecSound());
}

CDisplayLoopTime::CDisplayLoopTime() : CDisplayOperation(0, 1, SIGNAL_ANALOG)
{
    SetTypeId(kTypeCode);
    SetListingLineCount(1);
}

void CDisplayLoopTime::PlaceAt(CPoint origin)
{
    PlaceShape(origin, OutlineKind::rectangle, 0, SIDE_RIGHT);
}

void CDisplayLoopTime::CreateSimObject()
{
    auto* block = new CExecLoopTime();
    block->SetInitialValue(m_initialValues.empty() ? 0.0f : m_initialValues[0], 0);
    SetExecBlock(block);
}

CDisplayResetCounter::CDisplayResetCounter() : CDisplayOperation(0, 1, SIGNAL_ANALOG)
{
    SetTypeId(kTypeCode);
    SetListingLineCount(1);
}

void CDisplayResetCounter::PlaceAt(CPoint origin)
{
    PlaceShape(origin, OutlineKind::rectangle, 0, SIDE_RIGHT);
}

void CDisplayResetCounter::CreateSimObject()
{
    SetExecBlock(new CExecResetCounter());
}
