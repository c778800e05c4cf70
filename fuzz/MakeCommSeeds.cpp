// Writes the seed corpora of the packet reader and the channel payloads from the test-side
// packet builder. Run by hand when the protocol's forms change:
//   make_comm_fuzz_seeds <source folder>/fuzz/corpus
#include "support/PacketBytes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using PacketBytes::Header;
using PacketBytes::Join;
using PacketBytes::Packet;

namespace {

// Creates missing folders and truncates an existing file, so a second run replaces the seeds
// instead of adding to them.
void Write(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s (%zu bytes)\n", path.string().c_str(), bytes.size());
}

Bytes Flatten(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The count, the station ids and their checksum of a message 30.
Bytes StationList(const Bytes& stations)
{
    // The count is one byte, so a list holds at most 255 stations. Stations 3, 5 and 7 give 3, 3,
    // 5, 7 and then the checksum, which is computed before it is appended and covers the count
    // too.
    Bytes list = {static_cast<uint8_t>(stations.size())};
    list.insert(list.end(), stations.begin(), stations.end());
    list.push_back(PacketBytes::Negated(list));
    return list;
}

// Puts seven bytes before the data: source, destination, id and the data's length as four bytes,
// lowest first. The 600-byte image, 0x258, gives 58 02 00 00.
Bytes Prefixed(uint8_t source, uint8_t destination, uint8_t id, const Bytes& data)
{
    const auto n = static_cast<uint32_t>(data.size());
    Bytes bytes = {source,
                   destination,
                   id,
                   static_cast<uint8_t>(n),
                   static_cast<uint8_t>(n >> 8),
                   static_cast<uint8_t>(n >> 16),
                   static_cast<uint8_t>(n >> 24)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source>/fuzz/corpus\n", argv[0]);
        return 2;
    }
    const fs::path reader = fs::path(argv[1]) / "packet_reader";
    const fs::path payloads = fs::path(argv[1]) / "comm_payloads";
    // The factor 5 is odd, so the bytes run through all 256 values before the pattern repeats:
    // index 51 gives 255 and index 52 wraps to 4.
    Bytes image(600);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 5);
    const Bytes blocks3 = PacketBytes::StationBlock({{1, 0x0101}, {2, 0x0202}});
    const Bytes blocks7 = PacketBytes::StationBlock({{20, 0x2020}});

    // Reader: mode byte, get id, then the line.
    Write(reader / "point_to_point_version_request_and_confirmed_send",
          Join({{0, 0},
                Header(3, 126, 127, 0),
                Header(6, 127, 126, 8),
                Flatten(PacketBytes::Packets(image, true))}));
    // The list names three stations but only 3 and 7 have blocks: the fuzz channel itself is
    // station 5 on a multi-drop network, so its turn falls between them.
    Write(reader / "multi_drop_critical_broadcast_this_station_in_the_middle",
          Join({{1, 0}, Header(30, 1, 0x81, 0), StationList({3, 5, 7}), blocks3, blocks7}));
    Write(reader / "multi_drop_ping_then_broadcast",
          Join({{1, 1}, Header(8, 5, 1, 0), Header(10, 3, 0x83, 0), Packet(255, blocks3, true, 7)}));
    Write(reader / "master_get_of_three_packets", Join({{2, 1}, Flatten(PacketBytes::Packets(image, true))}));
    Write(reader / "garbage_then_abort", Join({{0, 0}, {0xAA, 0x01, 0xAA}, Header(6, 127, 126, 2)}));

    // Payloads: the id's index, then the payload.
    Write(payloads / "passthrough_answer_for_the_waiting_get", Join({{0}, Prefixed(5, 126, 1, image)}));
    Write(payloads / "slave_requests", Join({{1}, {2, 127, 126, 28, 8, 126, 127, 8, 0}}));
    // Here station 5 stands first in the list, with the blocks of 3 and 7 after it.
    Write(payloads / "critical_broadcast", Join({{2}, StationList({5, 3, 7}), blocks3, blocks7}));
    Bytes resources;
    // Fourteen words of four bytes, lowest first, make the 56 bytes. Word w holds ten times w, so
    // each differs: word 14 is 140, stored as 8C 00 00 00.
    for (uint32_t w = 1; w <= 14; ++w)
        for (int i = 0; i < 4; ++i)
            resources.push_back(static_cast<uint8_t>((w * 10) >> (8 * i)));
    Write(payloads / "resources_56", Join({{3}, resources}));
    Write(payloads / "ping_needing_to_send", Join({{4}, {3, 0, 0, 0, 0, 0, 0, 127}}));
    Write(payloads / "status_information", Join({{5}, {51, 126, 3}}));
    Write(payloads / "final_confirmation", Join({{6}, {0x13, 2, 4, 0, 0, 0}}));
    return 0;
}
