#include "platform/AtomicFile.h"
#include "platform/FileBytesWithReason.h"
#include "support/TempFolder.h"

#include <chrono>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

mode_t Permissions(const std::string& path)
{
    struct stat info
    {
    };
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// Sets the process's file-creation mask for one scope.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// Runs body in a child process (for limits that must not touch the test program) and returns
// its exit status: 0 when body returned true.
template <typename Body> int InChildProcess(Body body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body() ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class AtomicFileTest : public ::testing::Test
{
protected:
    TempFolder m_folder;
    std::string m_path = m_folder.Path("plant.scm");
};

TEST_F(AtomicFileTest, ReplacingKeepsTheTargetsPermissionsAndLeavesNoTemporaryFile)
{
    TempFolder::Write(m_path, "old");
    ::chmod(m_path.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(m_path, Bytes("new")));
    EXPECT_EQ(TempFolder::Read(m_path), "new");
    EXPECT_EQ(Permissions(m_path), 0640u);
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"plant.scm"});
}

TEST_F(AtomicFileTest, NewFilesFollowTheCreationMask)
{
    for (mode_t mask : {mode_t{077}, mode_t{022}, mode_t{002}}) {
        ScopedUmask scoped(mask);
        const std::string path = m_folder.Path("mask" + std::to_string(mask) + ".scm");
        ASSERT_TRUE(WriteFileAtomically(path, Bytes("a")));
        EXPECT_EQ(Permissions(path), 0666u & ~mask) << "mask " << mask;
    }
}

// Saving through a symbolic link (relative, or a chain of two) replaces the file it names and
// keeps the link; a dangling link creates its target.
TEST_F(AtomicFileTest, SavingThroughALinkReplacesItsTarget)
{
    std::filesystem::create_directory(m_folder.Path("real"));
    TempFolder::Write(m_folder.Path("real/plant.scm"), "old");
    std::filesystem::create_symlink("real/plant.scm", m_folder.Path("link.scm"));
    std::filesystem::create_symlink(m_folder.Path("link.scm"), m_folder.Path("chain.scm"));
    std::filesystem::create_symlink("real/new.scm", m_folder.Path("dangling.scm"));

    ASSERT_TRUE(WriteFileAtomically(m_folder.Path("chain.scm"), Bytes("new")));
    EXPECT_TRUE(std::filesystem::is_symlink(m_folder.Path("link.scm")));
    EXPECT_TRUE(std::filesystem::is_symlink(m_folder.Path("chain.scm")));
    EXPECT_EQ(TempFolder::Read(m_folder.Path("real/plant.scm")), "new");
    ASSERT_TRUE(WriteFileAtomically(m_folder.Path("dangling.scm"), Bytes("made")));
    EXPECT_TRUE(std::filesystem::is_symlink(m_folder.Path("dangling.scm")));
    EXPECT_EQ(TempFolder::Read(m_folder.Path("real/new.scm")), "made");
}

TEST_F(AtomicFileTest, AWriteProtectedFileIsNotReplaced)
{
    TempFolder::Write(m_path, "protected");
    ::chmod(m_path.c_str(), 0444);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(m_path, Bytes("new"), &error));
    EXPECT_EQ(error, "cannot replace \"" + m_path + "\": Permission denied");
    EXPECT_EQ(TempFolder::Read(m_path), "protected");
    EXPECT_EQ(Permissions(m_path), 0444u);
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"plant.scm"});
}

// Names up to the system's limit save although the temporary's name is longer than the name
// itself would allow; a name beyond the limit fails with the system's reason.
TEST_F(AtomicFileTest, LongNamesSaveAndTooLongNamesSayWhy)
{
    for (size_t length : {248u, 250u, 255u}) {
        const std::string path = m_folder.Path(std::string(length - 4, 'n') + ".scm");
        std::string error;
        EXPECT_TRUE(WriteFileAtomically(path, Bytes("x"), &error)) << length << ": " << error;
        EXPECT_TRUE(WriteFileAtomically(path, Bytes("y"), &error)) << length << ": " << error;
        EXPECT_EQ(TempFolder::Read(path), "y");
    }
    const std::string path = m_folder.Path(std::string(252, 'n') + ".scm");
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(path, Bytes("x"), &error));
    EXPECT_EQ(error, "cannot save \"" + path + "\": File name too long");
    EXPECT_EQ(m_folder.Names().size(), 3u);
}

