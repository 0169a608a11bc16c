// The real claim printer, run as a separate process with no display: its arguments, its
// configuration, claims it cannot print, and claims whose documents have no print form in this
// build, which still send their archive.
#include "EndToEnd.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using endtoend::PrinterFolder;

// Lock files, logs and the engine's control files never reach the archive.
const std::vector<std::string> skippedFiles = {"CLAIMS/C2001/ERRORLOG.TXT", "CLAIMS/C2001/Estimate.LCK",
    "CLAIMS/C2001/LOCKOUT.TXT", "CLAIMS/C2001/PDOXUSRS.NET", "CLAIMS/C2001/Photos/old errorlog.txt"};

// The claim folder's files as the archive names them, without the skipped ones, then the one-row
// claims table at the root.
std::vector<std::string> expectedArchive(
    const PrinterFolder &printer, const std::string &claimFolder, const std::vector<std::string> &leftOut = {})
{
    std::vector<std::string> names;
    for (const std::string &name : endtoend::filesUnder(printer.database() / claimFolder, printer.database())) {
        if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end())
            names.push_back(name);
    }
    // arcs1 is the empty claims table of the templates folder under its new name.
    for (const fs::directory_entry &entry : fs::directory_iterator(printer.database() / "EMPTY")) {
        if (entry.path().stem() == "Claims")
            names.push_back("Arcs1" + entry.path().extension().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The lines "No print form for print kind N" in this order, others between them allowed.
void expectNoFormLines(const std::string &standardError, const std::vector<int> &kinds)
{
    std::size_t at = 0;
    for (const int kind : kinds) {
        const std::string line = "No print form for print kind " + std::to_string(kind) + "\n";
        at = standardError.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << standardError;
        at += line.size();
    }
    EXPECT_EQ(standardError.find("No print form", at), std::string::npos) << standardError;
}

class ClaimPrinterTest : public testing::Test
{
protected:
    PrinterFolder printer{CLAIM_PRINTER, "printer-claims.json"};

    fs::path scratch() const { return printer.folder() / "scratch"; }
};

struct BadArguments
{
    const char *name;
    std::vector<std::string> arguments;
};

const BadArguments badArguments[] = {
    {"none", {}},
    {"letters", {"abc"}},
    {"trailing_letters", {"2001x"}},
    {"empty", {""}},
    {"fraction", {"2001.5"}},
    {"two_claims", {"2001", "2003"}},
    {"beyond_32_bits", {"99999999999"}},
};

class BadArgumentTest : public ClaimPrinterTest, public testcases::WithCase<BadArguments>
{
};

CASE_TEST(BadArgumentTest, EndsWithoutPrintingAndSaysHowToCallIt)
{
    const endtoend::RunResult result = printer.run(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.standardError.find("usage:"), std::string::npos) << result.standardError;
    EXPECT_TRUE(printer.queueRows().empty());
}

INSTANTIATE_CASES(ClaimId, BadArgumentTest, badArguments,
    [](const testing::TestParamInfo<BadArguments> &row) { return std::string(row.param.name); });

TEST_F(ClaimPrinterTest, AnUnknownClaimIsReportedAndNothingIsStored)
{
    const endtoend::RunResult result = printer.run({"9999"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.standardError.find("Print Utility could not locate defined claim to print. \r\nPlease contact "
                                        "Plovex Technical Support."),
        std::string::npos)
        << result.standardError;
    EXPECT_TRUE(printer.queueRows().empty());
}

// This build registers the estimate printout only: every other document is named on stderr and
// left out (the fixture's estimates lack the tables an estimate prints from and fail), and the run
// ends with status 1, "something was not stored". The claim itself still goes out: its archive is
// the one row.
TEST_F(ClaimPrinterTest, DocumentsWithoutAPrintFormAreNamedAndTheArchiveIsStored)
{
    const endtoend::RunResult result = printer.run({"2001"});
    EXPECT_EQ(result.exitCode, 1) << result.standardError;
    // The run's order after the estimates: A.L.E., valuations (2), statement of loss, then the two
    // reports that print. Every kind has its print form, but this claim's tables are too thin for
    // them to print (a printing error each, a valuation without its components skipped), which
    // stores nothing either.
    expectNoFormLines(result.standardError, {});

    const std::vector<endtoend::QueueRow> rows = printer.queueRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].AttachmentType, "RQX");
    EXPECT_EQ(rows[0].ShortDescription, "Archive");
    EXPECT_EQ(rows[0].ClaimID, 2001);
    EXPECT_EQ(rows[0].CompanyID, 1);
    EXPECT_EQ(endtoend::archiveEntryNames(rows[0].AttachmentData, scratch()),
        expectedArchive(printer, "CLAIMS/C2001", skippedFiles));
}

// Claim 2005 names its folder "CLAIMS\" + "C2005\". Its first building estimate is empty, the
// second has totals, the third has totals and is called "Reports"; one report prints.
TEST_F(ClaimPrinterTest, AnEmptyFirstBuildingEstimateHidesNoneOfTheOthers)
{
    const endtoend::RunResult result = printer.run({"2005"});
    EXPECT_EQ(result.exitCode, 1) << result.standardError;
    // The report that prints has its print form, but the fixture's Report.DB is too thin for it.
    expectNoFormLines(result.standardError, {});

    const std::vector<endtoend::QueueRow> rows = printer.queueRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].AttachmentType, "RQX");
    EXPECT_EQ(endtoend::archiveEntryNames(rows[0].AttachmentData, scratch()), expectedArchive(printer, "CLAIMS/C2005"));
}

