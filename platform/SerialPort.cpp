/*
 * Opens a serial device for exclusive use and moves bytes over its non-blocking descriptor with
 * deadlines. ReadSome and Write try the system call first and go to WaitReady only when the line
 * is not ready; WaitReady polls the line together with the cancel and stop descriptors. Failed
 * calls and the driver's error count are remembered from one call to the next, and PurgeOnError
 * reads and clears that state. The cancel eventfd lives as long as the object, while the line
 * descriptor lives from Open to Close.
 */
#include "platform/SerialPort.h"

#include "platform/MillisecondClock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Unix98 pseudo-terminal slaves use these majors; their drivers refuse modem-line calls.
constexpr unsigned kFirstPtyMajor = 136;
constexpr unsigned kLastPtyMajor = 143;

bool IsRejectedLineCall(int error)
{
    // These are the answers that Open forgives on a pseudo-terminal; on a real port they still
    // fail the open.
    return error == ENOTTY || error == EINVAL || error == EIO;
}

// What a failed read or write call means; nothing when the line is only not ready (EAGAIN).
std::optional<SerialIoResult> CallFailure(int error)
{
    if (error == EAGAIN)
        return std::nullopt;
    return error == EIO ? SerialIoResult::hungUp : SerialIoResult::failed;
}

} // namespace

CSerialPort::CSerialPort(ISerialLineControl& lineControl)
    : m_lineControl(lineControl), m_cancelFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

CSerialPort::~CSerialPort()
{
    // The line goes first, then the eventfd, which Close leaves alone so that the port can be
    // opened again.
    Close();
    if (m_cancelFd >= 0)
        ::close(m_cancelFd);
}

std::string CSerialPort::DescribeOpenError(int error, const std::string& devicePath)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return devicePath + ": no permission (is the user in the dialout group?)";
    case EBUSY:
    case EWOULDBLOCK:
        return devicePath + ": the port is in use by another program";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return devicePath + ": no such port";
    default:
        return devicePath + ": " + std::strerror(error);
    }
}

