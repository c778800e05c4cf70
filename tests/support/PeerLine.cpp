/*
 * Carries a test peer's bytes over a file descriptor or a memory pipe. With a baud rate set, the
 * descriptor line imitates the speed of a serial wire by holding reads back and writing in small
 * timed pieces; a rate of 0 turns this off. Reads append to the caller's vector and return false
 * for a timeout and an error alike.
 */
#include "support/PeerLine.h"

#include "comm/MemoryPipe.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {
// The rate must not be 0. At 9600 baud a byte takes 1,041,666 ns, with the fraction cut off.
std::chrono::nanoseconds ByteTime(uint32_t baud)
{
    // Ten bits a byte: start, eight data bits, stop.
    return std::chrono::nanoseconds(10'000'000'000LL / baud);
}
constexpr size_t kPacedPiece = 16;
} // namespace

bool CFdPeerLine::Read(std::vector<uint8_t>& bytes, std::chrono::milliseconds timeout)
{
    pollfd fd{m_fd, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(timeout.count()));
    if (ready <= 0 || !(fd.revents & POLLIN))
        return false;
    uint8_t buffer[4096];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    if (m_pacedBaud != 0) {
        // The bytes could not have arrived sooner than the wire carries them.
        m_receiveWire = std::max(m_receiveWire, std::chrono::steady_clock::now()) + ByteTime(m_pacedBaud) * n;
        std::this_thread::sleep_until(m_receiveWire);
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
    return true;
}

bool WritePaced(int fd, const std::vector<uint8_t>& bytes, uint32_t baud, size_t piece)
{
    // Without pacing, everything goes out as one piece.
    if (baud == 0)
        piece = bytes.size();
    auto next = std::chrono::steady_clock::now();
    for (size_t done = 0; done < bytes.size();) {
        const size_t n = std::min(piece, bytes.size() - done);
        if (baud != 0) {
            // Adding to a running schedule, not to the current time, keeps late wake-ups from
            // piling up: 16-byte pieces at 9600 baud fall due about 16.7 ms apart.
            next += ByteTime(baud) * static_cast<long>(n);
            std::this_thread::sleep_until(next);
        }
        size_t written = 0;
        while (written < n) {
            const ssize_t w = ::write(fd, bytes.data() + done + written, n - written);
            // A full or interrupted descriptor is tried again at once; other errors end the write.
            if (w < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (w > 0)
                written += static_cast<size_t>(w);
        }
        done += n;
    }
    return true;
}

bool CFdPeerLine::Write(const std::vector<uint8_t>& bytes)
{
    return WritePaced(m_fd, bytes, m_pacedBaud, kPacedPiece);
}

CPipePeerLine::CPipePeerLine(int number, uint8_t role) : m_pipe(std::make_unique<CMemoryPipe>())
{
    m_pipe->Open(number, role);
}

CPipePeerLine::~CPipePeerLine() = default;

bool CPipePeerLine::IsOpen() const
{
    return m_pipe->IsOpen();
}

bool CPipePeerLine::Read(std::vector<uint8_t>& bytes, std::chrono::milliseconds timeout)
{
    if (!m_pipe->WaitForInput(static_cast<uint32_t>(timeout.count()), nullptr))
        return false;
    uint8_t buffer[2048];
    size_t read = 0;
    if (!m_pipe->Read(buffer, sizeof buffer, read))
        return false;
    bytes.insert(bytes.end(), buffer, buffer + read);
    return true;
}

bool CPipePeerLine::Write(const std::vector<uint8_t>& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const size_t n = std::min<size_t>(256, bytes.size() - done);
        size_t written = 0;
        if (!m_pipe->Write(bytes.data() + done, n, written))
            return false;
        // Moves on by what the pipe took, so the rest of a partly written piece goes in the next
        // round.
        done += written;
    }
    return true;
}
