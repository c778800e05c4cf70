/*
 * Runs the Controller menu commands of the main frame against a scripted peer and checks the boxes
 * they show. The fixture maps COM3 to the peer's device and selects single-thread mode and that
 * port in the preferences. A test scripts the peer's replies, sends the menu event and compares
 * the recorded prompts. The program and its store are shared between tests, so the fixture puts
 * back what it changed.
 */
#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "platform/ComPortMap.h"
#include "platform/ManualClockSource.h"
#include "platform/ui/WxCommandIds.h"
#include "support/ByteBuilder.h"
#include "support/FramedPeer.h"

#include <gtest/gtest.h>
#include <wx/statusbr.h>

namespace {
using Env = UiTestEnvironment;

// Asks the way wxWidgets does when it refreshes a menu. If no handler sets a state, the command
// counts as enabled, which is the toolkit's default.
bool Enabled(wxWindow* window, int id)
{
    wxUpdateUIEvent event(id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
    return !event.GetSetEnabled() || event.GetEnabled();
}

// The handlers run before this returns, so replies and answers must be prepared beforehand, and
// results can be checked right after it.
void RunCommand(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

// The four Controller commands in single-thread mode, against a peer on COM3.
class SingleThreadCommandsUi : public ::testing::Test
{
protected:
    // The peer already exists when the body asks for its device path, because members are built
    // before the body runs.
    SingleThreadCommandsUi() : m_scopedClock(m_clock)
    {
        Env::Store().WriteString(CComPortMap::kSection, "COM3", m_peer.DevicePath());
        m_savedPreferences = CQuillstoneApp::Get().Preferences();
        CQuillstoneApp::Get().Preferences().m_defaultCommThreadMode = 0;
        CQuillstoneApp::Get().Preferences().m_defaultCommPort = 3;
        Env::Prompts().m_shown.clear();
    }
    ~SingleThreadCommandsUi() override
    {
        CQuillstoneApp::Get().Preferences() = m_savedPreferences;
        Env::Store().DeleteValue(CComPortMap::kSection, "COM3");
    }

    // The clock must stay declared before the scoped source that refers to it, so that it is built
    // first and destroyed last.
    CManualClockSource m_clock;
    CScopedClockSource m_scopedClock;
    CFramedPeer m_peer;
    CPreferencesData m_savedPreferences{""};
};

} // namespace

// Multi-thread mode hands them to the communication thread; single-thread mode to the link.
TEST_F(SingleThreadCommandsUi, ControllerCommandsAreEnabledInBothModes)
{
    CMainFrame* frame = CQuillstoneApp::Get().MainFrame();
    for (int mode : {0, 1}) {
        CQuillstoneApp::Get().Preferences().m_defaultCommThreadMode = mode;
        for (int id : {cmd::EraseSchema, cmd::QueryVersion, cmd::QuerySerial, cmd::RestartDevice, cmd::TestIrda})
            EXPECT_TRUE(Enabled(frame, WxId(id))) << id << " in mode " << mode;
    }
}

TEST_F(SingleThreadCommandsUi, QueriesRestartAndEraseShowTheirBoxesAndClearTheStatusBar)
{
    CMainFrame* frame = CQuillstoneApp::Get().MainFrame();
    // The version is sent as a whole number and shown with two decimals: 111 becomes 1.11.
    m_peer.SetVersion(111);
    RunCommand(frame, WxId(cmd::QueryVersion));
    m_peer.Script(50, {PeerReply::Data('2', ByteBuilder().u32(4711).bytes())});
    RunCommand(frame, WxId(cmd::QuerySerial));
    m_peer.Script(49, {PeerReply::Ack(255, 1)});
    RunCommand(frame, WxId(cmd::RestartDevice));
    // The one answer accepts the restart that erasing asks for. That is why a second restart reply
    // is scripted below and the restart warning is expected twice.
    Env::Prompts().m_answers = {true};
    m_peer.Script(52, {PeerReply::Ack(245, 0)});
    m_peer.Script(49, {PeerReply::Ack(255, 1)});
    RunCommand(frame, WxId(cmd::EraseSchema));

    const std::vector<std::string> expected = {
        "info:Control Code Version:  1.11",
        "info:Controller Serial Number:  4711",
        "warning:KTX4100 controller is restarting.",
        "ask:The controller must be restarted to apply the changes.  Would you like to restart the "
        "controller?",
        "warning:KTX4100 controller is restarting.",
    };
    EXPECT_EQ(Env::Prompts().m_shown, expected);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "");
    // The busy cursor and the disabled frame must both be undone once the commands have ended.
    EXPECT_FALSE(wxIsBusy());
    EXPECT_TRUE(frame->IsEnabled()) << "input is given back when the command ends";
}

TEST_F(SingleThreadCommandsUi, APortThatWillNotOpenGivesItsBoxAndTheReason)
{
    // Replaces the mapping made by the fixture, whose destructor deletes the entry in either case.
    Env::Store().WriteString(CComPortMap::kSection, "COM3", Env::Path("no-such-port"));
    RunCommand(CQuillstoneApp::Get().MainFrame(), WxId(cmd::QueryVersion));
    // The system's text first, then the port, its device and the system's reason.
    const std::string head =
        "warning:Could not initialize the RS-232 point-to-point communications port.\n\nCOM3 "
        "is mapped to " +
        Env::Path("no-such-port") + ": No such file or directory.";
    ASSERT_EQ(Env::Prompts().m_shown.size(), 1u);
    // Only the beginning is compared, so text may follow the reason; a failure prints the whole
    // box.
    EXPECT_EQ(Env::Prompts().m_shown[0].substr(0, head.size()), head) << Env::Prompts().m_shown[0];
    EXPECT_TRUE(m_peer.ReceivedBytes().empty());
}
