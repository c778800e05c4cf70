/*
 * Builds small schemas of analog constants that feed one addition, and turns such a schema into
 * the file and image pair an import receives. ImportedFromController builds the same schema twice:
 * one copy becomes the file bytes, while the other is compiled, started and changed before its
 * image is saved. The two halves of the result can therefore disagree on the constants' values.
 */
#include "support/ImportFixtures.h"

#include "operators/DisplayNetBroadcast.h"
#include "operators/MathOperators.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecSchema.h"
#include "simulation/RegisterExecBlocks.h"
#include "support/PlacedOperators.h"
#include "support/ProcessingFixtures.h"

#include <gtest/gtest.h>

void BuildConstantsSchema(CSchemaDoc& doc, const std::vector<float>& values)
{
    auto* sum = AddPlacedOperator<CDisplayAddition>(doc, CPoint{400, 100});
    for (size_t i = 0; i < values.size(); ++i) {
        std::unique_ptr<CDisplayOperation> made =
            MakePlacedOperator(CDisplayAnalogK::kTypeCode, CPoint{20, 20 + 150 * static_cast<int>(i)});
        ASSERT_NE(made, nullptr);
        made->SetDocument(&doc);
        auto* constant = static_cast<CDisplayConstant*>(doc.AddObject(std::move(made)));
        CDisplayConstant::Fields& fields = constant->TypedFields();
        // Starts from the constant's current fields so that only access and value differ when they
        // are committed.
        fields = constant->CurrentFields();
        fields.access = 1;
        fields.value = values[i];
        constant->CommitTypedFields();
        // Inputs alternate between 0 and 1, so of three values the first and the third both go to
        // input 0.
        ConnectOperators(doc, *constant, 0, *sum, static_cast<uint32_t>(i % 2));
    }
    doc.RebuildMenuLists();
}

std::vector<float> ConstantValues(const CSchemaDoc& doc)
{
    std::vector<float> values;
    for (const auto& object : doc.Objects())
        if (const auto* constant = dynamic_cast<const CDisplayConstant*>(object.get()))
            values.push_back(constant->GetValue());
    return values;
}

SchemaImportResult ImportedFromController(const std::vector<float>& fileValues,
                                          const std::vector<float>& controllerValues, int codeVersion)
{
    // A static initializer runs once per process, so repeated calls do not register the blocks
    // again.
    static const bool registered = [] {
        RegisterAllExecBlocks(TheExecBlockFactory());
        return true;
    }();
    (void)registered;
    SchemaImportResult result;
    CSchemaDoc exported;
    BuildConstantsSchema(exported, fileValues);
    result.m_schemaFile = exported.SaveToBytes("/plant/boiler.scm");
    CSchemaDoc running;
    BuildConstantsSchema(running, fileValues);
    EXPECT_TRUE(running.ProcessSchema(nullptr));
    CExecSchema& compiled = *running.GetExecSchema();
    compiled.Start();
    // Stops at the shorter list: with file values 1, 2, 3 and the controller value 9, only the
    // first compiled constant is overwritten.
    for (size_t i = 0; i < controllerValues.size() && i < compiled.GetConstantCount(); ++i)
        compiled.SetConstantValue(controllerValues[i], static_cast<uint32_t>(i));
    compiled.Image().controllerVersion = static_cast<uint16_t>(codeVersion);
    result.m_execution = compiled.SaveToBuffer();
    result.m_codeVersion = codeVersion;
    return result;
}
