// A multi-thread export through the application as the user gives it: the command on the active
// schema view, the default channel on a COM port that the port map leads to the simulated
// controller, the progress dialog while the communication thread works.
#include "UiCommands.h"
#include "UiTestEnvironment.h"
#include "app/ui/CommProgressDialog.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "operators/DisplayNetBroadcast.h"
#include "operators/MathOperators.h"
#include "platform/ComPortMap.h"
#include "schema/DisplayObjectFactory.h"
#include "platform/ui/WxCommandIds.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecSchema.h"
#include "support/ByteBuilder.h"
#include "support/PacketPeer.h"
#include "support/PeerLine.h"
#include "support/ProcessingFixtures.h"
#include "support/PseudoTerminalPair.h"

#include <gtest/gtest.h>

namespace {
using Env = UiTestEnvironment;
using Bytes = std::vector<uint8_t>;

// Older than the network fields of a constant's image form: the image written for the export's
// own version would differ.
constexpr uint16_t kControllerVersion = 179;

TEST(CommExportUi, TheDialogComesAndGoesAndTheControllerHoldsTheImageForItsVersion)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    if (!app.MainFrame() || !app.DocManager())
        GTEST_SKIP() << "the application was closed by an earlier test";
    CPseudoTerminalPair line;
    CPacketPeer peer(std::make_unique<CFdPeerLine>(line.MasterFd(), 0));
    peer.SetVersion(kControllerVersion);
    peer.SetReply(5, ByteBuilder().u32(60'000).u32(200'000).u32(1).bytes());
    Env::Store().WriteString(CComPortMap::kSection, "COM6", line.SlavePath());
    const CPreferencesData saved = app.Preferences();
    app.Preferences().m_defaultCommThreadMode = 1;
    app.Preferences().m_defaultCommHardwareMode = 0;
    app.Preferences().m_defaultCommPort = 6;
    app.OpenDefaultChannel(true);
    Env::Prompts().m_shown.clear();

    auto* document = static_cast<CSchemaDocument*>(app.NewDocumentOf(app.SchemaTemplate()));
    ASSERT_NE(document, nullptr);
    BuildDelayRingSchema(document->Model(), 3);
    DisplayObjectCreateArgs args;
    args.document = &document->Model();
    auto* constant = AddPlacedOperator<CDisplayAnalogK>(document->Model(), CPoint{20, 300}, args);
    auto* absolute = AddPlacedOperator<CDisplayAbsoluteValue>(document->Model(), CPoint{200, 300});
    ConnectOperators(document->Model(), *constant, 0, *absolute, 0);
    wxWindow* frame = document->GetFirstView()->GetFrame();
    ASSERT_TRUE(Enabled(frame, WxId(cmd::ExportDisableImport)));
    Command(frame, WxId(cmd::ExportDisableImport));

    const auto dialog = [] { return wxWindow::FindWindowById(CCommProgressDialog::kDialogId); };
    EXPECT_TRUE(Env::PumpUntil([&] { return dialog() != nullptr; }, 5000)) << "the progress dialog opens";
    // The performance test alone takes 5 s.
    EXPECT_TRUE(Env::PumpUntil([&] { return peer.Messages().size() >= 3 && dialog() == nullptr; }, 30000))
        << "the dialog closes when the export ends";

    std::vector<uint8_t> ids;
    for (const auto& message : peer.Messages())
        ids.push_back(message.m_id);
    EXPECT_EQ(ids, (Bytes{20, 6, 45}));
    // The image the controller holds is the document's, written for the controller's version.
    const CExecSchema* compiled = document->Model().GetExecSchema();
    ASSERT_NE(compiled, nullptr);
    CExecSchema expected(compiled->GetCellCapacity(), compiled->GetBlockCapacity());
    expected.Image().controllerVersion = compiled->Image().controllerVersion;
    ASSERT_TRUE(expected.LoadFromBuffer(compiled->SaveToBuffer()));
    expected.Image().controllerVersion = kControllerVersion;
    if (ids.size() >= 2) {
        EXPECT_EQ(peer.Messages()[1].m_data, expected.SaveToBuffer());
    }
    for (const std::string& shown : Env::Prompts().m_shown)
        EXPECT_EQ(shown.rfind("warning:Error", 0), std::string::npos) << shown;

    document->Modify(false);
    document->Close();
    document->DeleteAllViews();
    app.Preferences() = saved;
    Env::Store().DeleteValue(CComPortMap::kSection, "COM6");
    app.OpenDefaultChannel(true);
    Env::Pump(20);
}

} // namespace
