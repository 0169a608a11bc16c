// The audit against a price table: the cost database loads only for a pair of database and price
// table other than the one loaded, and the line items' marker cell compares each unit cost with the
// audited table's, printed in-process to PDF and read back with poppler.
//
// price-tables.json adds the Residential database's items to the claims database: item 1 (the
// kitchen's cabinets), 2 (its drywall labour) and 3 (the roof's shingles), each priced in scope 3 at
// a fixed material cost and nothing else: "Std 2024" 120.00, 250.00 and 50.00, "Std 2025" 100.00,
// 300.00 and 50.00.
#include "ContractorFixture.h"
#include "PageText.h"
#include "RowEdits.h"

#include <testcases/TestCases.h>

#include <claimdb/ClaimDb.h>
#include <core/ClaimTables.h>
#include <core/CostDatabase.h>
#include <core/KRVDBRegistry.h>
#include <db/Catalogue.h>

#include <gmock/gmock.h>

#include <regex>

namespace contractortest {

namespace {

using contractor::ContEstFormat;
using contractor::TForm_ContEstPrint;

// A loaded list marked so: no load since the mark was set.
constexpr std::uint8_t UntouchedMark = 9;

class PriceAuditTest : public ContractorFixture
{
protected:
    void SetUp() override
    {
        ContractorFixture::SetUp();
        core::RegisterCostTables();
        claimdb::BuildOptions options;
        options.catalogue = db::describedDefinition;
        claimdb::buildFromFile(fs::path(CONTRACTOR_FIXTURE_DIR) / "price-tables.json", folder(), options);
        // The registry reads the price tables when it is made.
        openClaim(HomeClaim);
    }

    void TearDown() override
    {
        core::ClearCostDatabase();
        core::ScopeDescriptions = {};
        core::ScopeScreens = {};
        ContractorFixture::TearDown();
    }

    // What the estimating program left loaded, with its own load flag.
    static void loadAsTheEstimatorDid(const std::string &priceTable)
    {
        ASSERT_TRUE(core::DBRegistry->Select("Residential", priceTable));
        core::LoadCostDatabase(3);
        ASSERT_FALSE(core::CostItems.empty());
    }

    std::unique_ptr<TForm_ContEstPrint> auditing(const std::string &priceTable, bool body)
    {
        auto form = prepare(BuildingKind, Dwelling);
        for (QCheckBox *box : form->findChildren<QCheckBox *>())
            box->setChecked(false);
        form->RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Condensed));
        form->CBEst->setChecked(body);
        form->Cop_Cost->setChecked(true);
        form->CBGMT->setChecked(true);
        form->EDB->setText(QStringLiteral("Residential"));
        const int entry = form->EGMT->findText(QString::fromStdString(priceTable));
        EXPECT_GE(entry, 0) << priceTable << " is not offered";
        form->EGMT->setCurrentIndex(entry);
        return form;
    }

    static std::string loadedPriceTable()
    {
        const core::TDBHeader *header = core::CostOutline.Header();
        return header ? header->DatabaseName + "/" + header->PriceSetName : std::string();
    }
};

struct LoadCase
{
    const char *name;
    const char *loadedBefore; // none: nothing loaded
    const char *audited;
    bool loads;
};

const LoadCase loadCases[] = {
    {"NothingLoadedYet", nullptr, "Std 2024", true},
    {"TheSamePairIsNotLoadedAgain", "Std 2024", "Std 2024", false},
    {"AnotherPriceTableIsLoaded", "Std 2024", "Std 2025", true},
    {"BackToTheFirstPriceTable", "Std 2025", "Std 2024", true},
};

class AuditLoadTest : public PriceAuditTest, public testcases::WithCase<LoadCase>
{
};

CASE_TEST(AuditLoadTest, LoadsOnlyForAnotherPair)
{
    const LoadCase &row = GetParam();
    if (row.loadedBefore) {
        loadAsTheEstimatorDid(row.loadedBefore);
        core::CostItems.front()->LoadFlag = UntouchedMark;
    }
    auto form = auditing(row.audited, false);
    static_cast<void>(print(*form));
    EXPECT_TRUE(m_boxes->messages().empty());
    EXPECT_EQ(loadedPriceTable(), std::string("Residential/") + row.audited);
    ASSERT_FALSE(core::CostItems.empty());
    // The audit loads with flag 1.
    EXPECT_EQ(core::CostItems.front()->LoadFlag, row.loads ? 1 : UntouchedMark);
}

