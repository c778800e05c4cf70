/*
 * Parses a schema archive into a CSchemaFileContents and only then hands it to the document. Read
 * takes the sections in the fixed order the writer gives them, with a marker check between them:
 * header, properties and options, object headers, pins, password, object bodies, menu lists.
 * Objects are all created before the first pin is read, because pins and menu entries name objects
 * by their index. Commit moves the result into the document and runs only when Read did not throw.
 */
#include "schema/SchemaFileReader.h"

#include "platform/Archive.h"
#include "schema/DisplayObject.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileError.h"
#include "schema/SchemaFileRules.h"
#include "schema/SchemaWireCleanup.h"

#include <string>
#include <unordered_set>

namespace {
// The prefix is skipped without being compared. A version starting with 9 has two digits and
// others have three, so "91" gives 91 and "212" builds up as 2, 21, 212.
uint32_t ReadVersion(CArchive& ar)
{
    ar.ReadFixed(SchemaFileRules::kHeaderPrefixLength);
    char digits[3] = {};
    ar.Read(digits, 2);
    size_t count = 2;
    if (digits[0] != '9') {
        ar.Read(digits + 2, 1);
        count = 3;
    }
    uint32_t version = 0;
    for (size_t i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            throw CArchiveException(CArchiveException::badSchema, "not a schema file (bad header)");
        version = version * 10 + static_cast<uint32_t>(digits[i] - '0');
    }
    return version;
}

// Makes an empty object from its header; pins and body are read later. The counters are the
// caller's working copies, so numbers used up by a failed read never reach the document.
std::unique_ptr<CDisplayObject> CreateFromHeader(int typeCode, uint32_t inputs, CPoint origin,
                                                 CSchemaDoc& doc, uint32_t& probeCounter, uint32_t& amCounter)
{
    // A code outside the format means damage, while a known code without a registered class is
    // reported as not supported yet.
    if (!IsSchemaTypeCode(typeCode))
        throw CArchiveException(CArchiveException::badClass,
                                "damaged schema file: unknown object type " + std::to_string(typeCode));
    if (!IsRegisteredTypeCode(typeCode))
        throw CArchiveException(CArchiveException::badClass,
                                "object type " + std::to_string(typeCode) + " is not supported yet");
    if (SchemaFileRules::UsesInputCount(typeCode) &&
        (inputs < SchemaFileRules::kMinInputs || inputs > SchemaFileRules::kMaxInputs))
        throw CArchiveException(CArchiveException::badIndex,
                                "damaged schema file: number of inputs out of range");

    DisplayObjectCreateArgs args;
    args.origin = origin;
    args.inputs = inputs;
    args.document = &doc;
    // The counter is raised first: after 4 existing probes the new one gets number 5.
    if (SchemaFileRules::UsesProbeNumber(typeCode))
        args.number = ++probeCounter;
    else if (typeCode == SchemaFileRules::kAMButtonTypeCode)
        args.number = ++amCounter;
    args.channelCode = -1;
    args.pinKind = 0;
    std::unique_ptr<CDisplayObject> object = CreateDisplayObject(typeCode, args);
    // An object of another type would read the following pins and body with the wrong layout.
    if (!object || object->GetTypeId() != typeCode)
        throw CArchiveException(CArchiveException::badClass,
                                "object type " + std::to_string(typeCode) + " could not be created");
    if (CDisplayOperation* op = object->ToDisplayOperation())
        op->PlaceAt(origin);
    return object;
}

// Reads a count, then one index and marker per entry. An index that leads to no object, or to one
// that is not an operation, refuses the whole archive.
void ReadMenuList(CArchive& ar, SectionMarkerSequence& markers, const ObjectIndexTable& table,
                  std::vector<CDisplayOperation*>& list)
{
    const uint32_t count = ar.ReadU32();
    ar.RequireItems(count, SchemaFileRules::kBytesPerMenuEntry);
    ar.CheckMarker(markers);
    // Repeated entries are dropped without an error and the first position wins: indexes 3, 5, 3
    // give a list of 3, 5.
    std::unordered_set<const CDisplayOperation*> listed(list.begin(), list.end());
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = ar.ReadU32();
        ar.CheckMarker(markers);
        CDisplayObject* object = table.At(index);
        CDisplayOperation* op = object ? object->ToDisplayOperation() : nullptr;
        if (op == nullptr)
            throw CArchiveException(CArchiveException::badIndex, "damaged schema file: bad menu entry");
        if (listed.insert(op).second)
            list.push_back(op);
    }
}
} // namespace

