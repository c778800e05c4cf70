// Starts wx inside GoogleTest's environment, so that listing the tests needs no display; the
// headless tests of the repair procedure run in the same program.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>

namespace {

class WxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ::alarm(120); // a last guard against a hang
        int argc = 1;
        char name[] = "test_bootmend";
        char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        m_started = wxEntryStart(argc, argv);
        if (m_started)
            wxTheApp->CallOnInit();
    }
    void TearDown() override
    {
        if (m_started) {
            wxTheApp->OnExit();
            wxEntryCleanup();
        }
    }

private:
    bool m_started = false;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);
    return RUN_ALL_TESTS();
}
