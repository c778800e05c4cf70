// Pastes clipboard bytes into a document that already holds objects, as the editor does with
// whatever another program left on the clipboard. The input is a document (a 16-bit little-endian
// length, then the file) followed by the clipboard bytes. The paste goes in twice, so that pasted
// hardware, names and links meet both the document's own objects and an earlier paste. A refused
// paste must leave the document as it was; afterwards the document must be writable in a form it
// reads back, copy and paste its selection, and delete its objects one by one.
#include "fuzz/DocumentChecks.h"
#include "fuzz/FuzzInput.h"
#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileError.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {
void PasteChecked(CSchemaDoc& doc, std::span<const uint8_t> clip)
{
    const size_t before = doc.GetObjectCount();
    try {
        doc.PasteFromBytes(clip);
    } catch (const CSchemaFileError&) {
        if (doc.GetObjectCount() != before)
            std::abort(); // a refused paste changed the document
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (RegisterAllOperators(), true);
    (void)registered;
    FuzzInput in(std::span<const uint8_t>(data, size));
    const size_t baseLength = std::min<size_t>(in.Word(), in.Remaining());
    const std::span<const uint8_t> rest = in.Rest();
    const std::span<const uint8_t> base = rest.first(baseLength);
    const std::span<const uint8_t> clip = rest.subspan(baseLength);

    CSchemaDoc doc;
    try {
        doc.LoadFromBytes(base);
    } catch (const std::exception&) {
        return 0; // only pastes into a document that opened are of interest here
    }
    PasteChecked(doc, clip);
    PasteChecked(doc, clip);

    doc.SelectBadWiring();
    AbortUnlessWrittenFormReadsBack(doc);

    doc.SelectAll();
    std::vector<uint8_t> copied;
    try {
        copied = doc.CopySelectionToBytes();
    } catch (const CArchiveException&) {
    }
    if (!copied.empty()) {
        CSchemaDoc target;
        try {
            target.PasteFromBytes(copied);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the copied selection does not paste: %s\n", e.what());
            std::abort();
        }
    }
    while (doc.GetObjectCount() != 0)
        doc.DeleteObjectAt(doc.GetObjectCount() / 2);
    return 0;
}
