// The print screen's upload-list variant on the claim of fixtures/upload-list-claims.json: the
// upload the claim has prepared (BL_Uploads.DB and BL_Reports.DB, written per case by claimdb from
// the claim core's catalogue) decides which of the claim's documents are listed, and the list is
// printed into the print queue as the unattended run prints, here with the test print forms.
#include "InteractiveTestForms.h"

#include <testcases/TestCases.h>

#include "printing/TCmdLineRQXPrinter.h"
#include "printing/TForm_GPrint.h"

#include "EndToEnd.h"
#include "ScreenFixture.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using screentest::treeLines;

constexpr int UploadListClaimId = 5001;

text::TDateTime pinnedListClock()
{
    return text::TDateTime{text::EncodeDate(2026, 12, 15).days + text::EncodeTime(9, 5, 0, 0).days};
}

claimdb::BuildOptions catalogueOptions()
{
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    return options;
}

class UploadListTest : public screentest::ScreenFixture
{
protected:
    void SetUp() override
    {
        core::RegisterClaimTables();
        ASSERT_NO_FATAL_FAILURE(prepareClaims("upload-list-claims.json", catalogueOptions()));
        interactivetest::RegisterAnyKindPrint(m_factory);
    }

    fs::path claimFolder() const { return ScreenFixture::claimFolder(UploadListClaimId); }
    fs::path scratch() const { return folder() / "scratch"; }

    // The rows (JSON text) as the claim's table; none: the claim has no such table.
    void writeUploadTable(const char *fileName, const char *rows)
    {
        if (!rows)
            return;
        const nlohmann::json description = {
            {"tables", nlohmann::json::array({{{"file", fileName}, {"rows", nlohmann::json::parse(rows)}}})}};
        claimdb::buildDatabase(description, claimFolder(), claimFolder(), catalogueOptions());
    }

    // As the claim printer's start-up leaves the claim, then the screen without AutoSelectAll.
    printing::TForm_GPrint &runUploadList()
    {
        openClaim(UploadListClaimId);
        printing::TForm_GPrint &screen = makeScreen(pinnedListClock);
        screen.CommandLineMode = true;
        screen.AutoSelectAll = false;
        screen.FormShow();
        return screen;
    }

