// The files of a claim folder that other users share, swapped by one of them while the archive is
// made: the archive takes the bytes of the files it judged, never what a name stands for later.
#include "archive/Zip.h"

#include <testcases/TestCases.h>

#include <claimdb/OtherUser.h>
#include <claimdb/TempFolder.h>

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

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

// The archive holds no file open between the look and the writing: it opens each file again and
// judges it then, so what stands at the name by then is refused as it would have been at the look.
CASE_TEST(SwappedFileTest, AfterTheLookTheSwappedNamesAreLeftOutAndNothingOfTheTargetIsZipped)
{
    const fs::path image = m_shared.path() / "IMAGE.MB";
    const fs::path notes = m_shared.path() / "Notes.txt";
    writeSharedFile(image, "the claim's photos");
    writeSharedFile(m_shared.path() / "estimate.db", "the claim's estimate");
    claimdb::asOtherUser([&] { writeSharedFile(notes, "the other user's own note"); });
    std::vector<archive::AddFailure> leftOut;
    {
        archive::ZipWriter writer(m_archive);
        ASSERT_FALSE(writer.addFile(image, "Claim/IMAGE.MB"));
        ASSERT_FALSE(writer.addFile(m_shared.path() / "estimate.db", "Claim/estimate.db"));
        ASSERT_FALSE(writer.addFile(notes, "Claim/Notes.txt"));
        swapAsOtherUser(image);
        swapAsOtherUser(notes);
        leftOut = writer.close();
    }
    ASSERT_EQ(leftOut.size(), 2u);
    EXPECT_EQ(leftOut[0].file, image);
    EXPECT_EQ(leftOut[1].file, notes);
    for (const archive::AddFailure &failure : leftOut) {
        EXPECT_EQ(failure.code, archive::AddFailure::CannotOpen);
        EXPECT_THAT(failure.text, HasSubstr("not a regular file"));
    }
    const archive::ZipReader reader(m_archive);
    EXPECT_EQ(reader.entries(), (std::vector<archive::Entry>{{"Claim/estimate.db", 20}}));
    EXPECT_EQ(reader.read("Claim/estimate.db"), "the claim's estimate");
    std::ifstream archiveBytes(m_archive, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(archiveBytes)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("Hunter2"), std::string::npos);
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
    EXPECT_TRUE(writer.close().empty());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, archive::AddFailure::CannotOpen);
    EXPECT_THAT(failure->text, HasSubstr("not a regular file"));
    EXPECT_EQ(failure->file, image);
    EXPECT_EQ(archive::ZipReader(m_archive).entries(), (std::vector<archive::Entry>{{"arcs1.db", 3}}));
}

INSTANTIATE_CASES(Swaps, SwappedFileTest,
                         testing::Values(Swap::LinkToPrivateFile, Swap::Pipe, Swap::LinkToEndlessDevice));

} // namespace
