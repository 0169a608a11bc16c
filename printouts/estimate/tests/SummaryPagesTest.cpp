// The summary details and the area dimension summary as pages: their golden images, and the tree's
// connectors, which never reach for a level line that no row has drawn yet. Figures: AppendixFixture.h.
#include "AppendixFixture.h"

#include <testcases/TestCases.h>

#include <GoldenPage.h>

#include <db/Dataset.h>
#include <report/Document.h>
#include <report/PageOperations.h>
#include <report/Report.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <map>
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
};

TEST_F(SummaryPagesTest, TheSummaryDetailsPageWithItsTreeMatchesItsGoldenImage)
{
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAST2"});
    const report::Document document = print(*form);
    // The tree joins the group rows, their areas and the footer rows: its connectors are there.
    EXPECT_GE(lines(document).size(), 10u);
    golden::expectGoldenPage(document, fs::path(TEST_SOURCE_DIR) / "golden/summary-details.png");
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
    golden::expectGoldenPage(print(*form), 0, fs::path(TEST_SOURCE_DIR) / "golden/dimension-summary.png");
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

class TreeBreakTest : public SummaryPagesTest, public testcases::WithCase<BreakCase>
{
};

CASE_TEST(TreeBreakTest, AnAtpAmountBreaksThePageOneLineEarlier)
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

INSTANTIATE_CASES(Rows, TreeBreakTest,
    testing::Values(BreakCase{"UnderStorage", 2, 5}, BreakCase{"Ungrouped", 1, 0}),
    [](const testing::TestParamInfo<BreakCase> &row) { return std::string(row.param.name); });

// The same sixty rooms, now against the page itself. The header block leaves the body 0.65 in of
// bottom margin and grows it by 0.3 in, so the section ends at 11 - 0.95 = 10.05 in. A row prints
// when, from its line's top, at least the threshold of whole lines is left; the next one does not.
// So the last room of page 1 has exactly the threshold of lines left from its top: 9 (10 with an
// ATP amount) in the tree, 7 (8) for ungrouped rows.
struct ThresholdCase
{
    const char *name;
    int level;
    int parent;
    double aptAmount;
    int linesLeftAtLastRow;
};

class AbsoluteBreakTest : public SummaryPagesTest, public testcases::WithCase<ThresholdCase>
{
};

constexpr double SectionBottom = 11.0 - (0.65 + 0.3);

// The ascent of the row font: the line's top lies this far above the text's baseline.
double ascentOf(const std::string &fontName, double size, bool bold)
{
    double ascent = 0;
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) {
        canvas.setFont(fontName, size);
        canvas.setBold(bold);
        ascent = canvas.fontAscent();
    };
    (void)report::generateReport(events);
    return ascent;
}

CASE_TEST(AbsoluteBreakTest, TheLastRowOfThePageHasExactlyTheThresholdOfLinesLeft)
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
        db::Dataset estimates = openTable("estimate.db");
        ASSERT_TRUE(estimates.locate("UniqueTransaction", {Dwelling}));
        estimates.edit();
        estimates.fieldByName("APT_OR").setAsBoolean(true);
        estimates.fieldByName("APT_ORAmount").setAsFloat(GetParam().aptAmount);
        estimates.post();
    }
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAST2"});
    const report::Document document = print(*form);
    ASSERT_GE(document.pageCount(), 2);

    const auto roomBaselines = [&document](int page, PageOperation *font) {
        std::vector<double> baselines;
        PageOperation lastFont;
        for (const PageOperation &operation : report::pageOperations(document, page)) {
            if (operation.kind == PageOperation::Kind::Font)
                lastFont = operation;
            if (operation.kind == PageOperation::Kind::Text && operation.text.rfind("Room ", 0) == 0) {
                baselines.push_back(operation.baseline.y());
                if (font)
                    *font = lastFont;
            }
        }
        std::sort(baselines.begin(), baselines.end());
        return baselines;
    };
    PageOperation font;
    const std::vector<double> first = roomBaselines(0, &font);
    ASSERT_GE(first.size(), 2u);
    // The rooms carry on at the top of page 2: the break came before a room, not after the last.
    EXPECT_FALSE(roomBaselines(1, nullptr).empty());

    const double lineHeight = first.back() - first[first.size() - 2];
    ASSERT_GT(lineHeight, 0);
    const double lastTop = first.back() - ascentOf(font.fontName, font.fontSize, font.bold);
    const int linesLeft = static_cast<int>(std::floor((SectionBottom - lastTop) / lineHeight + 1e-9));
    EXPECT_EQ(linesLeft, GetParam().linesLeftAtLastRow)
        << "last room's baseline " << first.back() << ", line height " << lineHeight;
}

INSTANTIATE_CASES(Rows, AbsoluteBreakTest,
    testing::Values(ThresholdCase{"TreeWithoutAtp", 2, 5, 0, 9}, ThresholdCase{"TreeWithAtp", 2, 5, 50, 10},
        ThresholdCase{"UngroupedWithoutAtp", 1, 0, 0, 7}, ThresholdCase{"UngroupedWithAtp", 1, 0, 50, 8}),
    [](const testing::TestParamInfo<ThresholdCase> &row) { return std::string(row.param.name); });

