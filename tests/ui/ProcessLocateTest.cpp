// What a user meets first with a saved schema: Process is enabled, its report names the file,
// and a double-click on a finding selects the object and scrolls it into view; Start writes the
// same report. Property dialogs open in an HMI document like in a schema.
#include "UiCommands.h"
#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MessageWnd.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaHMIView.h"
#include "operators/LogicOperators.h"
#include "platform/ui/WxCommandIds.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/PropertyDialog.h"
#include "schema/ui/SchemaCanvas.h"

#include <fstream>
#include <gtest/gtest.h>
#include <wx/weakref.h>

namespace {
using Env = UiTestEnvironment;

// The m_stringId that DoubleClickFinding looks for among the locatable message records.
constexpr int kObjectNotUsed = 29185;

// A schema whose one operator lies far outside the first screen and is wired to nothing: a
// warning that names it.
std::string SaveFarAwayGate(const std::string& name)
{
    // The gate is placed at (2600, 2200) so that GateInView is false once the canvas is scrolled
    // to its origin, and it is left unconnected so that processing has a finding to report.
    CSchemaDoc doc;
    auto gate = std::make_unique<CDisplayANDGate>();
    gate->PlaceAt({2600, 2200});
    doc.AddObject(std::move(gate));
    const std::vector<uint8_t> bytes = doc.SaveToBytes(Env::Path(name));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller opens the path.
    std::ofstream(Env::Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Env::Path(name);
}

// Each test gets a freshly saved one-gate schema, opened through the application like a user's
// file. The tests differ only in the command that produces the report; the checks on it are
// shared.
class ProcessLocateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQuillstoneApp& app = CQuillstoneApp::Get();
        if (!app.MainFrame() || !app.DocManager())
            GTEST_SKIP() << "the application was closed by an earlier test";
        m_path = SaveFarAwayGate("locate.scm");
        m_document = dynamic_cast<CSchemaDocument*>(app.OpenDocumentFile(m_path));
        ASSERT_NE(m_document, nullptr);
        m_view = dynamic_cast<CSchemaView*>(m_document->GetFirstView());
        ASSERT_NE(m_view, nullptr);
        ASSERT_EQ(m_document->Model().GetObjectCount(), 1u);
        // Borrowed from the document's model, so it must not be used after TearDown closes the
        // document.
        m_gate = m_document->Model().GetObjectAt(0);
        m_messages = app.MainFrame()->MessageWindow();
        Env::Pump(50);
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp skipped, and then no document was opened.
        if (m_document) {
            m_view->StopSimulation();
            // Clearing the modified flag first keeps Close from asking whether to save. Deleting
            // the last view also deletes the document, so this has to come last.
            m_document->Modify(false);
            m_document->Close();
            m_document->DeleteAllViews();
        }
    }

    // Double-clicks the first message line that names a finding of the id, as the list box
    // reports it.
    void DoubleClickFinding(int id)
    {
        const CMessageList& list = m_messages->List();
        int line = -1;
        // The search ends at the first match because line stops being negative. Lines without a
        // locatable record are passed over.
        for (int i = 0; i < list.Count() && line < 0; ++i)
            if (list.LocatableRecord(i) != nullptr && list.LocatableRecord(i)->m_stringId == id)
                line = i;
        ASSERT_GE(line, 0) << "no locatable line for " << id;
        m_messages->SetSelection(line);
        // SetSelection sends no event, so the double-click is built by hand with the line index as
        // its integer. ProcessEvent runs the handlers before it returns, so callers can check the
        // result at once.
        wxCommandEvent click(wxEVT_LISTBOX_DCLICK, m_messages->GetId());
        click.SetEventObject(m_messages);
        click.SetInt(line);
        m_messages->GetEventHandler()->ProcessEvent(click);
    }

