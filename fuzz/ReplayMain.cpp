// Runs a fuzz target over every file of a corpus folder, so that the normal test run replays the
// inputs that once crashed or hung a reader. With --schema-documents the seeds are also checked
// as documents (fuzz/DocumentChecks.h): a seed named good must load, and read, write, read must give
// the same bytes.
#include "fuzz/DocumentChecks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
// Seeds whose document check fails for a known fault that is being mended elsewhere. Each entry
// names the seed file; the lead removes it when the mend lands, and an entry that passes fails
// the replay so that the list cannot go stale.
// None at present.
const std::vector<std::string> kKnownDocumentFaults = {};

bool IsKnownFault(const std::string& name)
{
    return std::find(kKnownDocumentFaults.begin(), kKnownDocumentFaults.end(), name) !=
           kKnownDocumentFaults.end();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s corpus-folder [--schema-documents]\n", argv[0]);
        return 2;
    }
    const bool checkDocuments = argc > 2 && std::strcmp(argv[2], "--schema-documents") == 0;
    std::error_code ec;
    if (!std::filesystem::is_directory(argv[1], ec)) {
        std::printf("no corpus at %s\n", argv[1]);
        return 0;
    }
    // The document check below compares the round trip itself, against the known faults.
    if (checkDocuments)
        setenv("QS_FUZZ_ALLOW_UNSTABLE", "1", 1);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1]))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    int failures = 0;
    for (const std::filesystem::path& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        if (!checkDocuments)
            continue;
        const std::string name = path.filename().string();
        const std::string fault = CheckSchemaSeed(name, bytes);
        if (IsKnownFault(name)) {
            if (fault.empty()) {
                std::printf("FIXED %s: remove it from the known faults of fuzz/ReplayMain.cpp\n",
                            name.c_str());
                ++failures;
            } else {
                std::printf("known fault %s: %s\n", name.c_str(), fault.c_str());
            }
        } else if (!fault.empty()) {
            std::printf("FAIL %s: %s\n", name.c_str(), fault.c_str());
            ++failures;
        }
    }
    std::printf("replayed %zu inputs, %d failed\n", files.size(), failures);
    return failures == 0 ? 0 : 1;
}
