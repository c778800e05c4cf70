#pragma once

#include "schema/ControllerOptions.h"
#include "schema/HardwareSlotTable.h"
#include "schema/SchemaProperties.h"

#include "platform/Geometry.h"

#include <cstdint>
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
// slot table, the controller options, the descriptive properties and the password lock. It
// reads and writes the schema file and the selection-only clipboard form. Headless: the
// window side wraps it.
class CSchemaDoc
{
public:
    // The version every file is written with, and the oldest one that is read.
    static constexpr uint32_t kFileVersion = 212;
    static constexpr uint32_t kOldestFileVersion = 91;
    static constexpr size_t kMaxPasswordLength = 12;
    // The two complementary masks of the stored password characters (see WriteSchema).
    static constexpr uint32_t kPasswordMaskA = 0xA5;
    static constexpr uint32_t kPasswordMaskB = 0x5A;
    // Larger files and clipboard data are refused before they are parsed: a loaded object takes
    // several times the bytes it is stored in, and real schemas stay far below this.
    static constexpr uint64_t kMaxFileSize = 64ull * 1024 * 1024;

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

    // The stored forms. While the selection-only flag is set the writer writes the clipboard
    // form of the selected objects and the reader pastes.
    void WriteSchema(CArchive& ar);
    // Reads into a fresh set of objects and changes the document only when the whole archive
    // was read: a failed load or paste leaves the document as it was. A version outside
    // 91..212 is reported (28681) and abandoned with CUserException; damaged data raises
    // CArchiveException.
    void ReadSchema(CArchive& ar);
    // Storing writes; loading reads, and on failure empties the document and resets its
    // options and properties before the exception continues (a document that was being opened).
    void Serialize(CArchive& ar);
    bool IsSelectionOnly() const { return m_selectionOnly; }
    void SetSelectionOnly(bool on) { m_selectionOnly = on; }

    // Whole files. Failures return false with a readable text in error (empty when the user
    // was already told, as for a file of a newer version). A failed load changes nothing; a
    // failed save leaves the target file as it was.
    bool LoadFromFile(const std::string& path, std::string* error = nullptr);
    bool SaveToFile(const std::string& path, std::string* error = nullptr);
    // The full form in memory (raises as WriteSchema / ReadSchema do). filePath is the file the
    // bytes are meant for: the properties take its name.
    std::vector<uint8_t> SaveToBytes(const std::string& filePath = {});
    // The same, after checking that the bytes read back (a scratch document reads them); raises
    // CArchiveException when they do not. Saves to disk use this.
    std::vector<uint8_t> SaveToCheckedBytes(const std::string& filePath = {});
    void LoadFromBytes(std::span<const uint8_t> bytes);

    // The clipboard form of the selected objects, and pasting it (false, document untouched,
    // when the bytes cannot be read).
    std::vector<uint8_t> CopySelectionToBytes();
    bool PasteFromBytes(std::span<const uint8_t> bytes, std::string* error = nullptr);

    // The wire clean-up after loading: wires sharing a vertex point are merged (from the last
    // wire, the nearest earlier partner first, the later wire surviving), then every wire drops
    // coincident vertices and snaps its linked points and every object pulls its wire ends.
    // Merged-away wires are deleted and removed from the list.
    static void MergeJoinedWires(std::vector<std::unique_ptr<CDisplayObject>>& objects);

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
    void SetModifiedFlag(bool on = true) { m_modified = on; }
    bool IsProcessed() const { return m_processed; }
    void SetProcessed(bool on) { m_processed = on; }
    int GetCurrentObjectIndex() const { return m_currentObject; }
    void SetCurrentObjectIndex(int index) { m_currentObject = index; }

    // Processing: checks the wiring in a fixed order, reports every finding as a locatable line
    // to the message sink and, when no error was found, builds the compiled schema. The node is
    // the schema's place in the open workspace, or null. True when the run found no error.
    bool ProcessSchema(IWorkspaceQueries* node);
    int GetErrorCount() const { return m_errorCount; }
    int GetWarningCount() const { return m_warningCount; }
    // Once errors and warnings together reach the limit, shows "Too many messages" (once per
    // run) and returns true.
    bool IsMessageLimitReached();
    static constexpr int kMessageLimit = 50;
    // The compiled schema of the last successful run (or of BuildExecImage), null before.
    CExecSchema* GetExecSchema() const { return m_execSchema.get(); }
    // Replaces the compiled schema by a new one holding a block for every used operator.
    void BuildExecImage();
    // Wires take their driving block's output cell; operators link their blocks' inputs.
    void LinkSimObjects();
    // Timing values, flags and passwords into the compiled schema; with lists also the SET-menu
    // and A/M-menu entries.
    void CopyOptionsToImage(bool withLists);
    // The SET-menu constant values against another compiled schema (one read back from a
    // controller). Both first build, link, order and start the compiled schema, without any check,
    // when the document is not processed. Compare is true when every value of the own SET-menu
    // list equals the other's at the same index; load takes the other's differing values and
    // lets every operator read its value back.
    bool CompareSimMemory(const CExecSchema& other);
    void LoadSimMemory(const CExecSchema& other);
    // The path the message lines carry.
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(std::string path) { m_pathName = std::move(path); }
    // Selects the objects a message line names (those whose index still holds an object of the
    // recorded type) and returns the union of their bounds; reports 29459 and returns nothing
    // when none matched.
    std::optional<CRect> LocateMessageObjects(const CMessageRecord& record);

    // The controller options' loop time in milliseconds.
    uint32_t GetLoopTime() const { return m_options.m_loopSamplingTime; }
    // Sum over all operators of their controller memory plus 5.
    int GetMemorySize() const;
    // The largest required controller version of all objects.
    uint16_t GetRequiredVersion() const;

private:
    struct LoadState;

    void WriteObjects(CArchive& ar, const std::vector<CDisplayObject*>& objects, bool fullForm);
    void ReadInto(CArchive& ar, LoadState& state);
    void CommitLoad(LoadState& state);
    void CommitPaste(LoadState& state);

    void ReportFinding(int stringId, const std::vector<const CDisplayObject*>& objects);
    void ReportFinding(int stringId, std::vector<std::pair<int, int>> objects);
    void CheckOperatorConnections();
    void CheckWires();
    void CheckAlgebraicLoops();
    void PrepareSimMemory();

    std::vector<std::unique_ptr<CDisplayObject>> m_objects;
    bool m_processed = false;
    int m_errorCount = 0;
    int m_warningCount = 0;
    bool m_messageLimitShown = false;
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
    // Set when loaded objects hold links that their partners do not answer: deleting an object
    // then also clears such one-sided links to it, which DisconnectAll cannot reach.
    bool m_linksMayBeBroken = false;
};
