/*
 * Checks how empty claim tables are copied from the EMPTY templates folder into a claim folder or
 * a private one, and how such copies are deleted by mask. Most tests build the database of
 * templates.json, call the core functions and judge the result by the folder's file names, the
 * files' bytes and the boxes collected in m_boxes. CopyEmptyClaimComponent keeps the template's
 * name and can seed the new table, while MakeTempEmptyCopy gives the files a new base name. The
 * later tests leave the folder as an interrupted run would and expect the next call to end with
 * one whole table, seeded once.
 */
#include "ClaimDatabaseFixture.h"

#include <testcases/TestCases.h>

#include "ChildRun.h"
#include "FileSizeLimit.h"
#include "core/EmptyTemplates.h"
#include "core/ProgInfo.h"

#include <claimdb/OtherUser.h>
#include <db/Dataset.h>
#include <text/Errors.h>

#include <gmock/gmock.h>

#include <csignal>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using namespace claimtest;
using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;

// templates.json: EMPTY holds INIData (.DB, .PX), history (.DB, .MB), roofs (.DB, .PX, .MB and a
// secondary index, .XG0 and .YG0) and the engine's ERRORLOG.TXT and LOCKOUT.TXT; CLAIMS/C1 holds
// only notes.txt.
class EmptyTemplatesTest : public ClaimDatabaseFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: build() puts the templates into the database folder it
        // prepares.
        ClaimDatabaseFixture::SetUp();
        build("templates.json");
    }

    fs::path emptyFolder() const { return folder() / "EMPTY"; }
    fs::path claimFolder() const { return folder() / "CLAIMS" / "C1"; }
    std::string claimFolderText() const { return pathText("CLAIMS/C1"); }

    // Names come back in upper case and for files only, so a sub-folder has to be checked
    // separately. ElementsAre compares order as well, which is why the expected lists are
    // alphabetical.
    std::vector<std::string> claimFiles() const { return upperFileNames(claimFolder()); }

    // The template file of that name whatever the case of its extension.
    fs::path templateFile(const std::string &name) const { return files::resolvePath(emptyFolder(), name); }

    // "Group/Item/Data" of each row of the claim's INIData table.
    std::vector<std::string> settings()
    {
        // Opens the table anew from the claim folder, so the rows are those that reached the disk
        // and not those of a dataset still held by the copy. The row of seedOneSetting reads
        // "Seed/Row/once".
        db::Dataset table = openTable(claimFolder(), "INIData.db");
        std::vector<std::string> rows;
        for (table.first(); !table.eof(); table.next())
            rows.push_back(table.fieldByName("Group").asString() + "/" + table.fieldByName("Item").asString() + "/"
                + table.fieldByName("Data").asString());
        return rows;
    }

    // The names passed on are in upper case, so this relies on IsUnfinishedTableFile ignoring
    // case, which UnfinishedNameTest holds it to.
    std::vector<std::string> unfinishedFiles() const
    {
        std::vector<std::string> found;
        for (const std::string &name : claimFiles())
            if (core::IsUnfinishedTableFile(name))
                found.push_back(name);
        return found;
    }
};

// The first rows of a new table, as the A.L.E. worksheet gives its advances table the advance paid.
void seedOneSetting(db::Dataset &table)
{
    // Adds exactly one row per call, and post() is what stores it. A table that was never seeded
    // therefore gives an empty settings() list instead of the single entry the tests expect.
    table.append();
    table.fieldByName("Group").setAsString("Seed");
    table.fieldByName("Item").setAsString("Row");
    table.fieldByName("Data").setAsString("once");
    table.post();
}

TEST_F(EmptyTemplatesTest, CopiesEveryFileOfAMissingTable)
{
    // The mask picks the .DB and the .PX. With no seed function given, the data file must equal
    // its template byte for byte.
    EXPECT_TRUE(core::CopyEmptyClaimComponent(claimFolderText(), "INIData.*"));
    EXPECT_THAT(claimFiles(), ElementsAre("INIDATA.DB", "INIDATA.PX", "NOTES.TXT"));
    EXPECT_EQ(fileBytes(files::resolvePath(claimFolder(), "INIData.db")), fileBytes(templateFile("INIData.db")));
    EXPECT_THAT(m_boxes.messages(), IsEmpty());
}

