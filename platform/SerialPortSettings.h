#pragma once

#include <cstdint>

enum class SerialParity
{
    none,
    odd,
    even,
};

// The line settings of a COM port as the programs ask for them; the port layer turns them into
// termios flags and modem-line states.
struct CSerialPortSettings
{
    uint32_t m_baudRate = 9600;
    uint8_t m_dataBits = 8;
    SerialParity m_parity = SerialParity::none;
    uint8_t m_stopBits = 1;
    bool m_ctsOutputFlow = false;
    bool m_dtr = false;
    bool m_rts = false;

    bool operator==(const CSerialPortSettings&) const = default;
};
