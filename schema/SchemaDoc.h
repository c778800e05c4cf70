#pragma once

#include "schema/ControllerOptions.h"
#include "schema/HardwareSlotTable.h"
#include "schema/SchemaClipboardForm.h"
#include "schema/SchemaFileRules.h"
#include "schema/SchemaProcessing.h"
#include "schema/SchemaProperties.h"

#include "platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CArchive;
class CDisplayObject;
class CDisplayOperation;
class CExecSchema;
class IWorkspaceQueries;
struct CMessageRecord;

// The model of one schema (or HMI) document: its objects in document order, the hardware
// slot table, the controller options, the descriptive properties, the password lock, the
// modified and processed flags and the compiled schema of the last processing run. The file
// format lives in CSchemaFileReader / CSchemaFileWriter / CSchemaClipboardForm and processing in
// CSchemaProcessing; the document forwards to them where its callers need it. Headless: the
// window side wraps it.
class CSchemaDoc
{
public:
    static constexpr size_t kMaxPasswordLength = 12;
    // Larger files and clipboard data are refused before they are parsed.
    static constexpr uint64_t kMaxFileSize = SchemaFileRules::kMaxFileSize;

    CSchemaDoc();
    virtual ~CSchemaDoc();
    CSchemaDoc(const CSchemaDoc&) = delete;
    CSchemaDoc& operator=(const CSchemaDoc&) = delete;

    virtual bool IsHMI() const { return false; }

    // Objects, in document order (file order, drawing order, the order of every scan).
    size_t GetObjectCount() const { return m_objects.size(); }
    CDisplayObject* GetObjectAt(size_t index) const;
    const std::vector<std::unique_ptr<CDisplayObject>>& Objects() const { return m_objects; }
    CDisplayObject* AddObject(std::unique_ptr<CDisplayObject> object);
    CDisplayObject* InsertObjectAt(size_t index, std::unique_ptr<CDisplayObject> object);
    // Deletes every object and takes these in their place: the hardware slots are marked anew,
    // and the document is not processed and has no current object.
    void ReplaceObjects(std::vector<std::unique_ptr<CDisplayObject>> objects);
    // Puts these objects, in their order, before the document's own ones (a paste).
    void InsertObjectsAtFront(std::vector<std::unique_ptr<CDisplayObject>> objects);
    bool ContainsObject(const CDisplayObject* object) const;
    // Position of the object, or -1.
    int IndexOfObject(const CDisplayObject* object) const;
    // Frees the object's hardware slot, disconnects its pins, drops it from the menu lists and
    // deletes it. An index at or beyond the count does nothing.
    void DeleteObjectAt(size_t index);
    // Removes and deletes every object, last first.
    void DeleteAllObjects();
    void SelectAll();
    void DeselectAll();
    void ClearMoveMarks();
    void MarkSelectionToMove();

    // The stored forms, forwarded to CSchemaFileWriter / CSchemaFileReader: while the
    // selection-only flag is set the writer writes the clipboard form of the selected objects and
    // the reader pastes (use PasteFromBytes to learn about dropped hardware). Nothing is told to
    // the user: a version outside 91..212 raises CSchemaFileError (28681), damaged data
    // CArchiveException, and a failed load or paste leaves the document as it was.
    void WriteSchema(CArchive& ar);
    void ReadSchema(CArchive& ar);
    // Storing writes; loading reads, and on failure empties the document and resets its
    // options and properties before the exception continues (a document that was being opened).
    void Serialize(CArchive& ar);
    bool IsSelectionOnly() const { return m_selectionOnly; }
    void SetSelectionOnly(bool on) { m_selectionOnly = on; }

