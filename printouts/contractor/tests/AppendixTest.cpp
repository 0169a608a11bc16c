// The contractor estimate's appendices, printed end to end to PDF and read back. The claim C5009
// (appendix-claims.json) is added to the shared claims database for these tests:
//
// Estimate 1, Dwelling: groups Main Level (1) > Kitchen Wing (2) > area Kitchen (3: 144 SF floor),
// and area Roof (1: 25 squares, 10 % waste). Line items: shingles 3.5 1,000, cabinets 6.1 500,
// drywall 9.2 300 (adjuster exclusion, its cell excluded: INCL*), tile 12.1 200 (adjuster
// exclusion, printed with its amount; trade 12 is missing from the price database's trades.db),
// haul away 0.0 75 (unclassified; the price database has trade 0 and subtrade 0.0 rows too). Excluded
// cells 3.5, 9.2 and 12.7 (no RCV, skipped).
// Add-ons: debris removal 450, permit fees 150 (two lines of notes), flood barrier 200 (removal).
// Estimate 2, Garage: an adjuster exclusion in an area that is gone. Estimate 3, Annex: 70 rows for
// the summary tree, an area with 130 lines of notes and an add-on with 150 lines of notes.
// Estimate 4, contents: salvage 25 (a name of three lines) and 10; a lamp with none.
#include "ContEstAppendix.h"
#include "ContractorFixture.h"
#include "PageText.h"

#include <testcases/TestCases.h>

#include <RuledLines.h>

#include <claimdb/ClaimDb.h>
#include <core/ClaimTables.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <regex>

namespace contractortest {

namespace {

constexpr int AppendixClaim = 5009;
constexpr int Dwelling9 = 1;
constexpr int Garage9 = 2;
constexpr int Annex9 = 3;
constexpr int Contents9 = 4;

const fs::path &builtAppendixClaim()
{
    static QTemporaryDir built;
    static const bool written = [] {
        claimdb::buildFromFile(fs::path(CONTRACTOR_FIXTURE_DIR) / "appendix-claims.json",
            fs::path(built.path().toStdString()), claimdb::BuildOptions{db::describedDefinition});
        return true;
    }();
    static const fs::path folder = written ? fs::path(built.path().toStdString()) : fs::path();
    return folder;
}

// The claim's row is the home claim's with its own id and folder.
void addClaimRow(const fs::path &database)
{
    db::Dataset claims;
    claims.setDatabaseName(database);
    claims.setTableName("claims.db");
    claims.open();
    ASSERT_TRUE(claims.findKey({HomeClaim}));
    std::vector<std::function<void(db::Dataset &)>> copies;
    for (std::size_t index = 0; index < claims.fieldCount(); ++index) {
        const db::Field field = claims.field(index);
        if (field.isNull())
            continue;
        switch (field.type()) {
        case paradox::FieldType::Logical:
            copies.push_back(
                [index, value = field.asBoolean()](db::Dataset &row) { row.field(index).setAsBoolean(value); });
            break;
        case paradox::FieldType::Date:
            copies.push_back(
                [index, value = field.asDateTime()](db::Dataset &row) { row.field(index).setAsDateTime(value); });
            break;
        case paradox::FieldType::Short:
        case paradox::FieldType::Long:
        case paradox::FieldType::Currency:
        case paradox::FieldType::Number:
            copies.push_back(
                [index, value = field.asFloat()](db::Dataset &row) { row.field(index).setAsFloat(value); });
            break;
        default:
            copies.push_back([index, value = field.asBytes()](db::Dataset &row) { row.field(index).setBytes(value); });
            break;
        }
    }
    claims.append();
    for (const auto &copy : copies)
        copy(claims);
    claims.fieldByName("ClaimId").setAsInteger(AppendixClaim);
    claims.fieldByName("ClaimSubDir").setAsString("C5009");
    claims.post();
    claims.close();
}

class AppendixTest : public ContractorFixture
{
protected:
    void SetUp() override
    {
        ContractorFixture::SetUp();
        fs::copy(builtAppendixClaim(), folder(), fs::copy_options::recursive | fs::copy_options::skip_existing);
        addClaimRow(folder());
        openClaim(AppendixClaim);
    }

