/*
 * Runs the workspace commands against real files in a temporary folder, with fakes for the
 * prompts, the window shell and the settings. A test typically prepares a saved workspace, chooses
 * the answers the user will give, runs a command and then compares the files on disk, the
 * preferences and what the fakes recorded. The recurring concern is what survives a cancelled
 * question or a failed save: the workspace file, its recovery copy and the workspace in memory.
 * The last two tests cover the choice of file error messages and the format of the open documents
 * list.
 */
#include "app/WorkspaceCommands.h"
#include "FakeUserPrompts.h"
#include "FakeWorkspaceShell.h"
#include "app/FileExceptionReport.h"
#include "app/NumberedRecentFileList.h"
#include "app/OpenDocumentsList.h"
#include "app/PreferencesData.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/Reporting.h"
#include "platform/SettingsStore.h"
#include "support/ByteBuilder.h"
#include "support/FakeWorkspaceHost.h"
#include "support/TempFolder.h"
#include "support/WorkspaceFileBuilder.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/Folder.h"
#include "workspace/OPCServerNodeItem.h"
#include "workspace/SchemaNodeItem.h"
#include "workspace/Workspace.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Installs itself as the process-wide message sink for its lifetime and removes itself at the end,
// so only one can usefully exist at a time. Plain texts and records go into one list, which lets a
// test compare their common order.
class RecordingSink : public IMessageSink
{
public:
    RecordingSink() { SetMessageSink(this); }
    ~RecordingSink() override { SetMessageSink(nullptr); }
    void AddMessageText(const std::string& text) override { m_lines.push_back(text); }
    void AddMessageRecord(const CMessageRecord& record) override { m_lines.push_back(record.m_text); }
    void ClearMessageWindow() override { m_lines.clear(); }
    std::vector<std::string> m_lines;
};

// What Prepare sets up: nothing open, a workspace equal to its file, or one with a folder that has
// not been saved.
enum class State
{
    None,
    Unmodified,
    Modified,
};

enum class Answer
{
    Yes,
    No,
    Cancel,
    // The user says Yes, but the save that follows cannot write the file.
    FailedSave,
};

class WorkspaceCommandsTest : public ::testing::Test
{
protected:
    WorkspaceCommandsTest()
        : m_recent(0, "Recent Workspace List", "Workspace%d", 4, 30),
          m_commands({m_ws, m_prefs, m_settings, m_prompts, m_shell,
                      [this](int id) { m_reported.push_back(id); }, &m_recent, [this] { ++m_recentChanges; }})
    {
    }

    std::string Path() const { return m_folder.Path("plant.qsw"); }
    std::string Recovery() const { return m_folder.Path("plant.$sw"); }

    // A saved workspace with one server node, a recovery copy from an earlier auto-save and an
    // open document; Modified adds a folder afterwards.
    void Prepare(State state)
    {
        if (state == State::None)
            return;
        // SaveWorkspaceFile takes no path and writes to the one the workspace holds, so the path
        // has to be set first.
        m_ws.SetPathName(Path());
        m_ws.AddNode(std::make_unique<COPCServerNodeItem>());
        ASSERT_EQ(m_commands.SaveWorkspaceFile(), 0);
        m_commands.SetWorkspaceOpen(true);
        TempFolder::Write(Recovery(), "recovery");
        m_prefs.m_activeWorkspace = Recovery();
        // The empty entry is deliberate: it has to survive being written to the open documents
        // list and read back.
        m_shell.m_openDocuments = {m_folder.Path("a.scm"), ""};
        // Kept before the extra folder is added, so saving a modified workspace produces a file
        // that differs from m_saved.
        m_saved = TempFolder::Read(Path());
        if (state == State::Modified)
            m_ws.AddFolder(CFolder());
    }

    // Every row of a table starts from nothing open and an empty folder.
    void TearDownWorkspace()
    {
        std::error_code ec;
        // A row with a failed save leaves a folder at the workspace's path, which is why whole
        // trees are removed. The error code overload keeps a failed removal from throwing.
        for (const std::string& name : m_folder.Names())
            std::filesystem::remove_all(m_folder.Path(name), ec);
        m_ws.Clear();
        m_ws.SetPathName(std::string());
        m_ws.SetModified(false);
        m_commands.SetWorkspaceOpen(false);
        // The new values are assigned into the existing objects, because the command object was
        // given these very members when it was built.
        m_prefs = CPreferencesData();
        m_prompts = FakeUserPrompts();
        m_shell = FakeWorkspaceShell();
    }

    // A save of the workspace file now fails: a folder stands where the file was.
    void BreakTheTarget()
    {
        // The file has to go first, since a directory cannot be created at a name that a file
        // still occupies.
        std::filesystem::remove(Path());
        std::filesystem::create_directory(Path());
    }