    std::vector<endtoend::QueueRow> queueRows() const
    {
        db::Dataset table;
        table.setDatabaseName(databaseFolder());
        table.setTableName("VTPrintQueue.DB");
        table.setOpenMode(db::OpenMode::ReadOnly);
        table.open();
        std::vector<endtoend::QueueRow> rows;
        for (table.first(); !table.eof(); table.next()) {
            endtoend::QueueRow row;
            row.AttachmentType = table.fieldByName("AttachmentType").asString();
            row.AttachmentName = table.fieldByName("AttachmentName").asString();
            row.AttachmentData = table.fieldByName("AttachmentData").asBytes();
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // Each stored PDF as the forms it printed, in queue order; the archive as "archive".
    std::vector<std::string> storedDocuments() const
    {
        std::vector<std::string> documents;
        for (const endtoend::QueueRow &row : queueRows()) {
            documents.push_back(row.AttachmentType == "RQX"
                    ? std::string("archive")
                    : screentest::printedForms(endtoend::pdfText(row.AttachmentData, scratch())));
        }
        return documents;
    }
};

// ---- The listed kinds -------------------------------------------------------------------------------

struct UploadCase
{
    const char *name;
    const char *uploads; // BL_Uploads.DB rows; nullptr: no such table
    const char *reports; // BL_Reports.DB rows; nullptr: no such table
    std::vector<std::string> listed;
    std::vector<std::string> stored; // each PDF's forms, then the archive
};

// Claim 5001: building estimates 11 "Dwelling" and 12 "Garage", A.P.S. 21, contents 31, A.L.E. 41,
// valuation 51, reports 61 "Caption page", 62 "Field notes" and 63 "Roof inspection", diagram 71,
// a photo and a statement of loss. No flag names the statement of loss: it is never listed.
const UploadCase uploadCases[] = {
    {"EveryFlag",
        R"([{"UID": 1, "Proc_Bldg": true, "Proc_APS": true, "Proc_UPP": true, "Proc_ALE": true, "Proc_SFVal": true,
            "Proc_Reports": true, "Proc_Diagrams": true, "Proc_Photos": true}])",
        R"([{"UID": 1, "Report_ID": 62}, {"UID": 1, "Report_ID": 63}, {"UID": 2, "Report_ID": 61}])",
        {"Dwelling 7:11", "Garage 7:12", "Shed 9:21", "Household goods 8:31", "A.L.E Estimate 10:41",
            "Square Foot Valuations", "  Main house 11:51", "Reports", "  Field notes 6:62", "  Roof inspection 6:63",
            "Diagrams", "  Floor plan 2:71", "Photo Sheets 4:-1"},
        // The reports the upload names print though their titles name neither caption nor supplement.
        {"7:11", "7:12", "9:21", "8:31", "10:41", "11:51", "2:71", "4:-1", "6:62", "6:63", "archive"}},
    {"BuildingAndContents", R"([{"UID": 1, "Proc_Bldg": true, "Proc_UPP": true}])", nullptr,
        {"Dwelling 7:11", "Garage 7:12", "Household goods 8:31"}, {"7:11", "7:12", "8:31", "archive"}},
    {"ApsAndAle", R"([{"UID": 1, "Proc_APS": true, "Proc_ALE": true}])", nullptr, {"Shed 9:21", "A.L.E Estimate 10:41"},
        {"9:21", "10:41", "archive"}},
    {"ValuationsDiagramsAndPhotos", R"([{"UID": 1, "Proc_SFVal": true, "Proc_Diagrams": true, "Proc_Photos": true}])",
        nullptr, {"Square Foot Valuations", "  Main house 11:51", "Diagrams", "  Floor plan 2:71", "Photo Sheets 4:-1"},
        {"11:51", "2:71", "4:-1", "archive"}},
    // The upload in hand is UID 2: the reports of the earlier upload stay out.
    {"OnlyTheReportsOfTheUploadInHand",
        R"([{"UID": 1, "Date_Uploaded": "2026-12-01T10:00:00.000", "Proc_Reports": true},
            {"UID": 2, "Proc_Reports": true}])",
        R"([{"UID": 1, "Report_ID": 61}, {"UID": 1, "Report_ID": 62}, {"UID": 2, "Report_ID": 63}])",
        {"Reports", "  Roof inspection 6:63"}, {"6:63", "archive"}},
    {"ReportsOfAnotherUploadOnly", R"([{"UID": 1, "Date_Uploaded": "2026-12-01T10:00:00.000"},
            {"UID": 2, "Proc_Reports": true, "Proc_Photos": true}])",
        R"([{"UID": 1, "Report_ID": 61}])", {"Photo Sheets 4:-1"}, {"4:-1", "archive"}},
    {"ReportsWithoutTheirTable", R"([{"UID": 1, "Proc_Reports": true, "Proc_Photos": true}])", nullptr,
        {"Photo Sheets 4:-1"}, {"4:-1", "archive"}},
    // The last row decides: the earlier upload still waiting is not looked at.
    {"LastRowAlreadyUploaded",
        R"([{"UID": 1, "Proc_Bldg": true}, {"UID": 2, "Date_Uploaded": "2026-12-02T08:30:00.000", "Proc_Photos": true}])",
        R"([{"UID": 2, "Report_ID": 61}])", {}, {}},
    {"NoFlagSet", R"([{"UID": 1}])", R"([{"UID": 1, "Report_ID": 61}])", {}, {}},
    {"EmptyUploadTable", "[]", nullptr, {}, {}},
    {"NoUploadTables", nullptr, nullptr, {}, {}},
    {"OnlyTheReportTable", nullptr, R"([{"UID": 1, "Report_ID": 61}])", {}, {}},
};

void PrintTo(const UploadCase &row, std::ostream *out)
{
    *out << row.name;
}

