#include "app/CommandLinePrint.h"
#include "support/TempFolder.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// What the print service answered decides whether a "/p" start prints: a default printer is
// taken at once; other printers only once every backend has listed its own; an empty list, or a
// backend still silent at the end of the wait, prints nothing and says why.
TEST(CommandLinePrint, TheServiceAnswerDecidesAndTheRefusalSaysWhy)
{
    struct Case
    {
        const char* what;
        bool answered;
        int printers;
        bool hasDefault;
        bool serviceRunning;
        PrintServiceState state;
    };
    const Case cases[] = {
        {"a default printer", true, 2, true, true, PrintServiceState::Ready},
        {"a default printer while a backend is silent", false, 1, true, true, PrintServiceState::Ready},
        {"printers without a default", true, 3, false, true, PrintServiceState::Ready},
        {"printers while a backend is silent", false, 1, false, true, PrintServiceState::NoAnswer},
        {"a service without printers", true, 0, false, true, PrintServiceState::NoPrinter},
        {"no service", true, 0, false, false, PrintServiceState::NoService},
        {"no answer", false, 0, false, false, PrintServiceState::NoAnswer},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCommandLinePrint::Judge(c.answered, c.printers, c.hasDefault, c.serviceRunning), c.state)
            << c.what;

    EXPECT_EQ(CCommandLinePrint::RefusalText(PrintServiceState::Ready, "/w/plant.scm"), "");
    EXPECT_EQ(CCommandLinePrint::RefusalText(PrintServiceState::NoPrinter, "/w/plant.scm"),
              "\"/w/plant.scm\" was not printed: no printer is installed.");
    EXPECT_EQ(CCommandLinePrint::RefusalText(PrintServiceState::NoService, "/w/plant.scm"),
              "\"/w/plant.scm\" was not printed: no print service is running.");
    EXPECT_EQ(CCommandLinePrint::RefusalText(PrintServiceState::NoAnswer, "/w/plant.scm"),
              "\"/w/plant.scm\" was not printed: no print service answered within 30 seconds.");
}

// The service is looked for where the client library looks: $CUPS_SERVER as a socket path or as
// host:port, against real listeners and places where nobody listens.
TEST(CommandLinePrint, APrintServiceIsFoundOnlyWhereSomethingListens)
{
    TempFolder folder;
    const std::string socketPath = folder.Path("cups.sock");
    const int local = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un unixAddress{};
    unixAddress.sun_family = AF_UNIX;
    std::strncpy(unixAddress.sun_path, socketPath.c_str(), sizeof unixAddress.sun_path - 1);
    ASSERT_EQ(::bind(local, reinterpret_cast<sockaddr*>(&unixAddress), sizeof unixAddress), 0);
    ASSERT_EQ(::listen(local, 4), 0);

    const int tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in inetAddress{};
    inetAddress.sin_family = AF_INET;
    inetAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(tcp, reinterpret_cast<sockaddr*>(&inetAddress), sizeof inetAddress), 0);
    ASSERT_EQ(::listen(tcp, 4), 0);
    socklen_t length = sizeof inetAddress;
    ASSERT_EQ(::getsockname(tcp, reinterpret_cast<sockaddr*>(&inetAddress), &length), 0);
    const std::string port = std::to_string(ntohs(inetAddress.sin_port));

    // A port that was just free: bound, read and closed again.
    const int gone = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in goneAddress = inetAddress;
    goneAddress.sin_port = 0;
    ASSERT_EQ(::bind(gone, reinterpret_cast<sockaddr*>(&goneAddress), sizeof goneAddress), 0);
    length = sizeof goneAddress;
    ASSERT_EQ(::getsockname(gone, reinterpret_cast<sockaddr*>(&goneAddress), &length), 0);
    const std::string freePort = std::to_string(ntohs(goneAddress.sin_port));
    ::close(gone);

    const char* saved = std::getenv("CUPS_SERVER");
    const std::string restore = saved ? saved : "";
    const std::pair<std::string, bool> cases[] = {
        {socketPath, true},
        {folder.Path("nobody.sock"), false},
        {"127.0.0.1:" + port, true},
        {"[127.0.0.1]:" + port, true},
        {"127.0.0.1:" + freePort, false},
    };
    for (const auto& [server, running] : cases) {
        ::setenv("CUPS_SERVER", server.c_str(), 1);
        EXPECT_EQ(CCommandLinePrint::PrintServiceRunning(1000), running) << server;
    }
    if (saved)
        ::setenv("CUPS_SERVER", restore.c_str(), 1);
    else
        ::unsetenv("CUPS_SERVER");
    ::close(local);
    ::close(tcp);
}
} // namespace
