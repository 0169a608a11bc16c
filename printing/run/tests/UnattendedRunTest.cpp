// The unattended run end to end: the test build of the claim printer (real start-up, test print
// forms) on the claims in fixtures/printer-claims.json, run as a separate process with no display.
#include "EndToEnd.h"
#include "TextCount.h"

#include "../../blocks/tests/BlocksFixture.h"

#include <archive/Zip.h>
#include <claimdb/ClaimDb.h>
#include <claimdb/OtherUser.h>
#include <db/Dataset.h>
#include <files/Paths.h>
#include <testcases/TestCases.h>
#include <text/Strings.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using blockstest::fileBytes;
using endtoend::PrinterFolder;
using endtoend::QueueRow;
using textcount::occurrences;

const std::string PinnedClock = "--pin-clock=2026-12-13T18:58:37";

struct ExpectedDocument
{
    const char *attachmentType;
    const char *attachmentName;
    const char *shortDescription;
};

// Claim 2001 "ABC": three building estimates (the first has totals, so the empty second prints
// too), one A.P.S., one contents, two A.L.E. (only the first prints), two valuations and two
// diagrams (one PDF each), a photo, one statement of loss of type 100, and three reports of which
// "First report" names neither CAPTION nor SUPPLEMENTAL. Reports come last.
const ExpectedDocument claim2001Documents[] = {
    {"FEST", "ABC_Plovex_FEST_261213185837001.PDF", "Dwelling/Building"},
    {"FEST", "ABC_Plovex_FEST_261213185837002.PDF", "Empty addition/Building"},
    {"FEST", "ABC_Plovex_FEST_261213185837003.PDF", "Garage roof/Building"},
    {"DAAPS", "ABC_Plovex_DAAPS_261213185837004.PDF", "Shed/A.P.S."},
    {"DCEST", "ABC_Plovex_DCEST_261213185837005.PDF", "Household goods/Contents"},
    {"DALER", "ABC_Plovex_DALER_261213185837006.PDF", "ALE Estimate"},
    {"BV", "ABC_Plovex_BV_261213185837007.PDF", "Valuation"},
    {"DDIAG", "ABC_Plovex_DDIAG_261213185837008.PDF", "Diagrams"},
    {"FPIC", "ABC_Plovex_FPIC_261213185837009.PDF", "Photographs"},
    {"FS", "ABC_Plovex_SOL_261213185837010.PDF", "Statement Of Loss"},
    {"CAPT", "ABC_Plovex_CAPT_261213185837011.PDF", "Caption and Supplemental notes/Report"},
    {"INSUP", "ABC_Plovex_INSUP_261213185837012.PDF", "Supplemental findings/Report"},
};

class UnattendedRunTest : public testing::Test
{
protected:
    PrinterFolder printer{TEST_CLAIM_PRINTER, "printer-claims.json"};

    fs::path scratch() const { return printer.folder() / "scratch"; }
    std::string textOf(const QueueRow &row) const { return endtoend::pdfText(row.AttachmentData, scratch()); }
};