INSTANTIATE_CASES(Pairs, AuditLoadTest, loadCases,
    [](const testing::TestParamInfo<LoadCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(PriceAuditTest, PrintingTwiceLoadsOnce)
{
    auto form = auditing("Std 2025", false);
    static_cast<void>(print(*form));
    ASSERT_EQ(loadedPriceTable(), "Residential/Std 2025");
    core::CostItems.front()->LoadFlag = UntouchedMark;
    static_cast<void>(print(*form));
    EXPECT_EQ(core::CostItems.front()->LoadFlag, UntouchedMark);
}

struct MarkerCase
{
    const char *name;
    bool overrides;
    const char *audited; // none: no audit
    // The marker cell of the cabinets, the drywall labour and the shingles.
    const char *cabinets;
    const char *drywall;
    const char *shingles;
};

// The kitchen's cabinets cost 100.00 a unit, its drywall labour 300.00, the roof's shingles 50.0004;
// the shingles alone were overridden (40.00 in the database, 0 now).
const MarkerCase markerCases[] = {
    {"OverridesOnly", true, nullptr, "", "", "*"},
    // 120.00 above 100.00, 250.00 below 300.00, 50.00 within 0.001 of 50.0004.
    {"AuditedAgainstStd2024", false, "Std 2024", "-", "+", ""},
    {"AuditedAgainstStd2025", false, "Std 2025", "", "", ""},
    {"TheAuditTakesThePlaceOfTheOverrides", true, "Std 2024", "-", "+", ""},
};

class AuditMarkerTest : public PriceAuditTest, public testcases::WithCase<MarkerCase>
{
protected:
    void SetUp() override
    {
        PriceAuditTest::SetUp();
        editRow(claimFolder(), "repairs.db", "Unique", 1, {{"Scope", 3}, {"UCTotal", 100.0}});
        editRow(claimFolder(), "repairs.db", "Unique", 2, {{"Scope", 3}, {"UCTotal", 300.0}});
        editRow(claimFolder(), "repairs.db", "Unique", 3, {{"Scope", 3}, {"UCTotal", 50.0004}, {"DBUCMaterial", 40.0}});
    }
};

// The unit cost, the marker cell (when it holds one) and the estimate cell of the item's line.
std::regex itemCells(const char *unitCost, const char *marker, const char *estimate)
{
    if (*marker == '\0')
        return std::regex(std::string(unitCost) + " +" + estimate + " *$");
    return std::regex(std::string(unitCost) + " *\\" + marker + " *" + estimate + " *$");
}

CASE_TEST(AuditMarkerTest, MarksEachItemAgainstTheAuditedTable)
{
    const MarkerCase &row = GetParam();
    auto form = row.audited ? auditing(row.audited, true) : auditing("Std 2024", true);
    form->CBGMT->setChecked(row.audited != nullptr);
    form->CBor->setChecked(row.overrides);
    const fs::path pdf = writePdf(print(*form), "markers.pdf");
    std::string text;
    for (int page = 1; page <= pdfPageCount(pdf); ++page)
        text += readback::layoutText(pdf, page);
    const std::string cabinets = lineWith(text, "Remove and replace base cabinets");
    const std::string drywall = lineWith(text, "Drywall labour");
    const std::string shingles = lineWith(text, "Shingles");
    EXPECT_TRUE(std::regex_search(cabinets, itemCells("\\$100\\.00", row.cabinets, "\\$1,200\\.00"))) << cabinets;
    EXPECT_TRUE(std::regex_search(drywall, itemCells("\\$300\\.00", row.drywall, "\\$300\\.00"))) << drywall;
    EXPECT_TRUE(std::regex_search(shingles, itemCells("\\$50\\.00", row.shingles, "\\$500\\.00"))) << shingles;
}

INSTANTIATE_CASES(Options, AuditMarkerTest, markerCases,
    [](const testing::TestParamInfo<MarkerCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace

} // namespace contractortest
