#include "platform/AtomicFile.h"
#include "platform/FileBytesWithReason.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

    std::string error;
    ::chmod(m_path.c_str(), 0604);
    ASSERT_TRUE(ReplaceFileWithReason(m_path, Bytes("newer"), error)) << error;
    EXPECT_EQ(TempFolder::Read(m_path), "newer");
    EXPECT_EQ(Permissions(m_path), 0604u);
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"plant.scm"});
}

TEST_F(AtomicFileTest, NewFilesTakeTheirModeEachFromItsOwnRule)
{
    // The document save follows the creation mask; the schema save always makes 0644.
    ScopedUmask mask(077);
    ASSERT_TRUE(WriteFileAtomically(m_folder.Path("a.scm"), Bytes("a")));
    EXPECT_EQ(Permissions(m_folder.Path("a.scm")), 0600u);
    std::string error;
    ASSERT_TRUE(ReplaceFileWithReason(m_folder.Path("b.scm"), Bytes("b"), error)) << error;
    EXPECT_EQ(Permissions(m_folder.Path("b.scm")), 0644u);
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

TEST_F(AtomicFileTest, SavingIntoAMissingFolderFailsWithTheReason)
{
    const std::string path = m_folder.Path("missing/plant.scm");
    EXPECT_FALSE(WriteFileAtomically(path, Bytes("x")));
    std::string error;
    EXPECT_FALSE(ReplaceFileWithReason(path, Bytes("x"), error));
    EXPECT_EQ(error.rfind("cannot create a file in the folder of \"" + path + "\"", 0), 0u) << error;
}

} // namespace