TEST_F(UnattendedRunTest, StoresEveryDocumentInTheRunOrderThenTheArchive)
{
    const endtoend::RunResult result = printer.run({PinnedClock, "2001"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;

    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_EQ(rows.size(), std::size(claim2001Documents) + 1);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const QueueRow &row = rows[index];
        SCOPED_TRACE(row.AttachmentName);
        EXPECT_EQ(row.PrintDate, endtoend::dateTime(2026, 12, 13, 18, 58, 37));
        EXPECT_EQ(row.UserID, 0);
        EXPECT_EQ(row.ClaimID, 2001);
        EXPECT_EQ(row.ClaimNumber, "ABC");
        EXPECT_EQ(row.Policy_Number, "HO-1");
        EXPECT_EQ(row.Insured_Name, "Hale, Robin J.");
        EXPECT_EQ(row.TaskID, "0");
        EXPECT_FALSE(row.Uploaded);
        if (index > 0) {
            EXPECT_GT(row.AttachmentID, rows[index - 1].AttachmentID);
        }
    }
    for (std::size_t index = 0; index < std::size(claim2001Documents); ++index) {
        const ExpectedDocument &expected = claim2001Documents[index];
        const QueueRow &row = rows[index];
        SCOPED_TRACE(expected.attachmentName);
        EXPECT_EQ(row.AttachmentType, expected.attachmentType);
        EXPECT_EQ(row.AttachmentName, expected.attachmentName);
        EXPECT_EQ(row.ShortDescription, expected.shortDescription);
        EXPECT_EQ(row.LongDescription, "Brisklet Upload");
        EXPECT_EQ(row.CompanyID, 0);
        EXPECT_TRUE(endtoend::pdfPageCount(row.AttachmentData, scratch()));
    }
    const QueueRow &archiveRow = rows.back();
    EXPECT_EQ(archiveRow.AttachmentType, "RQX");
    EXPECT_EQ(archiveRow.AttachmentName, "Archive_20261213_185837.RQX");
    EXPECT_EQ(archiveRow.ShortDescription, "Archive");
    EXPECT_EQ(archiveRow.LongDescription, "Plovex Archive");
    EXPECT_EQ(archiveRow.CompanyID, 1);
}

TEST_F(UnattendedRunTest, FormsOfOneDocumentShareAPdfAndEachStartsAtPageOne)
{
    ASSERT_EQ(printer.run({PinnedClock, "2001"}).exitCode, 0);
    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_EQ(rows.size(), std::size(claim2001Documents) + 1);

    // Two valuations, one page each, in one PDF: the page number restarts with the second form.
    const QueueRow &valuations = rows[6];
    EXPECT_EQ(endtoend::pdfPageCount(valuations.AttachmentData, scratch()), 2);
    const std::string text = textOf(valuations);
    EXPECT_EQ(occurrences(text, "Page: 1"), 2) << text;
    EXPECT_EQ(occurrences(text, "Page: 2"), 0) << text;
    EXPECT_NE(text.find("Test printout kind 11 source 51"), std::string::npos) << text;
    EXPECT_LT(text.find("source 51"), text.find("source 52")) << text;
}

TEST_F(UnattendedRunTest, PresetsReachTheFormsThroughTheirComponentNames)
{
    ASSERT_EQ(printer.run({PinnedClock, "2001"}).exitCode, 0);
    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_EQ(rows.size(), std::size(claim2001Documents) + 1);

    // Building estimates keep the additional items report as it was (checked by the form), the
    // contents estimate clears it; both check the group/area summary after the clear.
    EXPECT_NE(textOf(rows[0]).find("CBAddons checked, CBAST checked"), std::string::npos);
    EXPECT_NE(textOf(rows[4]).find("CBAddons unchecked, CBAST checked"), std::string::npos);
    EXPECT_NE(textOf(rows[8]).find("All images"), std::string::npos);
    EXPECT_EQ(textOf(rows[7]).find("All images"), std::string::npos);
}

TEST_F(UnattendedRunTest, ArchiveHoldsTheClaimFolderAndTheClaimRowAtTheRoot)
{
    ASSERT_EQ(printer.run({PinnedClock, "2001"}).exitCode, 0);
    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_FALSE(rows.empty());
    fs::create_directories(scratch());
    const fs::path archiveFile = scratch() / "claim.rqx";
    std::ofstream(archiveFile, std::ios::binary) << rows.back().AttachmentData;

    const archive::ZipReader reader(archiveFile);
    EXPECT_EQ(reader.comment(), "Varentis Archive");
    std::set<std::string> names;
    for (const archive::Entry &entry : reader.entries())
        names.insert(entry.name);

    const std::set<std::string> skipped = {
        "LOCKOUT.TXT", "ERRORLOG.TXT", "PDOXUSRS.NET", "Estimate.LCK", "Photos/old errorlog.txt"};
    std::set<std::string> expected;
    const fs::path claimFolder = printer.database() / "CLAIMS" / "C2001";
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(claimFolder)) {
        const std::string relative = entry.path().lexically_relative(claimFolder).generic_string();
        if (entry.is_regular_file() && !skipped.contains(relative))
            expected.insert("CLAIMS/C2001/" + relative);
    }
    ASSERT_TRUE(expected.contains("CLAIMS/C2001/Photos/front.jpg"));

    std::set<std::string> claimEntries;
    std::vector<std::string> arcsEntries;
    for (const std::string &name : names) {
        if (name.starts_with("CLAIMS/"))
            claimEntries.insert(name);
        else
            arcsEntries.push_back(name);
    }
    EXPECT_EQ(claimEntries, expected);
    EXPECT_EQ(reader.read("CLAIMS/C2001/Photos/front.jpg"), "not really a jpeg");

    // The root holds arcs1 and nothing else; its one row is the claim's row.
    ASSERT_FALSE(arcsEntries.empty());
    const fs::path arcsFolder = scratch() / "arcs";
    fs::create_directories(arcsFolder);
    for (const std::string &name : arcsEntries) {
        EXPECT_TRUE(text::UpperCase(name).starts_with("ARCS1.")) << name;
        std::ofstream(arcsFolder / name, std::ios::binary) << reader.read(name);
    }
    db::Dataset arcs;
    arcs.setDatabaseName(arcsFolder);
    arcs.setTableName("arcs1.db");
    arcs.open();
    ASSERT_EQ(arcs.recordCount(), 1u);
    EXPECT_EQ(arcs.fieldByName("ClaimId").asInteger(), 2001);
    EXPECT_EQ(arcs.fieldByName("UsersClaimName").asString(), "ABC");
}

