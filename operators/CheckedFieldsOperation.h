#pragma once

#include "schema/DisplayOperation.h"

#include <utility>

// An operator class whose own fields form one struct that its property dialog checks together
// (see CheckedPropertyTable): the fields held, the fields typed into the dialog, and copying
// them with the operator.
template <class Base, class FieldSet> class CCheckedFieldsOperation : public Base
{
public:
    using Fields = FieldSet;

    template <class... Args>
    explicit CCheckedFieldsOperation(Args&&... args) : Base(std::forward<Args>(args)...)
    {
    }

    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override
    {
        Base::CopyFrom(other);
        if (const auto* same = dynamic_cast<const CCheckedFieldsOperation*>(&other))
            m_fields = same->m_fields;
        return *this;
    }

    const Fields& GetFields() const { return m_fields; }
    void SetFields(const Fields& fields) { m_fields = fields; }
    Fields CurrentFields() const { return m_fields; }
    Fields& TypedFields() { return m_typed; }

protected:
    Fields m_fields;
    Fields m_typed;
};