// Temporaries of our naming that a killed save left go once they are older than any save; a
// young one (perhaps another save's) and other hidden files stay.
TEST_F(AtomicFileTest, StaleTemporariesOfOurOwnNamingAreRemoved)
{
    const std::string prefix = AtomicSaveTemporaryPrefix("plant.scm", 255);
    EXPECT_EQ(prefix, ".plant.scm.qs-");
    const std::time_t dayAgo = std::time(nullptr) - 24 * 60 * 60;
    struct Entry
    {
        std::string name;
        std::time_t time;
        bool kept;
    };
    const Entry entries[] = {
        {prefix + "Ab3dE9", dayAgo, false},     {prefix + "young1", std::time(nullptr), true},
        {prefix + "Ab3dE9x", dayAgo, true},     {".plant.scm.XXab12", dayAgo, true},
        {".other.scm.qs-Ab3dE9", dayAgo, true},
    };
    for (const Entry& e : entries) {
        TempFolder::Write(m_folder.Path(e.name), "partial");
        TempFolder::SetTime(m_folder.Path(e.name), e.time);
    }
    ASSERT_TRUE(WriteFileAtomically(m_path, Bytes("new")));
    for (const Entry& e : entries)
        EXPECT_EQ(TempFolder::Exists(m_folder.Path(e.name)), e.kept) << e.name;
}

// The file-size limit stands in for a full disk: the system's reason reaches the caller.
TEST_F(AtomicFileTest, AFailedWriteSaysWhyAndKeepsTheOldFile)
{
    TempFolder::Write(m_path, "old");
    const std::string expected = "cannot write \"" + m_path + "\": File too large";
    EXPECT_EQ(InChildProcess([&] {
                  std::signal(SIGXFSZ, SIG_IGN);
                  rlimit limit{4096, 4096};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                  std::string error;
                  return !WriteFileAtomically(m_path, std::vector<uint8_t>(100000, 1), &error) &&
                         error == expected;
              }),
              0);
    EXPECT_EQ(TempFolder::Read(m_path), "old");
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"plant.scm"});
}

// A file written without the flush to the disk is still replaced whole, keeps the target's mode,
// and a write the system refuses still fails with its reason and leaves the old contents.
TEST_F(AtomicFileTest, ATransientWriteReplacesWholeAndReportsFailures)
{
    TempFolder::Write(m_path, "old");
    ::chmod(m_path.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(m_path, Bytes("new"), nullptr, SaveDurability::Transient));
    EXPECT_EQ(TempFolder::Read(m_path), "new");
    EXPECT_EQ(Permissions(m_path), 0640u);
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"plant.scm"});

    const std::string expected = "cannot write \"" + m_path + "\": File too large";
    EXPECT_EQ(InChildProcess([&] {
                  std::signal(SIGXFSZ, SIG_IGN);
                  rlimit limit{4096, 4096};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                  std::string error;
                  return !WriteFileAtomically(m_path, std::vector<uint8_t>(100000, 1), &error,
                                              SaveDurability::Transient) &&
                         error == expected;
              }),
              0);
    EXPECT_EQ(TempFolder::Read(m_path), "new");
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"plant.scm"});
}

TEST_F(AtomicFileTest, SavingIntoAMissingFolderFailsWithTheReason)
{
    const std::string path = m_folder.Path("missing/plant.scm");
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(path, Bytes("x"), &error));
    EXPECT_EQ(error, "cannot create a file in the folder of \"" + path + "\": No such file or directory");
}

TEST_F(AtomicFileTest, CopyKeepsDataAndHoles)
{
    const std::string source = m_folder.Path("source.scm");
    {
        std::ofstream out(source, std::ios::binary);
        out << "head";
        out.seekp(300000);
        out << "tail";
    }
    TempFolder::Write(m_folder.Path("copy.scm"), "old copy");
    ASSERT_TRUE(CopyFileReplacing(source, m_folder.Path("copy.scm")));
    EXPECT_EQ(TempFolder::Read(m_folder.Path("copy.scm")), TempFolder::Read(source));
    std::string error;
    EXPECT_FALSE(CopyFileReplacing(m_folder.Root(), m_folder.Path("copy.scm"), &error));
    EXPECT_EQ(error, "not a regular file \"" + m_folder.Root() + "\"");
}

