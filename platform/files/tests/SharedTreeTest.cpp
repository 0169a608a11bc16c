/*
 * Checks that no shared file is reached through a sub-folder that another user has swapped for a
 * link or a file. Each case pairs one Swap with one Use: SetUp builds and registers the database
 * folder, swapIn replaces a part of the path, and the use is then run on a file name below that
 * part. It must throw, naming the part, and leave the private file's folder as it was. The last
 * test makes similar calls on real sub-folders, where they must succeed. Both tests clear the
 * registered folders when they end.
 */
#include "files/Durable.h"
#include "files/IniFile.h"
#include "files/SharedFile.h"
#include "files/SharedTree.h"

#include <testcases/TestCases.h>

#include <claimdb/OtherUser.h>
#include <claimdb/TempFolder.h>
#include <text/Errors.h>

#include <gmock/gmock.h>

#include <functional>

namespace {
namespace tree {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

const std::string Secret = "password=Hunter2-db-secret\n";

// One way the programs reach a file of a shared sub-folder.
struct Use
{
    // Becomes part of the case's test name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    std::function<void(const fs::path &file)> run;
};

// Eight uses with three swaps give 24 cases. A use has to let the exception out; one that returns
// counts as a failure.
const Use uses[] = {
    {"Read", [](const fs::path &file) { (void)files::readSharedFile(file, 1000, "a logo"); }},
    {"Append", [](const fs::path &file) { files::SharedFile::open(file, files::SharedAccess::Append)->append("x"); }},
    {"Create",
     [](const fs::path &file) { files::SharedFile::open(file, files::SharedAccess::Create)->replaceAll("x"); }},
    {"Write",
     [](const fs::path &file) {
         if (auto opened = files::SharedFile::open(file, files::SharedAccess::Write))
             opened->replaceAll("x");
     }},
    {"IniRead", [](const fs::path &file) { (void)files::IniFile(file).ReadSections(); }},
    {"IniWrite", [](const fs::path &file) { files::IniFile(file).WriteString("client", "password", "changed"); }},
    {"Flush", [](const fs::path &file) { files::syncFile(file); }},
    {"Folder", [](const fs::path &file) { (void)files::SharedFolder::open(file.parent_path()).names(); }},
};

void PrintTo(const Use &use, std::ostream *out)
{
    *out << use.name;
}

// What another user leaves in place of a sub-folder of the database folder.
enum class Swap { LinkToPrivateFolder, FileInPlace, DeeperLink };

struct SwapCase
{
    Swap swap;
    const char *kind;
};

const SwapCase swaps[] = {
    {Swap::LinkToPrivateFolder, "a link"},
    {Swap::FileInPlace, "a file"},
    {Swap::DeeperLink, "a link"},
};

void PrintTo(const SwapCase &swap, std::ostream *out)
{
    *out << "in place of a folder: " << swap.kind;
}

class SharedTreeTest : public testcases::TestWithCase<std::tuple<SwapCase, Use>>
{
protected:
    void SetUp() override
    {
        if (const auto reason = claimdb::otherUserUnavailable())
            GTEST_SKIP() << *reason;
        claimdb::shareWithEveryone(m_database.path());
        fs::create_directories(m_database.path() / "Varentis" / "Sub");
        // Renaming Sub takes write access to the folder that holds it, so Varentis is shared as
        // well as the database folder.
        claimdb::shareWithEveryone(m_database.path() / "Varentis");
        files::setSharedFolder("CLAIMS", m_database.path());
    }
    void TearDown() override { files::clearSharedFolders(); }

    // The name the program uses, and the part the other user swapped.
    std::pair<fs::path, fs::path> swapIn(Swap swap) const
    {
        const fs::path victimFolder = m_private.path().parent_path();
        const fs::path varentis = m_database.path() / "Varentis";
        const fs::path swapped = swap == Swap::DeeperLink ? varentis / "Sub" : varentis;
        claimdb::asOtherUser([&] {
            // The name has to be free before a link or file can take it; the real folder stays
            // beside it as moved-away.
            fs::rename(swapped, swapped.parent_path() / "moved-away");
            if (swap == Swap::FileInPlace)
                files::SharedFile::open(swapped, files::SharedAccess::Create)->replaceAll("");
            else
                fs::create_directory_symlink(victimFolder, swapped);
        });
        // The file name is the private file's own, so a followed link would hit exactly that file.
        // The part is Varentis/Sub for DeeperLink and Varentis for the other two.
        return {swapped / m_private.path().filename(), swapped};
    }