// Main Level > Kitchen Wing > Kitchen, then the Roof outside any group. With X0 the left margin,
// LH the line height and b the baseline of a row, a row's middle is b - LH/3 and its top b - LH.
// Every connector: a tick at the row's middle from its tick X to its line X, then up to its Y.
//   Main Level (level 1, first row):   0.225 -> 0.075, up to its cells' top: the foot of the
//     "Building Estimate" row, whose first letter the line would otherwise strike through
//   Kitchen Wing (level 2, under a group row): 0.3 -> 0.15, up to Main Level's top + 2/3 LH
//   Kitchen (level 3, under a group row): 0.375 -> 0.225, up to Kitchen Wing's top + 2/3 LH
//   "Totals for <Main Level>": 0.375 -> 0.15 (the level-2 line), up to Kitchen Wing's top + 2/3 LH
//   "Ungrouped Areas": 0.225 -> 0.075 (the level-1 line), up to Main Level's cells' top
//   Roof: 0.3 -> 0.15, up to the middle of "Ungrouped Areas"
//   "Totals for Ungrouped Areas": 0.375 -> 0.15, up to Roof's top + 2/3 LH
//   additional items and rounding: 0.375 -> 0.15, up to the middle of "Ungrouped Areas"
TEST_F(SummaryPagesTest, TheConnectorsOfASmallTreeStandWhereTheirRowsPutThem)
{
    deleteArea(14);
    auto form = prepareOnly(BuildingKind, Dwelling, {"CBAST2"});
    const report::Document document = print(*form);
    ASSERT_EQ(document.pageCount(), 1);

    std::map<std::string, double> baseline;
    std::vector<QLineF> drawn;
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        if (operation.kind == PageOperation::Kind::Text)
            baseline.emplace(operation.text, operation.baseline.y());
        if (operation.kind == PageOperation::Kind::Line)
            drawn.push_back(operation.line);
    }
    const std::vector<std::string> rows = {"Main Level", "Kitchen Wing", "Kitchen", "Totals for <Main Level>",
        "Ungrouped Areas", "Roof", "Totals for Ungrouped Areas",
        "Estimate Additional Items (Including Tax) :", "Rounding Adjustments :"};
    for (const std::string &row : rows)
        ASSERT_TRUE(baseline.contains(row)) << row;
    const double lh = baseline.at("Kitchen Wing") - baseline.at("Main Level");
    ASSERT_GT(lh, 0);
    const double x0 = LeftMargin;
    const auto middle = [&](const std::string &row) { return baseline.at(row) - lh / 3; };
    const auto top = [&](const std::string &row) { return baseline.at(row) - lh; };
    // The top of a row's cells: where the table's left line beside its text starts.
    const auto cellsTop = [&](const std::string &row) {
        double found = 0;
        for (const QLineF &line : drawn) {
            const double upper = std::min(line.y1(), line.y2());
            const double lower = std::max(line.y1(), line.y2());
            if (std::abs(line.x1() - x0) < 1e-6 && line.x1() == line.x2() && upper < baseline.at(row)
                && lower > baseline.at(row))
                found = upper;
        }
        return found;
    };
    ASSERT_GT(cellsTop("Main Level"), baseline.at("Main Level") - lh);

    struct Connector
    {
        std::string row;
        double tick, lineX, upTo;
    };
    const std::vector<Connector> expected = {
        {"Main Level", 0.225, 0.075, cellsTop("Main Level")},
        {"Kitchen Wing", 0.3, 0.15, top("Main Level") + 2 * lh / 3},
        {"Kitchen", 0.375, 0.225, top("Kitchen Wing") + 2 * lh / 3},
        {"Totals for <Main Level>", 0.375, 0.15, top("Kitchen Wing") + 2 * lh / 3},
        {"Ungrouped Areas", 0.225, 0.075, cellsTop("Main Level")},
        {"Roof", 0.3, 0.15, middle("Ungrouped Areas")},
        {"Totals for Ungrouped Areas", 0.375, 0.15, top("Roof") + 2 * lh / 3},
        {"Estimate Additional Items (Including Tax) :", 0.375, 0.15, middle("Ungrouped Areas")},
        {"Rounding Adjustments :", 0.375, 0.15, middle("Ungrouped Areas")},
    };
    const auto isDrawn = [&drawn](QPointF a, QPointF b) {
        constexpr double Tolerance = 1e-6;
        const auto same = [](QPointF p, QPointF q) {
            return std::abs(p.x() - q.x()) < Tolerance && std::abs(p.y() - q.y()) < Tolerance;
        };
        return std::any_of(drawn.begin(), drawn.end(), [&](const QLineF &line) {
            return (same(line.p1(), a) && same(line.p2(), b)) || (same(line.p1(), b) && same(line.p2(), a));
        });
    };
    for (const Connector &connector : expected) {
        const double y = middle(connector.row);
        EXPECT_TRUE(isDrawn({x0 + connector.tick, y}, {x0 + connector.lineX, y})) << connector.row << ": tick";
        EXPECT_TRUE(isDrawn({x0 + connector.lineX, y}, {x0 + connector.lineX, connector.upTo}))
            << connector.row << ": line up to " << connector.upTo;
    }
}

} // namespace

} // namespace estimatetest
