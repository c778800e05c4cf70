/*
 * Serializes the document, or its selected objects, in the section order the reader expects. Both
 * forms run through Write, which first collects and checks the objects, then writes their headers,
 * pins and bodies as separate runs over the same list. That list also defines the indexes by which
 * pins and menu entries name objects. The full form adds properties, options, password and menu
 * lists, and changes the document on the way.
 */
#include "schema/SchemaFileWriter.h"

#include "platform/Archive.h"
#include "platform/StringTable.h"
#include "schema/DisplayObject.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileRules.h"

#include <ctime>
#include <string>

namespace {
// The table answers with an index at or past its count for an operator it does not hold. Such an
// entry stops the write, since the reader could not resolve it.
void WriteMenuList(CArchive& ar, SectionMarkerSequence& markers, const std::vector<CDisplayOperation*>& list,
                   const ObjectIndexTable& table)
{
    ar.WriteU32(static_cast<uint32_t>(list.size()));
    ar.WriteMarker(markers);
    for (const CDisplayOperation* op : list) {
        const uint32_t index = table.IndexOf(op);
        if (index >= table.Count())
            throw CArchiveException(CArchiveException::genericException,
                                    "a menu entry names an operator that is not in the schema");
        ar.WriteU32(index);
        ar.WriteMarker(markers);
    }
}

// Refuses what the reader would refuse, so that no file is written that cannot be read back.
void CheckWritable(const CDisplayObject& object)
{
    const int type = object.GetTypeId();
    if (!IsRegisteredTypeCode(type))
        throw CArchiveException(CArchiveException::badClass,
                                "object type " + std::to_string(type) + " cannot be stored in a schema file");
    // Only these types are tested, because the reader checks the stored input count for no others.
    if (SchemaFileRules::UsesInputCount(type)) {
        const int inputs = object.GetInputCount();
        if (inputs < 0 || static_cast<uint32_t>(inputs) < SchemaFileRules::kMinInputs ||
            static_cast<uint32_t>(inputs) > SchemaFileRules::kMaxInputs)
            throw CArchiveException(CArchiveException::genericException,
                                    "an operator has a number of inputs that a schema file cannot hold");
    }
}

// A little above what the objects usually take, so that the output buffer is allocated once.
size_t EstimateSize(const std::vector<CDisplayObject*>& objects, size_t passwordLength)
{
    // With 100 objects of 2 pins each and no password this gives 4096 + 100 * (80 + 48) = 16,896
    // bytes.
    constexpr size_t kFixedBytes = 4096;
    constexpr size_t kBytesPerObject = 80;
    constexpr size_t kBytesPerPin = 24;
    size_t size = kFixedBytes + 8 * passwordLength;
    for (const CDisplayObject* o : objects)
        size += kBytesPerObject + kBytesPerPin * o->Pins().size();
    return size;
}
} // namespace

void CSchemaFileWriter::WriteDocument(CArchive& ar)
{
    Write(ar, true);
}

void CSchemaFileWriter::WriteSelection(CArchive& ar)
{
    Write(ar, false);
}

