// The fuzz seed that reaches the hardware, probe, sound, addition and delay readers, built from
// the stored layout alone. Run with QS_WRITE_SCHEMA_FIXTURES=1 to write it again after the
// recipe changes.
#include "operators/RegisterOperators.h"
#include "schema/DisplayOperation.h"
#include "schema/PinRecord.h"
#include "schema/SchemaDoc.h"
#include "support/SchemaFileBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {
using Pin = SchemaFileBuilder::Pin;

constexpr const char* kSeedName = "good_hardware_and_probes.scm";
// An analog delay: the input on the right, the output on the left.
constexpr uint32_t kDelayInput = PIN_INPUT | SIGNAL_ANALOG | SIDE_RIGHT;
constexpr uint32_t kDelayOutput = PIN_OUTPUT | SIGNAL_ANALOG | SIDE_LEFT;

// One of each hardware operator, both probes, a sound, an addition and a delay, unconnected.
std::vector<uint8_t> MakeHardwareSeed()
{
    SchemaFileBuilder b(212);
    SchemaFileBuilder::Properties props;
    props.fileName = "hardware.scm";
    props.created = props.modified = props.downloaded = 0x6B23E491;
    b.Header().WithProperties(props).WithOptions({}).Count(17);
    b.ObjectHeader(8208, 0, 1, 20, 40);                // analog input
    b.ObjectHeader(8208, 0, 1, 140, 40);               // analog input
    b.ObjectHeader(8209, 1, 0, 260, 40);               // analog output
    b.ObjectHeader(8210, 0, 1, 380, 40);               // digital input
    b.ObjectHeader(8211, 0, 1, 500, 40);               // universal digital input
    b.ObjectHeader(8212, 1, 0, 620, 40);               // digital output
    b.ObjectHeader(8213, 1, 0, 740, 40);               // relay
    b.ObjectHeader(8215, 3, 0, 860, 40);               // bargraph
    b.ObjectHeader(8216, 2, 0, 980, 40);               // numeric display
    b.ObjectHeader(8217, 2, 0, 1100, 40);              // alphanumeric display
    b.ObjectHeader(8219, 0, 1, 1220, 40);              // loop time
    b.ObjectHeader(8220, 0, 1, 1340, 40);              // reset counter
    b.ObjectHeader(8195, 2, 0, 1460, 40);              // analog probe
    b.ObjectHeader(8194, 1, 0, 1580, 40);              // digital probe
    b.ObjectHeader(8704, 1, 0, 1700, 40);              // sound
    b.ObjectHeader(8272, 3, 1, 1820, 40);              // addition
    b.ObjectHeader(8304, 1, 1, 1940, 40);              // delay
    b.Pins({Pin{67, 60, 0, 0x0212, 17, 1}}).Marker();  // analog input
    b.Pins({Pin{187, 60, 0, 0x0212, 17, 1}}).Marker(); // analog input
    b.Pins({Pin{252, 60, 0, 0x0111, 17, 1}}).Marker(); // analog output
    b.Pins({Pin{427, 60, 0, 0x0222, 17, 1}}).Marker(); // digital input
    b.Pins({Pin{547, 60, 0, 0x0222, 17, 1}}).Marker(); // universal digital input
    b.Pins({Pin{612, 60, 0, 0x0121, 17, 1}}).Marker(); // digital output
    b.Pins({Pin{732, 60, 0, 0x0121, 17, 1}}).Marker(); // relay
    b.Pins({Pin{852, 55, 0, 0x0111, 17, 1}, Pin{852, 70, 1, 0x0111, 17, 1}, Pin{852, 85, 2, 0x0121, 17, 1}})
        .Marker();                                                                      // bargraph
    b.Pins({Pin{995, 87, 0, 0x0811, 17, 1}, Pin{1025, 87, 1, 0x0821, 17, 1}}).Marker(); // numeric display
    b.Pins({Pin{1126, 87, 0, 0x0821, 17, 1}, Pin{1153, 87, 1, 0x0811, 17, 1}})
        .Marker();                                      // alphanumeric display
    b.Pins({Pin{1267, 60, 0, 0x0212, 17, 1}}).Marker(); // loop time
    b.Pins({Pin{1387, 60, 0, 0x0212, 17, 1}}).Marker(); // reset counter
    b.Pins({Pin{1478, 83, 0, 0x0811, 17, 1}, Pin{1514, 83, 1, 0x0811, 17, 1}}).Marker(); // analog probe
    b.Pins({Pin{1616, 83, 0, 0x0821, 17, 1}}).Marker();                                  // digital probe
    b.Pins({Pin{1692, 60, 0, 0x0121, 17, 1}}).Marker();                                  // sound
    b.Pins({Pin{1812, 50, 0, 0x0111, 17, 1}, Pin{1812, 60, 1, 0x0111, 17, 1}, Pin{1812, 70, 2, 0x0111, 17, 1},
            Pin{1867, 60, 3, 0x0212, 17, 1}})
        .Marker(); // addition
    b.Pins({Pin{1987, 60, 0, kDelayInput, 17, 1}, Pin{1932, 60, 1, kDelayOutput, 17, 1}}).Marker(); // delay
    b.Password("", false, false);
    b.Raw().u32(0).counted32("Analog Input 1").u32(0).u32(1536).u32(0).f32(100.0f);
    b.Marker(); // analog input
    b.Raw().u32(0).counted32("Analog Input 2").u32(0).u32(1537).u32(0).f32(100.0f);
    b.Marker(); // analog input
    b.Raw().counted32("Analog Output 1").u32(0).u32(1792).u32(0).u32(0).f32(100.0f);
    b.Marker(); // analog output
    b.Raw().u32(0).counted32("Digital Input 1").u32(0).u32(1024).u32(0).u32(0);
    b.Marker(); // digital input
    b.Raw().u32(0).counted32("Univ. Digital Input 1").u32(0).u32(768).u32(0).u32(0);
    b.Marker(); // universal digital input
    b.Raw().counted32("Digital Output 1").u32(0).u32(1280).u32(0).u32(0);
    b.Marker(); // digital output
    b.Raw().counted32("Output Relay 1").u32(0).u32(512).u32(0).u32(0);
    b.Marker(); // relay
    b.Raw().u32(0).u32(0).u32(2048).u32(0).f32(100.0f).u32(0).u32(10);
    b.Marker(); // bargraph
    b.Raw().u32(0).u32(0).u32(2304).u32(0).u32(10).u32(1);
    b.Marker(); // numeric display
    b.Raw()
        .counted32("Message")
        .u32(0)
        .u32(0)
        .u32(0)
        .u32(2)
        .u32(10)
        .u32(112)
        .u32(128)
        .u32(0)
        .u32(2000)
        .u32(5000)
        .u32(2);
    b.Marker(); // alphanumeric display
    b.Raw().u32(0).u32(0).u32(0);
    b.Marker(); // loop time
    b.Raw().u32(0).u32(0).u32(0);
    b.Marker(); // reset counter
    b.Raw().counted32("Probe 1").u32(0).u32(0).str("\\Probe1.txt").u16(2);
    b.Marker(); // analog probe
    b.Raw().counted32("Probe 1").u32(0).u32(0).str("\\Probe1.txt").u16(2);
    b.Marker(); // digital probe
    b.Raw().u32(0).u32(0);
    b.Marker(); // sound
    b.Raw().u32(0).u32(0).u32(0);
    b.Marker(); // addition
    b.OperatorFields({0.0f}, "").Raw().u32(SIGNAL_ANALOG).f32(1.0f);
    b.Marker(); // delay: its pin signal type, then the multiple
    b.MenuList({}).MenuList({});
    return b.Bytes();
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The seed once held a delay of pin signal type 0, which no delay has: the reader refused it,
// so no fuzzing started from a file that reached the readers behind it.
TEST(HardwareSeed, TheSeedIsItsRecipeAndLoadsWithEveryReader)
{
    RegisterAllOperators();
    const std::vector<uint8_t> bytes = MakeHardwareSeed();
    const std::string seed = std::string(QS_SOURCE_DIR) + "/fuzz/corpus/schema/" + kSeedName;
    if (std::getenv("QS_WRITE_SCHEMA_FIXTURES") != nullptr) {
        std::ofstream out(seed, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EQ(ReadFile(seed), bytes);

    CSchemaDoc doc;
    ASSERT_NO_THROW(doc.LoadFromBytes(bytes));
    ASSERT_EQ(doc.GetObjectCount(), 17u);
    const CDisplayOperation* delay = doc.GetObjectAt(16)->AsDisplayOperation();
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->GetTypeId(), 8304);
    EXPECT_EQ(delay->GetPinSignalType(), SIGNAL_ANALOG);
    CSchemaDoc again;
    EXPECT_NO_THROW(again.LoadFromBytes(doc.SaveToCheckedBytes()));
    EXPECT_EQ(again.GetObjectCount(), 17u);
}
} // namespace
