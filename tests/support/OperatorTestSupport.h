#pragma once

#include "platform/Archive.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// What a family table's row gives an operator, as its tests expect it.
struct OperatorRowExpectation
{
    int code;
    const char* name;
    int help;
    int memory;
    int lines;
    OutlineKind outline;
    int inputs;
    uint16_t requiredVersion = 100;
    uint8_t rotationMode = 0;
};

// An operator of a registered type code, as the insert commands and the file reader make it.
inline std::unique_ptr<CDisplayOperation> MakeOperator(int code)
{
    std::unique_ptr<CDisplayObject> object = CreateDisplayObject(code, {});
    if (object == nullptr || object->ToDisplayOperation() == nullptr)
        return nullptr;
    return std::unique_ptr<CDisplayOperation>(object.release()->ToDisplayOperation());
}

// Checks a placed operator against its row; the listing has as many lines as the row says.
inline void ExpectOperatorRow(const CDisplayOperation& op, const OperatorRowExpectation& r)
{
    SCOPED_TRACE(r.name);
    EXPECT_EQ(op.GetTypeId(), r.code);
    EXPECT_EQ(op.GetTypeName(), r.name);
    EXPECT_EQ(op.Descriptor().statusTextId, r.code);
    EXPECT_EQ(op.GetHelpContextId(), r.help);
    EXPECT_EQ(op.GetMemorySize(), r.memory);
    EXPECT_EQ(op.GetRequiredVersion(), r.requiredVersion);
    EXPECT_EQ(op.GetListingLineCount(), r.lines);
    EXPECT_EQ(static_cast<int>(op.GetPropertyListing().size()), r.lines);
    EXPECT_EQ(op.GetOutlineKind(), r.outline);
    EXPECT_EQ(op.GetRotationMode(), r.rotationMode);
    EXPECT_EQ(op.GetInputCount(), r.inputs);
    EXPECT_FALSE(op.AreInputsEditable());
}

// The operator's stored fields (the operator base's part first).
inline std::vector<uint8_t> StoredFields(CDisplayOperation& op)
{
    CArchive ar;
    op.Serialize(ar);
    return ar.TakeBuffer();
}

// Reads stored fields as a file of the given version holds them; every byte must be used.
inline void LoadFields(CDisplayOperation& op, const std::vector<uint8_t>& bytes, uint32_t version = 212)
{
    CArchive ar(bytes);
    ar.SetObjectSchema(version);
    op.Serialize(ar);
    EXPECT_TRUE(ar.AtEnd());
}
