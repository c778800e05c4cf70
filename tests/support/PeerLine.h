#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CMemoryPipe;

// Writes bytes to fd in pieces, each handed over only once a wire of that baud rate (10 bits a
// byte) would have carried it; baud 0 writes at once. False when the descriptor fails.
bool WritePaced(int fd, const std::vector<uint8_t>& bytes, uint32_t baud, size_t piece);
class CPseudoTerminalPair;

// The line a test peer talks on: the master side of a pseudo-terminal (optionally paced as a
// wire of the given baud rate) or an end of a memory pipe.
class IPeerLine
{
public:
    virtual ~IPeerLine() = default;
    // Appends what arrives within timeout (at least one byte) to bytes; false when nothing did.
    virtual bool Read(std::vector<uint8_t>& bytes, std::chrono::milliseconds timeout) = 0;
    virtual bool Write(const std::vector<uint8_t>& bytes) = 0;
};

class CFdPeerLine : public IPeerLine
{
public:
    // fd stays owned by the caller.
    explicit CFdPeerLine(int fd, uint32_t pacedBaud = 0) : m_fd(fd), m_pacedBaud(pacedBaud) {}
    bool Read(std::vector<uint8_t>& bytes, std::chrono::milliseconds timeout) override;
    bool Write(const std::vector<uint8_t>& bytes) override;

private:
    int m_fd;
    uint32_t m_pacedBaud;
    std::chrono::steady_clock::time_point m_receiveWire{};
};

class CPipePeerLine : public IPeerLine
{
public:
    // Opens the end of pipe number in role; IsOpen tells whether that worked.
    CPipePeerLine(int number, uint8_t role);
    ~CPipePeerLine() override;
    bool IsOpen() const;
    bool Read(std::vector<uint8_t>& bytes, std::chrono::milliseconds timeout) override;
    bool Write(const std::vector<uint8_t>& bytes) override;

private:
    std::unique_ptr<CMemoryPipe> m_pipe;
};