    // In the fixture this method hides the enum of the same name, but a name in front of :: is
    // looked up among types and namespaces only, so Answer::Yes still works. Call it after
    // Prepare: FailedSave replaces the workspace file, and Prepare has to write that file first.
    void Answer(Answer answer)
    {
        m_prompts.m_saveAnswer = answer == Answer::Cancel ? SaveAnswer::Cancel
                                 : answer == Answer::No   ? SaveAnswer::No
                                                          : SaveAnswer::Yes;
        if (answer == Answer::FailedSave)
            BreakTheTarget();
    }

    bool Asked() const
    {
        // Compares the whole recorded entry, so a different save question does not count. Entries
        // pile up over a test, and a caller interested in one step has to clear m_shown first.
        for (const std::string& shown : m_prompts.m_shown)
            if (shown == "save?:Save changes to workspace?")
                return true;
        return false;
    }

    TempFolder m_folder;
    FakeWorkspaceHost m_host;
    RecordingSink m_sink;
    CWorkspace m_ws;
    CPreferencesData m_prefs;
    CMemorySettingsStore m_settings;
    FakeUserPrompts m_prompts;
    FakeWorkspaceShell m_shell;
    CNumberedRecentFileList m_recent;
    std::vector<int> m_reported;
    int m_recentChanges = 0;
    CWorkspaceCommands m_commands;
    std::string m_saved;
};

// One row of the decision table: the starting point and the answer, followed by what must hold
// after the call. The recovery flag covers both the recovery file and the preference that names
// it, which have to go together.
struct CloseCase
{
    bool queryClose; // the main window closing, else Close Workspace
    State state;
    enum Answer answer;
    bool result;
    bool asked;
    bool stillOpen;
    bool recoveryKept;
    bool targetRewritten;
};

TEST_F(WorkspaceCommandsTest, CloseAndQueryCloseDecisionTable)
{
    // The two halves differ mainly in stillOpen: Close Workspace empties the workspace, while a
    // permitted window close leaves it open. Yes and No both drop the recovery copy, because the
    // user has decided about the changes; Cancel and a failed save keep it, because nothing is
    // settled yet.
    const CloseCase cases[] = {
        // Close Workspace
        {false, State::None, Answer::Yes, true, false, false, false, false},
        {false, State::Unmodified, Answer::Yes, true, false, false, false, false},
        {false, State::Modified, Answer::Yes, true, true, false, false, true},
        {false, State::Modified, Answer::No, true, true, false, false, false},
        {false, State::Modified, Answer::Cancel, false, true, true, true, false},
        {false, State::Modified, Answer::FailedSave, false, true, true, true, false},
        // The main window closing
        {true, State::None, Answer::Yes, true, false, false, false, false},
        {true, State::Unmodified, Answer::Yes, true, false, true, false, false},
        {true, State::Modified, Answer::Yes, true, true, true, false, true},
        {true, State::Modified, Answer::No, true, true, true, false, false},
        {true, State::Modified, Answer::Cancel, false, true, true, true, false},
        {true, State::Modified, Answer::FailedSave, false, true, true, true, false},
    };
    int row = 0;
    for (const CloseCase& c : cases) {
        // Rows are numbered from 0 through both halves, so 0 to 5 are Close Workspace and 6 to 11
        // the main window closing.
        SCOPED_TRACE(row++);
        TearDownWorkspace();
        Prepare(c.state);
        Answer(c.answer);
        const bool result = c.queryClose ? m_commands.QueryCloseWorkspace() : m_commands.CloseWorkspace();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Asked(), c.asked);
        EXPECT_EQ(m_commands.IsWorkspaceOpen(), c.stillOpen);
        EXPECT_EQ(TempFolder::Exists(Recovery()), c.recoveryKept);
        EXPECT_EQ(m_prefs.m_activeWorkspace.empty(), !c.recoveryKept);
        // Without a workspace there is no file to read, and after a failed save a folder stands at
        // its path.
        if (c.state != State::None && c.answer != Answer::FailedSave) {
            EXPECT_EQ(TempFolder::Read(Path()) != m_saved, c.targetRewritten);
        }
        if (c.queryClose && c.result) {
            // A permitted window close records the workspace to return to, or an empty path when
            // none was open.
            EXPECT_EQ(m_prefs.m_lastWorkspace, c.state == State::None ? "" : Path());
        }
        if (!c.queryClose && c.result) {
            EXPECT_EQ(m_ws.GetNodeCount(), 0);
            // The shell is told to close its documents even in the row where no workspace was
            // open.
            EXPECT_EQ(m_shell.m_closeAlls, 1);
        }
        if (c.queryClose && c.state != State::None) {
            // The list of open documents is written whatever the answer.
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(ReadWholeFile(m_folder.Path("plant.wen"), bytes));
            EXPECT_EQ(COpenDocumentsList::Read(bytes), m_shell.m_openDocuments);
        }
    }
}