TEST_F(UnattendedRunTest, NoPdfArchiveOrClaimRowStaysInTheTemporaryFolder)
{
    ASSERT_EQ(printer.run({PinnedClock, "2001"}).exitCode, 0);
    // Qt's runtime folder and the table layer's journals may live there; the run's own files not.
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(printer.temporaryFolder())) {
        const std::string name = text::UpperCase(entry.path().filename().string());
        EXPECT_FALSE(name.starts_with("CLAIMPRINTER-")) << entry.path();
        EXPECT_FALSE(name.ends_with(".PDF") || name.ends_with(".TMP") || name.starts_with("ARCS1.")) << entry.path();
    }
}

// The queue's files by name: VTPrintQueue.DB with its .MB and .PX.
std::map<std::string, std::string> queueFiles(const fs::path &database)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry &entry : fs::directory_iterator(database)) {
        if (text::UpperCase(entry.path().stem().string()) == "VTPRINTQUEUE")
            files[entry.path().filename().string()] = fileBytes(entry.path());
    }
    return files;
}

// A blob file cut at a 4 KB boundary is a whole number of blocks, but the rows of the later
// documents point past its end: a value appended there would be read as theirs. The run stores
// nothing and ends as "something was not stored", naming the file.
TEST_F(UnattendedRunTest, AQueueBlobFileCutShortIsRefusedAndLeftAsItWas)
{
    ASSERT_EQ(printer.run({PinnedClock, "2001"}).exitCode, 0);
    const fs::path blobFile = printer.database() / "VTPrintQueue.MB";
    constexpr std::uintmax_t block = 4096;
    fs::resize_file(blobFile, fs::file_size(blobFile) / 2 / block * block);
    const std::map<std::string, std::string> before = queueFiles(printer.database());
    ASSERT_EQ(before.size(), 3u);

    const endtoend::RunResult result = printer.run({PinnedClock, "2001"});
    EXPECT_EQ(result.exitCode, 1) << result.standardError;
    EXPECT_NE(result.standardError.find("VTPrintQueue.MB: damaged blob file"), std::string::npos)
        << result.standardError;
    EXPECT_TRUE(queueFiles(printer.database()) == before) << "the queue's files are as the cut left them";
}

// A claim whose archive is more than one queue entry holds (268,431,351 bytes: 65,535 blocks of 4 KB
// less the block's 9-byte header): the documents are stored, the archive is refused with a
// message naming it, its size and the limit, and the run ends as "something was not stored". The
// photo is as large as that and does not deflate: random bytes where the archive's trial of it
// reads, a hole of zeros on disk between them.
TEST_F(UnattendedRunTest, AnArchiveLargerThanAQueueEntryHoldsIsRefusedByName)
{
    constexpr std::uintmax_t photoBytes = 270'000'000;
    {
        std::ofstream photo(printer.database() / "CLAIMS" / "C2001" / "Photos" / "large.jpg", std::ios::binary);
        std::mt19937 noise(7);
        // The trial reads 4 KB from the middle of each of 64 equal shares.
        const std::uintmax_t share = photoBytes / 64;
        for (std::uintmax_t slice = 0; slice < 64; ++slice) {
            photo.seekp(static_cast<std::streamoff>(slice * share + share / 2 - 8 * 1024));
            for (int byte = 0; byte < 16 * 1024; ++byte)
                photo.put(static_cast<char>(noise()));
        }
        photo.seekp(static_cast<std::streamoff>(photoBytes - 1));
        photo.put('\0');
    }
    const endtoend::RunResult result = printer.run({PinnedClock, "2001"});
    EXPECT_EQ(result.exitCode, 1) << result.standardError;
    const std::smatch refusal = [&] {
        std::smatch found;
        std::regex_search(result.standardError, found,
            std::regex("The claim archive Archive_20261213_185837\\.RQX of claim ABC is ([0-9]+) bytes, more than one "
                       "print queue entry holds \\(268431351 bytes\\): it is not stored\\."));
        return found;
    }();
    ASSERT_FALSE(refusal.empty()) << result.standardError;
    EXPECT_GT(std::stoull(refusal[1].str()), photoBytes);
    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_EQ(rows.size(), std::size(claim2001Documents));
    EXPECT_EQ(rows.back().AttachmentType, "INSUP");
}

