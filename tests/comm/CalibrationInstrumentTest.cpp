/*
 * Checks how a calibration instrument opens its serial port and turns an answer into a reading. A
 * query sends its text, gathers one line within 5 seconds and hands it to the parser; whatever
 * goes wrong on the way comes back as the one result 28752. The instruments are scripted meters
 * over a modelled device, and the line settings are noted by a recording line control.
 */
#include "CalibrationFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(CalibrationInstrument, ReadingsAreOneFiniteNumberWithinAnAmpere)
{
    struct Case
    {
        const char* text;
        bool valid;
        double value;
    };
    // The limit of one ampere is inclusive and holds for both signs: 1 passes and -1.5 does not.
    // Leading blanks and a single closing carriage return are accepted, but a second one or a unit
    // after the number makes the reading invalid.
    const Case cases[] = {
        {"+1.000000000E-02", true, 0.01},
        {"  -2.5E-3\r", true, -0.0025},
        {"0.004", true, 0.004},
        {"1", true, 1.0},
        {"", false, 0},
        {"\r", false, 0},
        {"abc", false, 0},
        {"1.0E-3 A", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"9.9E37", false, 0},
        {"-1.5", false, 0},
        {"1.0E-3\r\r", false, 0},
    };
    for (const Case& c : cases) {
        double value = 42;
        EXPECT_EQ(CCalibrationInstrument::ParseReading(c.text, value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(CalibrationInstrument, PortsAreSevenEvenTwoWithEachInstrumentsLines)
{
    // The clock takes the thread that builds it as the job's thread, so it must be built here:
    // sleeps on other threads pass at the real pace.
    CCancellingClock clock;
    CScopedClockSource scoped(clock);
    CDeviceUnderTest device;
    CScpiMeter meter(device, 0);
    CRecordingLineControl lines;
    CCalibrationInstrument instrument(lines);
    // The same device serves both kinds, since only the settings asked of the line control are
    // compared. Entry 0 below is therefore the meter and entry 1 the supply.
    ASSERT_EQ(instrument.Open(meter.DevicePath(), CCalibrationInstrument::Kind::meter), 0);
    instrument.Close();
    ASSERT_EQ(instrument.Open(meter.DevicePath(), CCalibrationInstrument::Kind::supply), 0);
    instrument.Close();
    const auto settings = lines.Settings();
    ASSERT_EQ(settings.size(), 2u);
    for (const CSerialPortSettings& s : settings) {
        EXPECT_EQ(s.m_baudRate, 9600u);
        EXPECT_EQ(s.m_dataBits, 7);
        EXPECT_EQ(s.m_parity, SerialParity::even);
        EXPECT_EQ(s.m_stopBits, 2);
    }
    EXPECT_TRUE(settings[0].m_ctsOutputFlow);
    EXPECT_FALSE(settings[1].m_ctsOutputFlow);
    const auto modem = lines.Lines();
    ASSERT_EQ(modem.size(), 2u);
    EXPECT_FALSE(modem[0].m_dtr);
    EXPECT_TRUE(modem[0].m_rts);
    EXPECT_TRUE(modem[1].m_dtr);
    EXPECT_FALSE(modem[1].m_rts);
}

TEST(CalibrationInstrument, QueriesRefuseWhatIsNotOneLineWithOneNumber)
{
    struct Case
    {
        const char* name;
        std::string answer;
        int result;
    };
    const Case cases[] = {
        {"crlf", "+4.0E-03\r\n", 0},
        {"leading blanks", "   4.0E-03\n", 0},
        {"text", "OVLD\n", 28752},
        {"nan", "NAN\n", 28752},
        {"out of range", "9.9E37\n", 28752},
        {"over-long", std::string(300, '1'), 28752},
        {"no line feed", "4.0E-03", 28752},
        {"silence", "", 28752},
    };
    CCancellingClock clock;
    CScopedClockSource scoped(clock);
    CDeviceUnderTest device;
    CScpiMeter meter(device, 0);
    CRecordingLineControl lines;
    CCalibrationInstrument instrument(lines);
    ASSERT_EQ(instrument.Open(meter.DevicePath(), CCalibrationInstrument::Kind::meter), 0);
    // Time moves on with each reading of the clock, so that the 5-second limit passes.
    clock.SetStepPerReadMs(50);
    for (const Case& c : cases) {
        meter.ScriptAnswer(c.answer);
        double value = 0;
        const uint64_t before = clock.NowMs();
        EXPECT_EQ(instrument.Query("READ?", value), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_DOUBLE_EQ(value, 0.004) << c.name;
        }
        // Only these two answers leave the query waiting for a line feed until the time limit, so
        // only they are timed.
        if (c.answer.empty() || c.answer == "4.0E-03") {
            EXPECT_LE(clock.NowMs() - before, 5400u) << c.name << ": given up at 5 s";
        }
    }
    // What the failures left on the line is stale: the next query reads the fresh answer.
    meter.ScriptAnswer("+1.0E-03\n");
    double value = 0;
    EXPECT_EQ(instrument.Query("READ?", value), 0);
    EXPECT_DOUBLE_EQ(value, 0.001);
}

} // namespace