// Copying a 3 GiB (sparse) file under an address-space limit far below its size: a copy that
// read the file into memory could not even reserve it.
TEST_F(AtomicFileTest, CopyingAHugeFileDoesNotNeedItsSizeInMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    const std::string source = m_folder.Path("huge.scm");
    const off_t size = off_t{3} << 30;
    {
        std::ofstream out(source, std::ios::binary);
        out << "head";
    }
    ASSERT_EQ(::truncate(source.c_str(), size), 0);
    EXPECT_EQ(InChildProcess([&] {
                  rlimit limit{};
                  ::getrlimit(RLIMIT_AS, &limit);
                  long pages = 0;
                  std::ifstream statm("/proc/self/statm");
                  statm >> pages;
                  const rlim_t cap =
                      static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (rlim_t{256} << 20);
                  limit.rlim_cur = cap;
                  ::setrlimit(RLIMIT_AS, &limit);
                  return CopyFileReplacing(source, m_folder.Path("huge.bak"));
              }),
              0);
    struct stat copy
    {
    };
    ASSERT_EQ(::stat(m_folder.Path("huge.bak").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_size, size);
    EXPECT_LT(copy.st_blocks * 512, off_t{1} << 20) << "the holes stay holes";
}

TEST_F(AtomicFileTest, OnlyRegularFilesWithinTheLimitAreRead)
{
    TempFolder::Write(m_path, "12345");
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadWholeFile(m_path, bytes, 5));
    EXPECT_EQ(bytes, Bytes("12345"));
    bytes = Bytes("kept");
    EXPECT_FALSE(ReadWholeFile(m_path, bytes, 4));
    EXPECT_FALSE(ReadWholeFile(m_folder.Root(), bytes));
    EXPECT_FALSE(ReadWholeFile(m_folder.Path("missing"), bytes));
    EXPECT_EQ(bytes, Bytes("kept"));
    EXPECT_TRUE(RegularFileExists(m_path));
    EXPECT_FALSE(RegularFileExists(m_folder.Root()));
}

TEST_F(AtomicFileTest, ReadFailuresNameTheFileAndTheReason)
{
    TempFolder::Write(m_path, "12345");
    struct Case
    {
        std::string path;
        uint64_t maxBytes;
        std::string error;
    };
    const Case cases[] = {
        {m_path, 4, "file too large to be a schema \"" + m_path + "\""},
        {m_folder.Root(), 100, "not a regular file \"" + m_folder.Root() + "\""},
        {m_folder.Path("missing"), 100,
         "cannot open \"" + m_folder.Path("missing") + "\": No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(ReadWholeFileWithReason(c.path, c.maxBytes, "a schema", bytes, error));
        EXPECT_EQ(error, c.error);
    }
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ReadWholeFileWithReason(m_path, 5, "a schema", bytes, error));
    EXPECT_EQ(bytes, Bytes("12345"));
}

// A pipe named like a schema, with no writer, is refused at once instead of blocking the
// caller; the read runs on a thread so that a regression fails instead of hanging.
TEST_F(AtomicFileTest, APipeNamedLikeASchemaIsRefusedWithoutWaiting)
{
    const std::string fifo = m_folder.Path("pipe.scm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [&] {
        std::vector<uint8_t> bytes;
        std::string error;
        FileReadFailure failure = FileReadFailure::none;
        const bool ok = ReadWholeFileWithReason(fifo, 100, "a schema", bytes, error, &failure);
        return std::make_pair(ok, error);
    });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Release the blocked open so the test ends.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        FAIL() << "opening a pipe blocked";
    }
    const auto [ok, error] = read.get();
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "not a regular file \"" + fifo + "\"");
    EXPECT_FALSE(CopyFileReplacing(fifo, m_folder.Path("copy.scm")));
    std::string saveError;
    EXPECT_FALSE(WriteFileAtomically(fifo, Bytes("x"), &saveError));
    EXPECT_EQ(saveError, "not a regular file \"" + fifo + "\"");
}

} // namespace
