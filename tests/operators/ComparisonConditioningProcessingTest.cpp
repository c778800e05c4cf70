#include "operators/ComparatorOperators.h"
#include "operators/ConditioningOperators.h"
#include "operators/LimitingOperators.h"
#include "operators/RegisterOperators.h"
#include "platform/ManualClockSource.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecSchema.h"
#include "support/ProcessingFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class ComparisonConditioningProcessing : public ::testing::Test
{
protected:
    void SetUp() override { RegisterAllOperators(); }

    static CDisplayOperation* Add(CSchemaDoc& doc, int code, CPoint origin)
    {
        auto object = CreateDisplayObject(code, {});
        CDisplayOperation* op = object->ToDisplayOperation();
        op->PlaceAt(origin);
        op->SetDocument(&doc);
        doc.AddObject(std::move(object));
        return op;
    }

    bool Reported(int id) const
    {
        const std::vector<int> ids = m_sink.Ids();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    // Scans run at once on a clock that only moves when they wait.
    CManualClockSource m_clock{1000};
    CScopedClockSource m_scope{m_clock};
    CRecordingMessageSink m_sink;
    CSchemaDoc m_doc;
};

} // namespace

// Both inputs of a comparator and of a track and hold must be wired: one wire is an error of the
// processing run, not a warning.
TEST_F(ComparisonConditioningProcessing, OneWiredInputOfTwoIsAnError)
{
    for (int code :
         {CDisplayCompGreater::kTypeCode, CDisplayCompEqual::kTypeCode, CDisplayTrackHold::kTypeCode}) {
        SCOPED_TRACE(code);
        m_sink.m_records.clear();
        m_sink.m_texts.clear();
        CSchemaDoc doc;
        CDisplayOperation* op = Add(doc, code, CPoint{300, 100});
        auto* source = AddPlacedOperator<CTestSourceOperator>(doc, CPoint{20, 100}, 1.0f);
        ConnectOperators(doc, *source, 0, *op, 0);
        EXPECT_EQ(op->CheckConnections(), 28931);
        EXPECT_FALSE(doc.ProcessSchema(nullptr));
        EXPECT_TRUE(Reported(28931));
        EXPECT_FALSE(Reported(29186));
    }
}

// Hidden limit inputs need no wire: the limiter processes and limits by its fixed limits.
TEST_F(ComparisonConditioningProcessing, LimiterWithHiddenLimitsProcessesAndLimits)
{
    auto* limiter = static_cast<CDisplayLimiter*>(Add(m_doc, CDisplayLimiter::kTypeCode, CPoint{300, 100}));
    CDisplayOperation* gain = Add(m_doc, CDisplayGain::kTypeCode, CPoint{500, 100});
    auto* source = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 100}, 50.0f);
    limiter->Pins()[1].m_visible = 0;
    limiter->Pins()[2].m_visible = 0;
    ConnectOperators(m_doc, *source, 0, *limiter, 0);
    ConnectOperators(m_doc, *limiter, 0, *gain, 0);
    ASSERT_TRUE(m_doc.ProcessSchema(nullptr));
    EXPECT_FALSE(Reported(29186));
    m_doc.GetExecSchema()->Step();
    EXPECT_EQ(limiter->GetExecBlock()->GetOutputValue(0), 20.0f);
    // A shown but unwired limit input is only a warning.
    limiter->Pins()[2].m_visible = 1;
    EXPECT_EQ(limiter->CheckConnections(), 29186);
}