void CSchemaFileWriter::Write(CArchive& ar, bool fullForm)
{
    CSchemaDoc& doc = m_doc;
    const std::string& password = doc.GetPassword();
    std::vector<CDisplayObject*> objects;
    objects.reserve(doc.GetObjectCount());
    for (const auto& o : doc.Objects()) {
        if (fullForm || o->IsSelected())
            objects.push_back(o.get());
    }
    // The checks run before the first byte is written and before the menu lists are rebuilt, so an
    // object refused here leaves both archive and document as they were.
    for (const CDisplayObject* o : objects)
        CheckWritable(*o);
    if (fullForm && password.size() > CSchemaDoc::kMaxPasswordLength)
        throw CArchiveException(CArchiveException::genericException,
                                "the schema password is too long to store");

    // The lists must be current before the index table is used on them at the end. The clipboard
    // form stores no lists and skips this.
    if (fullForm)
        doc.RebuildMenuLists();

    ar.SetObjectSchema(SchemaFileRules::kFileVersion);
    SectionMarkerSequence markers;
    // The version digits have to follow directly after the 42 characters that the reader skips.
    const std::string header =
        FormatStringById(SchemaFileRules::kHeaderStringId, SchemaFileRules::kFileVersion);
    ar.Write(header.data(), header.size());
    ar.WriteMarker(markers);

    if (fullForm) {
        // This word announces the properties; the reader tests it in files from version 100 on.
        ar.WriteU32(1);
        CSchemaProperties& properties = doc.GetProperties();
        // Without a path, as for bytes that are only kept in memory, the properties keep the file
        // name they had.
        if (!ar.GetFilePath().empty())
            properties.SetFileNameFromPath(ar.GetFilePath());
        properties.SetLastModifiedDate(static_cast<CSchemaProperties::Time>(std::time(nullptr)));
        properties.SetVersion(static_cast<uint16_t>(SchemaFileRules::kFileVersion));
        properties.Serialize(ar);
        ar.WriteMarker(markers);
        doc.GetControllerOptions().Serialize(ar);
        ar.WriteMarker(markers);
    }

    ar.Reserve(EstimateSize(objects, password.size()));
    // Built from the collected objects alone, so that an index is a position in this archive and
    // not in the document.
    const ObjectIndexTable table(objects);
    ar.WriteU32(table.Count());
    ar.WriteMarker(markers);
    // All headers come before any pins, because a pin may refer to an object that stands later in
    // the list.
    for (const CDisplayObject* o : objects) {
        const CPoint origin = o->GetOrigin();
        ar.WriteU32(static_cast<uint32_t>(o->GetTypeId()));
        ar.WriteU32(static_cast<uint32_t>(o->GetInputCount()));
        ar.WriteU32(static_cast<uint32_t>(o->GetOutputCount()));
        ar.WriteI32(origin.x);
        ar.WriteI32(origin.y);
        ar.WriteMarker(markers);
    }
    for (const CDisplayObject* o : objects) {
        o->WritePins(ar, table);
        ar.WriteMarker(markers);
    }

    if (fullForm) {
        // Each character, a signed byte widened to 32 bits, is stored twice: once with every bit
        // of mask A set and once with every bit of mask B set. The reader takes the bits outside
        // A from the first word and those outside B from the second.
        ar.WriteU32(static_cast<uint32_t>(password.size()));
        // The lock words are left out with an empty password. The reader skips them on the same
        // condition, so both sides must change together.
        if (!password.empty()) {
            for (const char c : password) {
                // For 'A', 0x41, the two words are 0x41 | 0xA5 = 0xE5 and 0x41 | 0x5A = 0x5B, and
                // 0xE5 & 0x5B is 0x41 again.
                const auto widened = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
                ar.WriteU32(widened | SchemaFileRules::kPasswordMaskA);
                ar.WriteU32(widened | SchemaFileRules::kPasswordMaskB);
            }
            ar.WriteU32(doc.IsSimulationLocked() ? 1 : 0);
            ar.WriteU32(doc.IsExportLocked() ? 1 : 0);
        }
    }

    for (CDisplayObject* o : objects) {
        o->Serialize(ar);
        ar.WriteMarker(markers);
    }

    if (fullForm) {
        WriteMenuList(ar, markers, doc.GetControllerOptions().m_setMenuOperators, table);
        WriteMenuList(ar, markers, doc.GetControllerOptions().m_amMenuOperators, table);
        // Reached only when nothing above threw. The bytes are still only in the archive here, so
        // a caller whose disk write fails has to restore the flag.
        doc.SetModifiedFlag(false);
    }
}

std::vector<uint8_t> CSchemaFileWriter::DocumentBytes(const std::string& filePath)
{
    CArchive ar;
    // The path must be set before writing, since the properties take their file name from it.
    ar.SetFilePath(filePath);
    WriteDocument(ar);
    return ar.TakeBuffer();
}
