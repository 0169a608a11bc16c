/*
 * Checks what opening, reading and flushing files of a shared folder does when a name there holds
 * a link, a pipe or a folder instead of a regular file. The first two fixtures need a second user:
 * SetUp skips the test or shares the folder, plant puts the odd entry there, and the test body
 * then opens it and compares the private file with Secret. The third fixture needs no second user
 * and covers the read limit, missing files, folders walked by descriptor and the flush. A refused
 * open by path is expected to throw, while reading a missing file gives an empty result.
 */
#include "files/Durable.h"
#include "files/IniFile.h"
#include "files/SharedFile.h"

#include <testcases/TestCases.h>

#include <claimdb/OtherUser.h>
#include <claimdb/TempFolder.h>
#include <text/Errors.h>

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

const std::string Secret = "password=Hunter2-db-secret\n";

// What another user leaves at a name of the shared folder.
enum class Planted { LinkToPrivateFile, LinkToEndlessDevice, Pipe, Folder };

// kind is null for a folder, where the expected text comes from the system, so a test must check
// it before appending it to a string.
struct PlantedCase
{
    Planted planted;
    const char *kind; // as the refusal names it
};

// Combined with the four accesses below, these make 16 cases.
const PlantedCase plantedCases[] = {
    {Planted::LinkToPrivateFile, "a link"},
    {Planted::LinkToEndlessDevice, "a link"},
    {Planted::Pipe, "a pipe"}, // nobody at its other end: an open that waited would never return
    {Planted::Folder, nullptr}, // as the system words it
};

const files::SharedAccess accesses[] = {
    files::SharedAccess::Read, files::SharedAccess::Write, files::SharedAccess::Create, files::SharedAccess::Append};

class SharedFileTest : public testcases::TestWithCase<std::tuple<PlantedCase, files::SharedAccess>>
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body then does not run, so plant is not
        // reached without the second user.
        if (const auto reason = claimdb::otherUserUnavailable())
            GTEST_SKIP() << *reason;
        // Has to come before plant, which creates its entry in this folder as the other user.
        claimdb::shareWithEveryone(m_shared.path());
    }

    fs::path plant(const std::string &name, Planted planted) const
    {
        const fs::path file = m_shared.path() / name;
        // The entry is made inside the call, so that it belongs to the other user and not to the
        // one running the test.
        claimdb::asOtherUser([&] {
            switch (planted) {
            case Planted::LinkToPrivateFile:
                fs::create_symlink(m_private.path(), file);
                break;
            case Planted::LinkToEndlessDevice:
                fs::create_symlink("/dev/zero", file);
                break;
            case Planted::Pipe:
                if (::mkfifo(file.c_str(), 0666) != 0)
                    throw std::runtime_error("mkfifo");
                break;
            case Planted::Folder:
                fs::create_directory(file);
                break;
            }
        });
        return file;
    }

    claimdb::TempFolder m_shared;
    claimdb::PrivateFile m_private{Secret};
};

CASE_TEST(SharedFileTest, RefusesWhatIsNoRegularFileNamingItAndWhatStandsThere)
{
    const auto &[planted, access] = GetParam();
    const fs::path file = plant("log.txt", planted.planted);
    try {
        (void)files::SharedFile::open(file, access);
        FAIL() << "opened";
    } catch (const platform::FileError &error) {
        if (planted.kind)
            EXPECT_THAT(error.what(), HasSubstr("\"" + file.string() + "\" is damaged: it is " + planted.kind));
        else
            EXPECT_THAT(error.what(), HasSubstr("\"" + file.string() + "\": Is a directory"));
        EXPECT_THAT(error.what(), Not(HasSubstr("Hunter2")));
    }
    // Create or Append through a followed link would change the target, so the refusal alone is
    // not enough: the content is compared too.
    EXPECT_EQ(m_private.content(), Secret);
}

INSTANTIATE_CASES(EveryAccess, SharedFileTest, testing::Combine(testing::ValuesIn(plantedCases),
                                                                        testing::ValuesIn(accesses)));

// An ini file read or changed through a link would show or change the file it leads to.
class SharedIniFileTest : public SharedFileTest
{
};

CASE_TEST(SharedIniFileTest, ReadAndWriteRefusedAndTheTargetUnchanged)
{
    // The fixture's parameter carries an access as well, but the ini calls choose their own, so
    // only the planted entry is used.
    const PlantedCase planted = std::get<0>(GetParam());
    // Constructing the object on a planted name must not throw: the refusal is expected from
    // ReadSections, inside EXPECT_THROW.
    const files::IniFile ini(plant("HDocTypes.ini", planted.planted));
    EXPECT_THROW((void)ini.ReadSections(), platform::FileError);
    files::IniFile writable(ini.fileName());
    EXPECT_THROW(writable.WriteString("client", "password", "changed"), platform::FileError);
    EXPECT_EQ(m_private.content(), Secret);
}

INSTANTIATE_CASES(Planted, SharedIniFileTest,
                         testing::Combine(testing::ValuesIn(plantedCases), testing::Values(files::SharedAccess::Read)));

class SharedFileReadTest : public testing::Test
{
protected:
    fs::path write(const std::string &bytes) const
    {
        const fs::path file = m_folder.path() / "fnotes.dat";
        files::SharedFile::open(file, files::SharedAccess::Create)->replaceAll(bytes);
        return file;
    }

    claimdb::TempFolder m_folder;
};

