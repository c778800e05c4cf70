#include "platform/Archive.h"
#include "platform/Reporting.h"
#include "schema/DisplayObject.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/HardwareSelectionSlotUser.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileRules.h"

#include <string>
#include <unordered_set>

// Everything a read produces, kept apart from the document until the whole archive was read.
struct CSchemaDoc::LoadState
{
    bool fullForm = true;
    uint32_t version = 0;
    bool hasProperties = false;
    CSchemaProperties properties;
    CControllerOptions options;
    std::vector<std::unique_ptr<CDisplayObject>> objects;
    bool hasPasswordSection = false;
    std::string password;
    bool simulationLock = false;
    bool exportLock = false;
    uint32_t probeCounter = 0;
    uint32_t amButtonCounter = 0;
};

namespace {
constexpr int kHardwareNotPastedMessage = 28726;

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

std::unique_ptr<CDisplayObject> CreateFromHeader(int typeCode, uint32_t inputs, CPoint origin,
                                                 CSchemaDoc& doc, uint32_t& probeCounter, uint32_t& amCounter)
{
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
    if (SchemaFileRules::UsesProbeNumber(typeCode))
        args.number = ++probeCounter;
    else if (typeCode == SchemaFileRules::kAMButtonTypeCode)
        args.number = ++amCounter;
    args.channelCode = -1;
    args.pinKind = 0;
    std::unique_ptr<CDisplayObject> object = CreateDisplayObject(typeCode, args);
    if (!object || object->GetTypeId() != typeCode)
        throw CArchiveException(CArchiveException::badClass,
                                "object type " + std::to_string(typeCode) + " could not be created");
    if (CDisplayOperation* op = object->ToDisplayOperation())
        op->PlaceAt(origin);
    return object;
}

void ReadMenuList(CArchive& ar, SectionMarkerSequence& markers, const ObjectIndexTable& table,
                  std::vector<CDisplayOperation*>& list)
{
    const uint32_t count = ar.ReadU32();
    ar.RequireItems(count, SchemaFileRules::kBytesPerMenuEntry);
    ar.CheckMarker(markers);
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

void CSchemaDoc::ReadInto(CArchive& ar, LoadState& state)
{
    const bool fullForm = state.fullForm;
    const uint32_t version = ReadVersion(ar);
    if (version < kOldestFileVersion || version > kFileVersion) {
        ReportErrorById(28681);
        throw CUserException();
    }
    state.version = version;
    ar.SetObjectSchema(version);
    SectionMarkerSequence markers;
    ar.CheckMarker(markers);

    if (fullForm) {
        if (version >= 100 && ar.ReadU32() != 0) {
            state.properties.Serialize(ar);
            state.hasProperties = true;
            ar.CheckMarker(markers);
        }
        state.options.Serialize(ar);
        ar.CheckMarker(markers);
    }

    const uint32_t count = ar.ReadU32();
    ar.RequireItems(count, SchemaFileRules::kMinBytesPerObject);
    ar.CheckMarker(markers);

    state.objects.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const int typeCode = static_cast<int>(ar.ReadU32());
        const uint32_t inputs = ar.ReadU32();
        ar.ReadU32(); // the output count follows from the class
        const int32_t x = ar.ReadI32();
        const int32_t y = ar.ReadI32();
        ar.CheckMarker(markers);
        state.objects.push_back(CreateFromHeader(typeCode, inputs, CPoint{x, y}, *this, state.probeCounter,
                                                 state.amButtonCounter));
    }

    std::vector<CDisplayObject*> pointers;
    pointers.reserve(count);
    for (const auto& o : state.objects)
        pointers.push_back(o.get());
    const ObjectIndexTable table(pointers);
    for (CDisplayObject* o : pointers) {
        ar.SetObjectSchema(version);
        o->ReadPins(ar, table);
        ar.CheckMarker(markers);
    }

    if (fullForm && version >= 200) {
        state.hasPasswordSection = true;
        const uint32_t length = ar.ReadU32();
        if (length > kMaxPasswordLength)
            throw CArchiveException(CArchiveException::badIndex, "damaged schema file: password too long");
        if (length != 0) {
            ar.RequireItems(length, SchemaFileRules::kBytesPerPasswordCharacter);
            state.password.reserve(length);
            for (uint32_t i = 0; i < length; ++i) {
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
    const uint32_t loopTimeMs = fullForm ? state.options.m_loopSamplingTime : m_options.m_loopSamplingTime;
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
        MergeJoinedWires(state.objects);
    }
    ar.SetObjectSchema(version);
}

void CSchemaDoc::ReadSchema(CArchive& ar)
{
    if (ar.IsLoading() && ar.Remaining() > kMaxFileSize)
        throw CArchiveException(CArchiveException::genericException, "too large to be a schema");
    LoadState state;
    state.fullForm = !m_selectionOnly;
    state.probeCounter = m_probeCounter;
    state.amButtonCounter = m_amButtonCounter;
    ReadInto(ar, state);
    if (state.fullForm)
        CommitLoad(state);
    else
        CommitPaste(state);
}

void CSchemaDoc::CommitLoad(LoadState& state)
{
    DeleteAllObjects();
    m_objects = std::move(state.objects);
    m_options = std::move(state.options);
    if (state.hasProperties)
        m_properties = std::move(state.properties);
    else
        m_properties.Reset();
    if (state.hasPasswordSection) {
        m_password = std::move(state.password);
        m_locked = !m_password.empty();
        m_simulationLock = m_locked && state.simulationLock;
        m_exportLock = m_locked && state.exportLock;
    }
    m_probeCounter = state.probeCounter;
    m_amButtonCounter = state.amButtonCounter;
    m_hardwareSlots = HardwareSlotTable();
    for (const auto& o : m_objects) {
        MarkHardwareSlot(*o, true);
        m_linksMayBeBroken = m_linksMayBeBroken || !o->AreLinksMutual();
    }
    m_processed = false;
    m_currentObject = -1;
    m_modified = false;
}

void CSchemaDoc::CommitPaste(LoadState& state)
{
    m_probeCounter = state.probeCounter;
    m_amButtonCounter = state.amButtonCounter;
    size_t pasted = state.objects.size();
    m_objects.insert(m_objects.begin(), std::make_move_iterator(state.objects.begin()),
                     std::make_move_iterator(state.objects.end()));
    if (m_currentObject >= 0)
        m_currentObject += static_cast<int>(pasted);

    // A schema uses each hardware channel once: pasted copies of hardware that the document (or
    // an earlier pasted object) already holds are dropped again, with one message for them all.
    const auto slotUser = [](const CDisplayObject& o) -> const IHardwareSlotUser* {
        const auto* user = dynamic_cast<const IHardwareSlotUser*>(&o);
        return user != nullptr && user->HoldsHardwareSlot() ? user : nullptr;
    };
    std::unordered_set<int16_t> held;
    for (size_t i = pasted; i < m_objects.size(); ++i) {
        if (const IHardwareSlotUser* user = slotUser(*m_objects[i]))
            held.insert(user->GetSlotChannelCode());
    }
    std::vector<size_t> duplicates;
    for (size_t i = 0; i < pasted; ++i) {
        const IHardwareSlotUser* user = slotUser(*m_objects[i]);
        if (user != nullptr && !held.insert(user->GetSlotChannelCode()).second)
            duplicates.push_back(i);
    }
    for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it) {
        DeleteObjectAt(*it);
        --pasted;
    }
    // Deleting a duplicate freed the slot its original still uses.
    for (const auto& o : m_objects)
        MarkHardwareSlot(*o, true);
    if (!duplicates.empty())
        ReportErrorById(kHardwareNotPastedMessage);

    for (size_t i = 0; i < pasted; ++i) {
        m_linksMayBeBroken = m_linksMayBeBroken || !m_objects[i]->AreLinksMutual();
        m_objects[i]->SelectToMove();
    }
    m_processed = false;
    m_modified = true;
}

void CSchemaDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteSchema(ar);
        return;
    }
    try {
        ReadSchema(ar);
    } catch (...) {
        if (!m_selectionOnly) {
            DeleteAllObjects();
            m_properties.Reset();
            m_options.Reset();
        }
        throw;
    }
}

void CSchemaDoc::LoadFromBytes(std::span<const uint8_t> bytes)
{
    CArchive ar(bytes);
    const bool wasSelectionOnly = m_selectionOnly;
    m_selectionOnly = false;
    try {
        ReadSchema(ar);
    } catch (...) {
        m_selectionOnly = wasSelectionOnly;
        throw;
    }
    m_selectionOnly = wasSelectionOnly;
}

bool CSchemaDoc::PasteFromBytes(std::span<const uint8_t> bytes, std::string* error)
{
    CArchive ar(bytes);
    const bool wasSelectionOnly = m_selectionOnly;
    m_selectionOnly = true;
    bool ok = false;
    try {
        ReadSchema(ar);
        ok = true;
    } catch (const CUserException&) {
        if (error)
            error->clear();
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
    }
    m_selectionOnly = wasSelectionOnly;
    return ok;
}