TEST_F(EmptyTemplatesTest, ATrailingSeparatorOnTheFolderIsAccepted)
{
    // The history template has a .MB and no .PX, so this also covers a table without a primary
    // index.
    EXPECT_TRUE(core::CopyEmptyClaimComponent(claimFolderText() + "\\", "history.*"));
    EXPECT_THAT(claimFiles(), ElementsAre("HISTORY.DB", "HISTORY.MB", "NOTES.TXT"));
}

TEST_F(EmptyTemplatesTest, AnExistingDataFileMeansNothingIsCopiedEvenWithoutItsIndex)
{
    // The name differs in case from the template's, so the look for an existing table must ignore
    // case; otherwise a second INIDATA.DB would appear in the list. The .DB alone decides: the
    // missing .PX is not supplied, and having nothing to do counts as success.
    writeFile(claimFolder() / "inidata.DB", "the claim's own table");
    EXPECT_TRUE(core::CopyEmptyClaimComponent(claimFolderText(), "INIData.*"));
    EXPECT_THAT(claimFiles(), ElementsAre("INIDATA.DB", "NOTES.TXT"));
    EXPECT_EQ(fileBytes(claimFolder() / "inidata.DB"), "the claim's own table");
}

TEST_F(EmptyTemplatesTest, AMissingDataFileIsCopiedBesideAnIndexFileThatIsKept)
{
    // An index without its .DB does not count as a table, so the .DB is still copied. The index
    // stays in this call, which has no seed function and finds no unfinished files; compare the
    // IndexInPlaceDataFileNot case below, where it must be replaced.
    writeFile(claimFolder() / "INIData.PX", "the claim's own index");
    EXPECT_TRUE(core::CopyEmptyClaimComponent(claimFolderText(), "INIData.*"));
    EXPECT_THAT(claimFiles(), ElementsAre("INIDATA.DB", "INIDATA.PX", "NOTES.TXT"));
    EXPECT_EQ(fileBytes(claimFolder() / "INIData.PX"), "the claim's own index");
}

TEST_F(EmptyTemplatesTest, TheEngineNotesAreNeverCopiedEvenByAMaskForEverything)
{
    // Nine files arrive: two of history, two of INIData and five of roofs. ERRORLOG.TXT and
    // LOCKOUT.TXT match the mask too and must stay behind.
    EXPECT_TRUE(core::CopyEmptyClaimComponent(claimFolderText(), "*.*"));
    EXPECT_THAT(claimFiles(),
        ElementsAre("HISTORY.DB", "HISTORY.MB", "INIDATA.DB", "INIDATA.PX", "NOTES.TXT", "ROOFS.DB", "ROOFS.MB",
            "ROOFS.PX", "ROOFS.XG0", "ROOFS.YG0"));
}

TEST_F(EmptyTemplatesTest, ACopyThatFailsShowsTheSupportBoxAndGivesFalse)
{
    // The claim folder does not exist, so the first copy fails.
    EXPECT_FALSE(core::CopyEmptyClaimComponent(pathText("CLAIMS/GONE"), "roofs.*"));
    // One box although five files match the mask: the first failure ends the copying. The size is
    // asserted, not just expected, because the next line indexes the list.
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    const dialogs::Message &box = m_boxes.messages()[0];
    EXPECT_EQ(box.style, dialogs::Style::Error);
    EXPECT_THAT(box.text, testing::HasSubstr("Error Copying File : "));
    EXPECT_THAT(box.text, EndsWith("\r\nCopyEmptyClaimComponent Failed, Call " + core::GetSupportName() + "."));
}

TEST_F(EmptyTemplatesTest, WithoutAClaimsDatabaseNothingIsCopied)
{
    // Without the aliases the templates cannot be located. The claim folder itself still exists,
    // so the failure comes from the source side, and it must end in the same box and a false
    // result.
    core::clearAliases();
    EXPECT_FALSE(core::CopyEmptyClaimComponent(claimFolderText(), "INIData.*"));
    EXPECT_THAT(claimFiles(), ElementsAre("NOTES.TXT"));
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_THAT(
        m_boxes.messages()[0].text, EndsWith("CopyEmptyClaimComponent Failed, Call " + core::GetSupportName() + "."));
}