TEST_F(SharedFileReadTest, ReadsUpToItsBoundAndRefusesOneByteMore)
{
    // The limit itself is allowed: 100 bytes are read back whole and 101 are refused. The message
    // expected below spells out 100, so both change together.
    constexpr std::size_t Limit = 100;
    EXPECT_EQ(files::readSharedFile(write(std::string(Limit, 'n')), Limit, "a note"), std::string(Limit, 'n'));
    try {
        (void)files::readSharedFile(write(std::string(Limit + 1, 'n')), Limit, "a note");
        FAIL() << "read";
    } catch (const platform::FileError &error) {
        EXPECT_THAT(error.what(), HasSubstr("is damaged: it holds more than 100 bytes, more than a note holds"));
    }
}

TEST_F(SharedFileReadTest, AMissingFileIsNoneAndIsMadeOnlyWhereAsked)
{
    const fs::path file = m_folder.path() / "missing.dat";
    EXPECT_EQ(files::readSharedFile(file, 10, "a note"), std::nullopt);
    // Write does not make a missing file and yields none, whereas Append below makes it, and the
    // second open adds behind the first line: 3 + 3 bytes, within the limit of 10.
    EXPECT_FALSE(files::SharedFile::open(file, files::SharedAccess::Write));
    EXPECT_FALSE(fs::exists(file));
    files::SharedFile::open(file, files::SharedAccess::Append)->append("1\r\n");
    files::SharedFile::open(file, files::SharedAccess::Append)->append("2\r\n");
    EXPECT_EQ(files::readSharedFile(file, 10, "a note"), "1\r\n2\r\n");
}

// A folder walked by descriptor takes its files and folders only, and a folder it has opened stays
// the one it opened when its name is swapped for a link afterwards.
TEST_F(SharedFileReadTest, AFolderWalkOpensFilesAndFoldersOnly)
{
    const claimdb::PrivateFile secret(Secret);
    const fs::path claim = m_folder.path() / "Claim";
    fs::create_directories(claim / "Sub");
    files::SharedFile::open(claim / "a.db", files::SharedAccess::Create)->replaceAll("a");
    files::SharedFile::open(claim / "Sub" / "b.db", files::SharedAccess::Create)->replaceAll("b");
    fs::create_symlink(secret.path(), claim / "c.db");
    fs::create_directory_symlink(secret.path().parent_path(), claim / "d");
    ASSERT_EQ(::mkfifo((claim / "p").c_str(), 0666), 0);

    const files::SharedFolder folder = files::SharedFolder::open(claim);
    // names() lists links and pipes too, though entry() will not open them. The order counts in
    // this comparison: capital S sorts before the small letters.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"Sub", "a.db", "c.db", "d", "p"}));
    files::SharedEntry sub = folder.entry("Sub");
    ASSERT_TRUE(sub.folder);
    EXPECT_FALSE(sub.file);
    EXPECT_EQ(folder.entry("a.db").file->readAll(10, "a table"), "a");
    // entry() gives the same empty result for a missing name as for a link or a pipe, without an
    // exception; file() in the next test tells them apart.
    for (const char *refused : {"c.db", "d", "p", "gone"}) {
        const files::SharedEntry entry = folder.entry(refused);
        EXPECT_FALSE(entry.file) << refused;
        EXPECT_FALSE(entry.folder) << refused;
    }

    // sub was opened before this swap. Looking the name up again would now lead to the private
    // file's folder, so finding b.db shows that the opened folder is still the one used.
    fs::rename(claim / "Sub", m_folder.path() / "Moved");
    fs::create_directory_symlink(secret.path().parent_path(), claim / "Sub");
    EXPECT_EQ(sub.folder->names(), std::vector<std::string>{"b.db"});
    EXPECT_EQ(sub.folder->entry("b.db").file->readAll(10, "a table"), "b");
}

// A file opened again by its name in a folder walked by descriptor is judged as a path is: a
// regular file is read, anything else refused with what stands there, a missing one is none.
TEST_F(SharedFileReadTest, AFileOfAWalkedFolderIsJudgedAndRefusedWithWhatStandsThere)
{
    const claimdb::PrivateFile secret(Secret);
    const fs::path claim = m_folder.path() / "Claim";
    fs::create_directories(claim / "Sub");
    files::SharedFile::open(claim / "a.db", files::SharedAccess::Create)->replaceAll("a");
    fs::create_symlink(secret.path(), claim / "c.db");
    ASSERT_EQ(::mkfifo((claim / "p").c_str(), 0666), 0);

    const files::SharedFolder folder = files::SharedFolder::open(claim);
    EXPECT_EQ(folder.file("a.db")->readAll(10, "a table"), "a");
    EXPECT_FALSE(folder.file("gone"));
    const std::pair<const char *, const char *> refusals[] = {
        {"c.db", "it is a link, not a regular file"},
        {"p", "it is a pipe, not a regular file"},
        {"Sub", "Is a directory"},
    };
    for (const auto &[name, reason] : refusals) {
        try {
            (void)folder.file(name);
            // ADD_FAILURE lets the loop go on to the remaining names, where FAIL would leave the
            // test.
            ADD_FAILURE() << name << " was opened";
        } catch (const files::SharedFileError &error) {
            // reason() is compared whole and carries no path; the path is looked for in what().
            EXPECT_EQ(error.reason(), reason) << name;
            EXPECT_THAT(error.what(), HasSubstr((claim / name).string())) << name;
        }
    }
    EXPECT_EQ(secret.content(), Secret);
}

// A copied template is flushed by its name, which another user could have swapped for a pipe
// with no writer: before, the flush waited for one for good.
TEST_F(SharedFileReadTest, AFlushOfAPipeEndsWithItsError)
{
    const fs::path pipe = m_folder.path() / "Estimate.DB";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    // A flush that waited for a writer would hang this test rather than fail it.
    EXPECT_THROW(files::syncFile(pipe), platform::FileError);
}

} // namespace