    // Loads a whole file, or raises CSchemaFileError carrying the string-table id of the message
    // (28681 newer version, 61728 damaged or foreign data, 61729 missing file, 61731 access
    // denied, 61697 anything else) and a readable reason naming the file (what()). It never
    // tells the user: the caller reports the error once. A failed load changes nothing.
    void LoadFromFile(const std::string& path);
    // Failures return false with a readable text in error; the target file stays as it was.
    bool SaveToFile(const std::string& path, std::string* error = nullptr);
    // The full form in memory (raises as WriteSchema / ReadSchema do). filePath is the file the
    // bytes are meant for: the properties take its name.
    std::vector<uint8_t> SaveToBytes(const std::string& filePath = {});
    // The same, after checking that the bytes read back (a scratch document reads them); raises
    // CArchiveException when they do not. Saves to disk use this.
    std::vector<uint8_t> SaveToCheckedBytes(const std::string& filePath = {});
    void LoadFromBytes(std::span<const uint8_t> bytes);

    // The clipboard form of the selected objects, and pasting it (CSchemaClipboardForm). A paste
    // that cannot be read raises CSchemaFileError and leaves the document untouched; the result
    // says whether the caller has to show 28726 for dropped hardware.
    std::vector<uint8_t> CopySelectionToBytes();
    CSchemaPasteResult PasteFromBytes(std::span<const uint8_t> bytes);

    // Drops menu entries that no longer qualify and appends the operators that do.
    void RebuildMenuLists();

    // Objects whose links are not all answered are selected; returns their count.
    int SelectBadWiring();
    // Every operator, then every wire, drops its unanswered links.
    void DropBadWiring();

    // Hardware slots. The object form acts on hardware operators other than the alphanumeric
    // display; the code form is what it does with the operator's type and channel code.
    HardwareSlotTable& GetHardwareSlots() { return m_hardwareSlots; }
    const HardwareSlotTable& GetHardwareSlots() const { return m_hardwareSlots; }
    void MarkHardwareSlot(const CDisplayObject& object, bool used);
    void MarkHardwareSlot(int typeCode, int16_t channelCode, bool used);

    // Running numbers of new probes and A/M buttons (never reset).
    uint32_t NextProbeNumber() { return ++m_probeCounter; }
    uint32_t NextAMButtonNumber() { return ++m_amButtonCounter; }
    uint32_t GetProbeCounter() const { return m_probeCounter; }
    uint32_t GetAMButtonCounter() const { return m_amButtonCounter; }
    // Counters a read continued from.
    void SetRunningNumbers(uint32_t probeCounter, uint32_t amButtonCounter)
    {
        m_probeCounter = probeCounter;
        m_amButtonCounter = amButtonCounter;
    }

