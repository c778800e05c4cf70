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
    constexpr size_t kFixedBytes = 4096;
    constexpr size_t kBytesPerObject = 80;
    constexpr size_t kBytesPerPin = 24;
    size_t size = kFixedBytes + 8 * passwordLength;
    for (const CDisplayObject* o : objects)
        size += kBytesPerObject + kBytesPerPin * o->Pins().size();
    return size;
}
} // namespace

void CSchemaDoc::WriteSchema(CArchive& ar)
{
    const bool fullForm = !m_selectionOnly;
    std::vector<CDisplayObject*> objects;
    objects.reserve(m_objects.size());
    for (const auto& o : m_objects) {
        if (fullForm || o->IsSelected())
            objects.push_back(o.get());
    }
    for (const CDisplayObject* o : objects)
        CheckWritable(*o);
    if (fullForm && m_password.size() > kMaxPasswordLength)
        throw CArchiveException(CArchiveException::genericException,
                                "the schema password is too long to store");

    if (fullForm)
        RebuildMenuLists();

    ar.SetObjectSchema(kFileVersion);
    SectionMarkerSequence markers;
    const std::string header = FormatStringById(SchemaFileRules::kHeaderStringId, kFileVersion);
    ar.Write(header.data(), header.size());
    ar.WriteMarker(markers);

    if (fullForm) {
        ar.WriteU32(1);
        if (!ar.GetFilePath().empty())
            m_properties.SetFileNameFromPath(ar.GetFilePath());
        m_properties.SetLastModifiedDate(static_cast<CSchemaProperties::Time>(std::time(nullptr)));
        m_properties.SetVersion(static_cast<uint16_t>(kFileVersion));
        m_properties.Serialize(ar);
        ar.WriteMarker(markers);
        m_options.Serialize(ar);
        ar.WriteMarker(markers);
    }

    ar.Reserve(EstimateSize(objects, m_password.size()));
    const ObjectIndexTable table(objects);
    ar.WriteU32(table.Count());
    ar.WriteMarker(markers);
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
        ar.WriteU32(static_cast<uint32_t>(m_password.size()));
        if (!m_password.empty()) {
            for (const char c : m_password) {
                const auto widened = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
                ar.WriteU32(widened | kPasswordMaskA);
                ar.WriteU32(widened | kPasswordMaskB);
            }
            ar.WriteU32(m_simulationLock ? 1 : 0);
            ar.WriteU32(m_exportLock ? 1 : 0);
        }
    }

    for (CDisplayObject* o : objects) {
        o->Serialize(ar);
        ar.WriteMarker(markers);
    }

    if (fullForm) {
        WriteMenuList(ar, markers, m_options.m_setMenuOperators, table);
        WriteMenuList(ar, markers, m_options.m_amMenuOperators, table);
        m_modified = false;
    }
}

namespace {
// Writes the document with the selection-only flag set as asked, restoring the flag afterwards
// whether or not the write succeeds.
std::vector<uint8_t> WriteToBytes(CSchemaDoc& doc, bool selectionOnly, const std::string& filePath)
{
    CArchive ar;
    ar.SetFilePath(filePath);
    const bool wasSelectionOnly = doc.IsSelectionOnly();
    doc.SetSelectionOnly(selectionOnly);
    try {
        doc.WriteSchema(ar);
    } catch (...) {
        doc.SetSelectionOnly(wasSelectionOnly);
        throw;
    }
    doc.SetSelectionOnly(wasSelectionOnly);
    return ar.TakeBuffer();
}
} // namespace

std::vector<uint8_t> CSchemaDoc::SaveToBytes(const std::string& filePath)
{
    return WriteToBytes(*this, false, filePath);
}

std::vector<uint8_t> CSchemaDoc::CopySelectionToBytes()
{
    return WriteToBytes(*this, true, {});
}

std::vector<uint8_t> CSchemaDoc::SaveToCheckedBytes(const std::string& filePath)
{
    const bool wasModified = m_modified;
    std::vector<uint8_t> bytes = SaveToBytes(filePath);
    CSchemaDoc check;
    try {
        check.LoadFromBytes(bytes);
    } catch (const CArchiveException& e) {
        m_modified = wasModified;
        throw CArchiveException(
            CArchiveException::genericException,
            std::string("the schema would be stored in a form that cannot be read back (") + e.what() + ")");
    } catch (const CUserException&) {
        m_modified = wasModified;
        throw CArchiveException(CArchiveException::genericException,
                                "the schema was stored with a bad version");
    }
    return bytes;
}
