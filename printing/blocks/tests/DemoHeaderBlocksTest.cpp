// The claim headers on the demo claims database, the one the README's demo prints from: every
// choice of the header options finds in the demo's claims and phone books what it reads, and the
// print queues the printer writes to are the printer's own tables.
#include "BlocksFixture.h"

#include <testcases/TestCases.h>

#include "printing/OwnerContractorBlocks.h"
#include "printing/PrintQueue.h"
#include "printing/ReportBlocks.h"

#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/CostDatabase.h>
#include <core/EstimateCatalogue.h>
#include <core/History.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <files/Paths.h>
#include <paradox/Table.h>

#include <QTemporaryDir>

#include <ostream>

namespace blockstest {
namespace {

constexpr const char *DemoReportDate = "05/20/2024";

fs::path demoDescription()
{
    return fs::path(PROJECT_SOURCE_DIR) / "demo" / "demo-claims.json";
}

class DemoDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The demo gives its claim tables by their rows: the catalogue defines them.
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
        core::RegisterCostTables();
        claimdb::buildFromFile(demoDescription(), folder(), claimdb::BuildOptions{db::describedDefinition});
        core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
        core::CurrentUserName = "MANAGER";
        core::CloseUserPrefs();
        core::ClaimTable.reset();
        core::CompanyLogo.reset();
        core::GraphicsFolder.clear();
    }

    void TearDown() override
    {
        core::ClaimTable.reset();
        core::CompanyLogo.reset();
        core::GraphicsFolder.clear();
        core::CloseUserPrefs();
        core::clearAliases();
    }

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }

    dialogs::ScriptedMessages m_boxes;

private:
    QTemporaryDir m_folder;
};

enum class DemoBlock { InsuredAdjuster, ReportHeader };

struct DemoHeaderCase
{
    const char *name;
    int claimId;
    std::vector<std::string> options; // the [MANAGER] lines of the demo's UserP.ini
    bool logo; // the demo's Graphics\CL.dat
    DemoBlock block;
    std::vector<std::string> texts; // pdftotext -layout, in reading order
    double ownerOrInsuredLeft; // inches
    double marginTopAfter;
};

// The demo's claim 1001 and 1002 and their phone books: the carrier in Cincinnati, the adjuster
// Dana Whitcomb of Northfield Adjusting (also marked as the adjusting company) in Worthington,
// the contractor Riverbend Builders in Dublin with extension 21, the estimator Lee R. Marsh.
const DemoHeaderCase demoHeaderCases[] = {
    // "Header-Choice-Adjuster" 1 turns every insured/adjuster header into the owner box.
    {"OwnerBoxInsteadOfTheInsuredBlock", 1001, {"Header-Choice-Adjuster=1"}, false, DemoBlock::InsuredAdjuster,
        {"OWNER", ": Robin J. Hale", "CONTRACTOR", ": Riverbend Builders", "LOCATION", ": 17 Larkspur Lane",
            "CONTRACTOR PHONE", ": 614-555-0103 Ext 21", ": Columbus, OH 43215", "ESTIMATOR NAME", ": Lee R. Marsh",
            "OUR JOB #", ": CN-2024-1001", "ESTIMATE DATE", ": 05/16/2024"},
        0.53, 0.5 + 0.71},
    // Any other nonzero value: the owner box and the policy box; the logo moves the labels 0.9 in.
    {"OwnerAndPolicyBoxesWithTheLogo", 1002, {"Header-Choice-Adjuster=2"}, true, DemoBlock::ReportHeader,
        {"OWNER", ": Avery J. Quinn", "CONTRACTOR", ": Riverbend Builders", "LOCATION", ": 902 Birch Avenue",
            "CONTRACTOR PHONE", ": 614-555-0103 Ext 21", ": Westerville, OH 43081", "ESTIMATOR NAME", ": Lee R. Marsh",
            "OUR JOB #", ": CN-2024-1002", "ESTIMATE DATE", ": 06/05/2024", "POLICY #", ": HO-551203", "DATE RECEIVED",
            ": 06/03/2024", "CLAIM #", ": HQ-1002", "TYPE OF LOSS", ": Wind"},
        1.43, 0.5 + 1.11},
    // The insured/adjuster block with each company choice: the company's address comes from the
    // phone-book row of the matching role.
    {"CarrierAddress", 1001, {"Header-Choice-Address=0"}, false, DemoBlock::ReportHeader,
        {"INSURED", ": Robin J. Hale", "DATE OF REPORT", ": 05/20/2024", "LOCATION", ": 17 Larkspur Lane",
            "DATE OF LOSS", ": 05/14/2024", ": Columbus, OH 43215", "POLICY NUMBER", ": HO-448812", "COMPANY",
            ": Meridian Mutual", "CLAIM NUMBER", ": HQ-1001", ": 400 Market Street", "OUR FILE NUMBER",
            ": CN-2024-1001", ": Cincinnati, OH 45202", "ADJUSTER NAME", ": Dana Whitcomb"},
        0.53, 0.5 + 1.21},
    {"AdjustingCompanyAddress", 1001, {"Header-Choice-Address=1"}, false, DemoBlock::ReportHeader,
        {"COMPANY", ": Northfield Adjusting", ": 12 Elm Court", ": Worthington, OH 43085", "ADJUSTER NAME",
            ": Dana Whitcomb"},
        0.53, 0.5 + 1.21},
    {"AdjusterAddress", 1002, {"Header-Choice-Address=2"}, false, DemoBlock::ReportHeader,
        {"COMPANY", ": Dana Whitcomb", ": 12 Elm Court", ": Worthington, OH 43085", "ADJUSTER NAME", ": Dana Whitcomb"},
        0.53, 0.5 + 1.21},
    {"ContractorAddressAndTheEstimator", 1001, {"Header-Choice-Address=3", "Header-Choice-PEorA=1"}, false,
        DemoBlock::ReportHeader,
        {"COMPANY", ": Riverbend Builders", ": 88 Mill Road", ": Dublin, OH 43017", "ESTIMATOR NAME", ": Lee R. Marsh"},
        0.53, 0.5 + 1.21},
};