TEST_F(EmptyTemplatesTest, ATempCopyTakesTheNewNameWithEachExtension)
{
    // Only the base name changes: roofs.XG0 becomes mtroofs.XG0, and so on for all five files.
    EXPECT_TRUE(core::MakeTempEmptyCopy(claimFolder(), "roofs", "mtroofs"));
    EXPECT_THAT(
        claimFiles(), ElementsAre("MTROOFS.DB", "MTROOFS.MB", "MTROOFS.PX", "MTROOFS.XG0", "MTROOFS.YG0", "NOTES.TXT"));
    EXPECT_EQ(fileBytes(files::resolvePath(claimFolder(), "mtroofs.mb")), fileBytes(templateFile("roofs.mb")));
}

TEST_F(EmptyTemplatesTest, ASecondTempCopyLeavesTheExistingFilesAlone)
{
    ASSERT_TRUE(core::MakeTempEmptyCopy(claimFolder(), "roofs", "mtroofs"));
    const fs::path data = files::resolvePath(claimFolder(), "mtroofs.db");
    // Here each file is judged by itself, unlike in CopyEmptyClaimComponent, where an existing .DB
    // stops everything. The changed .db is kept while the removed .px is copied again from its
    // template.
    writeFile(data, "rows the area calculator wrote");
    fs::remove(files::resolvePath(claimFolder(), "mtroofs.px"));

    EXPECT_TRUE(core::MakeTempEmptyCopy(claimFolder(), "roofs", "mtroofs"));
    EXPECT_EQ(fileBytes(data), "rows the area calculator wrote");
    EXPECT_EQ(fileBytes(files::resolvePath(claimFolder(), "mtroofs.px")), fileBytes(templateFile("roofs.px")));
}

