// Dialog 223 as the program shows it: its texts, each of its buttons clicked with the pointer
// gives its answer, and a finished import opens with the values the answer chose.
#include "app/ui/SchemaImportWarningsDialog.h"
#include "ScreenCapture.h"
#include "UiTestEnvironment.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/WxUserPrompts.h"
#include "schema/SchemaDoc.h"
#include "support/ImportFixtures.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

namespace {
using Env = UiTestEnvironment;

// Shows dialog 223 for real, without a modal loop, and clicks the button of that id with the
// pointer; the dialog's own handler ends it and the button pressed is the answer.
class ClickImportWarningsButton : public wxModalDialogHook
{
public:
    explicit ClickImportWarningsButton(int buttonId) : m_buttonId(buttonId) { Register(); }
    ~ClickImportWarningsButton() override { Unregister(); }

    int m_shown = 0;
    bool m_closedByClick = false;
    wxString m_title;
    // The labels as written: the wrapping of the text turns spaces into line breaks.
    std::vector<std::string> m_labels;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (!dialog || dialog->GetId() != CSchemaImportWarningsDialog::kDialogId)
            return wxID_NONE;
        ++m_shown;
        m_title = dialog->GetTitle();
        for (wxWindow* child : dialog->GetChildren())
            if (dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxButton*>(child)) {
                wxString label = child->GetLabel();
                label.Replace("\n", " ");
                m_labels.push_back(label.ToStdString());
            }
        dialog->Show();
        dialog->Raise();
        Env::Pump(300);
        ScreenCapture::SaveScreen(m_buttonId == CSchemaImportWarningsDialog::kCurrentId
                                      ? "import_warnings_current"
                                      : "import_warnings_original");
        wxWindow* button = dialog->FindWindow(m_buttonId);
        if (!button)
            return wxID_CANCEL;
        wxUIActionSimulator sim;
        sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
        Env::Pump(80);
        sim.MouseClick();
        m_closedByClick = Env::PumpUntil([dialog] { return !dialog->IsShown(); }, 2000);
        dialog->Hide();
        return m_closedByClick ? dialog->GetReturnCode() : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    int m_buttonId;
};

TEST(SchemaImportWarningsDialog, EachButtonClickedGivesItsAnswer)
{
    struct Case
    {
        int button;
        ImportConstantsAnswer answer;
    };
    const Case cases[] = {
        {CSchemaImportWarningsDialog::kCurrentId, ImportConstantsAnswer::Current},
        {CSchemaImportWarningsDialog::kOriginalId, ImportConstantsAnswer::Original},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ClickImportWarningsButton click(c.button);
        CWxUserPrompts prompts;
        EXPECT_EQ(prompts.AskImportConstants(), c.answer);
        EXPECT_EQ(click.m_shown, 1);
        EXPECT_TRUE(click.m_closedByClick);
        EXPECT_EQ(click.m_title, "Schema Import Warnings");
        EXPECT_EQ(
            click.m_labels,
            (std::vector<std::string>{
                "The imported schema contains operator and/or engineering constants that have changed from "
                "their initial values.  Would you like to view the schema with the original constant values "
                "or the updated (current) constant values?",
                "Current Schema", "Original Schema"}));
    }
}

// The import opens a new modified document from the controller's file, then asks about the
// changed constants; each answer decides what the open document holds.
TEST(SchemaImportWarningsDialog, FinishedImportOpensWithTheChosenConstants)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    if (!app.MainFrame() || !app.DocManager())
        GTEST_SKIP() << "the application was closed by an earlier test";
    struct Case
    {
        ImportConstantsAnswer answer;
        std::vector<float> values;
    };
    const Case cases[] = {
        {ImportConstantsAnswer::Current, {10.0f, 35.0f}},
        {ImportConstantsAnswer::Original, {10.0f, 20.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Env::Prompts().m_shown.clear();
        Env::Prompts().m_importConstantsAnswer = c.answer;
        const size_t before = app.DocManager()->GetDocumentsVector().size();
        app.OnImportComplete(
            std::make_unique<SchemaImportResult>(ImportedFromController({10.0f, 20.0f}, {10.0f, 35.0f})));
        const wxDocVector documents = app.DocManager()->GetDocumentsVector();
        ASSERT_EQ(documents.size(), before + 1);
        auto* document = dynamic_cast<CSchemaDocument*>(documents.back());
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(Env::Prompts().m_shown, std::vector<std::string>{"dialog:223"});
        EXPECT_EQ(ConstantValues(document->Model()), c.values);
        EXPECT_TRUE(document->IsModified());
        document->Modify(false);
        ASSERT_TRUE(app.DocManager()->CloseDocument(document));
    }
}

} // namespace
