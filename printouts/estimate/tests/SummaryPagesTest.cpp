// The summary details and the area dimension summary as pages: their golden images, and the tree's
// connectors, which never reach for a level line that no row has drawn yet. Figures: AppendixFixture.h.
#include "AppendixFixture.h"

#include <GoldenPage.h>
#include <ImageDifference.h>

#include <db/Dataset.h>
#include <report/Document.h>
#include <report/PageOperations.h>

#include <gmock/gmock.h>

#include <tuple>

namespace estimatetest {

namespace {

using report::PageOperation;

constexpr double LeftMargin = 0.5; // inches, every appendix page's

class SummaryPagesTest : public AppendixFixture
{
protected:
    void editArea(int id, int level, int parent)
    {
        db::Dataset areas = openTable("Areas.db");
        ASSERT_TRUE(areas.locate("UniqueTransaction", {id}));
        areas.edit();
        areas.fieldByName("Level").setAsInteger(level);
        areas.fieldByName("ParentID").setAsInteger(parent);
        areas.post();
    }

    void deleteArea(int id)
    {
        db::Dataset areas = openTable("Areas.db");
        ASSERT_TRUE(areas.locate("UniqueTransaction", {id}));
        areas.deleteRecord();
    }

    db::Dataset openTable(const char *name)
    {
        db::Dataset table;
        table.setDatabaseName(claimFolder());
        table.setTableName(name);
        table.open();
        return table;
    }

    // The lines of every page of the document.
    static std::vector<QLineF> lines(const report::Document &document)
    {
        std::vector<QLineF> found;
        for (int page = 0; page < document.pageCount(); ++page) {
            for (const PageOperation &operation : report::pageOperations(document, page)) {
                if (operation.kind == PageOperation::Kind::Line)
                    found.push_back(operation.line);
            }
        }
        return found;
    }

