// Writes the seed corpora of the newer fuzz targets: documents put together by the test-side
// builders and stored by the program's own writer, their clipboard forms, property inputs for
// every operator class and open commands. Run by hand when a format changes:
//   make_fuzz_seeds <source folder>/fuzz/corpus
#include "app/DdeCommand.h"
#include "fuzz/OperatorTypeCodes.h"
#include "fuzz/SeedFiles.h"
#include "operators/RegisterOperators.h"
#include "schema/DisplayObject.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/PinRecord.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileRules.h"
#include "support/ProcessingFixtures.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
void Write(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s (%zu bytes)\n", path.string().c_str(), bytes.size());
}

std::vector<uint8_t> Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One operator of each class (hardware on its own channel where the class picks one), in a grid,
// each output 0 wired to the next operator's input 0.
void BuildEveryOperator(CSchemaDoc& doc, const std::vector<int>& codes)
{
    std::vector<CDisplayOperation*> placed;
    for (size_t i = 0; i < codes.size(); ++i) {
        DisplayObjectCreateArgs args;
        args.origin = CPoint{200 + static_cast<int>(i % 8) * 300, 200 + static_cast<int>(i / 8) * 300};
        args.document = &doc;
        args.inputs = 2;
        args.pinKind = SIGNAL_ANALOG;
        std::unique_ptr<CDisplayObject> object = CreateDisplayObject(codes[i], args);
        if (!object || !object->ToDisplayOperation())
            continue;
        // The creator leaves the operator at the origin of the page; each one gets a place of its
        // own, or the reader takes the overlapping ones for one and the seed loses them.
        object->ToDisplayOperation()->PlaceAt(args.origin);
        CDisplayOperation* op = doc.AddObject(std::move(object))->ToDisplayOperation();
        // As the insert command does: the delay's creator leaves the pin kind to its caller.
        if (codes[i] == SchemaFileRules::kDelayTypeCode)
            op->SetPinSignalType(SIGNAL_ANALOG);
        doc.MarkHardwareSlot(*op, true);
        placed.push_back(op);
    }
    for (size_t i = 0; i + 1 < placed.size(); ++i)
        if (placed[i]->GetOutputCount() > 0 && placed[i + 1]->GetInputCount() > 0)
            ConnectOperators(doc, *placed[i], 0, *placed[i + 1], 0);
}

// The paste target's input: a 16-bit length, the document, the clipboard bytes.
std::vector<uint8_t> PasteInput(const std::vector<uint8_t>& document, const std::vector<uint8_t>& clip)
{
    std::vector<uint8_t> bytes{static_cast<uint8_t>(document.size() & 0xFF),
                               static_cast<uint8_t>(document.size() >> 8)};
    bytes.insert(bytes.end(), document.begin(), document.end());
    bytes.insert(bytes.end(), clip.begin(), clip.end());
    return bytes;
}

std::vector<uint8_t> CopyAll(CSchemaDoc& doc)
{
    doc.SelectAll();
    return doc.CopySelectionToBytes();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source>/fuzz/corpus\n", argv[0]);
        return 2;
    }
    const fs::path corpus = argv[1];
    RegisterAllOperators();
    const std::vector<int> codes = RegisteredOperatorTypeCodes();

    // Documents the program wrote: built ones, and every good schema seed that loads.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> written;
    {
        CSchemaDoc ring;
        BuildDelayRingSchema(ring, 4);
        written.emplace_back("written_delay_ring.scm", ring.SaveToBytes());
        CSchemaDoc every;
        BuildEveryOperator(every, codes);
        written.emplace_back("written_every_operator.scm", every.SaveToBytes());
    }
    for (const auto& entry : fs::directory_iterator(corpus / "schema")) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("good"))
            continue;
        CSchemaDoc doc;
        try {
            doc.LoadFromBytes(Read(entry.path()));
        } catch (const std::exception& e) {
            std::printf("skipped %s: %s\n", name.c_str(), e.what());
            continue;
        }
        written.emplace_back("written_" + name, doc.SaveToBytes());
    }
    for (const auto& [name, bytes] : written)
        Write(corpus / "schema_roundtrip" / name, bytes);

    // Pastes: each written document's clipboard form into the document of every operator.
    const std::vector<uint8_t>& everyOperator = written[1].second;
    for (const auto& [name, bytes] : written) {
        CSchemaDoc doc;
        doc.LoadFromBytes(bytes);
        Write(corpus / "paste" / ("into_every_operator_" + fs::path(name).stem().string() + ".paste"),
              PasteInput(everyOperator, CopyAll(doc)));
    }
    Write(corpus / "paste" / "into_delay_ring_from_every_operator.paste", PasteInput(written[0].second, [&] {
              CSchemaDoc doc;
              doc.LoadFromBytes(everyOperator);
              return CopyAll(doc);
          }()));

    // Properties: per class, the class's pick followed by one plausible typed value per control.
    for (size_t i = 0; i < codes.size(); ++i) {
        std::vector<uint8_t> bytes{0, 0, static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8)};
        for (int round = 0; round < 2; ++round)
            for (int control = 0; control < 12; ++control) {
                const std::string text = control == 0 ? "Loop 1" : std::to_string(control + round * 5);
                bytes.push_back(1);
                bytes.push_back(static_cast<uint8_t>(text.size()));
                bytes.insert(bytes.end(), text.begin(), text.end());
            }
        Write(corpus / "properties" / ("type_" + std::to_string(codes[i])), bytes);
    }

    // Open commands as a second start sends them, and forms the listener must refuse.
    const std::pair<const char*, std::string> commands[] = {
        {"open_document", CDdeCommandParser::FormatOpen("/home/user/plant/boiler loop.scm")},
        {"open_workspace", CDdeCommandParser::FormatOpen("/home/user/plant/site.qsw")},
        {"print_command", "[print(\"/home/user/plant/boiler.scm\")]"},
        {"open_with_trailer", "[open(\"/tmp/a.scm\")][open(\"/tmp/b.scm\")]"},
    };
    for (const auto& [name, text] : commands)
        Write(corpus / "dde_command" / name, std::vector<uint8_t>(text.begin(), text.end()));
    return 0;
}