struct UnprintableClaim
{
    const char *name;
    int claimId;
    const char *message;
    const char *fileInPlaceOfFolder; // made by the test inside the database; nullptr: none
};

const UnprintableClaim unprintableClaims[] = {
    {"MissingFolder", 2004, "Claim 2004 cannot be printed: its folder \"%DB%/CLAIMS/C2004\" does not exist.", nullptr},
    {"FolderIsAFile", 2004, "Claim 2004 cannot be printed: its folder \"%DB%/CLAIMS/C2004\" is a file, not a folder.",
        "CLAIMS/C2004"},
    {"FolderWithoutClaimTables", 2007,
        "Claim 2007 cannot be printed: its folder \"%DB%/CLAIMS/C2007\" holds none of the claim tables (estimate.db, "
        "value.db, report.db, form.db, diags.db, image.db, scndoc.db, attachdoc.db, books.db).",
        nullptr},
};

class UnprintableClaimTest : public ClaimPrinterTest, public testcases::WithCase<UnprintableClaim>
{
};

CASE_TEST(UnprintableClaimTest, IsReportedAndEndsAsNotStarted)
{
    if (GetParam().fileInPlaceOfFolder)
        std::ofstream(printer.database() / GetParam().fileInPlaceOfFolder, std::ios::binary) << "not a folder";
    const endtoend::RunResult result = printer.run({std::to_string(GetParam().claimId)});
    EXPECT_EQ(result.exitCode, 3);
    std::string message = GetParam().message;
    message.replace(message.find("%DB%"), 4, printer.database().string());
    EXPECT_NE(result.standardError.find(message), std::string::npos) << result.standardError;
    EXPECT_TRUE(printer.queueRows().empty());
}

INSTANTIATE_CASES(Claims, UnprintableClaimTest, unprintableClaims,
    [](const testing::TestParamInfo<UnprintableClaim> &row) { return std::string(row.param.name); });

struct AliasFileCase
{
    const char *name;
    const char *content; // nullptr: no DBAlias.ini at all
};

const AliasFileCase aliasFileCases[] = {
    {"Missing", nullptr},
    {"WithoutTheEntry", "[BDEAlias]\r\nOTHERDB=/somewhere\r\n"},
    {"WithAnEmptyEntry", "[BDEAlias]\r\nKRVCLAIMSDB=\r\n"},
};

class AliasFileTest : public ClaimPrinterTest, public testcases::WithCase<AliasFileCase>
{
};