class UploadSelectionTest : public UploadListTest, public testcases::WithCase<UploadCase>
{
};

CASE_TEST(UploadSelectionTest, ListsAndStoresWhatThePreparedUploadAsksFor)
{
    writeUploadTable("BL_Uploads.DB", GetParam().uploads);
    writeUploadTable("BL_Reports.DB", GetParam().reports);
    const printing::TForm_GPrint &screen = runUploadList();
    EXPECT_EQ(treeLines(screen.TV_Source()), GetParam().listed);
    EXPECT_EQ(storedDocuments(), GetParam().stored);
    EXPECT_TRUE(screen.everythingStored());
    for (const dialogs::Message &box : m_boxes.messages())
        ADD_FAILURE() << "box: " << box.text;
}

INSTANTIATE_CASES(Uploads, UploadSelectionTest, uploadCases,
    [](const testing::TestParamInfo<UploadCase> &testInfo) { return std::string(testInfo.param.name); });

// ---- Failures and the way in -----------------------------------------------------------------------

TEST_F(UploadListTest, AnUploadTableThatWillNotOpenIsNamedAndNothingIsStored)
{
    writeUploadTable("BL_Uploads.DB", R"([{"UID": 1, "Proc_Bldg": true}])");
    std::ofstream(claimFolder() / "BL_Uploads.DB", std::ios::binary | std::ios::trunc) << "not a table";
    const printing::TForm_GPrint &screen = runUploadList();
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages().front().style, dialogs::Style::Error);
    EXPECT_NE(m_boxes.messages().front().text.find("BL_Uploads.DB"), std::string::npos)
        << m_boxes.messages().front().text;
    EXPECT_TRUE(screen.TV_Source().empty());
    EXPECT_TRUE(queueRows().empty());
    EXPECT_FALSE(screen.everythingStored());
}

TEST_F(UploadListTest, TheClaimPrintersUploadListModeRunsTheVariant)
{
    writeUploadTable("BL_Uploads.DB", R"([{"UID": 1, "Proc_APS": true}])");
    printing::ClaimPrinterOptions options;
    options.clock = pinnedListClock;
    options.screenMode = printing::ScreenMode::UploadList;
    printing::TCmdLineRQXPrinter printer(m_factory, UploadListClaimId, std::move(options));
    EXPECT_EQ(printer.FormShow(), printing::PrinterExit::AllStored);
    EXPECT_EQ(storedDocuments(), (std::vector<std::string>{"9:21", "archive"}));
}

// ---- The developer program ---------------------------------------------------------------------------

// print_screen run as a separate process with no display, with the real print forms, on claim 2001
// of fixtures/printer-claims.json (the claim printer's end-to-end claim), which has documents of
// every kind.
class UploadListProgramTest : public testing::Test
{
protected:
    // The claim core's catalogue is registered by the folder's set-up.
    endtoend::PrinterFolder printer{PRINT_SCREEN, "printer-claims.json"};

    void writeUploadTable(const char *fileName, const char *rows)
    {
        const fs::path claimFolder = printer.database() / "CLAIMS" / "C2001";
        const nlohmann::json description = {
            {"tables", nlohmann::json::array({{{"file", fileName}, {"rows", nlohmann::json::parse(rows)}}})}};
        claimdb::buildDatabase(description, claimFolder, claimFolder, catalogueOptions());
    }
};

TEST_F(UploadListProgramTest, AnUploadAlreadySentStoresNothingAndShowsNoScreen)
{
    writeUploadTable("BL_Uploads.DB", R"([{"UID": 1, "Date_Uploaded": "2026-12-01T10:00:00.000", "Proc_Bldg": true,
        "Proc_Reports": true, "Proc_Photos": true}])");
    const endtoend::RunResult result = printer.run({"--upload-list", "2001"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError.find("Global Print Screen"), std::string::npos) << result.standardError;
    // The unattended run of the same claim stores its documents and its archive.
    EXPECT_TRUE(printer.queueRows().empty());
}

} // namespace