    static void expectGoldenFirstPage(const report::Document &document, const char *name)
    {
        ASSERT_GE(document.pageCount(), 1);
        const QImage actual =
            report::renderToImage(document, 0, golden::GoldenDpi).convertToFormat(QImage::Format_RGB32);
        const QString file = QString::fromStdString((fs::path(TEST_SOURCE_DIR) / "golden" / name).string());
        if (qEnvironmentVariableIntValue("ESTIMATE_UPDATE_GOLDEN") == 1) {
            ASSERT_TRUE(actual.save(file, "PNG"));
            GTEST_SKIP() << "golden image written";
        }
        const QImage expected(file);
        ASSERT_FALSE(expected.isNull()) << file.toStdString();
        ASSERT_EQ(actual.size(), expected.size());
        EXPECT_LE(
            golden::changedShare(actual, expected.convertToFormat(QImage::Format_RGB32)), golden::ChangedPixelShare);
    }
};

TEST_F(SummaryPagesTest, TheSummaryDetailsPageWithItsTreeMatchesItsGoldenImage)
{
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAST2"});
    const report::Document document = print(*form);
    // The tree joins the group rows, their areas and the footer rows: its connectors are there.
    EXPECT_GE(lines(document).size(), 10u);
    golden::expectGoldenPage(
        document, fs::path(TEST_SOURCE_DIR) / "golden/summary-details.png", "ESTIMATE_UPDATE_GOLDEN");
}

// The Kitchen with its measures, a main area and a window; the Roof with 12.5 squares and 10 % waste.
TEST_F(SummaryPagesTest, TheDimensionSummaryPageMatchesItsGoldenImage)
{
    {
        db::Dataset areas = openTable("Areas.db");
        ASSERT_TRUE(areas.locate("UniqueTransaction", {12}));
        areas.edit();
        for (const auto &[field, value] : std::initializer_list<std::pair<const char *, double>>{{"FloorSQFT", 120},
                 {"WallSQFT", 352}, {"CeilingSQFT", 120}, {"LowerPerimeter", 44}, {"UpperPerimeter", 44}})
            areas.fieldByName(field).setAsFloat(value);
        areas.post();
        ASSERT_TRUE(areas.locate("UniqueTransaction", {13}));
        areas.edit();
        areas.fieldByName("IsRoof").setAsBoolean(true);
        areas.fieldByName("RoofingSquares").setAsFloat(12.5);
        areas.fieldByName("RoofingWaste").setAsFloat(10);
        areas.post();
        db::Dataset sections = openTable("roofs.db");
        for (const auto &[id, type, m1, m2, m3] : std::initializer_list<std::tuple<int, int, double, double, double>>{
                 {1, 100, 12, 10, 8}, {2, 103, 1, 3, 4}}) {
            sections.append();
            sections.fieldByName("UniqueTransaction").setAsInteger(id);
            sections.fieldByName("Area").setAsInteger(12);
            sections.fieldByName("SectionType").setAsInteger(type);
            sections.fieldByName("level").setAsInteger(1);
            sections.fieldByName("sequence").setAsInteger(id);
            sections.fieldByName("Description").setAsString(type == 100 ? "Kitchen" : "Window");
            sections.fieldByName("M1").setAsFloat(m1);
            sections.fieldByName("M2").setAsFloat(m2);
            sections.fieldByName("M3").setAsFloat(m3);
            sections.post();
        }
    }
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAreaDimSum"});
    expectGoldenFirstPage(print(*form), "dimension-summary.png");
}

// Only top-level areas: "Ungrouped Areas" prints before any tree row has drawn a level line, and
// the additional items row after it has no level-2 line either. Joined to a line at 0 they would
// run to the page's left edge.
TEST_F(SummaryPagesTest, ARowWithoutALevelLineDrawsNoConnector)
{
    for (const int group : {10, 11, 14})
        deleteArea(group);
    editArea(12, 1, 0);
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAST2"});
    const report::Document document = print(*form);
    const std::vector<QLineF> found = lines(document);
    ASSERT_FALSE(found.empty());
    for (const QLineF &line : found) {
        EXPECT_GE(std::min(line.x1(), line.x2()), LeftMargin - 1e-9)
            << "a line from " << line.x1() << " to " << line.x2() << " at " << line.y1();
    }
}

// Sixty rooms make one long run of rows, in which page 1 breaks: before a tree row the page breaks
// when fewer than 9 lines are left, 10 when the estimate has an ATP amount; before an ungrouped row
// 2 lines later. An entered amount (APT_OR) prints no ATP rows, so both printouts are alike up to
// the break, and page 1 of the one with the amount holds exactly one room fewer.
struct BreakCase
{
    const char *name;
    int level;
    int parent; // the position in the area tree, which ParentID counts in
};

class TreeBreakTest : public SummaryPagesTest, public testing::WithParamInterface<BreakCase>
{
};

TEST_P(TreeBreakTest, AnAtpAmountBreaksThePageOneLineEarlier)
{
    constexpr int Rooms = 60;
    {
        db::Dataset areas = openTable("Areas.db");
        for (int room = 0; room < Rooms; ++room) {
            areas.append();
            areas.fieldByName("UniqueTransaction").setAsInteger(100 + room);
            areas.fieldByName("EstimateID").setAsInteger(Dwelling);
            areas.fieldByName("ParentID").setAsInteger(GetParam().parent);
            areas.fieldByName("Level").setAsInteger(GetParam().level);
            areas.fieldByName("description").setAsString("Room " + std::to_string(100 + room));
            areas.post();
        }
    }
    const auto roomsOnPageOne = [this](double aptAmount, const std::string &name) {
        {
            db::Dataset estimates = openTable("estimate.db");
            EXPECT_TRUE(estimates.locate("UniqueTransaction", {Dwelling}));
            estimates.edit();
            estimates.fieldByName("APT_OR").setAsBoolean(true);
            estimates.fieldByName("APT_ORAmount").setAsFloat(aptAmount);
            estimates.post();
        }
        auto form = prepareOnly(BuildingKind, Dwelling, {"CBAST2"});
        const fs::path pdf = writePdf(print(*form), name);
        db::Dataset estimates = openTable("estimate.db");
        EXPECT_TRUE(estimates.locate("UniqueTransaction", {Dwelling}));
        EXPECT_EQ(estimates.fieldByName("APT_RCV").asFloat() > 0, aptAmount > 0);
        EXPECT_GT(pdfPageCount(pdf), 1);
        const std::string page = pageText(pdf, 1);
        int rooms = 0;
        for (int room = 0; room < Rooms; ++room)
            rooms += page.find("Room " + std::to_string(100 + room)) != std::string::npos ? 1 : 0;
        return rooms;
    };
    const int withoutAtp = roomsOnPageOne(0, "without-atp.pdf");
    const int withAtp = roomsOnPageOne(50, "with-atp.pdf");
    EXPECT_GT(withAtp, 0);
    EXPECT_LT(withoutAtp, Rooms);
    EXPECT_EQ(withoutAtp - withAtp, 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, TreeBreakTest,
    testing::Values(BreakCase{"UnderStorage", 2, 5}, BreakCase{"Ungrouped", 1, 0}),
    [](const testing::TestParamInfo<BreakCase> &row) { return std::string(row.param.name); });

} // namespace

} // namespace estimatetest
