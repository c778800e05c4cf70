/*
 * Opens a pseudo-terminal master, then its slave by path, and sets the slave to raw mode. Each
 * descriptor is replaced by -1 when closed, so the explicit close calls and the destructor can
 * follow one another.
 */
#include "support/PseudoTerminalPair.h"

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

CPseudoTerminalPair::CPseudoTerminalPair()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    m_master = master;
    m_slavePath = ptsname(master);
    m_keeper = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_keeper < 0)
        throw std::runtime_error("cannot open the pseudo-terminal's slave");
    termios tio{};
    tcgetattr(m_keeper, &tio);
    // Without raw mode the terminal layer would echo input, wait for line ends and translate some
    // bytes.
    cfmakeraw(&tio);
    tcsetattr(m_keeper, TCSANOW, &tio);
}

CPseudoTerminalPair::~CPseudoTerminalPair()
{
    CloseKeeper();
    CloseMaster();
}

void CPseudoTerminalPair::CloseKeeper()
{
    if (m_keeper >= 0)
        ::close(m_keeper);
    m_keeper = -1;
}

void CPseudoTerminalPair::CloseMaster()
{
    // The exchange hands the descriptor to one caller only, so it is closed once.
    if (const int master = m_master.exchange(-1); master >= 0)
        ::close(master);
}