CSchemaFileContents CSchemaFileReader::Read(CArchive& ar, bool fullForm)
{
    if (ar.IsLoading() && ar.Remaining() > SchemaFileRules::kMaxFileSize)
        throw CArchiveException(CArchiveException::genericException, "too large to be a schema");
    CSchemaFileContents state;
    state.fullForm = fullForm;
    // Numbering continues from copies of the document's counters, which Commit writes back.
    state.probeCounter = m_doc.GetProbeCounter();
    state.amButtonCounter = m_doc.GetAMButtonCounter();
    const uint32_t version = ReadVersion(ar);
    if (version < SchemaFileRules::kOldestFileVersion || version > SchemaFileRules::kFileVersion)
        throw CSchemaFileError(CSchemaFileError::kUnsupportedVersion,
                               "the file has version " + std::to_string(version) + ", and only versions " +
                                   std::to_string(SchemaFileRules::kOldestFileVersion) + " to " +
                                   std::to_string(SchemaFileRules::kFileVersion) + " can be read");
    state.version = version;
    ar.SetObjectSchema(version);
    SectionMarkerSequence markers;
    ar.CheckMarker(markers);

    if (fullForm) {
        // From version 100 on, a word tells whether properties follow. Older files have no such
        // word, so reading it there would swallow the start of the options.
        if (version >= 100 && ar.ReadU32() != 0) {
            state.properties.Serialize(ar);
            state.hasProperties = true;
            ar.CheckMarker(markers);
        }
        state.options.Serialize(ar);
        ar.CheckMarker(markers);
    }

    const uint32_t count = ar.ReadU32();
    // The count is checked before it is used to reserve memory: at a minimum of 36 bytes each,
    // 1000 objects need at least 36,000 bytes.
    ar.RequireItems(count, SchemaFileRules::kMinBytesPerObject);
    ar.CheckMarker(markers);

    state.objects.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const int typeCode = static_cast<int>(ar.ReadU32());
        const uint32_t inputs = ar.ReadU32();
        ar.ReadU32(); // the output count follows from the class
        const int32_t x = ar.ReadI32();
        const int32_t y = ar.ReadI32();
        // Origins may pass the coordinate limit by 4, so the largest accepted value is 16,777,216
        // + 4 = 16,777,220.
        if (!SchemaFileRules::IsOriginInRange(x) || !SchemaFileRules::IsOriginInRange(y))
            throw CArchiveException(CArchiveException::badIndex, "object origin " + std::to_string(x) + ", " +
                                                                     std::to_string(y) + " out of range");
        ar.CheckMarker(markers);
        state.objects.push_back(CreateFromHeader(typeCode, inputs, CPoint{x, y}, m_doc, state.probeCounter,
                                                 state.amButtonCounter));
    }

    std::vector<CDisplayObject*> pointers;
    pointers.reserve(count);
    for (const auto& o : state.objects)
        pointers.push_back(o.get());
    // An object's index is its position in the file, so this list must keep the order in which the
    // headers were read.
    const ObjectIndexTable table(pointers);
    for (CDisplayObject* o : pointers) {
        // The version is set anew for each object, so that each starts from the file's own version
        // whatever the one before it left in the archive.
        ar.SetObjectSchema(version);
        o->ReadPins(ar, table);
        ar.CheckMarker(markers);
    }

    if (fullForm && version >= 200) {
        state.hasPasswordSection = true;
        // A length of 0 ends the section: the two lock words are stored only behind a non-empty
        // password.
        const uint32_t length = ar.ReadU32();
        if (length > CSchemaDoc::kMaxPasswordLength)
            throw CArchiveException(CArchiveException::badIndex, "damaged schema file: password too long");
        if (length != 0) {
            ar.RequireItems(length, SchemaFileRules::kBytesPerPasswordCharacter);
            state.password.reserve(length);
            for (uint32_t i = 0; i < length; ++i) {
                // Characters were widened with their sign, so byte 0xE9 is stored from 0xFFFFFFE9;
                // the 0xFF mask below drops the upper bits again.
                const uint32_t first = ar.ReadU32();
                const uint32_t second = ar.ReadU32();
                // Each word is the character with one of two complementary masks set, so their
                // AND gives the character back whatever masks the writing program used.
                state.password.push_back(static_cast<char>((first & second) & 0xFF));
            }
            state.simulationLock = ar.ReadU32() != 0;
            state.exportLock = ar.ReadU32() != 0;
        }
    }

    for (CDisplayObject* o : pointers) {
        ar.SetObjectSchema(version);
        o->Serialize(ar);
        ar.CheckMarker(markers);
    }

    // Files before version 100 stored delays in seconds.
    const uint32_t loopTimeMs = fullForm ? state.options.m_loopSamplingTime : m_doc.GetLoopTime();
    // Fix-ups wait until all bodies are read. The full form converts old delays with the loop time
    // from the file itself, the clipboard form with that of the document.
    for (CDisplayObject* o : pointers) {
        o->FixUpAfterLoad(version);
        if (version < 100 && o->GetTypeId() == SchemaFileRules::kDelayTypeCode) {
            if (CDisplayOperation* op = o->ToDisplayOperation())
                op->ConvertDelayFromSeconds(loopTimeMs);
        }
    }

    if (fullForm) {
        ReadMenuList(ar, markers, table, state.options.m_setMenuOperators);
        ReadMenuList(ar, markers, table, state.options.m_amMenuOperators);
        // The merge works on the owning vector and comes after the menu lists, whose indexes refer
        // to the objects as stored. The pointer list and the index table are not used past this
        // point.
        CSchemaWireCleanup::MergeJoinedWires(state.objects);
    }
    // Older forms' conversions and the wire clean-up move pins after they were checked: what was
    // loaded must still be something a file may hold, or its next save could not be read back.
    for (const auto& o : state.objects)
        for (const PinRecord& pin : o->Pins())
            if (!SchemaFileRules::IsCoordinateInRange(pin.m_x) ||
                !SchemaFileRules::IsCoordinateInRange(pin.m_y))
                throw CArchiveException(CArchiveException::badIndex, "pin point " + std::to_string(pin.m_x) +
                                                                         ", " + std::to_string(pin.m_y) +
                                                                         " out of range after loading");
    ar.SetObjectSchema(version);
    return state;
}

void CSchemaFileReader::ReadDocument(CArchive& ar)
{
    CSchemaFileContents contents = Read(ar, true);
    Commit(contents);
}

void CSchemaFileReader::Commit(CSchemaFileContents& contents)
{
    CSchemaDoc& doc = m_doc;
    // The objects move without changing address, so the pointers in the menu lists, which arrive
    // with the options, stay valid.
    doc.ReplaceObjects(std::move(contents.objects));
    doc.GetControllerOptions() = std::move(contents.options);
    if (contents.hasProperties)
        doc.GetProperties() = std::move(contents.properties);
    else
        doc.GetProperties().Reset();
    if (contents.hasPasswordSection) {
        // The locks depend on a password: with an empty one all three flags become false, whatever
        // was read.
        const bool locked = !contents.password.empty();
        doc.SetPassword(contents.password);
        doc.SetLocked(locked);
        doc.SetSimulationLock(locked && contents.simulationLock);
        doc.SetExportLock(locked && contents.exportLock);
    }
    doc.SetRunningNumbers(contents.probeCounter, contents.amButtonCounter);
    // The flags are set last, so that the setters above cannot leave the freshly loaded document
    // marked as modified.
    doc.SetProcessed(false);
    doc.SetModifiedFlag(false);
}