    // Only the appendices the test asks for: no cover, body or total page.
    std::unique_ptr<contractor::TForm_ContEstPrint> appendicesOnly(int kind, int estimateId)
    {
        auto form = prepare(kind, estimateId);
        form->CBCover->setChecked(false);
        form->CBEst->setChecked(false);
        form->CBTPage->setChecked(false);
        return form;
    }

    std::vector<std::string> printedPages(contractor::TForm_ContEstPrint &form, const std::string &name)
    {
        const fs::path pdf = writePdf(print(form), name);
        std::vector<std::string> pages;
        for (int page = 1; page <= pdfPageCount(pdf); ++page)
            pages.push_back(readback::layoutText(pdf, page));
        return pages;
    }
};

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// A page's rows (read back in layout) with the blanks between cells collapsed to one.
std::string oneLine(const std::string &text)
{
    return std::regex_replace(text, std::regex("[ \t]+"), " ");
}

} // namespace

// ---- The shared walks -----------------------------------------------------------------------------

struct PaddingCase
{
    int trade;
    int subtrade;
    const char *text;
};

class NumberPaddingTest : public testcases::TestWithCase<PaddingCase>
{
};

CASE_TEST(NumberPaddingTest, OneDigitNumbersTakeTwoCharacters)
{
    const PaddingCase &row = GetParam();
    EXPECT_EQ(estimate::PaddedTradeNumber(row.trade) + "." + estimate::PaddedSubtradeNumber(row.subtrade), row.text);
}

// Trade 3 subtrade 5: a blank before the 3 and three after the 5 once the two separating blanks follow.
INSTANTIATE_CASES(Exclusions, NumberPaddingTest,
    
        std::vector<PaddingCase>{{3, 5, " 3.5 "}, {12, 1, "12.1 "}, {3, 15, " 3.15"}, {10, 10, "10.10"}});

struct RootConnectorCase
{
    const char *name;
    estimate::SummaryTree::RootConnector rule;
    double top; // where the level-1 row's line runs up to, inches
};

class RootConnectorTest : public testcases::TestWithCase<RootConnectorCase>
{
};

// A level-1 area right under an empty level-1 group (rows 0.2 in high, baselines at 2.0 and 2.2):
// the contractor's line runs from the row's middle (2.2 - 0.2 / 3) up to two thirds of a line
// above the row's own top (2.0 - 0.4 / 3); the insurer's into the group's row (1.8 + 0.4 / 3).
CASE_TEST(RootConnectorTest, AFirstChildWithoutParentRowRunsUpByItsRule)
{
    estimate::SummaryTree tree(GetParam().rule);
    tree.beginRow(1, 0.5, 2.0, 0.2);
    tree.endRow(true);
    const double textX = tree.beginRow(1, 0.5, 2.2, 0.2);
    EXPECT_DOUBLE_EQ(textX, 0.5 + 3 * 0.075);
    const estimate::SummaryTree::Connector connector = tree.endRow(false);
    EXPECT_DOUBLE_EQ(connector.up.x1(), 0.575);
    EXPECT_DOUBLE_EQ(connector.up.y1(), 2.2 - 0.2 / 3);
    EXPECT_NEAR(connector.up.y2(), GetParam().top, 1e-12);
}

INSTANTIATE_CASES(BothPrintouts, RootConnectorTest,
    std::vector<RootConnectorCase>{
        {"contractor", estimate::SummaryTree::RootConnector::AboveOwnRow, 2.0 - 0.4 / 3},
        {"insurer", estimate::SummaryTree::RootConnector::FromLevelStart, 1.8 + 0.4 / 3},
    },
    [](const testing::TestParamInfo<RootConnectorCase> &testInfo) { return std::string(testInfo.param.name); });

TEST(ContractorTreeTest, ASecondLevelRowUnderItsGroupRunsIntoTheGroupsRow)
{
    estimate::SummaryTree tree(estimate::SummaryTree::RootConnector::AboveOwnRow);
    tree.beginRow(1, 0.5, 2.0, 0.2);
    tree.endRow(true);
    tree.beginRow(2, 0.5, 2.2, 0.2);
    const estimate::SummaryTree::Connector first = tree.endRow(false);
    // Into the group's row: its top 1.8 plus two thirds of a line.
    EXPECT_NEAR(first.up.y2(), 1.8 + 0.4 / 3, 1e-12);
    EXPECT_DOUBLE_EQ(first.across.x2(), 0.65);
    tree.beginRow(2, 0.5, 2.4, 0.2);
    const estimate::SummaryTree::Connector second = tree.endRow(false);
    // Up to the previous level-2 row's top.
    EXPECT_NEAR(second.up.y2(), 2.0, 1e-12);
}

// ---- Items excluded from overhead and profit ------------------------------------------------------

TEST_F(AppendixTest, ExcludedTradesListCellsAdjusterItemsAndTheTotalWithItsFootnote)
{
    auto form = appendicesOnly(BuildingKind, Dwelling9);
    form->CBLessTrades->setChecked(true);
    const std::vector<std::string> pages = printedPages(*form, "less-trades.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string page = oneLine(pages[0]);
    SCOPED_TRACE(page);
    EXPECT_TRUE(contains(page, "ITEMS EXCLUDED FROM CONTRACTOR"));
    EXPECT_TRUE(contains(page, "OVERHEAD AND PROFIT"));
    EXPECT_TRUE(contains(page, "TRADE/SUBTRADE/ITEMS ESTIMATE"));
    EXPECT_TRUE(contains(page, "3.0 Roofing $1,000.00"));
    EXPECT_TRUE(contains(page, "3.5 Shingles $1,000.00"));
    EXPECT_TRUE(contains(page, "9.0 Drywall $300.00"));
    EXPECT_TRUE(contains(page, "9.2 Drywall Labour $300.00"));
    // The cell 12.7 has no RCV: no line for it.
    EXPECT_FALSE(contains(page, "12.7"));
    EXPECT_TRUE(contains(page, "ADDITIONAL ADJUSTER EXCLUSIONS"));
    EXPECT_TRUE(contains(page, "9.2 Drywall labour (Kitchen) INCL*"));
    EXPECT_TRUE(contains(page, "12.1 Tile repair (Roof) $200.00"));
    // 1,000 + 300 for the cells, 200 for the tile; the drywall item is already in its cell.
    EXPECT_TRUE(contains(page, "TOTAL AMOUNT EXCLUDED FROM O&P $1,500.00"));
    EXPECT_TRUE(contains(page, "* Cost Included in Trades Excluded Above"));
    EXPECT_TRUE(contains(page, "Page: B.1"));
}

TEST_F(AppendixTest, ExcludedTradesWithNothingExcludedPrintHeadingAndZeroTotal)
{
    auto form = appendicesOnly(BuildingKind, Garage9);
    form->CBLessTrades->setChecked(true);
    const std::vector<std::string> pages = printedPages(*form, "garage-less-trades.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string page = oneLine(pages[0]);
    SCOPED_TRACE(page);
    EXPECT_TRUE(contains(page, "ITEMS EXCLUDED FROM CONTRACTOR"));
    // The garage's one adjuster exclusion lies in an area that is gone.
    EXPECT_TRUE(contains(page, "6.1 Fence trim (Unknown Area) $50.00"));
    EXPECT_TRUE(contains(page, "TOTAL AMOUNT EXCLUDED FROM O&P $50.00"));
    EXPECT_FALSE(contains(page, "* Cost Included"));
}

// ---- Trade breakdown ------------------------------------------------------------------------------

struct BreakdownCase
{
    const char *name;
    int choice; // RGTradeBrkDwn: 0 Detailed, 1 Summary
    std::vector<std::string> rowsInOrder;
    const char *total;
};

class TradeBreakdownTest : public AppendixTest, public testcases::WithCase<BreakdownCase>
{
};

CASE_TEST(TradeBreakdownTest, ListsPricedRowsThenUnclassifiedAndTheirSum)
{
    const BreakdownCase &row = GetParam();
    auto form = appendicesOnly(BuildingKind, Dwelling9);
    form->CBTrades->setChecked(true);
    form->RGTradeBrkDwn->setItemIndex(row.choice);
    const std::vector<std::string> pages = printedPages(*form, std::string(row.name) + ".pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string page = oneLine(pages[0]);
    EXPECT_TRUE(contains(page, "Page: D.1")) << page;
    std::size_t at = 0;
    for (const std::string &expected : row.rowsInOrder) {
        const std::size_t found = page.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected << " after " << at << " in\n" << page;
        at = found + expected.size();
    }
    EXPECT_TRUE(contains(page, row.total)) << page;
    // The price database's own trade 0 row is no row of the walk: trade 0 is listed, and summed, once.
    EXPECT_EQ(occurrences(page, "UNCLASSIFIED"), 1) << page;
}

INSTANTIATE_CASES(BothDepths, TradeBreakdownTest,
    std::vector<BreakdownCase>{
        // Every subtrade row of the price database with an amount, each under its trade; trade 12 is
        // not in trades.db; 1,000 + 500 + 300 + 200 + 75 = 2,075.
        {"detailed", 0,
            {"DETAILED TRADE BREAKDOWN", "TRADE/SUBTRADE CLASSIFICATION ESTIMATE", "3.0 Roofing $1,000.00",
                "3.5 Shingles $1,000.00", "6.0 Finish Carpentry $500.00", "6.1 Cabinets $500.00", "9.0 Drywall $300.00",
                "9.2 Drywall Labour $300.00", "12.0 Unknown Trade (12) $200.00", "12.1 Tile $200.00",
                "0.0 UNCLASSIFIED $75.00"},
            "ALL TRADES TOTAL $2,075.00"},
        // The trades of trades.db only: 1,000 + 500 + 300 + 75.
        {"summary", 1,
            {"TRADE BREAKDOWN SUMMARY", "3.0 Roofing $1,000.00", "6.0 Finish Carpentry $500.00", "9.0 Drywall $300.00",
                "0.0 UNCLASSIFIED $75.00"},
            "ALL TRADES TOTAL $1,875.00"},
    },
    [](const testing::TestParamInfo<BreakdownCase> &testInfo) { return std::string(testInfo.param.name); });

// ---- Additional, removal/protection and salvage ---------------------------------------------------

struct AddonCase
{
    const char *name;
    bool flood;
    std::vector<std::string> texts;
    const char *absent;
};

class AddonAppendixTest : public AppendixTest, public testcases::WithCase<AddonCase>
{
};

CASE_TEST(AddonAppendixTest, AdditionalAndRemovalItemsNumberedAfreshWithTheirWording)
{
    const AddonCase &row = GetParam();
    auto form = appendicesOnly(BuildingKind, Dwelling9);
    form->CBAddons->setChecked(true);
    form->CBRemprot->setChecked(true);
    form->IsFloodClaim = row.flood ? 1 : 0;
    const std::vector<std::string> pages = printedPages(*form, std::string(row.name) + ".pdf");
    ASSERT_EQ(pages.size(), 2u);
    const std::string additional = oneLine(pages[0]);
    EXPECT_TRUE(contains(additional, "ESTIMATE ADDITIONAL ITEMS")) << additional;
    EXPECT_TRUE(contains(additional, "ADDITIONAL ITEM DESCRIPTION ESTIMATE"));
    EXPECT_TRUE(contains(additional, "1 Debris removal $450.00"));
    EXPECT_TRUE(contains(additional, "2 Permit fees $150.00"));
    EXPECT_TRUE(contains(additional, "City permit."));
    EXPECT_TRUE(contains(additional, "Inspection visit."));
    EXPECT_TRUE(contains(additional, "ADDITIONAL ITEMS TOTAL $600.00"));
    EXPECT_TRUE(contains(additional, "Page: A.1"));
    const std::string removal = oneLine(pages[1]);
    for (const std::string &text : row.texts)
        EXPECT_TRUE(contains(removal, text)) << text << " in\n" << removal;
    EXPECT_FALSE(contains(removal, row.absent));
    EXPECT_TRUE(contains(removal, "Page: E.1"));
}

INSTANTIATE_CASES(ClaimKinds, AddonAppendixTest,
    std::vector<AddonCase>{
        {"other", false,
            {"NON-DEDUCTIBLE ITEMS", "NON-DEDUCTIBLE ITEM DESCRIPTION ESTIMATE", "1 Flood barrier $200.00",
                "NON-DEDUCTIBLE ITEMS TOTAL $200.00"},
            "REMOVAL / PROTECTION"},
        {"flood", true,
            {"REMOVAL / PROTECTION ITEMS", "REMOVAL / PROTECTION ITEM DESCRIPTION ESTIMATE", "1 Flood barrier $200.00",
                "REMOVAL / PROTECTION ITEMS TOTAL $200.00"},
            "NON-DEDUCTIBLE"},
    },
    [](const testing::TestParamInfo<AddonCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(AppendixTest, NotesLongerThanAPageGoOnUnderTheContinuedHeading)
{
    auto form = appendicesOnly(BuildingKind, Annex9);
    form->CBAddons->setChecked(true);
    const std::vector<std::string> pages = printedPages(*form, "long-notes.pdf");
    ASSERT_GE(pages.size(), 3u);
    EXPECT_TRUE(contains(pages[0], "Supervision note line 1\n"));
    for (std::size_t page = 1; page < pages.size(); ++page) {
        EXPECT_TRUE(contains(pages[page], "ESTIMATE ADDITIONAL ITEMS (Continued)")) << page;
        EXPECT_TRUE(contains(pages[page], "Page: A." + std::to_string(page + 1))) << page;
    }
    const std::string last = oneLine(pages.back());
    EXPECT_TRUE(contains(last, "Supervision note line 150"));
    EXPECT_TRUE(contains(last, "ADDITIONAL ITEMS TOTAL $900.00"));
    std::string all;
    for (const std::string &page : pages)
        all += page;
    for (int line = 1; line <= 150; ++line)
        EXPECT_EQ(occurrences(all, "Supervision note line " + std::to_string(line) + "\n"), 1) << line;
}

TEST_F(AppendixTest, SalvageReportPutsTheAmountOnTheNameLastLine)
{
    auto form = appendicesOnly(ContentsKind, Contents9);
    form->CBLessTrades->setChecked(true);
    const fs::path pdf = writePdf(print(*form), "salvage.pdf");
    ASSERT_EQ(pdfPageCount(pdf), 1);
    const std::string page = oneLine(readback::layoutText(pdf, 1));
    EXPECT_TRUE(contains(page, "SALVAGE REPORT")) << page;
    EXPECT_TRUE(contains(page, "# Items With Salvage Value Amount"));
    EXPECT_FALSE(contains(page, "ITEMS EXCLUDED"));
    EXPECT_FALSE(contains(page, "Lamp"));
    EXPECT_TRUE(contains(page, "2 Side table $10.00"));
    EXPECT_TRUE(contains(page, "SALVAGE TOTAL $35.00"));
    EXPECT_TRUE(contains(page, "Page: B.1"));
    // The chair's name wraps; its number is on the first line, its amount on the last.
    const std::string layout = readback::layoutText(pdf, 1);
    const std::size_t number = layout.find("1 ");
    const std::size_t amount = layout.find("$25.00");
    ASSERT_NE(amount, std::string::npos) << layout;
    const std::size_t numberLine = std::count(layout.begin(), layout.begin() + static_cast<long>(number), '\n');
    const std::size_t amountLine = std::count(layout.begin(), layout.begin() + static_cast<long>(amount), '\n');
    EXPECT_GE(amountLine, numberLine + 1) << layout;
}

// ---- Summary totals and area dimensions -----------------------------------------------------------

TEST_F(AppendixTest, SummaryTotalsCountTopLevelRowsOnce)
{
    auto form = appendicesOnly(BuildingKind, Dwelling9);
    form->CBAST->setChecked(true);
    const std::vector<std::string> pages = printedPages(*form, "summary.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string page = oneLine(pages[0]);
    SCOPED_TRACE(page);
    EXPECT_TRUE(contains(page, "ESTIMATE SUMMARY TOTALS"));
    EXPECT_TRUE(contains(page, "AREA/GROUP DESCRIPTION ESTIMATE"));
    EXPECT_TRUE(contains(page, "Building Estimate"));
    EXPECT_TRUE(contains(page, "Main Level $1,800.00"));
    EXPECT_TRUE(contains(page, "Kitchen Wing $1,800.00"));
    EXPECT_TRUE(contains(page, "Kitchen $1,800.00"));
    EXPECT_TRUE(contains(page, "Roof $275.00"));
    // Main Level and Roof are the top level: 1,800 + 275.
    EXPECT_TRUE(contains(page, "ESTIMATE TOTALS: $2,075.00"));
    EXPECT_TRUE(contains(page, "Page: 1"));
}

// Groups and areas named as long as the area table holds (60 characters), typed in capitals as
// some users do, in a tree as deep as the summary follows (20 levels): each name prints whole
// beside its figure, and no ruled line touches it.
struct LongNameCase
{
    const char *name;
    const char *stem; // the name's first 58 characters; the level makes the last two
};

const LongNameCase longNameCases[] = {
    {"Capitals", "SECOND FLOOR MASTER BEDROOM, WALK-IN CLOSETS AND HALLWAYS "},
    {"Mixed", "Second Floor Master Bedroom, Walk-in Closets and Hallways "},
};

class LongSummaryNameTest : public AppendixTest, public testcases::WithCase<LongNameCase>
{
};

CASE_TEST(LongSummaryNameTest, EveryNamePrintsWholeAndNoRuleTouchesIt)
{
    constexpr int Levels = 20;
    constexpr int DwellingAreas = 4; // Main Level, Kitchen Wing, Kitchen, Roof
    db::Dataset areas;
    areas.setDatabaseName(claimFolder());
    areas.setTableName("Areas.db");
    areas.open();
    std::vector<std::string> names;
    // A group at each level below the last, each in the one above it (areas name their group by its
    // position among the estimate's areas), and an area at the deepest.
    for (int level = 1; level <= Levels; ++level) {
        char number[4];
        std::snprintf(number, sizeof number, "%02d", level);
        names.push_back(GetParam().stem + std::string(number));
        ASSERT_EQ(names.back().size(), 60u);
        areas.append();
        areas.fieldByName("UniqueTransaction").setAsInteger(9000 + level);
        areas.fieldByName("EstimateID").setAsInteger(Dwelling9);
        areas.fieldByName("ParentID").setAsInteger(level == 1 ? 0 : DwellingAreas + level - 1);
        areas.fieldByName("Level").setAsInteger(level);
        areas.fieldByName("description").setAsString(names.back());
        areas.fieldByName("IsGroup").setAsBoolean(level < Levels);
        areas.post();
    }
    areas.close();
    auto form = appendicesOnly(BuildingKind, Dwelling9);
    form->CBAST->setChecked(true);
    const fs::path pdf = writePdf(print(*form), "long-names.pdf");
    std::string text;
    for (int page = 1; page <= pdfPageCount(pdf); ++page)
        text += oneLine(layoutText(pdf, page)) + " ";
    // The new areas hold no items.
    for (const std::string &name : names)
        EXPECT_TRUE(contains(text, name + " $0.00")) << name << "\n" << text;
    EXPECT_TRUE(contains(text, "ESTIMATE TOTALS: $2,075.00")) << text;
    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder());
    EXPECT_TRUE(crossed.empty()) << testing::PrintToString(crossed);
}

INSTANTIATE_CASES(Names, LongSummaryNameTest, longNameCases,
    [](const testing::TestParamInfo<LongNameCase> &row) { return std::string(row.param.name); });

TEST_F(AppendixTest, LongSummaryGoesOnUnderTheContinuedHeading)
{
    auto form = appendicesOnly(BuildingKind, Annex9);
    form->CBAST->setChecked(true);
    const std::vector<std::string> pages = printedPages(*form, "long-summary.pdf");
    ASSERT_GE(pages.size(), 2u);
    EXPECT_TRUE(contains(pages[1], "ESTIMATE SUMMARY TOTALS (Continued)"));
    std::string all;
    for (const std::string &page : pages)
        all += oneLine(page);
    for (int room = 1; room <= 70; ++room) {
        char name[24];
        std::snprintf(name, sizeof name, "Room %02d ", room);
        EXPECT_EQ(occurrences(all, name), 1) << name;
    }
    // The Attic's 100 and the fourteen top-level groups, each holding four rooms of 10: 100 + 14 * 40.
    EXPECT_TRUE(contains(all, "ESTIMATE TOTALS: $660.00")) << all;
}

TEST_F(AppendixTest, DimensionSummaryShowsGroupsNamesAndMeasures)
{
    auto form = appendicesOnly(BuildingKind, Dwelling9);
    form->CBAreaDimSum->setChecked(true);
    form->CBUOMs->setChecked(true);
    const std::vector<std::string> pages = printedPages(*form, "dimensions.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string page = oneLine(pages[0]);
    EXPECT_TRUE(contains(page, "AREA DIMENSION SUMMARY")) << page;
    EXPECT_TRUE(contains(page, "Main Grouping: Main Level"));
    EXPECT_TRUE(contains(page, "Sub-group #1: Kitchen Wing"));
    EXPECT_TRUE(contains(page, "Area Name: Kitchen"));
    // 144 / 9.
    EXPECT_TRUE(contains(page, "Floor SY: 16.00 SY"));
    // 25 squares with 10 % waste: 27.50.
    EXPECT_TRUE(contains(page, "Total Squares: 27.50 SQ (25.00 with 10.00% waste)"));
    EXPECT_TRUE(contains(page, "Page: 1"));
}

TEST_F(AppendixTest, AnAreaBlockTallerThanAPageGoesOnOverTheNextPages)
{
    auto form = appendicesOnly(BuildingKind, Annex9);
    form->CBAreaDimSum->setChecked(true);
    form->CBNotes->setChecked(true);
    const std::vector<std::string> pages = printedPages(*form, "tall-block.pdf");
    ASSERT_GE(pages.size(), 3u);
    std::string all;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        all += pages[page];
        if (page > 0) {
            EXPECT_TRUE(contains(pages[page], "AREA DIMENSION SUMMARY (Continued)")) << page;
        }
    }
    for (int line = 1; line <= 130; ++line)
        EXPECT_EQ(occurrences(all, "Attic note line " + std::to_string(line) + "\n"), 1) << line;
    EXPECT_TRUE(contains(oneLine(all), "Area Name: Room 70"));
}

// ---- The report end -------------------------------------------------------------------------------

TEST_F(AppendixTest, AppendicesFollowTheReportEndOrderOnTheirOwnCounters)
{
    auto form = appendicesOnly(BuildingKind, Dwelling9);
    for (QCheckBox *box :
        {form->CBAddons, form->CBRemprot, form->CBLessTrades, form->CBTrades, form->CBAST, form->CBAreaDimSum})
        box->setChecked(true);
    const std::vector<std::string> pages = printedPages(*form, "all-appendices.pdf");
    const std::vector<std::pair<std::string, std::string>> expected{{"ESTIMATE ADDITIONAL ITEMS", "Page: A.1"},
        {"NON-DEDUCTIBLE ITEMS", "Page: E.1"}, {"ITEMS EXCLUDED FROM CONTRACTOR", "Page: B.1"},
        {"DETAILED TRADE BREAKDOWN", "Page: D.1"}, {"ESTIMATE SUMMARY TOTALS", "Page: 1"},
        {"AREA DIMENSION SUMMARY", "Page: 2"}};
    ASSERT_EQ(pages.size(), expected.size());
    for (std::size_t page = 0; page < pages.size(); ++page) {
        EXPECT_TRUE(contains(pages[page], expected[page].first)) << page << "\n" << pages[page];
        EXPECT_TRUE(contains(pages[page], expected[page].second)) << page << "\n" << pages[page];
    }
}

struct OptionCase
{
    const char *name;
    QCheckBox *contractor::TForm_ContEstPrint::*option;
    const char *title;
};

class AppendixOptionTest : public AppendixTest, public testcases::WithCase<OptionCase>
{
};

CASE_TEST(AppendixOptionTest, EachAppendixPrintsOnlyWhenItsOptionIsChecked)
{
    const OptionCase &row = GetParam();
    for (const bool checked : {false, true}) {
        auto form = appendicesOnly(BuildingKind, Dwelling9);
        form->CBAST->setChecked(true);
        (form.get()->*row.option)->setChecked(checked);
        const std::vector<std::string> pages = printedPages(*form, std::string(row.name) + ".pdf");
        std::string all;
        for (const std::string &page : pages)
            all += page;
        EXPECT_EQ(contains(all, row.title), checked) << row.name << " checked " << checked;
        EXPECT_TRUE(contains(all, "ESTIMATE SUMMARY TOTALS"));
    }
}

INSTANTIATE_CASES(Options, AppendixOptionTest,
    std::vector<OptionCase>{
        {"addons", &contractor::TForm_ContEstPrint::CBAddons, "ESTIMATE ADDITIONAL ITEMS"},
        {"remprot", &contractor::TForm_ContEstPrint::CBRemprot, "NON-DEDUCTIBLE ITEMS"},
        {"lesstrades", &contractor::TForm_ContEstPrint::CBLessTrades, "ITEMS EXCLUDED FROM CONTRACTOR"},
        {"trades", &contractor::TForm_ContEstPrint::CBTrades, "TRADE BREAKDOWN"},
        {"dimensions", &contractor::TForm_ContEstPrint::CBAreaDimSum, "AREA DIMENSION SUMMARY"},
    },
    [](const testing::TestParamInfo<OptionCase> &testInfo) { return std::string(testInfo.param.name); });

} // namespace contractortest