TEST_F(WorkspaceCommandsTest, SaveWritesTheBackupAndTheOpenDocumentsList)
{
    Prepare(State::Modified);
    m_commands.SaveWorkspace();
    // The backup holds the file as it was before this save, without the folder that Prepare added
    // in memory.
    EXPECT_EQ(TempFolder::Read(m_folder.Path("plant.wbk")), m_saved);
    EXPECT_FALSE(m_ws.IsModified());
    ByteBuilder wen;
    // The list file starts with the number of entries as a 32-bit word, followed by the paths in
    // order; the empty one is counted and written too.
    wen.u32(2).str(m_folder.Path("a.scm")).str("");
    EXPECT_EQ(TempFolder::Read(m_folder.Path("plant.wen")),
              std::string(wen.bytes().begin(), wen.bytes().end()));
    CWorkspace reread;
    reread.SetPathName(Path());
    const std::string bytes = TempFolder::Read(Path());
    // The span only views the bytes of the string, so the string has to stay alive while the
    // archive is read.
    CArchive ar(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    reread.Serialize(ar);
    EXPECT_EQ(reread.GetFolderCount(), 1);

    // A failed save reports the file error, keeps the workspace modified and the files as they were.
    m_ws.AddFolder(CFolder());
    BreakTheTarget();
    EXPECT_EQ(m_commands.SaveWorkspaceFile(), CWorkspaceCommands::kCouldNotSave);
    EXPECT_TRUE(m_ws.IsModified());
    ASSERT_FALSE(m_prompts.m_shown.empty());
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // entry begins with the warning prefix.
    EXPECT_EQ(m_prompts.m_shown.back().rfind("warning:", 0), 0u);
}

TEST_F(WorkspaceCommandsTest, AutoSaveWritesTheRecoveryCopyAndStaysModified)
{
    m_commands.AutoSave(); // nothing open: nothing written
    EXPECT_TRUE(m_folder.Names().empty());
    Prepare(State::Modified);
    // Prepare has already left a recovery copy and its preference; both are removed so that what
    // is found below comes from this auto-save.
    std::filesystem::remove(Recovery());
    m_prefs.m_activeWorkspace.clear();
    m_commands.AutoSave();
    EXPECT_TRUE(TempFolder::Exists(Recovery()));
    EXPECT_EQ(m_prefs.m_activeWorkspace, Recovery());
    // The path is also in the settings store straight after the auto-save, not only in memory, so
    // it is there for the next start if this session ends badly.
    EXPECT_EQ(m_settings.ReadString("Preferences", "szActiveWorkspace").value_or(""), Recovery());
    EXPECT_TRUE(m_ws.IsModified());
    EXPECT_EQ(TempFolder::Read(Path()), m_saved);
    // An auto-save touches neither the workspace file nor its backup; the backup is written only
    // when the user saves.
    EXPECT_FALSE(TempFolder::Exists(m_folder.Path("plant.wbk")));
    // The next manual save clears the mark and writes the backup.
    m_commands.SaveWorkspace();
    EXPECT_FALSE(m_ws.IsModified());
    EXPECT_TRUE(TempFolder::Exists(m_folder.Path("plant.wbk")));
}

TEST_F(WorkspaceCommandsTest, OpeningReadsTheFileAndReopensListedDocuments)
{
    const std::string path = m_folder.Path("plant.qsw");
    const auto file = BuildWorkspaceFile(StandardWorkspace(212, path));
    TempFolder::Write(path, std::string(file.begin(), file.end()));
    ByteBuilder wen;
    // Three entries with an empty one in the middle: two documents are opened below, so the empty
    // entry is skipped without ending the list.
    wen.u32(3).str(m_folder.Path("gone.scm")).str("").str(m_folder.Path("here.scm"));
    TempFolder::Write(m_folder.Path("plant.wen"), std::string(wen.bytes().begin(), wen.bytes().end()));
    m_shell.m_chosenPath = path;
    m_commands.OpenWorkspace();
    EXPECT_TRUE(m_commands.IsWorkspaceOpen());
    EXPECT_EQ(m_ws.GetNodeCount(), 3);
    EXPECT_EQ(m_prefs.m_lastWorkspace, path);
    // Each listed document is handed to the framework, which reports the missing one itself.
    EXPECT_EQ(m_shell.m_opened,
              (std::vector<std::string>{m_folder.Path("gone.scm"), m_folder.Path("here.scm")}));
    ASSERT_EQ(m_recent.Count(), 1);
    EXPECT_EQ(m_recent[0], path);

    // Cancel at "Save changes to workspace?" keeps this workspace and opens nothing.
    m_ws.AddFolder(CFolder());
    m_prompts.m_saveAnswer = SaveAnswer::Cancel;
    m_shell.m_chosenPath = m_folder.Path("other.qsw");
    // The first open may already have closed documents, so the test compares with the count at
    // this point and not with zero.
    const int closes = m_shell.m_closeAlls;
    m_commands.OpenWorkspace();
    EXPECT_EQ(m_ws.GetPathName(), path);
    EXPECT_TRUE(m_commands.IsWorkspaceOpen());
    EXPECT_EQ(m_shell.m_closeAlls, closes);
}

// A workspace handed over by a second start (or dropped on the window) while a modified one is
// open goes through the save question. Cancel, a damaged file and a missing one each leave the
// open workspace, its documents and its recovery copy as they were; Yes saves it, closes its
// documents, clears its recovery entry and opens the new one.
TEST_F(WorkspaceCommandsTest, AHandedOverWorkspaceGoesThroughTheCloseQuestion)
{
    Prepare(State::Modified);
    const std::string other = m_folder.Path("other.qsw");
    const auto good = BuildWorkspaceFile(StandardWorkspace(212, other));
    TempFolder::Write(other, std::string(good.begin(), good.end()));
    auto damaged = good;
    // A single flipped bit near the end is enough for the file to be refused as corrupted.
    damaged[damaged.size() - 3] ^= 1;
    TempFolder::Write(m_folder.Path("damaged.qsw"), std::string(damaged.begin(), damaged.end()));

    // The single folder exists only in memory and the file still equals m_saved, so together these
    // checks show that the unsaved change was neither lost nor written.
    const auto expectUntouched = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(m_ws.GetPathName(), Path());
        EXPECT_TRUE(m_ws.IsModified());
        EXPECT_EQ(m_ws.GetNodeCount(), 1);
        EXPECT_EQ(m_ws.GetFolderCount(), 1);
        EXPECT_TRUE(m_commands.IsWorkspaceOpen());
        EXPECT_EQ(m_shell.m_closeAlls, 0);
        EXPECT_EQ(m_shell.m_openDocuments.size(), 2u);
        EXPECT_TRUE(TempFolder::Exists(Recovery()));
        EXPECT_EQ(m_prefs.m_activeWorkspace, Recovery());
        EXPECT_EQ(TempFolder::Read(Path()), m_saved);
    };

    m_prompts.m_saveAnswer = SaveAnswer::Cancel;
    EXPECT_FALSE(m_commands.OpenHandedOver(other));
    EXPECT_TRUE(Asked());
    expectUntouched("cancelled");

    // Refused files are reported before anything is asked.
    const std::pair<std::string, int> refused[] = {
        {m_folder.Path("damaged.qsw"), CWorkspaceCommands::kCorrupted},
        {m_folder.Path("missing.qsw"), CWorkspaceCommands::kCouldNotOpen},
    };
    for (const auto& [path, id] : refused) {
        // The cancelled attempt has left its question in the list, and Asked would find it again.
        m_prompts.m_shown.clear();
        // With No as the answer, a question asked by mistake would discard the changes, and the
        // checks below would notice.
        m_prompts.m_saveAnswer = SaveAnswer::No;
        EXPECT_FALSE(m_commands.OpenHandedOver(path));
        EXPECT_FALSE(Asked());
        ASSERT_FALSE(m_reported.empty());
        EXPECT_EQ(m_reported.back(), id);
        expectUntouched(path.c_str());
    }

    m_prompts.m_saveAnswer = SaveAnswer::Yes;
    EXPECT_TRUE(m_commands.OpenHandedOver(other));
    EXPECT_TRUE(Asked());
    EXPECT_EQ(m_ws.GetPathName(), other);
    EXPECT_EQ(m_ws.GetNodeCount(), 3);
    EXPECT_FALSE(m_ws.IsModified());
    EXPECT_TRUE(m_commands.IsWorkspaceOpen());
    // The count was still 0 after the refused attempts, so this one closing belongs to the
    // successful hand-over.
    EXPECT_EQ(m_shell.m_closeAlls, 1);
    EXPECT_FALSE(TempFolder::Exists(Recovery()));
    EXPECT_TRUE(m_prefs.m_activeWorkspace.empty());
    // The folder added before the hand-over was saved with the old workspace.
    EXPECT_NE(TempFolder::Read(Path()), m_saved);

    // An open that fails after the workspace was emptied leaves none open, so the workspace
    // commands are disabled rather than working on an empty workspace without a path.
    EXPECT_EQ(m_commands.OpenWorkspaceFile(m_folder.Path("damaged.qsw")), CWorkspaceCommands::kCorrupted);
    EXPECT_FALSE(m_commands.IsWorkspaceOpen());
}