    std::vector<std::string> victimNames() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(m_private.path().parent_path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    claimdb::TempFolder m_database;
    claimdb::PrivateFile m_private{Secret};
};

// The other user may rename inside the database folder, so the name of a sub-folder says nothing of
// where it leads: each use is refused at the swapped part, naming it, and the victim's folder holds
// what it held.
CASE_TEST(SharedTreeTest, ASwappedSubFolderIsRefusedAtItsPartAndLeadsNowhere)
{
    const auto &[swap, use] = GetParam();
    // Taken before the swap, so that a file added, removed or renamed through the link shows in
    // the comparison at the end.
    const std::vector<std::string> before = victimNames();
    const auto [file, part] = swapIn(swap.swap);
    try {
        use.run(file);
        FAIL() << "used through " << part;
    } catch (const platform::FileError &error) {
        // The message names the swapped folder and not the file asked for, also where the swap
        // lies a level deeper.
        EXPECT_THAT(error.what(), HasSubstr("\"" + part.string() + "\" is " + swap.kind + ", not a folder"));
        EXPECT_THAT(error.what(), Not(HasSubstr("Hunter2")));
    }
    EXPECT_EQ(m_private.content(), Secret);
    EXPECT_EQ(victimNames(), before);
}

INSTANTIATE_CASES(EveryUse, SharedTreeTest,
                  testing::Combine(testing::ValuesIn(swaps), testing::ValuesIn(uses)),
                  [](const testing::TestParamInfo<std::tuple<SwapCase, Use>> &info) {
                      // Told apart by swap, since two of them share the kind "a link" and test
                      // names must differ, as LinkRead and DeeperLinkRead do.
                      const Swap swap = std::get<0>(info.param).swap;
                      return std::string(swap == Swap::LinkToPrivateFolder ? "Link"
                                             : swap == Swap::FileInPlace   ? "File"
                                                                           : "DeeperLink")
                          + std::get<1>(info.param).name;
                  });

// Sound folders keep working: real sub-folders at every depth, and a database folder configured
// through a link of the machine's own (a mounted share under another name), which is followed
// because it is the configured one.
TEST(SharedTreeSoundTest, RealSubFoldersAndALinkedDatabaseFolderWork)
{
    const claimdb::TempFolder place;
    const fs::path real = place.path() / "real";
    const fs::path linked = place.path() / "linked";
    fs::create_directories(real / "Network" / "a" / "b");
    fs::create_directory_symlink(real, linked);
    // Both passes work on the same files, first by the real path and then through the link, so the
    // log gets one line from each.
    for (const fs::path &database : {real, linked}) {
        files::setSharedFolder("CLAIMS", database);
        const fs::path file = database / "Network" / "a" / "b" / "n.ini";
        files::IniFile(file).WriteString("s", "k", "v");
        EXPECT_EQ(files::IniFile(file).ReadString("s", "k", ""), "v");
        files::SharedFile::open(database / "Network" / "log.txt", files::SharedAccess::Append)->append("1\r\n");
        files::syncFile(file);
        files::syncFolder(database / "Network" / "a");
        EXPECT_EQ(files::SharedFolder::open(database / "Network" / "a").names(), std::vector<std::string>{"b"});
        // A missing sub-folder yields none, as a missing file does, and is no refusal.
        EXPECT_FALSE(files::SharedFile::open(database / "Network" / "missing" / "x", files::SharedAccess::Read));
        EXPECT_TRUE(files::liesInSharedFolder(file));
        // The configured folder does not count as lying in itself, unlike the file below it.
        EXPECT_FALSE(files::liesInSharedFolder(database));
    }
    EXPECT_EQ(files::readSharedFile(real / "Network" / "log.txt", 100, "a log"), "1\r\n1\r\n");
    // This test has no fixture whose TearDown would do it.
    files::clearSharedFolders();
}

} // namespace tree
} // namespace