TEST_F(EmptyTemplatesTest, ATempCopyGoesIntoAFolderOfThisMachineWhateverItsName)
{
    // The claim printer's private folder lies under the system's temporary folder, whose name
    // Windows-1252 need not be able to hold.
    const fs::path privateFolder = folder() / u8"Prywatny folder \u0142";
    fs::create_directory(privateFolder);
    // Both this call and the deletion below are given the folder as a path, not as the text
    // CopyEmptyClaimComponent gets, and each has to cope with the name.
    EXPECT_TRUE(core::MakeTempEmptyCopy(privateFolder, "roofs", "arcs1"));
    EXPECT_THAT(
        upperFileNames(privateFolder), ElementsAre("ARCS1.DB", "ARCS1.MB", "ARCS1.PX", "ARCS1.XG0", "ARCS1.YG0"));
    EXPECT_TRUE(core::DeleteFolderFilesByMask(privateFolder, "arcs1.*"));
    EXPECT_THAT(upperFileNames(privateFolder), IsEmpty());
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(EmptyTemplatesTest, ATempCopySkipsTheEngineNotes)
{
    // The result is true although nothing was copied, so a caller cannot take true as proof that
    // the files exist.
    EXPECT_TRUE(core::MakeTempEmptyCopy(claimFolder(), "ERRORLOG", "copied"));
    EXPECT_THAT(claimFiles(), ElementsAre("NOTES.TXT"));
}

TEST_F(EmptyTemplatesTest, AFailedTempCopyShowsItsOwnBox)
{
    EXPECT_FALSE(core::MakeTempEmptyCopy(folder() / "CLAIMS" / "GONE", "roofs", "mtroofs"));
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_THAT(
        m_boxes.messages()[0].text, EndsWith("\r\nMakeTempEmptyCopy Failed, Call " + core::GetSupportName() + "."));
}

struct TempCopyFaultCase
{
    const char *name;
    bool folderGone; // else the folder is full
    const char *reason; // nullptr: the system's, which depends on how the copy meets the limit
};

const TempCopyFaultCase tempCopyFaults[] = {
    {"TheFolderIsGone", true, "No such file or directory"},
    {"TheFolderIsFull", false, nullptr},
};

class TempCopyFaultTest : public EmptyTemplatesTest, public testcases::WithCase<TempCopyFaultCase>
{
};

// The box names the folder written to, not only the template read: a full temporary folder is no
// fault of the templates.
CASE_TEST(TempCopyFaultTest, NamesTheFolderWrittenToAndWhy)
{
    // The full-folder case uses the claim folder, which exists, so the last check of this test can
    // show that no partly written file is left there.
    const fs::path target = GetParam().folderGone ? folder() / "CLAIMS" / "GONE" : claimFolder();
    bool made = true;
    {
        // The limit is set only for the full-folder case, and the inner scope ends it right after
        // the copy. If it lasted longer, it would also apply to whatever the checks below write.
        std::optional<FileSizeLimit> full;
        if (!GetParam().folderGone)
            full.emplace(512);
        made = core::MakeTempEmptyCopy(target, "roofs", "mtroofs");
    }
    EXPECT_FALSE(made);
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    const std::string &text = m_boxes.messages()[0].text;
    // The box reads reason, " : Error Copying File : ", template, " to ", folder. The position
    // found is thus the length of the reason: 25 for "No such file or directory". A position of 0
    // would mean that no reason was given, which the check on it rejects.
    const std::size_t copied = text.find(" : Error Copying File : " + emptyFolder().string());
    ASSERT_NE(copied, std::string::npos) << text;
    EXPECT_GT(copied, 0u) << text;
    if (GetParam().reason) {
        EXPECT_EQ(text.substr(0, copied), GetParam().reason);
    }
    EXPECT_THAT(text, testing::HasSubstr(" to " + target.string() + "\r\nMakeTempEmptyCopy Failed"));
    EXPECT_THAT(claimFiles(), ElementsAre("NOTES.TXT"));
}

INSTANTIATE_CASES(Faults, TempCopyFaultTest, tempCopyFaults,
    [](const testing::TestParamInfo<TempCopyFaultCase> &row) { return std::string(row.param.name); });

// The templates folder lies in the folder every user of the office writes: another user may put a
// link at a template's name, or in place of the folder itself, leading to a private file of this
// user's. Copied through, that file would go into the claim and, as the archive's claim table,
// into the queue that user reads back.
enum class PlantedTemplate { LinkAtTemplateName, LinkInPlaceOfFolder };

// googletest finds this function by argument-dependent lookup, so it has to stay in the enum's
// namespace.
void PrintTo(PlantedTemplate planted, std::ostream *out)
{
    *out << (planted == PlantedTemplate::LinkAtTemplateName ? "a link at a template's name" : "a link for the folder");
}

class PlantedTemplateTest : public EmptyTemplatesTest, public testcases::WithCase<PlantedTemplate>
{
};

CASE_TEST(PlantedTemplateTest, IsRefusedThroughTheCopysOwnBoxAndNothingOfItIsCopied)
{
    // The test needs to act as a second user of the system; where that is not possible it is
    // skipped with the reason and does not fail.
    if (const auto reason = claimdb::otherUserUnavailable())
        GTEST_SKIP() << *reason;
    const std::string secret = "Claim 77: settlement password=Hunter2\n";
    const claimdb::PrivateFile victim(secret);
    // Both folders have to be writable for the other user: renaming EMPTY changes its parent
    // folder, and replacing a template changes EMPTY itself.
    claimdb::shareWithEveryone(folder());
    claimdb::shareWithEveryone(emptyFolder());
    // Resolved before anything is moved, since templateFile looks the name up among the files that
    // are there at the time.
    const fs::path planted = GetParam() == PlantedTemplate::LinkAtTemplateName ? templateFile("roofs.mb") : emptyFolder();
    const fs::path otherFolder = folder() / "elsewhere";
    claimdb::asOtherUser([&] {
        if (GetParam() == PlantedTemplate::LinkAtTemplateName) {
            fs::remove(planted);
            fs::create_symlink(victim.path(), planted);
        } else {
            // A folder of the same tables, one of them the link, put where the templates were.
            fs::rename(planted, otherFolder);
            fs::create_directory_symlink(otherFolder, planted);
        }
    });
    // In the folder case the other user only moves the folder and puts a link in its place. The
    // link to the private file is added here, inside the moved folder, so a copy that followed the
    // folder link would reach that file as well.
    if (GetParam() == PlantedTemplate::LinkInPlaceOfFolder) {
        fs::remove(files::resolvePath(otherFolder, "roofs.mb"));
        fs::create_symlink(victim.path(), otherFolder / "roofs.mb");
    }

    const fs::path privateFolder = folder() / "private";
    fs::create_directory(privateFolder);
    // The order of these two calls fixes which box is which below: messages()[0] belongs to
    // MakeTempEmptyCopy and messages()[1] to CopyEmptyClaimComponent.
    EXPECT_FALSE(core::MakeTempEmptyCopy(privateFolder, "roofs", "arcs1"));
    EXPECT_FALSE(core::CopyEmptyClaimComponent(claimFolderText(), "roofs.*"));

    ASSERT_EQ(m_boxes.messages().size(), 2u);
    EXPECT_THAT(m_boxes.messages()[0].text, EndsWith("\r\nMakeTempEmptyCopy Failed, Call " + core::GetSupportName() + "."));
    EXPECT_THAT(m_boxes.messages()[1].text,
                EndsWith("\r\nCopyEmptyClaimComponent Failed, Call " + core::GetSupportName() + "."));
    for (const dialogs::Message &box : m_boxes.messages()) {
        // The refusal has to say that a link was met, and the box must not repeat the private
        // file's content.
        EXPECT_THAT(box.text, testing::HasSubstr("is a link, not a"));
        EXPECT_THAT(box.text, testing::Not(testing::HasSubstr("Hunter2")));
    }
    EXPECT_THAT(upperFileNames(privateFolder), IsEmpty());
    EXPECT_THAT(claimFiles(), ElementsAre("NOTES.TXT"));
    EXPECT_EQ(victim.content(), secret);
}

INSTANTIATE_CASES(Planted, PlantedTemplateTest,
                  testing::Values(PlantedTemplate::LinkAtTemplateName, PlantedTemplate::LinkInPlaceOfFolder),
                  [](const testing::TestParamInfo<PlantedTemplate> &row) {
                      // googletest accepts only letters, digits and underscores in a test name, so
                      // the phrases PrintTo writes, with their spaces and apostrophe, could not be
                      // used here.
                      return std::string(row.param == PlantedTemplate::LinkAtTemplateName ? "AtTemplateName"
                                                                                           : "InPlaceOfFolder");
                  });

// A copy is a file this program makes: the office's other users read it by the umask's mode,
// whatever mode the template was left with.
TEST_F(EmptyTemplatesTest, ACopyTakesTheModeOfAFileTheProgramMakes)
{
    // Leaves one template at mode 0600, so a copy that carried the template's mode over would show
    // up.
    fs::permissions(templateFile("roofs.px"), fs::perms::owner_read | fs::perms::owner_write);
    // A new file is asked for with 0666, and the mask 002 takes away write permission for others:
    // 0664, the mode checked below. The mask belongs to the whole process, so it is put back
    // before the first assertion, which could leave the test early.
    const mode_t oldMask = ::umask(002);
    const bool made = core::CopyEmptyClaimComponent(claimFolderText(), "roofs.*");
    ::umask(oldMask);
    ASSERT_TRUE(made);
    for (const char *name : {"roofs.px", "roofs.mb", "roofs.XG0"}) {
        struct stat status = {};
        ASSERT_EQ(::stat(files::resolvePath(claimFolder(), name).c_str(), &status), 0) << name;
        EXPECT_EQ(status.st_mode & 0777, 0664u) << name;
    }
    EXPECT_EQ(fileBytes(files::resolvePath(claimFolder(), "roofs.px")), fileBytes(templateFile("roofs.px")));
}

TEST_F(EmptyTemplatesTest, DeletingByMaskRemovesOnlyTheMatchingFiles)
{
    ASSERT_TRUE(core::MakeTempEmptyCopy(claimFolder(), "roofs", "mtroofs"));
    ASSERT_TRUE(core::MakeTempEmptyCopy(claimFolder(), "roofs", "arcs1"));
    // This folder's name matches the mask, yet deletion is for files only. It needs its own check
    // at the end, because claimFiles() does not list folders.
    fs::create_directory(claimFolder() / "mtroofs.dir");

    EXPECT_TRUE(core::DeleteFolderFilesByMask(claimFolder(), "mtroofs.*"));
    EXPECT_THAT(claimFiles(), ElementsAre("ARCS1.DB", "ARCS1.MB", "ARCS1.PX", "ARCS1.XG0", "ARCS1.YG0", "NOTES.TXT"));
    EXPECT_TRUE(fs::is_directory(claimFolder() / "mtroofs.dir"));
}

TEST_F(EmptyTemplatesTest, DeletingWhatIsNotThereSucceeds)
{
    // No match is a success, so clean-up code may call this without first looking for the files.
    EXPECT_TRUE(core::DeleteFolderFilesByMask(claimFolder(), "arcs1.*"));
    EXPECT_THAT(claimFiles(), ElementsAre("NOTES.TXT"));
}

TEST_F(EmptyTemplatesTest, AnEmptyFolderIsNeverSearched)
{
    // An empty claim folder would name the working folder: the path layer refuses it.
    EXPECT_THROW(core::DeleteFolderFilesByMask("", "*.*"), platform::FileError);
}

// What a run killed while it made the claim's INIData table may leave; the next run makes the
// table whole and seeds it once, and nothing of the killed run stays.
struct KilledMakingCase
{
    const char *name;
    std::vector<std::pair<std::string, std::string>> leftFiles; // "=INIData.PX": the template's bytes
};

// The .DB and .PX of one unfinished table share the eight characters after "~creating"; the lock
// file carries none. Together the rows cover a run stopped before it wrote anything, during the
// copying and between the two renames.
const KilledMakingCase killedMakingCases[] = {
    {"NothingYet", {}},
    {"CopiesUnderTemporaryNames",
        {{"INIData~creating0a1b2c3d.DB", "=INIData.db"}, {"INIData~creating0a1b2c3d.PX", "=INIData.PX"},
            {"INIData~creating.lck", ""}}},
    {"ACopyCutShort", {{"INIData~creating0a1b2c3d.DB", "PX\x01"}}},
    // Killed between renaming the index into place and renaming the .db: that index was the killed
    // run's seeded table's, not the claim's.
    {"IndexInPlaceDataFileNot",
        {{"INIData.PX", "the index of the killed run's table"}, {"INIData~creating0a1b2c3d.DB", "=INIData.db"}}},
};

class KilledMakingTest : public EmptyTemplatesTest, public testcases::WithCase<KilledMakingCase>
{
};

CASE_TEST(KilledMakingTest, TheNextRunMakesTheTableWholeAndSeedsItOnce)
{
    // A leading "=" stands for the content of a template: "=INIData.PX" is cut to "INIData.PX" and
    // that file's bytes are written. Other text is written as it is, so the short copy consists of
    // just three bytes.
    for (const auto &[name, bytes] : GetParam().leftFiles)
        writeFile(claimFolder() / name, bytes.starts_with("=") ? fileBytes(templateFile(bytes.substr(1))) : bytes);

    EXPECT_TRUE(core::CopyEmptyClaimComponent(claimFolderText(), "INIData.*", seedOneSetting));

    EXPECT_THAT(claimFiles(), ElementsAre("INIDATA.DB", "INIDATA.PX", "NOTES.TXT"));
    EXPECT_THAT(settings(), ElementsAre("Seed/Row/once"));
    // The seeded table needs an index that belongs to its own rows, so the leftover .PX must have
    // been replaced, not kept.
    EXPECT_NE(fileBytes(files::resolvePath(claimFolder(), "INIData.PX")), "the index of the killed run's table");
    EXPECT_THAT(m_boxes.messages(), IsEmpty());
}

INSTANTIATE_CASES(Leftovers, KilledMakingTest, killedMakingCases,
    [](const testing::TestParamInfo<KilledMakingCase> &row) { return std::string(row.param.name); });

TEST_F(EmptyTemplatesTest, ARunKilledWhileItSeedsLeavesNoTableAndTheNextSeedsItOnce)
{
    // The child reports from inside the seed function, after the row has been posted. Waiting for
    // that report puts the kill at a point where the row exists but the table does not yet have
    // its final name.
    ChildRun run([&](const ChildRun::Report &report) {
        core::CopyEmptyClaimComponent(claimFolderText(), "INIData.*", [&](db::Dataset &table) {
            seedOneSetting(table);
            report("seeded");
        });
    });
    ASSERT_EQ(run.reported(), "seeded");
    run.kill();
    EXPECT_FALSE(fs::exists(files::resolvePath(claimFolder(), "INIData.db")));
    // Makes sure that the killed run really left something behind; without this the second half
    // could pass with nothing to clear up.
    EXPECT_THAT(unfinishedFiles(), testing::Not(IsEmpty())) << "the killed run's files, as it left them";

    EXPECT_TRUE(core::CopyEmptyClaimComponent(claimFolderText(), "INIData.*", seedOneSetting));
    EXPECT_THAT(settings(), ElementsAre("Seed/Row/once"));
    EXPECT_THAT(claimFiles(), ElementsAre("INIDATA.DB", "INIDATA.PX", "NOTES.TXT"));
}

TEST_F(EmptyTemplatesTest, ATableThatExistsIsNeverSeededAgain)
{
    // The first call makes the table without a seed. The second finds it there, returns true and
    // must not call its seed function, so the table stays empty.
    ASSERT_TRUE(core::CopyEmptyClaimComponent(claimFolderText(), "INIData.*"));
    bool seeded = false;
    EXPECT_TRUE(core::CopyEmptyClaimComponent(claimFolderText(), "INIData.*", [&](db::Dataset &) { seeded = true; }));
    EXPECT_FALSE(seeded);
    EXPECT_THAT(settings(), IsEmpty());
}

TEST_F(EmptyTemplatesTest, ASeedThatFailsLeavesNoTableAndReachesTheCallerAsRaised)
{
    // A failing copy becomes a box and a false result, but an exception from the seed function
    // passes to the caller unchanged and without a box. The unfinished files have to be gone by
    // then.
    EXPECT_THROW(core::CopyEmptyClaimComponent(claimFolderText(), "INIData.*",
                     [](db::Dataset &) { throw platform::DatabaseError("the seed failed"); }),
        platform::DatabaseError);
    EXPECT_THAT(claimFiles(), ElementsAre("NOTES.TXT"));
    EXPECT_THAT(m_boxes.messages(), IsEmpty());
}

TEST_F(EmptyTemplatesTest, ALockFileOfARunKilledJustAfterItsTableWasMadeGoesWithTheNextLook)
{
    ASSERT_TRUE(core::CopyEmptyClaimComponent(claimFolderText(), "INIData.*"));
    // The table is already whole, so the second call has nothing to copy, yet it must still clear
    // away the leftover lock file.
    writeFile(claimFolder() / "INIData~creating.lck", "");
    EXPECT_TRUE(core::CopyEmptyClaimComponent(claimFolderText(), "INIData.*"));
    EXPECT_THAT(claimFiles(), ElementsAre("INIDATA.DB", "INIDATA.PX", "NOTES.TXT"));
}

struct UnfinishedNameCase
{
    const char *name;
    bool unfinished;
};

// The marker "~creating" decides, in either case and with or without the characters after it. A
// tilde alone is not enough, as "~$report.doc" and "notes~1.txt" show.
const UnfinishedNameCase unfinishedNameCases[] = {
    {"ALEAdvances~creating1f2e3d4c.db", true},
    {"ALEADVANCES~CREATING1F2E3D4C.PX", true},
    {"ALEAdvances~creating.lck", true},
    {"ALEAdvances.db", false},
    // A word processor's own scratch files are the claim folder's as they always were.
    {"~$report.doc", false},
    {"notes~1.txt", false},
};

// Not derived from the database fixture: the answer depends on the name alone, and no file has to
// exist.
class UnfinishedNameTest : public testcases::TestWithCase<UnfinishedNameCase>
{
};

CASE_TEST(UnfinishedNameTest, OnlyTheFilesOfATableBeingMadeAreUnfinished)
{
    EXPECT_EQ(core::IsUnfinishedTableFile(GetParam().name), GetParam().unfinished) << GetParam().name;
}

// No name function is given, unlike above: these file names contain "~" and ".", which googletest
// does not allow in a test name.
INSTANTIATE_CASES(Names, UnfinishedNameTest, unfinishedNameCases);

} // namespace
