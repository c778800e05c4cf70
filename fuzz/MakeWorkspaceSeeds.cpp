// Writes the seed corpora of the workspace readers from the test-side builders:
//   make_workspace_seeds <source folder>/fuzz/corpus
// Seeds named good are files the program must load.
#include "fuzz/SeedFiles.h"
#include "support/ByteBuilder.h"
#include "support/WorkspaceFileBuilder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Passes each seed through the shared WriteSeed, which makes the folder first, so main can name
// subfolders that don't exist yet.
void Write(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    WriteSeed(path, bytes);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source>/fuzz/corpus\n", argv[0]);
        return 2;
    }
    const fs::path corpus = argv[1];
    for (int version : {193, 196, 198, 200, 204, 212})
        Write(corpus / "workspace" / ("good_version_" + std::to_string(version) + ".qsw"),
              BuildWorkspaceFile(StandardWorkspace(version, "/fuzz/plant/plant.qsw")));
    WsFile empty;
    Write(corpus / "workspace" / "good_empty.qsw", BuildWorkspaceFile(empty));

    ByteBuilder list;
    // The count is written by hand and must match the strings after it; the empty path in the
    // middle counts as one of the three.
    list.u32(3).str("/home/user/plant/boiler.scm").str("").str("/home/user/panels/front.hmi");
    Write(corpus / "open_documents" / "three_documents.wen", list.bytes());

    ByteBuilder table;
    // Three entries of 1 + 1 + 2 + 4 = 8 bytes follow, so the fuzz target takes 1 + 3 * 8 = 25
    // bytes as the table and gives the rest to StoreBlocks.
    table.u8(3);
    table.u8(4).u8(2).u16(0x1234).u32(1000);
    table.u8(7).u8(3).u16(0xFFFF).u32(100);
    table.u8(9).u8(2).u16(0).u32(250);
    // Blocks of stations 2 (own, skipped) and 3 with a good sum.
    table.u8(7).u8(0x11).u8(0x22).u8(static_cast<uint8_t>(-(7 + 0x11 + 0x22)));
    // The last block byte is -(7 + 17 + 34) = -58, or 198 as a byte, which brings the block's four
    // bytes to 256, that is 0 in eight bits.
    Write(corpus / "broadcast_table" / "three_messages_and_a_block", table.bytes());

    ByteBuilder v2;
    v2.u16(2).u32(0x5F00ABCD).u16(7).u8(2).u8(1).u8(1).u8(0).u8(126).u8(255).u8(2).u8(1).u8(1);
    Write(corpus / "network_config" / "version_2_two_nodes_and_errors", v2.bytes());
    ByteBuilder v1;
    v1.u16(1).u32(9).u16(3).u8(2).u8(4).u8(1).u8(5).u8(2);
    Write(corpus / "network_config" / "version_1_two_nodes", v1.bytes());
    return 0;
}