CASE_TEST(AliasFileTest, SaysWhatIsMissingAndEndsAsNotStarted)
{
    const fs::path aliasFile = printer.program().parent_path() / "DBAlias.ini";
    fs::remove(aliasFile);
    if (GetParam().content)
        std::ofstream(aliasFile, std::ios::binary) << GetParam().content;

    const endtoend::RunResult result = printer.run({"2001"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.standardError.find("DBAlias.ini beside the program (" + aliasFile.string()
                  + ") is missing or has no claims database entry (KRVCLAIMSDB in section BDEAlias)."),
        std::string::npos)
        << result.standardError;
    EXPECT_EQ(result.standardError.find("No folder given"), std::string::npos) << result.standardError;
    EXPECT_TRUE(printer.queueRows().empty());
}

INSTANTIATE_CASES(Configuration, AliasFileTest, aliasFileCases,
    [](const testing::TestParamInfo<AliasFileCase> &row) { return std::string(row.param.name); });

struct UnusableFolderCase
{
    const char *name;
    bool exists; // as an empty folder
    const char *reason;
};

// A share not mounted or a name mistyped: no folder, or the empty mount point.
const UnusableFolderCase unusableFolderCases[] = {
    {"DoesNotExist", false, "No such file or directory"},
    {"HoldsNoClaimsTable", true, "it holds no claims.db"},
};

class UnusableDatabaseFolderTest : public ClaimPrinterTest, public testcases::WithCase<UnusableFolderCase>
{
};

// A claims database folder that cannot be one is refused, named, and nothing is made in it.
CASE_TEST(UnusableDatabaseFolderTest, IsNamedAndNothingIsMade)
{
    const fs::path share = printer.folder() / "share";
    if (GetParam().exists)
        fs::create_directory(share);
    std::ofstream(printer.program().parent_path() / "DBAlias.ini", std::ios::binary | std::ios::trunc)
        << "[BDEAlias]\r\nKRVCLAIMSDB=" << share.string() << "\r\n";

    const endtoend::RunResult result = printer.run({"2001"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.standardError.find("The claims database folder \"" + share.string()
                  + "\" named in DBAlias.ini cannot be used: " + GetParam().reason),
        std::string::npos)
        << result.standardError;
    EXPECT_EQ(fs::exists(share), GetParam().exists);
    EXPECT_TRUE(!GetParam().exists || fs::is_empty(share));
    EXPECT_TRUE(printer.queueRows().empty());
}

INSTANTIATE_CASES(Configuration, UnusableDatabaseFolderTest, unusableFolderCases,
    [](const testing::TestParamInfo<UnusableFolderCase> &row) { return std::string(row.param.name); });

struct UnreadableAliasCase
{
    const char *name;
    void (*spoil)(const fs::path &aliasFile);
    const char *cause;
};

const UnreadableAliasCase unreadableAliasCases[] = {
    {"AFolder",
        [](const fs::path &file) {
            fs::remove(file);
            fs::create_directory(file);
        },
        "Is a directory"},
    {"ModeNone", [](const fs::path &file) { fs::permissions(file, fs::perms::none); }, "Permission denied"},
};

class UnreadableAliasTest : public ClaimPrinterTest, public testcases::WithCase<UnreadableAliasCase>
{
};

CASE_TEST(UnreadableAliasTest, NamesTheFileAndTheReason)
{
    const fs::path aliasFile = printer.program().parent_path() / "DBAlias.ini";
    GetParam().spoil(aliasFile);
    if (fs::is_regular_file(aliasFile) && !endtoend::fileModesHoldFor(aliasFile))
        GTEST_SKIP() << "this user reads a file of mode 000 even without the capabilities that pass file modes";

    const endtoend::RunResult result =
        printer.run({"2001"}, {endtoend::RuntimeFolder::Inherited, endtoend::FileModes::Enforced});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.standardError.find(
                  "DBAlias.ini beside the program (" + aliasFile.string() + ") cannot be read: " + GetParam().cause),
        std::string::npos)
        << result.standardError;
    EXPECT_EQ(result.standardError.find("basic_filebuf"), std::string::npos) << result.standardError;
    EXPECT_TRUE(printer.queueRows().empty());
    if (fs::is_regular_file(aliasFile))
        fs::permissions(aliasFile, fs::perms::owner_read | fs::perms::owner_write);
}

INSTANTIATE_CASES(Configuration, UnreadableAliasTest, unreadableAliasCases,
    [](const testing::TestParamInfo<UnreadableAliasCase> &row) { return std::string(row.param.name); });

// A queue that is no table refuses every row; each "Printing Error: " box says why, as do those
// of the test build's forms that find a table missing.
TEST_F(ClaimPrinterTest, EveryPrintingErrorOfADamagedQueueNamesItsCause)
{
    std::ofstream(printer.database() / "VTPrintQueue.DB", std::ios::binary | std::ios::trunc) << std::string(4096, 'x');

    const endtoend::RunResult result = printer.run({"2001"});
    EXPECT_NE(result.exitCode, 0);
    const std::string box = "Printing Error: ";
    std::size_t namingTheQueue = 0;
    for (std::size_t at = result.standardError.find(box); at != std::string::npos;
         at = result.standardError.find(box, at + 1)) {
        const std::string text =
            result.standardError.substr(at + box.size(), result.standardError.find('\n', at) - at - box.size());
        // The headless box's line: the text, then " [answered OK]".
        EXPECT_FALSE(text.starts_with(" [answered")) << "a box without its cause";
        if (text.find("VTPrintQueue.DB") != std::string::npos)
            ++namingTheQueue;
    }
    EXPECT_GT(namingTheQueue, 0u) << result.standardError;
}

TEST_F(ClaimPrinterTest, WithoutARuntimeFolderTheRunNeitherWarnsNorLeavesOneBehind)
{
    const endtoend::RunResult result =
        printer.run({"2002"}, {endtoend::RuntimeFolder::Unset, endtoend::FileModes::Bypassed});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError.find("XDG_RUNTIME_DIR"), std::string::npos) << result.standardError;
    EXPECT_TRUE(fs::is_empty(printer.temporaryFolder()));
}

