/*
 * Turns port settings into termios attributes and modem-line ioctls on a descriptor that the
 * caller opened and goes on owning. The class keeps no state of its own, so one shared instance
 * can serve several ports. Failures come back as the errno of the system call, or EINVAL for
 * settings refused before the line is touched.
 */
#include "platform/SerialLineControl.h"

#include <cerrno>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace {

speed_t SpeedFor(uint32_t baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        // B0 stands for an unsupported rate; ApplySettings must refuse it, since termios takes B0
        // as a request to hang up.
        return B0;
    }
}

tcflag_t SizeFor(uint8_t dataBits)
{
    switch (dataBits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        // ApplySettings lets only 5 to 8 through, so this case means 8.
        return CS8;
    }
}

} // namespace

int CTermiosLineControl::ApplySettings(int fd, const CSerialPortSettings& settings)
{
    const speed_t speed = SpeedFor(settings.m_baudRate);
    if (speed == B0 || settings.m_dataBits < 5 || settings.m_dataBits > 8 ||
        (settings.m_stopBits != 1 && settings.m_stopBits != 2))
        return EINVAL;
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return errno;
    cfmakeraw(&tio);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    // cfmakeraw leaves CSTOPB and CRTSCTS as the device's last user set them, so they are cleared
    // with the size and parity bits before the wanted ones go in.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // CLOCAL ignores the carrier line and CREAD turns the receiver on.
    tio.c_cflag |= SizeFor(settings.m_dataBits) | CREAD | CLOCAL;
    if (settings.m_parity != SerialParity::none)
        tio.c_cflag |= PARENB | (settings.m_parity == SerialParity::odd ? PARODD : 0);
    if (settings.m_stopBits == 2)
        tio.c_cflag |= CSTOPB;
    if (settings.m_ctsOutputFlow)
        tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // Reads are non-blocking and paced by poll, so the driver's own timing is switched off.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &tio) == 0 ? 0 : errno;
}

int CTermiosLineControl::SetModemLines(int fd, bool dtr, bool rts)
{
    // Each line lands in exactly one mask: dtr true with rts false gives set = TIOCM_DTR and clear
    // = TIOCM_RTS. An empty mask skips its ioctl, and other modem lines stay as they are.
    int set = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    int clear = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    if (set != 0 && ioctl(fd, TIOCMBIS, &set) != 0)
        return errno;
    if (clear != 0 && ioctl(fd, TIOCMBIC, &clear) != 0)
        return errno;
    return 0;
}

int CTermiosLineControl::Flush(int fd, SerialFlush which)
{
    const int queue = which == SerialFlush::input ? TCIFLUSH : which == SerialFlush::output ? TCOFLUSH : TCIOFLUSH;
    return tcflush(fd, queue) == 0 ? 0 : errno;
}

int CTermiosLineControl::LineErrorCount(int fd, uint64_t& count)
{
    serial_icounter_struct counters{};
    if (ioctl(fd, TIOCGICOUNT, &counters) != 0)
        return errno;
    // The driver's counters are ints; going through unsigned keeps one that has passed INT_MAX
    // from being sign-extended in the 64-bit sum.
    count = uint64_t(unsigned(counters.frame)) + unsigned(counters.overrun) + unsigned(counters.parity) +
            unsigned(counters.brk) + unsigned(counters.buf_overrun);
    return 0;
}

CTermiosLineControl& CTermiosLineControl::Instance()
{
    static CTermiosLineControl instance;
    return instance;
}