    // The gate lies inside the canvas's visible part.
    bool GateInView() const
    {
        CSchemaCanvas* canvas = m_view->Canvas();
        int unitX = 1, unitY = 1;
        canvas->GetScrollPixelsPerUnit(&unitX, &unitY);
        const wxPoint start = canvas->GetViewStart();
        const wxSize size = canvas->wxWindow::GetClientSize();
        // GetViewStart counts scroll units, not pixels: a start of 10 with 20 pixels per unit
        // means 200 pixels. Contains needs the gate's whole rectangle inside, so a partly visible
        // gate does not count.
        const wxRect visible(start.x * unitX, start.y * unitY, size.x, size.y);
        const CRect& b = m_gate->Bounds();
        return visible.Contains(wxRect(b.left, b.top, b.Width(), b.Height()));
    }

    void ExpectReportNamesTheFileAndLocates()
    {
        ASSERT_GT(m_messages->List().Count(), 0);
        EXPECT_EQ(m_messages->List().At(0).m_text, "Processing " + m_path);
        // Undo any earlier scrolling or selection, so that the checks after the double-click can
        // only pass through the double-click itself.
        m_view->Canvas()->Scroll(0, 0);
        m_document->Model().DeselectAll();
        ASSERT_FALSE(GateInView());
        DoubleClickFinding(kObjectNotUsed);
        EXPECT_TRUE(m_gate->IsSelected());
        EXPECT_TRUE(GateInView());
    }

    std::string m_path;
    // Stays null until SetUp has opened the file; TearDown relies on that.
    CSchemaDocument* m_document = nullptr;
    CSchemaView* m_view = nullptr;
    CDisplayObject* m_gate = nullptr;
    CMessageWnd* m_messages = nullptr;
};

TEST_F(ProcessLocateTest, ProcessOfAnOpenedFileReportsItsPathAndLocatesFindings)
{
    wxWindow* mainFrame = CQuillstoneApp::Get().MainFrame();
    ASSERT_TRUE(Enabled(mainFrame, WxId(cmd::Process)));
    Command(mainFrame, WxId(cmd::Process));
    ExpectReportNamesTheFileAndLocates();
}

TEST_F(ProcessLocateTest, StartWritesTheSameReport)
{
    CQuillstoneApp::Get().MainFrame()->MessageWindow()->ClearAll();
    wxWindow* frame = m_view->GetFrame();
    ASSERT_TRUE(Enabled(frame, WxId(cmd::StartSimulation)));
    Command(frame, WxId(cmd::StartSimulation));
    EXPECT_TRUE(m_view->IsSimulating());
    // Locating is checked while the simulation is still running.
    ExpectReportNamesTheFileAndLocates();
    Command(frame, WxId(cmd::StopSimulation));
    EXPECT_FALSE(m_view->IsSimulating());
}

// The property-dialog host is the application's from start-up, whichever kind of document is
// opened first.
TEST(HmiPropertyDialog, OpensInAnHmiDocument)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    if (!app.MainFrame() || !app.DocManager())
        GTEST_SKIP() << "the application was closed by an earlier test";
    auto* document = dynamic_cast<CSchemaDocument*>(app.NewDocumentOf(app.HmiTemplate()));
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->IsHMI());
    ASSERT_NE(dynamic_cast<CSchemaHMIView*>(document->GetFirstView()), nullptr);
    auto gate = std::make_unique<CDisplayANDGate>();
    gate->PlaceAt({100, 100});
    gate->SetDocument(&document->Model());
    // The model takes over the gate here, so only the returned pointer is used from now on.
    auto* placed = static_cast<CDisplayANDGate*>(document->Model().AddObject(std::move(gate)));
    placed->ShowProperties();
    EXPECT_TRUE(placed->HasPropertyDialog());
    // The weak reference turns null when the window is destroyed, which lets the wait below detect
    // it without touching a dead pointer.
    wxWeakRef<CPropertyDialog> dialog;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<CPropertyDialog*>(w); d && d->IsShown())
            dialog = d;
    ASSERT_TRUE(dialog);
    dialog->PressCancel();
    EXPECT_FALSE(placed->HasPropertyDialog());
    // The operator lets go of its dialog at once, but the window itself may only be destroyed
    // during later event processing, hence the pumping.
    EXPECT_TRUE(Env::PumpUntil([&] { return !dialog; }, 2000));
    document->Modify(false);
    document->Close();
    document->DeleteAllViews();
}

} // namespace
