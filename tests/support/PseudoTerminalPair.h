#pragma once

#include <atomic>
#include <string>

// A pseudo-terminal pair: the peer keeps the master side, the code under test opens the slave's
// path as its COM port. A raw keeper descriptor on the slave keeps the line up between the
// opens, so the master never sees a hang-up until the pair is destroyed.
class CPseudoTerminalPair
{
public:
    CPseudoTerminalPair();
    ~CPseudoTerminalPair();
    CPseudoTerminalPair(const CPseudoTerminalPair&) = delete;
    CPseudoTerminalPair& operator=(const CPseudoTerminalPair&) = delete;

    // -1 once closed; peer threads may read it while the test closes it.
    int MasterFd() const { return m_master.load(); }
    const std::string& SlavePath() const { return m_slavePath; }
    // Drops the keeper, so that the master reads a hang-up once the slave is closed elsewhere.
    void CloseKeeper();
    // Closes the master: the slave side then hangs up.
    void CloseMaster();

private:
    std::atomic<int> m_master{-1};
    int m_keeper = -1;
    std::string m_slavePath;
};
