// Editing network operators: the question before a publisher is deleted, the refresh of the
// workspace networks after an accepted OK, an insert or a delete, and the numbered A/M button.
#include "app/SchemaDocCommands.h"
#include "operators/DisplayNetReceiver.h"
#include "operators/RegisterOperators.h"
#include "schema/EditControllerTestSupport.h"
#include "schema/HardwareSelection.h"
#include "schema/NetworkEditHooks.h"
#include "schema/ObjectPropertySet.h"
#include "support/PropertyEdits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kAnalogBroadcastInsert = 780;
constexpr int kAnalogConstantInsert = 703;
constexpr int kAMSlot = 29;

// An editor fixture whose network hooks are replaced by recorders: questions are stored and
// answered with m_answer, and a refresh stores the path of the document it was asked for.
class NetworkEditing : public EditorFixture
{
protected:
    void SetUp() override
    {
        RegisterAllOperators();
        // The file name without its extension becomes the qualifier in "Tank.Flow" further down.
        m_doc.SetPathName("/work/Tank.scm");
        SetNetworkEditHooks({.askYesNo =
                                 [this](const std::string& question) {
                                     m_questions.push_back(question);
                                     return m_answer;
                                 },
                             .refreshNetworks = [this](CSchemaDoc& doc) { m_refreshed.push_back(doc.GetPathName()); }});
    }
    // The hooks capture this fixture, so they are replaced before it is destroyed; otherwise a
    // later call would reach a dead object.
    void TearDown() override { SetNetworkEditHooks({}); }

    // Inserts as a user does: the command starts the placement and a click completes it. The new
    // object is the last in the document, which owns it, so the returned pointer is valid until
    // that object is deleted.
    CDisplayOperation* Insert(int command)
    {
        EXPECT_TRUE(m_editor.InsertOperator(command, {50, 50}));
        m_editor.OnLButtonDown({60, 60}, false);
        m_editor.OnLButtonUp({60, 60});
        return m_doc.GetObjectAt(m_doc.GetObjectCount() - 1)->ToDisplayOperation();
    }

    bool m_answer = true;
    std::vector<std::string> m_questions;
    std::vector<std::string> m_refreshed;
};

TEST_F(NetworkEditing, InsertingAPublisherRefreshesTheNetworks)
{
    Insert(kAnalogConstantInsert); // publishes nothing until its network access is on
    EXPECT_TRUE(m_refreshed.empty());
    Insert(kAnalogBroadcastInsert);
    EXPECT_EQ(m_refreshed, std::vector<std::string>{"/work/Tank.scm"});
}

TEST_F(NetworkEditing, NoKeepsABroadcasterAndDeletesTheRest)
{
    CDisplayOperation* broadcaster = Insert(kAnalogBroadcastInsert);
    broadcaster->SetName("Flow");
    // Drops the refresh caused by the insert, so that later checks see just what deleting does.
    m_refreshed.clear();

    // Both delete paths: the Delete command and Cut.
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "delete");
        m_questions.clear();
        m_answer = false;
        // Selected again on each pass, because a refused deletion leaves the broadcaster
        // deselected.
        broadcaster->Select();
        Insert(kAnalogConstantInsert)->Select();
        // Counts the broadcaster and the constant: 2 before, 1 after, since No spares the
        // broadcaster alone.
        const size_t before = m_doc.GetObjectCount();
        if (cut)
            m_editor.Cut();
        else
            CSchemaDocCommands::DeleteSelection(m_doc);
        ASSERT_EQ(m_questions.size(), 1u);
        EXPECT_EQ(m_questions[0], BroadcasterDeleteQuestion("Flow"));
        EXPECT_NE(m_questions[0].find("same name (\"Flow\"), you will need"), std::string::npos);
        EXPECT_EQ(m_doc.GetObjectCount(), before - 1);
        EXPECT_EQ(m_doc.IndexOfObject(broadcaster), 0);
        EXPECT_FALSE(broadcaster->IsSelected());
        // Deleting the constant changes no published signal, so no refresh follows.
        EXPECT_TRUE(m_refreshed.empty());
    }

    m_answer = true;
    // With Yes the broadcaster goes as well; the document is then empty and its networks are
    // refreshed once.
    broadcaster->Select();
    CSchemaDocCommands::DeleteSelection(m_doc);
    EXPECT_EQ(m_doc.GetObjectCount(), 0u);
    EXPECT_EQ(m_refreshed, std::vector<std::string>{"/work/Tank.scm"});
}