void PrintTo(const DemoHeaderCase &row, std::ostream *out)
{
    *out << row.name;
}

class DemoHeaderBlockTest : public DemoDatabase, public testcases::WithCase<DemoHeaderCase>
{
protected:
    void SetUp() override
    {
        DemoDatabase::SetUp();
        std::string ini = "[MANAGER]\r\n";
        for (const std::string &line : GetParam().options)
            ini += line + "\r\n";
        writeFile(folder() / "UserP.ini", ini);
        core::CloseUserPrefs();

        core::ClaimTable = std::make_unique<db::Dataset>();
        core::ClaimTable->setDatabaseName(folder());
        core::ClaimTable->setTableName("claims.db");
        core::ClaimTable->open();
        ASSERT_TRUE(core::ClaimTable->findKey({GetParam().claimId}));
        if (GetParam().logo) {
            core::GraphicsFolder = files::fromPath(folder() / "Graphics");
            core::LoadCompanyLogo();
            ASSERT_TRUE(core::CompanyLogo.has_value());
        }
    }
};

CASE_TEST(DemoHeaderBlockTest, PrintsTheDemoClaimsHeader)
{
    double marginTopAfter = 0;
    const report::Document page = printPage([&](report::Canvas &report) {
        printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
        if (GetParam().block == DemoBlock::InsuredAdjuster)
            printing::PrintInsuredAdjusterBlock(report, DemoReportDate);
        else
            printing::PrintReportHeaderBlock(report, DemoReportDate);
        marginTopAfter = report.marginTop();
    });
    const fs::path pdf = folder() / (std::string(GetParam().name) + ".pdf");
    report::renderToPdf(page, pdf);

    EXPECT_TRUE(containsInOrder(pdfText(pdf), GetParam().texts));
    EXPECT_NEAR(findWord(pdfWords(pdf), GetParam().texts.front()).left, GetParam().ownerOrInsuredLeft, ColumnTolerance);
    EXPECT_NEAR(marginTopAfter, GetParam().marginTopAfter, 1e-9);
    EXPECT_TRUE(m_boxes.messages().empty());
}

INSTANTIATE_CASES(DemoClaims, DemoHeaderBlockTest, demoHeaderCases,
    [](const ::testing::TestParamInfo<DemoHeaderCase> &row) { return std::string(row.param.name); });

using DemoPrintQueuesTest = DemoDatabase;

// The demo's queues are made by the description, not by the printer: they must be the tables
// the printer would have made, or its first row would fail on a field.
TEST_F(DemoPrintQueuesTest, AreThePrintersOwnTables)
{
    printing::RegisterPrintQueueTables();
    for (const char *name : {"VTPrintQueue.DB", "Queue.db"}) {
        const auto description = db::describedTable(name);
        ASSERT_TRUE(description.has_value()) << name;
        paradox::OpenOptions readOnly;
        readOnly.mode = paradox::OpenMode::ReadOnly;
        const paradox::Table table = paradox::Table::open(folder() / name, readOnly);
        EXPECT_EQ(table.schema().fields, description->fields) << name;
        EXPECT_EQ(table.schema().keyFieldCount, description->keyFieldCount) << name;
        EXPECT_EQ(table.schema().secondaryIndexes.size(), description->indexes.size()) << name;
    }
}

} // namespace
} // namespace blockstest
