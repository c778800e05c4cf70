#include "operators/GeneralOperators.h"
#include "platform/ManualClockSource.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecSchema.h"
#include "support/ExecTestBlocks.h"
#include "support/ProcessingFixtures.h"

#include <gtest/gtest.h>

namespace {

class GeneralOperatorsProcessing : public ::testing::Test
{
protected:
    CManualClockSource m_clock{1000};
    CScopedClockSource m_scope{m_clock};
    CRecordingMessageSink m_sink;
    CSchemaDoc m_doc;
};

// A value routed through a demultiplexer and back through a multiplexer on the same select
// lines. The multiplexer's free data inputs give its warning line; processing goes on.
TEST_F(GeneralOperatorsProcessing, MultiplexerWithFreeDataInputsWarnsAndRoutes)
{
    auto* demux = AddPlacedOperator<CDisplayDemux>(m_doc, CPoint{300, 100});
    auto* mux = AddPlacedOperator<CDisplayMux>(m_doc, CPoint{600, 100});
    auto* data = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 100}, 7.5f);
    // Select 1, 0, 1: output and data input 5. One source per select input.
    std::vector<CTestSourceOperator*> selects;
    int32_t y = 300;
    for (CDisplayOperation* op :
         {static_cast<CDisplayOperation*>(demux), static_cast<CDisplayOperation*>(mux)}) {
        for (uint32_t bit = 0; bit < 3; ++bit) {
            y += 60;
            selects.push_back(AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, y},
                                                                     bit == 1 ? 0.0f : 1.0f, SIGNAL_DIGITAL));
            ConnectOperators(m_doc, *selects.back(), 0, *op, bit);
        }
    }
    ConnectOperators(m_doc, *data, 0, *demux, 3);
    ConnectOperators(m_doc, *demux, 5, *mux, 3 + 5);

    ASSERT_TRUE(m_doc.ProcessSchema(nullptr));
    // The multiplexer's output drives nothing (29187); its free data inputs warn (29186).
    EXPECT_EQ(m_sink.Ids(), (std::vector<int>{29187, 29186}));
    CExecSchema* image = m_doc.GetExecSchema();
    ASSERT_NE(image, nullptr);
    image->Step();
    EXPECT_EQ(mux->GetExecBlock()->GetOutputValue(0), 7.5f);
    // Select 7 on both: the demultiplexer routes there, the multiplexer reads its free input 7.
    static_cast<CTestSourceBlock*>(selects[1]->GetExecBlock())->SetValue(1.0f);
    static_cast<CTestSourceBlock*>(selects[4]->GetExecBlock())->SetValue(1.0f);
    image->Step();
    EXPECT_EQ(mux->GetExecBlock()->GetOutputValue(0), 0.0f);
    EXPECT_EQ(demux->GetExecBlock()->GetOutputValue(7), 7.5f);
}

// An A/B switch with a free input is an error, and no compiled schema is built.
TEST_F(GeneralOperatorsProcessing, SwitchWithAFreeInputFails)
{
    auto* ab = AddPlacedOperator<CDisplayABSwitch>(m_doc, CPoint{300, 100});
    auto* on = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 300}, 1.0f, SIGNAL_DIGITAL);
    auto* a = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{20, 100}, 2.0f);
    ConnectOperators(m_doc, *on, 0, *ab, 0);
    ConnectOperators(m_doc, *a, 0, *ab, 1);
    EXPECT_FALSE(m_doc.ProcessSchema(nullptr));
    EXPECT_EQ(m_sink.Ids(), std::vector<int>{28931});
    EXPECT_EQ(m_doc.GetExecSchema(), nullptr);
}
} // namespace
