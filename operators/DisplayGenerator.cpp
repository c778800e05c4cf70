/*
 * Stores, copies and commits the parameters shared by the signal generators. Typed values wait in
 * m_typed until CommitTypedFields passes them through the virtual CommitParameters, where a
 * derived class can refuse them, and then handles the seed.
 */
#include "operators/DisplayGenerator.h"

#include "operators/CheckedPropertyTable.h"
#include "platform/Archive.h"

CDisplayGenerator::CDisplayGenerator(const OperatorDescriptor& descriptor, float first, float second)
    : CCheckedFieldsOperation(descriptor, 0)
{
    m_fields.first = first;
    m_fields.second = second;
}

void CDisplayGenerator::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteU32(m_inputType);
        ar.WriteFloat(m_fields.first);
        ar.WriteFloat(m_fields.second);
        // Nothing in the file marks the seed, so HasSeed must answer the same when storing and
        // when reading.
        if (HasSeed())
            ar.WriteI32(m_fields.seed);
        return;
    }
    // Any non-zero value becomes 1: a stored 5 reads as kCurrentInput.
    const uint32_t inputType = ar.ReadU32() != 0 ? kCurrentInput : kVoltageInput;
    // Read into a copy, so a read that throws leaves the parameters and input type as they were.
    Fields f = m_fields;
    f.first = ar.ReadFloat();
    f.second = ar.ReadFloat();
    if (HasSeed())
        f.seed = ar.ReadI32();
    m_inputType = inputType;
    m_fields = f;
}

CDisplayOperation& CDisplayGenerator::CopyFrom(const CDisplayOperation& other)
{
    CCheckedFieldsOperation::CopyFrom(other);
    if (const auto* generator = dynamic_cast<const CDisplayGenerator*>(&other))
        m_inputType = generator->m_inputType;
    return *this;
}

PropertyApplyResult CDisplayGenerator::CommitParameters(float first, float second)
{
    PropertyApplyResult result = PropertyApplyResult::unchanged;
    StoreChecked(m_fields.first, first, result);
    StoreChecked(m_fields.second, second, result);
    return result;
}

PropertyApplyResult CDisplayGenerator::CommitTypedFields()
{
    PropertyApplyResult result = CommitParameters(m_typed.first, m_typed.second);
    if (HasSeed())
        StoreChecked(m_fields.seed, m_typed.seed, result);
    return result;
}