TEST_F(NetworkEditing, AnAcceptedOkSetsTheQualifierAndRefreshes)
{
    auto* broadcaster = static_cast<CDisplayNetBroadcast*>(Insert(kAnalogBroadcastInsert));
    // Clears the refresh from the insert, so that the one expected below can come from the
    // accepted OK alone.
    m_refreshed.clear();
    broadcaster->SetDocument(&m_doc);
    PropertyList list = broadcaster->BuildProperties();
    EnterEdits(list, {{"Signal name", std::string("Flow")}});
    EXPECT_EQ(ApplyPropertyDialog(*broadcaster, list), PropertyOkOutcome::close);
    EXPECT_EQ(broadcaster->GetQualifiedSignalName(), "Tank.Flow");
    EXPECT_EQ(m_refreshed, std::vector<std::string>{"/work/Tank.scm"});

    // A refused OK keeps the dialog open and refreshes nothing.
    RecordingReporter reporter;
    m_refreshed.clear();
    broadcaster->SetDocument(&m_doc);
    // Wires the enable input, to the object itself for want of another, so that switching this
    // input off has to be refused.
    broadcaster->Pins()[2].m_link = broadcaster;
    list = broadcaster->BuildProperties();
    EnterEdits(list, {{"Display enable input", 0}});
    EXPECT_EQ(ApplyPropertyDialog(*broadcaster, list), PropertyOkOutcome::stayOpen);
    EXPECT_TRUE(m_refreshed.empty());
    // Removes the self-link before the document, which still owns the object, is torn down.
    broadcaster->Pins()[2].m_link = nullptr;
}

TEST_F(NetworkEditing, TheHardwareSlotNumbersAMButtons)
{
    for (const char* expected : {"A/M Button 1", "A/M Button 2"}) {
        std::unique_ptr<CDisplayObject> object = CreateObjectForHardwareSlot(m_doc, kAMSlot);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->ToDisplayOperation()->GetName(), expected);
        EXPECT_EQ(object->GetTypeId(), CDisplayAM::kTypeCode);
        // The object joins the document before the next pass, so the second button is created
        // while "A/M Button 1" is already there.
        ASSERT_TRUE(m_editor.InsertObject(std::move(object), {50, 50}));
    }
}

TEST_F(NetworkEditing, ReceiversOfferTheSignalsOfTheirMediumAndKind)
{
    struct Asked
    {
        const CSchemaDoc* doc;
        uint8_t medium;
        uint8_t kind;
    };
    // Static, so that the lambda can write to it without a capture.
    static Asked asked{};
    CDisplayNetReceiver::SetSignalNameSource([](const CSchemaDoc* doc, uint8_t medium, uint8_t kind) {
        asked = {doc, medium, kind};
        return std::vector<std::string>{"Pump.Run", "Pump.Stop"};
    });
    DisplayObjectCreateArgs args;
    args.document = &m_doc;
    auto object = CreateDisplayObject(CDisplayDigitalReceiver::kTypeCode, args);
    auto* receiver = static_cast<CDisplayNetReceiver*>(object.get());
    receiver->SetDocument(&m_doc);
    receiver->SetSignalName("Pump.Run");
    PropertyList list = receiver->BuildProperties();
    CObjPropCombo* combo = list.front()->ToObjPropCombo();
    ASSERT_NE(combo, nullptr);
    // Not a drop list, so the user can also type a name that the source does not offer.
    EXPECT_FALSE(combo->IsDropList());
    EXPECT_EQ(combo->GetText(), "Pump.Run");
    EXPECT_EQ(combo->GetChoices(), (std::vector<std::string>{"Pump.Run", "Pump.Stop"}));
    // The receiver passes on its own document, medium and kind, so the source can narrow the names
    // to matching signals.
    EXPECT_EQ(asked.doc, &m_doc);
    EXPECT_EQ(asked.medium, 0);
    EXPECT_EQ(asked.kind, 2);
    // The source belongs to the class, not to this receiver, and would otherwise stay in place for
    // later tests.
    CDisplayNetReceiver::SetSignalNameSource(nullptr);
}

} // namespace