    // Password lock. The password takes effect as a lock when the schema is next loaded.
    const std::string& GetPassword() const { return m_password; }
    // Refused (false) above 12 characters.
    bool SetPassword(const std::string& password);
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool on) { m_locked = on; }
    bool IsSimulationLocked() const { return m_simulationLock; }
    bool IsExportLocked() const { return m_exportLock; }
    void SetSimulationLock(bool on) { m_simulationLock = on; }
    void SetExportLock(bool on) { m_exportLock = on; }
    // True (and the lock and both lock flags cleared) when the text equals the password.
    bool UnlockWithPassword(const std::string& entered);

    CControllerOptions& GetControllerOptions() { return m_options; }
    const CControllerOptions& GetControllerOptions() const { return m_options; }
    CSchemaProperties& GetProperties() { return m_properties; }
    const CSchemaProperties& GetProperties() const { return m_properties; }

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool on = true)
    {
        const bool changed = on != m_modified;
        m_modified = on;
        if (on)
            ++m_changeCount;
        if (changed && m_onModifiedChange)
            m_onModifiedChange(on);
    }
    // Counts the changes marked so far: whoever changed the document and wants to give the change
    // back can tell whether anything else changed it since.
    uint64_t ChangeCount() const { return m_changeCount; }
    // Told whenever the modified flag changes, whoever changes it (an edit, a save, an import),
    // so that the window side can show the document's state at once.
    void SetModifiedObserver(std::function<void(bool)> observer) { m_onModifiedChange = std::move(observer); }
    bool IsProcessed() const { return m_processed; }
    void SetProcessed(bool on) { m_processed = on; }
    int GetCurrentObjectIndex() const { return m_currentObject; }
    void SetCurrentObjectIndex(int index) { m_currentObject = index; }

    // Processing (CSchemaProcessing) of this document; its counts are those of the last run.
    CSchemaProcessing& Processing() { return m_processing; }
    const CSchemaProcessing& Processing() const { return m_processing; }
    // Forwards to Processing(), which the window side calls.
    bool ProcessSchema(IWorkspaceQueries* node) { return m_processing.Process(node); }
    // The node's broadcast-signal records follow the document's network-enabled broadcasters:
    // records of broadcasters gone are removed, the others updated or added, and each broadcaster
    // takes back its bit position and the schema's minimum broadcast latency.
    void RegisterBroadcastSignals(IWorkspaceQueries& node);
    // Writes the node's channels (and, in an HMI schema, the real network of the publishers) into
    // the network operators' execution blocks; operators without a block are passed over.
    void AssignNetworkStations(IWorkspaceQueries* node);
    // Whether a network-enabled broadcaster or a receiver uses the medium (1 RS-232, 0 RS-485).
    bool HasNetworkOperators(uint8_t medium) const;
    // The qualifier the document's broadcasters take: its file name up to the first ".".
    std::string GetSchemaTitle() const;
    // The qualified names the network-enabled broadcasters publish in a simulation.
    std::vector<std::string> SimulatedBroadcastNames() const;
    // 0, or the message that an HMI schema cannot simulate because its network operators of a
    // medium have no network at the node (28766 RS-232, 28767 RS-485).
    int CheckHmiSimulationNetworks(const IWorkspaceQueries* node) const;
    int GetErrorCount() const { return m_processing.GetErrorCount(); }
    int GetWarningCount() const { return m_processing.GetWarningCount(); }
    std::optional<CRect> LocateMessageObjects(const CMessageRecord& record)
    {
        return m_processing.LocateMessageObjects(record);
    }
    // The compiled schema of the last successful run (or of a build without checks), null before.
    // The document owns it: operators keep plain pointers to its blocks.
    CExecSchema* GetExecSchema() const { return m_execSchema.get(); }
    void SetExecSchema(std::unique_ptr<CExecSchema> schema);
    // The path the message lines carry.
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(std::string path) { m_pathName = std::move(path); }

    // The controller options' loop time in milliseconds.
    uint32_t GetLoopTime() const { return m_options.m_loopSamplingTime; }
    // Sum over all operators of their controller memory plus 5.
    int GetMemorySize() const;
    // True when any object is a signal generator (the export refuses such a schema, 28689).
    bool HasGenerators() const;
    // The largest required controller version of all objects.
    uint16_t GetRequiredVersion() const;

private:
    std::vector<std::unique_ptr<CDisplayObject>> m_objects;
    bool m_processed = false;
    CSchemaProcessing m_processing{*this};
    std::string m_pathName;
    // Declared after the objects, so that it goes first: operators keep plain pointers to its
    // blocks, which nothing uses during destruction.
    std::unique_ptr<CExecSchema> m_execSchema;
    HardwareSlotTable m_hardwareSlots;
    int m_currentObject = -1;
    std::string m_password;
    bool m_locked = false;
    bool m_simulationLock = false;
    bool m_exportLock = false;
    uint32_t m_probeCounter = 0;
    uint32_t m_amButtonCounter = 0;
    CControllerOptions m_options;
    CSchemaProperties m_properties;
    bool m_selectionOnly = false;
    bool m_modified = false;
    uint64_t m_changeCount = 0;
    std::function<void(bool)> m_onModifiedChange;
    // Set when loaded objects hold links that their partners do not answer: deleting an object
    // then also clears such one-sided links to it, which DisconnectAll cannot reach.
    bool m_linksMayBeBroken = false;
};