// Folders of this machine may hold characters Windows-1252 lacks; only what the tables and the
// product's ini files say passes through it.
TEST(ClaimPrinterFoldersTest, AProgramAndATemporaryFolderOutsideWindows1252)
{
    endtoend::PrinterLayout layout;
    layout.programFolder = "Program \u0142";
    layout.temporaryFolder = "Temp \u0142";
    const PrinterFolder printer(CLAIM_PRINTER, "printer-claims.json", layout);

    const endtoend::RunResult result = printer.run({"2001"});
    EXPECT_EQ(result.exitCode, 1) << result.standardError;
    EXPECT_EQ(result.standardError.find("code page"), std::string::npos) << result.standardError;
    const std::vector<endtoend::QueueRow> rows = printer.queueRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(endtoend::archiveEntryNames(rows[0].AttachmentData, printer.folder() / "scratch"),
        expectedArchive(printer, "CLAIMS/C2001", skippedFiles));
    EXPECT_TRUE(fs::is_empty(printer.temporaryFolder()));
}

class AliasEncodingTest : public testcases::TestWithCase<endtoend::AliasEncoding>
{
};

// The claims database lies in "Sch\u00e4den \u00eb", which both encodings can hold: read once, the
// folder is found, and the claim with nothing to print ends quietly.
CASE_TEST(AliasEncodingTest, DBAliasIniIsDecodedOnce)
{
    endtoend::PrinterLayout layout;
    layout.databaseFolder = "Sch\u00e4den \u00eb";
    layout.aliasEncoding = GetParam();
    const PrinterFolder printer(CLAIM_PRINTER, "printer-claims.json", layout);

    const endtoend::RunResult result = printer.run({"2002"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
}

INSTANTIATE_CASES(Encodings, AliasEncodingTest,
    testing::Values(endtoend::AliasEncoding::Utf8, endtoend::AliasEncoding::Windows1252),
    [](const testing::TestParamInfo<endtoend::AliasEncoding> &row) {
        return std::string(row.param == endtoend::AliasEncoding::Utf8 ? "Utf8" : "Windows1252");
    });

} // namespace