TEST_F(UnattendedRunTest, TheClaimWorkFolderIsLeftWithoutFiles)
{
    const fs::path workFolder = printer.database() / "claim.krd" / "claim.krv";
    ASSERT_FALSE(fs::is_empty(workFolder));
    ASSERT_EQ(printer.run({PinnedClock, "2002"}).exitCode, 0);
    EXPECT_TRUE(fs::is_empty(workFolder));
}

TEST_F(UnattendedRunTest, AClaimWithNothingPrintableGivesNoRows)
{
    const endtoend::RunResult result = printer.run({PinnedClock, "2002"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_TRUE(printer.queueRows().empty());
}

// Claim 2005: its first building estimate is empty, the second has totals and the third, with
// totals too, is called "Reports". Every building estimate prints, empty ones included, and the
// estimate named like the report group is an estimate like any other.
TEST_F(UnattendedRunTest, AnEmptyFirstEstimateAndAnEstimateCalledReportsPrintWithTheirKind)
{
    const endtoend::RunResult result = printer.run({PinnedClock, "2005"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;

    const std::vector<QueueRow> rows = printer.queueRows();
    const std::vector<ExpectedDocument> expected = {
        {"FEST", "Second_Plovex_FEST_261213185837001.PDF", "Empty first/Building"},
        {"FEST", "Second_Plovex_FEST_261213185837002.PDF", "Second with totals/Building"},
        {"FEST", "Second_Plovex_FEST_261213185837003.PDF", "Reports/Building"},
        {"CAPT", "Second_Plovex_CAPT_261213185837004.PDF", "Caption page/Report"},
    };
    ASSERT_EQ(rows.size(), expected.size() + 1);
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(rows[index].AttachmentType, expected[index].attachmentType);
        EXPECT_EQ(rows[index].AttachmentName, expected[index].attachmentName);
        EXPECT_EQ(rows[index].ShortDescription, expected[index].shortDescription);
        EXPECT_TRUE(endtoend::pdfPageCount(rows[index].AttachmentData, scratch()));
    }
    EXPECT_NE(textOf(rows[2]).find("Test printout kind 7 source 23 Reports"), std::string::npos);
    EXPECT_EQ(rows.back().AttachmentType, "RQX");
}

// Claim 2006's estimate has the standard claim header on its page; the company logo is CL.dat in
// the claims database's Graphics folder, loaded when the claim is opened.
class ClaimHeaderTest : public UnattendedRunTest
{
protected:
    std::vector<QueueRow> printHeaderClaim()
    {
        const endtoend::RunResult result = printer.run({PinnedClock, "2006"});
        EXPECT_EQ(result.exitCode, 0) << result.standardError;
        return printer.queueRows();
    }
};

TEST_F(ClaimHeaderTest, TheLogoFromTheGraphicsFolderIsInTheHeader)
{
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(QColor(200, 30, 30));
    fs::create_directories(printer.database() / "Graphics");
    ASSERT_TRUE(logo.save(QString::fromStdString((printer.database() / "Graphics" / "CL.dat").string()), "BMP"));

    const std::vector<QueueRow> rows = printHeaderClaim();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(endtoend::pdfImageSizes(rows[0].AttachmentData, scratch()), std::vector<std::string>{"40x30"});
    const std::string text = textOf(rows[0]);
    EXPECT_NE(text.find("INSURED"), std::string::npos) << text;
    EXPECT_NE(text.find("Coastal Mutual"), std::string::npos) << text;
}

TEST_F(ClaimHeaderTest, WithoutALogoTheHeaderHasNoPicture)
{
    const std::vector<QueueRow> rows = printHeaderClaim();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(endtoend::pdfImageSizes(rows[0].AttachmentData, scratch()).empty());
    EXPECT_NE(textOf(rows[0]).find("INSURED"), std::string::npos);
}

// Gives back the file's mode when the test ends, so that the test's folder can be removed.
class ModeTaken
{
public:
    explicit ModeTaken(fs::path path)
        : m_path(std::move(path))
        , m_mode(fs::status(m_path).permissions())
    {
        fs::permissions(m_path, fs::perms::none);
    }
    ~ModeTaken() { fs::permissions(m_path, m_mode); }
    ModeTaken(const ModeTaken &) = delete;
    ModeTaken &operator=(const ModeTaken &) = delete;

private:
    fs::path m_path;
    fs::perms m_mode;
};

TEST_F(UnattendedRunTest, AnUnreadableFileOrFolderIsLeftOutOfTheArchiveAfterItsMessage)
{
    const fs::path claimFolder = printer.database() / "CLAIMS" / "C2001";
    // The claim folder's files but the skipped ones and those of the two taken away.
    const std::set<std::string> leftOut = {"CLAIMS/C2001/ERRORLOG.TXT", "CLAIMS/C2001/Estimate.LCK",
        "CLAIMS/C2001/LOCKOUT.TXT", "CLAIMS/C2001/PDOXUSRS.NET", "CLAIMS/C2001/notes.txt",
        "CLAIMS/C2001/Photos/front.jpg", "CLAIMS/C2001/Photos/old errorlog.txt"};
    std::set<std::string> expected;
    for (const std::string &name : endtoend::filesUnder(claimFolder, printer.database())) {
        if (!leftOut.contains(name))
            expected.insert(name);
    }
    ASSERT_TRUE(expected.contains("CLAIMS/C2001/estimate.db"));
    const ModeTaken notes(claimFolder / "notes.txt");
    const ModeTaken photos(claimFolder / "Photos");
    if (!endtoend::fileModesHoldFor(claimFolder / "notes.txt"))
        GTEST_SKIP() << "this machine lets every process read what the file modes forbid";

    const endtoend::RunResult result =
        printer.run({PinnedClock, "2001"}, {endtoend::RuntimeFolder::Inherited, endtoend::FileModes::Enforced});
    // Every document and the archive are stored, but the archive lacks two of the claim's files.
    EXPECT_EQ(result.exitCode, 1) << result.standardError;
    for (const char *name : {"Photos", "notes.txt"}) {
        EXPECT_NE(result.standardError.find(std::string("Add: ErrorCode : 4 - Permission denied\r\nFilename: ") + name),
            std::string::npos)
            << result.standardError;
    }
    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_EQ(rows.size(), std::size(claim2001Documents) + 1);
    ASSERT_EQ(rows.back().AttachmentType, "RQX");
    std::set<std::string> claimEntries;
    for (const std::string &name : endtoend::archiveEntryNames(rows.back().AttachmentData, scratch())) {
        if (name.starts_with("CLAIMS/"))
            claimEntries.insert(name);
    }
    EXPECT_EQ(claimEntries, expected);
}

// The run's own descriptors (the program, Qt, the tables, the PDF writers) fit well within it; a
// claim folder of 20,000 photos under the usual 1,024 is played here by a few hundred files, or a
// few hundred folders, under this.
constexpr unsigned OpenFileLimit = 64;

// The files of claim 2001 the archive leaves out by their names.
const std::set<std::string> namesLeftOutOfTheArchive = {"CLAIMS/C2001/ERRORLOG.TXT", "CLAIMS/C2001/Estimate.LCK",
    "CLAIMS/C2001/LOCKOUT.TXT", "CLAIMS/C2001/PDOXUSRS.NET", "CLAIMS/C2001/Photos/old errorlog.txt"};

// Files added to the claim folder, by their names in it.
struct LargeFolderCase
{
    const char *name;
    std::vector<std::string> (*files)();
};

const LargeFolderCase largeFolderCases[] = {
    {"ManyPhotos",
        [] {
            std::vector<std::string> files;
            for (int photo = 0; photo < 300; ++photo)
                files.push_back("Photos/photo" + std::to_string(1000 + photo) + ".jpg");
            return files;
        }},
    // Each folder in the last: the walk must not hold every folder above the one it reads.
    {"DeepFolders",
        [] {
            std::vector<std::string> files;
            std::string folder = "Sketches";
            for (int depth = 0; depth < 150; ++depth) {
                folder += "/level";
                files.push_back(folder + "/plan.jpg");
            }
            return files;
        }},
};

std::string photoContent(const std::string &name)
{
    return "the photo " + name;
}

// The claim archive of claim 2001 with more files than the run may hold open, or without one of
// its tables.
class ClaimArchiveTest : public UnattendedRunTest
{
protected:
    fs::path claimFolder() const { return printer.database() / "CLAIMS" / "C2001"; }

    // The claim folder's entries of the archive row.
    std::set<std::string> claimEntries(const QueueRow &archiveRow) const
    {
        std::set<std::string> names;
        for (const std::string &name : endtoend::archiveEntryNames(archiveRow.AttachmentData, scratch())) {
            if (name.starts_with("CLAIMS/"))
                names.insert(name);
        }
        return names;
    }
};

class LargeClaimFolderTest : public ClaimArchiveTest, public testcases::WithCase<LargeFolderCase>
{
};

CASE_TEST(LargeClaimFolderTest, EveryFileGoesIntoTheArchiveWithinTheDescriptorLimit)
{
    const std::vector<std::string> added = GetParam().files();
    for (const std::string &name : added) {
        fs::create_directories((claimFolder() / name).parent_path());
        std::ofstream(claimFolder() / name, std::ios::binary) << photoContent(name);
    }
    std::set<std::string> expected;
    for (const std::string &name : endtoend::filesUnder(claimFolder(), printer.database())) {
        if (!namesLeftOutOfTheArchive.contains(name))
            expected.insert(name);
    }

    printer.limitOpenFiles(OpenFileLimit);
    const endtoend::RunResult result = printer.run({PinnedClock, "2001"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError.substr(0, 2000);
    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(rows.back().AttachmentType, "RQX");
    EXPECT_EQ(claimEntries(rows.back()), expected);

    fs::create_directories(scratch());
    const fs::path archiveFile = scratch() / "claim.rqx";
    std::ofstream(archiveFile, std::ios::binary) << rows.back().AttachmentData;
    const archive::ZipReader reader(archiveFile);
    for (const std::string &name : added)
        EXPECT_EQ(reader.read("CLAIMS/C2001/" + name), photoContent(name)) << name;
}

INSTANTIATE_CASES(Folders, LargeClaimFolderTest, testing::ValuesIn(largeFolderCases),
    [](const testing::TestParamInfo<LargeFolderCase> &row) { return std::string(row.param.name); });

// A table of the claim's that nothing prints, with its memos in its blob file; that file cannot
// be read. The archive would lack part of the claim: it is not stored, and the run says so.
TEST_F(ClaimArchiveTest, AnArchiveWithoutOneOfTheClaimsTableFilesIsNotStored)
{
    const nlohmann::json survey = nlohmann::json::parse(R"({"tables": [{"file": "Survey.db", "key": 1,
        "fields": [{"name": "SurveyId", "type": "I"}, {"name": "Notes", "type": "M", "size": 20}],
        "rows": [{"SurveyId": 1, "Notes": "The roof was surveyed from the ridge; three slates are cracked."}]}]})");
    claimdb::buildDatabase(survey, claimFolder(), claimFolder());
    fs::path blobFile;
    for (const fs::directory_entry &entry : fs::directory_iterator(claimFolder())) {
        if (text::UpperCase(entry.path().filename().string()) == "SURVEY.MB")
            blobFile = entry.path();
    }
    ASSERT_FALSE(blobFile.empty()) << "the table keeps its memos in its blob file";
    const ModeTaken unreadable(blobFile);
    if (!endtoend::fileModesHoldFor(blobFile))
        GTEST_SKIP() << "this machine lets every process read what the file modes forbid";

    const endtoend::RunResult result =
        printer.run({PinnedClock, "2001"}, {endtoend::RuntimeFolder::Inherited, endtoend::FileModes::Enforced});
    EXPECT_EQ(result.exitCode, 1) << result.standardError;
    const std::string name = blobFile.filename().string();
    EXPECT_NE(result.standardError.find("Add: ErrorCode : 4 - Permission denied\r\nFilename: " + name),
        std::string::npos)
        << result.standardError;
    EXPECT_NE(result.standardError.find(
                  "Could not create RQX file for Closing Report Upload\r\nLeft out of the archive: " + name),
        std::string::npos)
        << result.standardError;
    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_FALSE(rows.empty()) << "the documents are stored";
    for (const QueueRow &row : rows)
        EXPECT_NE(row.AttachmentType, "RQX") << row.AttachmentName;
}

// What another user of the office puts in the claim folder in place of a file. It is left out
// after its box, and nothing of what a link leads to goes anywhere; at a table's name, the archive
// is not stored.
enum class Planted { Link, Pipe };

struct PlantedCase
{
    const char *name;
    const char *file; // in the claim folder
    Planted planted;
    const char *kind;
    bool archiveStored;
};

const PlantedCase plantedCases[] = {
    {"LinkAtATableName", "Survey.db", Planted::Link, "a link", false},
    {"PipeAtAPhotoName", "Photos/back.jpg", Planted::Pipe, "a pipe", true},
};

class PlantedClaimFileTest : public ClaimArchiveTest, public testcases::WithCase<PlantedCase>
{
};

CASE_TEST(PlantedClaimFileTest, IsLeftOutAfterItsBox)
{
    const claimdb::PrivateFile secret("password=Hunter2-db-secret\n");
    const fs::path planted = claimFolder() / GetParam().file;
    if (GetParam().planted == Planted::Link) {
        fs::create_symlink(secret.path(), planted);
    } else {
        ASSERT_EQ(::mkfifo(planted.c_str(), 0666), 0);
    }

    const endtoend::RunResult result = printer.run({PinnedClock, "2001"});
    EXPECT_EQ(result.exitCode, 1) << result.standardError;
    EXPECT_NE(result.standardError.find(std::string("Add: ErrorCode : 4 - it is ") + GetParam().kind
                  + ", not a regular file\r\nFilename: " + planted.filename().string()),
        std::string::npos)
        << result.standardError;
    EXPECT_EQ(result.standardError.find("Hunter2"), std::string::npos);
    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().AttachmentType == "RQX", GetParam().archiveStored);
    if (GetParam().archiveStored) {
        EXPECT_FALSE(claimEntries(rows.back()).contains("CLAIMS/C2001/" + std::string(GetParam().file)));
    }
    for (const QueueRow &row : rows)
        EXPECT_EQ(row.AttachmentData.find("Hunter2"), std::string::npos) << row.AttachmentName;
    EXPECT_EQ(secret.content(), "password=Hunter2-db-secret\n");
}

INSTANTIATE_CASES(Names, PlantedClaimFileTest, testing::ValuesIn(plantedCases),
    [](const testing::TestParamInfo<PlantedCase> &row) { return std::string(row.param.name); });

TEST_F(UnattendedRunTest, AFailingItemIsReportedAndTheNextItemsAreStillStored)
{
    const fs::path userOptions = printer.database() / "UserP.ini";
    const std::string optionsBefore = fileBytes(userOptions);

    const endtoend::RunResult result = printer.run({PinnedClock, "2003"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardError.find("Printing Error: The test printout cannot print Main FAILS TO PRINT"),
        std::string::npos)
        << result.standardError;
    EXPECT_NE(result.standardError.find("Test printout closed the tables of source 11\n"), std::string::npos)
        << result.standardError;

    // Claim 2003 is a claim-exchange task (TaskID T-77): every row has CompanyID 1. The failed
    // building estimate took counter 1 and left no row.
    const std::vector<QueueRow> rows = printer.queueRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].AttachmentName, "Task_7_Plovex_DCEST_261213185837002.PDF");
    EXPECT_EQ(rows[0].ShortDescription, "Contents/Contents");
    EXPECT_EQ(rows[0].TaskID, "T-77");
    EXPECT_EQ(rows[0].CompanyID, 1);
    EXPECT_TRUE(endtoend::pdfPageCount(rows[0].AttachmentData, scratch()));
    EXPECT_EQ(rows[1].AttachmentType, "RQX");
    EXPECT_EQ(rows[1].CompanyID, 1);
    // The task's native-PDF settings are held in the process, never written into the shared file.
    EXPECT_EQ(fileBytes(userOptions), optionsBefore);
}

} // namespace
