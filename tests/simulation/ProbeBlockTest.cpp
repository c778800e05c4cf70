/*
 * Runs CExecProbe through scans and checks its two outputs, the in-memory data set and the
 * optional text file. A test connects value cells, sets the streaming options, calls Reset with a
 * start time and then Step with later times; results are read from the data set, the file and the
 * collected warnings. The fixture gives each test its own temporary folder and a warning handler
 * that fills m_warnings.
 */
#include "platform/Archive.h"
#include "platform/Reporting.h"
#include "simulation/ExecProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
class ProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qs-probe-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // created path is then copied into m_folder.
        m_folder = ::mkdtemp(pattern.data());
        SetProbeWarningHandler([this](const std::string& text) { m_warnings.push_back(text); });
    }
    void TearDown() override
    {
        // The handler holds the fixture's this pointer, so it must be removed before the fixture
        // is destroyed.
        SetProbeWarningHandler(nullptr);
        std::filesystem::remove_all(m_folder);
    }
    std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string m_folder;
    std::vector<std::string> m_warnings;
};

TEST_F(ProbeTest, StreamsOneLinePerScanOfTheConnectedInputs)
{
    CExecProbe probe(3);
    ExecValueCell a{1.5f}, c{-2.25f};
    probe.ConnectInput(&a, 0);
    probe.ConnectInput(&c, 2); // input 1 stays unconnected: no value, not even the TAB
    probe.SetStreaming(true);
    probe.SetDigits(2);
    probe.SetStreamFile("C:\\Quillstone\\Schemas\\Probe7.txt", m_folder);
    EXPECT_EQ(probe.GetStreamPath(), m_folder + "/Probe7.txt");
    // Times are in milliseconds. The start is 100 short of 28,800,000, which is eight hours, so
    // the scan at time 0 comes 100 ms later.
    probe.Reset(28'799'900);
    for (uint32_t t : {0u, 100u, 200u}) // across the clock's wrap
        probe.Step(t);
    // The probe reads through the connected pointer at each scan, so a new cell value needs no new
    // connection. The cells must live as long as the probe is stepped.
    a = 3.0f;
    probe.Step(300);
    EXPECT_TRUE(m_warnings.empty());
    EXPECT_EQ(probe.DataSet().SampleCount(0), 4);
    EXPECT_EQ(probe.DataSet().SampleCount(1), 0);
    EXPECT_EQ(probe.DataSet().SampleCount(2), 4);

    // Reset truncates the file of the last run.
    probe.Reset(1000);
    probe.Step(1100);
    probe.Step(1200);
    // The probe is still running when the file is read, so Step has to get its line into the file
    // before returning. Times count from Reset: 1100 - 1000 gives 0.10 seconds.
    EXPECT_EQ(Read(m_folder + "/Probe7.txt"), "0.10\t3.00\t-2.25\n0.20\t3.00\t-2.25\n");
    EXPECT_EQ(probe.DataSet().SampleCount(0), 2);
}

TEST_F(ProbeTest, WithoutStreamingOnlyTheDataSetFills)
{
    CExecProbe probe(1);
    ExecValueCell a{5.0f};
    probe.ConnectInput(&a, 0);
    probe.SetStreamFile("Probe1.txt", m_folder);
    probe.Reset(0);
    // These 150 scans reach the series capacity. The sample count stops there while the elapsed
    // time goes on to 15 seconds.
    for (uint32_t t = 100; t <= 15000; t += 100)
        probe.Step(t);
    EXPECT_FALSE(probe.IsFileOpen());
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/Probe1.txt"));
    EXPECT_EQ(probe.DataSet().SampleCount(0), CExecProbe::kSeriesCapacity);
    float yMin, yMax;
    probe.DataSet().GetYRange(yMin, yMax);
    EXPECT_EQ(yMin, 5.0f);
    EXPECT_EQ(yMax, 5.0f);
    EXPECT_NEAR(probe.GetElapsedSeconds(), 15.0f, 1e-3f);
}

TEST_F(ProbeTest, StoredNamesMapIntoTheFolder)
{
    struct Case
    {
        const char* stored;
        const char* expected;
    };
    // Both slash kinds and a drive colon end a folder part, and just the last part is kept, so a
    // stored name cannot lead out of the given folder. A name with no file part, or "..", maps to
    // an empty path.
    const Case cases[] = {
        {"C:\\Quillstone\\Probe1.txt", "/f/Probe1.txt"},
        {"d:Probe2.txt", "/f/Probe2.txt"},
        {"\\\\server\\share\\Probe3.txt", "/f/Probe3.txt"},
        {"/home/someone/.profile", "/f/.profile"},
        {"../../escape.txt", "/f/escape.txt"},
        {"Probe4.txt", "/f/Probe4.txt"},
        {"C:\\Quillstone\\", ""},
        {"..", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapProbeStreamPath(c.stored, "/f"), c.expected) << c.stored;
    EXPECT_EQ(MapProbeStreamPath("a\\b.txt", "/f/"), "/f/b.txt");
}

TEST_F(ProbeTest, FailuresAreReportedOnceAndTheRunGoesOn)
{
    CExecProbe missing(1);
    ExecValueCell a{1.0f};
    missing.ConnectInput(&a, 0);
    missing.SetStreaming(true);
    missing.SetStreamFile("Probe1.txt", m_folder + "/no-such-folder");
    missing.Reset(0);
    missing.Step(100);
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_EQ(m_warnings[0],
              "Failed to create probe data output file: '" + m_folder + "/no-such-folder/Probe1.txt'");
    EXPECT_EQ(missing.DataSet().SampleCount(0), 1); // sampling goes on without the file

    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to fail writes";
    m_warnings.clear();
    CExecProbe full(1);
    full.ConnectInput(&a, 0);
    full.SetStreaming(true);
    // On Linux /dev/full opens normally but fails writes for lack of space, which reaches the
    // write error rather than the create error. Ten scans then give one warning, a closed file and
    // ten samples.
    full.SetStreamFile("full", "/dev");
    full.Reset(0);
    for (uint32_t t = 100; t <= 1000; t += 100)
        full.Step(t);
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_EQ(m_warnings[0], "Failed to write probe data output file: '/dev/full'");
    EXPECT_FALSE(full.IsFileOpen());
    EXPECT_EQ(full.DataSet().SampleCount(0), 10);
}

TEST_F(ProbeTest, WarningsGoToTheMessageWindowWithoutAHandler)
{
    struct Sink : IMessageSink
    {
        void AddMessageText(const std::string& text) override { lines.push_back(text); }
        void AddMessageRecord(const CMessageRecord&) override {}
        void ClearMessageWindow() override {}
        std::vector<std::string> lines;
    } sink;
    SetProbeWarningHandler(nullptr);
    SetMessageSink(&sink);
    ReportProbeWarning("text");
    // The sink is a local object, so it is unregistered before it goes out of scope.
    SetMessageSink(nullptr);
    EXPECT_EQ(sink.lines, std::vector<std::string>{"text"});
}

TEST_F(ProbeTest, ImageFormHasNoOwnFields)
{
    CExecProbe probe(2);
    CArchive ar;
    probe.Write(ar, 212, 30000);
    EXPECT_TRUE(ar.Buffer().empty());
    EXPECT_EQ(probe.GetTypeCode(), 4098);
    EXPECT_EQ(probe.GetOutputCount(), 0u);
}
} // namespace
