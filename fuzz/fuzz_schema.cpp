// Reads bytes as a schema file and as a clipboard paste. Damaged input must end in an archive
// or schema-file error, never a crash; a schema that loads and saves must read back.
#include "fuzz/DocumentChecks.h"
#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "schema/DisplayObject.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileError.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace {
bool Register()
{
    RegisterAllOperators();
    return true;
}

void Exercise(CSchemaDoc& doc)
{
    doc.SelectBadWiring();
    AbortUnlessWrittenFormReadsBack(doc);
    // Deleting objects one by one must not follow a link into a deleted object.
    while (doc.GetObjectCount() != 0)
        doc.DeleteObjectAt(doc.GetObjectCount() / 2);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = Register();
    (void)registered;
    const std::span<const uint8_t> bytes(data, size);
    {
        CSchemaDoc doc;
        try {
            doc.LoadFromBytes(bytes);
            Exercise(doc);
        } catch (const CArchiveException&) {
        } catch (const CSchemaFileError&) {
        }
    }
    {
        CSchemaDoc doc;
        bool pasted = false;
        try {
            doc.PasteFromBytes(bytes);
            pasted = true;
        } catch (const CSchemaFileError&) {
        }
        if (pasted) {
            try {
                doc.CopySelectionToBytes();
            } catch (const CArchiveException&) {
            }
        }
    }
    return 0;
}
