// The files of a claim folder that other users share, swapped by one of them while the archive is
// made: the archive takes the bytes of the files it judged, never what a name stands for later.
#include "archive/Zip.h"

#include <testcases/TestCases.h>

#include <claimdb/OtherUser.h>
#include <claimdb/TempFolder.h>

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

const std::string PrivateSecret = "password=Hunter2-db-secret\n";

void writeSharedFile(const fs::path &file, const std::string &bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

enum class Swap { LinkToPrivateFile, Pipe, LinkToEndlessDevice };

class SwappedFileTest : public testcases::TestWithCase<Swap>
{
protected:
    void SetUp() override
    {
        if (const auto reason = claimdb::otherUserUnavailable())
            GTEST_SKIP() << *reason;
        claimdb::shareWithEveryone(m_shared.path());
        writeSharedFile(m_archive, "");
    }

    // What the other user puts at the name in place of the file there.
    void swapAsOtherUser(const fs::path &file) const
    {
        claimdb::asOtherUser([&] {
            fs::remove(file);
            switch (GetParam()) {
            case Swap::LinkToPrivateFile:
                fs::create_symlink(m_private.path(), file);
                break;
            case Swap::LinkToEndlessDevice:
                fs::create_symlink("/dev/zero", file);
                break;
            case Swap::Pipe:
                if (::mkfifo(file.c_str(), 0666) != 0)
                    throw std::runtime_error("mkfifo");
                break;
            }
        });
    }

    claimdb::TempFolder m_shared;
    claimdb::TempFolder m_output;
    const fs::path m_archive = m_output.path() / "Archive.RQX";
    claimdb::PrivateFile m_private{PrivateSecret};
};

CASE_TEST(SwappedFileTest, AfterTheLookTheArchiveTakesTheJudgedBytesAndNothingOfTheTarget)
{
    const fs::path image = m_shared.path() / "IMAGE.MB";
    writeSharedFile(image, "the claim's photos");
    claimdb::asOtherUser([&] { writeSharedFile(m_shared.path() / "Notes.txt", "the other user's own note"); });
    {
        archive::ZipWriter writer(m_archive);
        ASSERT_FALSE(writer.addFile(image, "Claim/IMAGE.MB"));
        ASSERT_FALSE(writer.addFile(m_shared.path() / "Notes.txt", "Claim/Notes.txt"));
        swapAsOtherUser(image);
        swapAsOtherUser(m_shared.path() / "Notes.txt");
        writer.close();
    }
    const archive::ZipReader reader(m_archive);
    EXPECT_EQ(reader.read("Claim/IMAGE.MB"), "the claim's photos");
    EXPECT_EQ(reader.read("Claim/Notes.txt"), "the other user's own note");
    EXPECT_EQ(m_private.content(), PrivateSecret);
}

CASE_TEST(SwappedFileTest, BeforeTheLookTheNameIsLeftOutWithWhatStandsThere)
{
    const fs::path image = m_shared.path() / "IMAGE.MB";
    writeSharedFile(image, "the claim's photos");
    swapAsOtherUser(image);
    archive::ZipWriter writer(m_archive);
    const std::optional<archive::AddFailure> failure = writer.addFile(image, "Claim/IMAGE.MB");
    writer.addBytes("row", "arcs1.db");
    writer.close();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, archive::AddFailure::CannotOpen);
    EXPECT_THAT(failure->text, HasSubstr("not a regular file"));
    EXPECT_EQ(failure->file, image);
    EXPECT_EQ(archive::ZipReader(m_archive).entries(), (std::vector<archive::Entry>{{"arcs1.db", 3}}));
}

INSTANTIATE_CASES(Swaps, SwappedFileTest,
                         testing::Values(Swap::LinkToPrivateFile, Swap::Pipe, Swap::LinkToEndlessDevice));

} // namespace