bool CSerialPort::IsPseudoTerminal() const
{
    struct stat st
    {
    };
    if (fstat(m_fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned majorNumber = major(st.st_rdev);
    return majorNumber >= kFirstPtyMajor && majorNumber <= kLastPtyMajor;
}

int CSerialPort::Open(const std::string& devicePath, const CSerialPortSettings& settings)
{
    // Opening again drops the earlier line first, so one object never holds two descriptors.
    Close();
    m_openFailureReason.clear();
    // The error comes in by value, so the calls Close makes cannot change it before it is
    // returned.
    auto fail = [&](int error) {
        m_openFailureReason = DescribeOpenError(error, devicePath);
        Close();
        return error;
    };
    // Without the eventfd no wait could be cancelled, so the port refuses to open at all.
    if (m_cancelFd < 0)
        return fail(EMFILE);
    m_fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return fail(errno);
    struct stat st
    {
    };
    // A path that opens but is not a character device, such as a plain file, is reported as
    // ENOTTY.
    if (fstat(m_fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return fail(ENOTTY);
    // Both locks are taken before any setting is changed, so a port that another program has
    // locked keeps its speed and modem lines.
    if (flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno == EWOULDBLOCK ? EBUSY : errno);
    if (ioctl(m_fd, TIOCEXCL) != 0)
        return fail(errno);
    const bool pseudo = IsPseudoTerminal();
    // A pseudo-terminal has no wire: the calls its driver refuses are skipped, the rest must work.
    auto lineCall = [&](int error) {
        return error == 0 || (pseudo && IsRejectedLineCall(error)) ? 0 : error;
    };
    if (int error = lineCall(m_lineControl.ApplySettings(m_fd, settings)); error != 0)
        return fail(error);
    // Linux raises DTR on open; set both lines as asked straight away.
    if (int error = lineCall(m_lineControl.SetModemLines(m_fd, settings.m_dtr, settings.m_rts)); error != 0)
        return fail(error);
    if (int error = lineCall(m_lineControl.Flush(m_fd, SerialFlush::input)); error != 0)
        return fail(error);
    // The driver's present count becomes the baseline, so PurgeOnError reports only later errors;
    // a line that keeps no count leaves the baseline at 0.
    m_lineErrors = 0;
    m_lineControl.LineErrorCount(m_fd, m_lineErrors);
    m_callFailed = false;
    // A Cancel made before this point is forgotten, so a port that was cancelled can be opened and
    // used again.
    ResetCancel();
    return 0;
}

int CSerialPort::Close()
{
    if (m_fd < 0)
        return 0;
    // The exclusive flag outlives this descriptor while another one holds the line open.
    ioctl(m_fd, TIOCNXCL);
    // Linux releases the descriptor even when close reports an error, so m_fd is cleared either
    // way; a second close could hit a descriptor reused elsewhere.
    const int result = ::close(m_fd) == 0 ? 0 : errno;
    m_fd = -1;
    return result;
}

void CSerialPort::Cancel()
{
    if (m_cancelFd >= 0) {
        // WaitReady only polls the eventfd and never reads it, so one write keeps ending waits
        // until ResetCancel.
        const uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(m_cancelFd, &one, sizeof one);
    }
}

void CSerialPort::ResetCancel()
{
    uint64_t value = 0;
    // A read takes the whole counter and sets it to 0; the next one fails with EAGAIN because the
    // eventfd is non-blocking, which ends the loop.
    while (m_cancelFd >= 0 && ::read(m_cancelFd, &value, sizeof value) > 0) {
    }
}

void CSerialPort::SetWaitHook(std::function<void()> hook, uint32_t sliceMs)
{
    m_waitHook = std::move(hook);
    m_sliceMs = sliceMs;
}

SerialIoResult CSerialPort::WaitReady(WaitFor what, uint32_t deadlineMs)
{
    const uint32_t startMs = ReadClockMs();
    for (;;) {
        const uint32_t elapsed = ElapsedMs(ReadClockMs(), startMs);
        // With a deadline of 250 and a slice of 100, the polls last about 100, 100 and 50 ms. Once
        // nothing remains, one more poll with no wait still picks up a line that has just become
        // ready.
        const uint32_t remaining = elapsed >= deadlineMs ? 0 : deadlineMs - elapsed;
        pollfd fds[3] = {{m_fd, static_cast<short>(what == WaitFor::input ? POLLIN : POLLOUT), 0},
                         {m_cancelFd, POLLIN, 0},
                         {m_stopFd, POLLIN, 0}};
        // The stop descriptor is last in the array, so it is left out by shortening the count.
        const nfds_t count = m_stopFd >= 0 ? 3 : 2;
        const int ready = ::poll(fds, count, static_cast<int>(std::min(remaining, m_sliceMs)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return SerialIoResult::failed;
        }
        // Cancel and stop are looked at before the line, so a steady stream of input cannot hold
        // them off.
        if ((fds[1].revents & POLLIN) || (count == 3 && (fds[2].revents & POLLIN)))
            return SerialIoResult::cancelled;
        // Data still queued before a hang-up is delivered first.
        if (fds[0].revents & (what == WaitFor::input ? POLLIN : POLLOUT))
            return SerialIoResult::ok;
        if (fds[0].revents & POLLHUP)
            return SerialIoResult::hungUp;
        if (fds[0].revents & (POLLERR | POLLNVAL))
            return SerialIoResult::failed;
        if (remaining == 0)
            return SerialIoResult::timedOut;
        // The hook runs on the waiting thread after a slice that brought nothing, and the time it
        // takes counts against the deadline.
        if (m_waitHook)
            m_waitHook();
    }
}

SerialIoResult CSerialPort::ReadSome(uint8_t* data, size_t size, size_t& received, uint32_t timeoutMs)
{
    received = 0;
    if (m_fd < 0)
        return SerialIoResult::failed;
    // A read of size 0 returns 0 bytes, which the loop below would take for an empty line or a
    // hang-up.
    if (size == 0)
        return SerialIoResult::ok;
    // A raw line with VMIN and VTIME at 0 reads 0 bytes when nothing is there; after poll said
    // that input is ready, 0 bytes mean the far end hung up.
    bool promised = false;
    for (;;) {
        // Reading comes before waiting, so bytes that are already queued are returned even while a
        // cancel is pending.
        const ssize_t n = ::read(m_fd, data, size);
        if (n > 0) {
            received = static_cast<size_t>(n);
            return SerialIoResult::ok;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (auto failure = n < 0 ? CallFailure(errno) : std::nullopt) {
            m_callFailed = true;
            return *failure;
        }
        if (promised)
            return SerialIoResult::hungUp;
        // The whole timeout can be handed over because a call waits at most once: after a
        // successful wait, the next read brings data, an error or a hang-up.
        const SerialIoResult waited = WaitReady(WaitFor::input, timeoutMs);
        if (waited != SerialIoResult::ok)
            return waited;
        promised = true;
    }
}

SerialIoResult CSerialPort::Write(const uint8_t* data, size_t size, uint32_t timeoutMs)
{
    if (m_fd < 0)
        return SerialIoResult::failed;
    const uint32_t startMs = ReadClockMs();
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (auto failure = n < 0 ? CallFailure(errno) : std::nullopt) {
            m_callFailed = true;
            return *failure;
        }
        // Partial writes share one deadline: with a timeout of 500 and 200 ms gone, the next wait
        // gets 300. On any result but ok, part of the data may already have been sent.
        const uint32_t elapsed = ElapsedMs(ReadClockMs(), startMs);
        if (elapsed >= timeoutMs)
            return SerialIoResult::timedOut;
        const SerialIoResult waited = WaitReady(WaitFor::output, timeoutMs - elapsed);
        if (waited != SerialIoResult::ok)
            return waited;
    }
    return SerialIoResult::ok;
}

void CSerialPort::Purge()
{
    if (m_fd >= 0)
        m_lineControl.Flush(m_fd, SerialFlush::both);
}

bool CSerialPort::PurgeOnError()
{
    if (m_fd < 0)
        return false;
    // Starting from the stored count means that a line without counters compares equal and adds no
    // error.
    uint64_t errors = m_lineErrors;
    m_lineControl.LineErrorCount(m_fd, errors);
    const bool pending = m_callFailed || errors != m_lineErrors;
    m_lineErrors = errors;
    m_callFailed = false;
    // Only the output queue is dropped, so bytes that have arrived can still be read.
    if (pending)
        m_lineControl.Flush(m_fd, SerialFlush::output);
    return pending;
}