// Runs a block with the current directory set to a folder, as a user who starts the program
// from the workspace's folder with its bare file name.
class ScopedCurrentDirectory
{
public:
    explicit ScopedCurrentDirectory(const std::string& folder) : m_previous(std::filesystem::current_path())
    {
        // The current directory belongs to the whole process; without the way back in the
        // destructor, later code would resolve relative names against this folder.
        std::filesystem::current_path(folder);
    }
    ~ScopedCurrentDirectory() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

// A workspace named by a bare file name (command line, hand-over, dialog, recent list) is held by
// its absolute path: its nodes stay where they are through a save and a reopen from elsewhere,
// and the last-workspace setting and the recent list name the real file.
TEST_F(WorkspaceCommandsTest, AWorkspaceOpenedByARelativeNameKeepsItsNodesWhereTheyAre)
{
    std::filesystem::create_directories(m_folder.Path("Plant/Site/Boilers"));
    const std::string path = m_folder.Path("Plant/plant.qsw");
    const std::string boiler = m_folder.Path("Plant/Site/Boilers/boiler1.scm");
    TempFolder::Write(boiler, "B");
    m_ws.SetPathName(path);
    m_ws.AddNode(std::make_unique<CSchemaNodeItem>(boiler));
    ASSERT_EQ(m_commands.SaveWorkspaceFile(), 0);
    // The reference for all three rounds: a save made after opening by a relative name must give
    // exactly these bytes.
    const std::string written = TempFolder::Read(path);

    enum class Entry
    {
        openFile, // the command line and the hand-over
        dialog,
        recent,
    };
    for (const Entry entry : {Entry::openFile, Entry::dialog, Entry::recent}) {
        m_ws.Clear();
        m_ws.SetPathName(std::string());
        m_commands.SetWorkspaceOpen(false);
        m_prefs.m_openWorkspaceOnStartup = true;
        {
            // The block ends before the file is read again, so the second open happens from a
            // different current directory.
            ScopedCurrentDirectory inPlant(m_folder.Path("Plant"));
            if (entry == Entry::openFile) {
                ASSERT_EQ(m_commands.OpenWorkspaceFile("plant.qsw"), 0);
                // Here the test sets the flag itself, while the dialog and the recent list are
                // expected to have set it on their own.
                m_commands.SetWorkspaceOpen(true);
            } else if (entry == Entry::dialog) {
                m_shell.m_chosenPath = "./plant.qsw";
                m_commands.OpenWorkspace();
            } else {
                // The leading dots must be resolved away as well: this spelling and the dialog's
                // ./plant.qsw both have to end up as the plain absolute path.
                m_recent.Add("../Plant/plant.qsw");
                m_commands.OpenRecentWorkspace(0);
            }
            ASSERT_TRUE(m_commands.IsWorkspaceOpen());
            EXPECT_EQ(m_ws.GetPathName(), path);
            ASSERT_EQ(m_ws.GetNodeCount(), 1);
            EXPECT_EQ(*m_ws.GetNode(0)->DocumentPath(), boiler);
            m_ws.SetModified(true);
            ASSERT_EQ(m_commands.SaveWorkspaceFile(), 0);
            // A permitted window close stores the last workspace path, which is checked after the
            // block.
            EXPECT_TRUE(m_commands.QueryCloseWorkspace());
        }
        EXPECT_EQ(TempFolder::Read(path), written) << "the saved file names the same places";
        EXPECT_EQ(m_prefs.m_lastWorkspace, path);
        // Only the dialog and the recent list are checked here; opening the file directly is not
        // expected to add an entry.
        if (entry != Entry::openFile) {
            ASSERT_GE(m_recent.Count(), 1);
            EXPECT_EQ(m_recent[0], path);
        }

        m_ws.Clear();
        ASSERT_EQ(m_commands.OpenWorkspaceFile(path), 0);
        ASSERT_EQ(m_ws.GetNodeCount(), 1);
        EXPECT_EQ(*m_ws.GetNode(0)->DocumentPath(), boiler);
    }
}

// A new workspace shows both tree roots expanded and every network-view filter on, whatever the
// workspace before it had; the file it writes says so.
TEST_F(WorkspaceCommandsTest, NewWorkspaceStartsWithBothRootsExpandedAndEveryFilterOn)
{
    Prepare(State::Unmodified);
    // The old workspace is saved with one root collapsed and two filters switched, so values
    // carried over into the new one would show.
    m_ws.m_networkTreeExpanded = 0;
    m_ws.ToggleNetworkViewFilter(1);
    m_ws.ToggleNetworkViewFilter(3);
    ASSERT_EQ(m_commands.SaveWorkspaceFile(), 0);
    m_shell.m_chosenPath = m_folder.Path("fresh.qsw");
    m_commands.NewWorkspace();
    ASSERT_EQ(m_ws.GetPathName(), m_folder.Path("fresh.qsw"));
    // Memory is made to differ from the expected values first; only reading them from the file can
    // bring them back.
    m_ws.m_networkTreeExpanded = 0; // what the file says must come back
    m_ws.ToggleNetworkViewFilter(0);
    ASSERT_EQ(m_commands.OpenWorkspaceFile(m_folder.Path("fresh.qsw")), 0);
    EXPECT_EQ(m_ws.m_fileTreeExpanded, 1);
    EXPECT_EQ(m_ws.m_networkTreeExpanded, 1);
    EXPECT_EQ(m_ws.m_networkViewFilters, (std::array<uint8_t, 4>{1, 1, 1, 1}));
}

TEST_F(WorkspaceCommandsTest, FailedOpensGiveTheirIdAndLeaveAnEmptyWorkspace)
{
    const std::string path = m_folder.Path("plant.qsw");
    auto good = BuildWorkspaceFile(StandardWorkspace(212, path));
    auto flipped = good;
    flipped[flipped.size() - 3] ^= 1;
    // A file cut to its first 40 bytes counts as one that could not be opened, while a complete
    // file with a flipped bit counts as corrupted.
    auto truncated = std::vector<uint8_t>(good.begin(), good.begin() + 40);
    // Version 212 is accepted elsewhere in these tests, so 213 is the first number that is too
    // new.
    const auto newer = BuildWorkspaceFile(StandardWorkspace(213, path));
    const std::pair<std::vector<uint8_t>, int> cases[] = {
        {flipped, CWorkspaceCommands::kCorrupted},
        {truncated, CWorkspaceCommands::kCouldNotOpen},
        {newer, CWorkspaceCommands::kTooNew},
    };
    for (const auto& [bytes, id] : cases) {
        TempFolder::Write(path, std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(m_commands.OpenWorkspaceFile(path), id);
        EXPECT_EQ(m_ws.GetNodeCount(), 0);
        EXPECT_FALSE(m_ws.IsModified());
    }
    EXPECT_EQ(m_commands.OpenWorkspaceFile(m_folder.Path("missing.qsw")), CWorkspaceCommands::kCouldNotOpen);
    // A folder given as the file is refused with the same id as a missing file.
    EXPECT_EQ(m_commands.OpenWorkspaceFile(m_folder.Root()), CWorkspaceCommands::kCouldNotOpen);

    // A recent entry that fails to open leaves the list and is reported.
    m_recent.Add(m_folder.Path("missing.qsw"));
    m_commands.OpenRecentWorkspace(0);
    EXPECT_EQ(m_recent.Count(), 0);
    EXPECT_EQ(m_reported.back(), CWorkspaceCommands::kCouldNotOpen);
}

TEST_F(WorkspaceCommandsTest, CopyAsCopiesFilesSavesAndReports)
{
    Prepare(State::Unmodified);
    TempFolder::Write(m_folder.Path("a.scm"), "A");
    m_ws.AddNode(std::make_unique<CSchemaNodeItem>(m_folder.Path("a.scm")));
    std::filesystem::create_directory(m_folder.Path("copy"));
    m_prompts.m_saveAnswer = SaveAnswer::Yes;
    m_prompts.m_answers = {false}; // no layout
    m_shell.m_chosenPath = m_folder.Path("copy/new.qsw");
    m_commands.CopyWorkspaceAs();
    // Comparing the whole list shows that the success message was the only one reported.
    EXPECT_EQ(m_reported, std::vector<int>{CWorkspaceCommands::kCopied});
    EXPECT_TRUE(TempFolder::Exists(m_folder.Path("copy/new.qsw")));
    EXPECT_EQ(TempFolder::Read(m_folder.Path("copy/a.scm")), "A");
    // After the copy the open workspace is the new one, so later saves go to the copy and not to
    // the original.
    EXPECT_EQ(m_ws.GetPathName(), m_folder.Path("copy/new.qsw"));

    std::filesystem::remove(m_folder.Path("copy/a.scm"));
    // Node 0 is the server from Prepare, so index 1 is the schema node. Its document now names a
    // file that does not exist, which makes the second copy fail.
    m_ws.GetNode(1)->SetDocumentPath(m_folder.Path("gone.scm"));
    m_shell.m_chosenPath = m_folder.Path("copy2.qsw");
    m_commands.CopyWorkspaceAs();
    EXPECT_EQ(m_reported.back(), CWorkspaceCommands::kCopyFailed);
}

TEST_F(WorkspaceCommandsTest, AddingFilesProcessingAllAndStationChoice)
{
    Prepare(State::Unmodified);
    m_shell.m_filesToAdd = {m_folder.Path("a.scm"), m_folder.Path("notes.txt")};
    CFolder* folder = m_commands.AddFolder(nullptr);
    EXPECT_EQ(folder->m_name, "Folder 1");
    EXPECT_EQ(m_shell.m_editedLabel, folder);
    m_commands.AddDocumentFiles(false, folder);
    // Of the two chosen files only the schema file is added; with the server from Prepare that
    // makes two nodes.
    ASSERT_EQ(m_ws.GetNodeCount(), 2);
    EXPECT_EQ(folder->Children().size(), 1u);
    EXPECT_EQ(m_prompts.m_shown.back(),
              "warning:Can not add notes.txt to the workspace because it is not a schema file");
    EXPECT_EQ(m_commands.AddOPCServer(nullptr)->m_name, "Server 1");

    FakeNodeDocument& doc = m_host.AddDocument(m_folder.Path("a.scm"));
    doc.m_errors = 2;
    doc.m_warnings = 1;
    m_ws.AddNode(std::make_unique<CSchemaNodeItem>(m_folder.Path("missing.scm")));
    m_commands.ProcessAll();
    // Nodes are processed in the order they were added. The summary counts the missing file as an
    // error: two from a.scm and one for missing.scm make three, with one warning.
    const std::vector<std::string> expected = {
        "Updating broadcast networks",
        "Processing ", // the first server node has no name
        "Processing " + m_folder.Path("a.scm"),
        "Processing Server 1",
        "Processing " + m_folder.Path("missing.scm"),
        "Error:  Could not locate file " + m_folder.Path("missing.scm"),
        "",
        "Processing Summary: 3 error(s), 1 warning(s)",
    };
    EXPECT_EQ(m_sink.m_lines, expected);

    CNodeItem* node = nullptr;
    // Only one node has this path, so no chooser is needed and none is passed.
    EXPECT_TRUE(m_commands.ChooseWorkspaceStation(m_folder.Path("a.scm"), node, nullptr));
    EXPECT_EQ(node, m_ws.GetNode(1));
    m_ws.AddNode(std::make_unique<CSchemaNodeItem>(m_folder.Path("a.scm")));
    // With two nodes of the same path the chooser decides. Returning no index is a cancel, and the
    // call gives false.
    EXPECT_FALSE(m_commands.ChooseWorkspaceStation(
        m_folder.Path("a.scm"), node, [](const std::vector<CNodeItem*>&) { return std::nullopt; }));
    EXPECT_TRUE(m_commands.ChooseWorkspaceStation(
        m_folder.Path("a.scm"), node, [](const std::vector<CNodeItem*>& nodes) {
            return nodes.size() == 2 ? std::optional<size_t>(1) : std::nullopt;
        }));
    // Index 1 refers to the list of matching nodes and not to the workspace; its second entry is
    // the node added last.
    EXPECT_EQ(node, m_ws.GetNode(m_ws.GetNodeCount() - 1));
}

// A new workspace whose file cannot be written is neither listed nor open.
TEST_F(WorkspaceCommandsTest, NewWorkspaceThatCannotBeSavedIsNotOpened)
{
    // The commands must undo the path they set before the failed save, which is why the path is
    // checked to be empty again below.
    std::filesystem::create_directory(m_folder.Path("Site.qsw")); // a folder where the file goes
    m_shell.m_chosenPath = m_folder.Path("Site.qsw");
    m_commands.NewWorkspace();
    EXPECT_FALSE(m_commands.IsWorkspaceOpen());
    EXPECT_EQ(m_recent.Count(), 0);
    EXPECT_TRUE(m_ws.GetPathName().empty());

    m_shell.m_chosenPath = m_folder.Path("Plant.qsw");
    m_commands.NewWorkspace();
    EXPECT_TRUE(m_commands.IsWorkspaceOpen());
    EXPECT_EQ(m_recent.Count(), 1);
    EXPECT_TRUE(TempFolder::Exists(m_folder.Path("Plant.qsw")));
}

// Networks of one name (a file from the field, or a rename) are told apart: removing one removes
// that one. Tree edits report their refusals, beep at refused drops and rebuild after changes.
TEST_F(WorkspaceCommandsTest, RemovalRenamesAndDropsWorkOnTheObject)
{
    Prepare(State::Unmodified);
    CBroadcastNetwork* first = m_commands.AddNetwork("Line", 0, 100);
    CBroadcastNetwork* second = m_commands.AddNetwork("Line", 1, 50);
    m_prompts.m_answers = {true};
    m_commands.RemoveNetwork(*first);
    ASSERT_EQ(m_ws.GetNetworkCount(), 1);
    // Both networks are called Line, so only comparing the object itself proves that the right one
    // was removed.
    EXPECT_EQ(m_ws.GetNetwork(0), second);

    CFolder* folder = m_commands.AddFolder(nullptr);
    const int rebuilds = m_shell.m_rebuilds;
    EXPECT_TRUE(m_commands.RenameTreeItem(folder, true, std::string("Boilers")).m_changed);
    EXPECT_EQ(m_shell.m_rebuilds, rebuilds + 1);
    // Keeping its own name is no conflict for a network; the clash arises below, when a different
    // network asks for the same name.
    EXPECT_TRUE(m_commands.RenameTreeItem(second, false, std::string("Line")).m_error == 0);
    CBroadcastNetwork* other = m_commands.AddNetwork("Loop", 0, 100);
    EXPECT_TRUE(m_commands.RenameTreeItem(other, false, std::string("Line")).m_editAgain);
    EXPECT_EQ(m_reported.back(), kNetworkNameInUse);

    CNodeItem* server = m_ws.GetNode(0);
    // A folder cannot be dropped into itself; the refusal is signalled by a beep.
    EXPECT_FALSE(m_commands.MoveTreeItem(*folder, folder));
    EXPECT_EQ(m_prompts.m_beeps, 1);
    EXPECT_TRUE(m_commands.MoveTreeItem(*server, folder));
    EXPECT_TRUE(folder->HasChild(server));

    m_ws.SetModified(false);
    // Storing the notes the folder already has must not mark the workspace as modified, or closing
    // would ask about a change nobody made.
    m_commands.SetFolderNotes(*folder, folder->m_notes);
    EXPECT_FALSE(m_ws.IsModified());
    m_commands.SetFolderNotes(*folder, "Boiler house, east wing");
    EXPECT_EQ(folder->m_notes, "Boiler house, east wing");
    EXPECT_TRUE(m_ws.IsModified());
}

TEST(FileExceptionReportTest, ErrnoAndArchiveCausesPickTheirMessages)
{
    using Kind = FileFailure::Kind;
    struct Case
    {
        FileFailure failure;
        bool saving;
        int id;
    };
    // The same EACCES gives 61731 when reading and 61732 when saving. Causes without a message of
    // their own, such as EISDIR or a generic archive error, fall back to the id the caller passes
    // in, here 61698.
    const Case cases[] = {
        {{Kind::User, CArchiveException::none, 0}, false, 0},
        {{Kind::Archive, CArchiveException::badIndex, 0}, false, 61728},
        {{Kind::Archive, CArchiveException::endOfFile, 0}, false, 61728},
        {{Kind::Archive, CArchiveException::genericException, 0}, false, 61698},
        {{Kind::File, CArchiveException::none, ENOENT}, true, 61729},
        {{Kind::File, CArchiveException::none, ENOSPC}, true, 61730},
        {{Kind::File, CArchiveException::none, EACCES}, false, 61731},
        {{Kind::File, CArchiveException::none, EACCES}, true, 61732},
        {{Kind::File, CArchiveException::none, EISDIR}, true, 61698},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileExceptionReport::MessageId(c.failure, c.saving, 61698), c.id);
    EXPECT_EQ(CFileExceptionReport::MessageText(61731, "/w/p.qsw"),
              "Unable to read from /w/p.qsw, it is opened by someone else.");
    // A long path is cut to 260 characters before it goes into the text; the other 24 are the
    // fixed words of the message.
    EXPECT_EQ(CFileExceptionReport::MessageText(61728, std::string(300, 'x')).size(), 260u + 24u);
}

TEST(OpenDocumentsListTest, ReadsWhatItWritesAndRefusesShortLists)
{
    // The third path has 300 characters, more than a single length byte could express, so the
    // longer form of the string length is covered too.
    const std::vector<std::string> paths = {"/w/a.scm", "", std::string(300, 'p')};
    EXPECT_EQ(COpenDocumentsList::Read(COpenDocumentsList::Write(paths)), paths);
    ByteBuilder lying;
    // The count promises over two billion entries but only one follows; reading must end in an
    // archive exception instead of returning a partial list.
    lying.u32(0x7FFFFFFF).str("/w/a.scm");
    EXPECT_THROW(COpenDocumentsList::Read(lying.bytes()), CArchiveException);
}

} // namespace
