// The floor plan of an area drawn into an image: where the main area's outline falls at the scale
// worked out by hand, which way a door leaf points, what widens the plan, the unequal-resolution
// rule, and a plan of every kind of section compared with its golden image.
//
// Pixel checks look at the middle of a line: a pen of one printer dot (1/96 inch) is 6.25 pixels
// wide at 600 pixels per inch, so a pixel 6 away from a line's middle is background.
#include "AreaSectionDrawing.h"

#include <testcases/TestCases.h>

#include "EstimateFixture.h"

#include <GoldenPage.h>

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/EstimateCatalogue.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <report/Document.h>
#include <report/PageOperations.h>
#include <text/Errors.h>

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace estimatetest {

namespace {

namespace fs = std::filesystem;
using estimate::AreaSectionsDrawing;
using nlohmann::json;

constexpr int AreaId = 7;
constexpr int PlanLeft = 100; // pixels
constexpr int PlanTop = 50;
constexpr int PlanWidth = 1200;
constexpr int PlanHeight = 1000;
constexpr int Near = 6; // pixels beside a line's middle: background

json section(int sequence, int type, int quadrant, double offset, std::vector<double> m, int level = 1)
{
    json row = {{"UniqueTransaction", sequence}, {"Area", AreaId}, {"SectionType", type}, {"quadrant", quadrant},
        {"level", level}, {"sequence", sequence}, {"offset", offset}};
    for (std::size_t i = 0; i < m.size(); ++i)
        row["M" + std::to_string(i + 1)] = m[i];
    return row;
}

json with(json row, const json &fields)
{
    row.update(fields);
    return row;
}

json mainArea()
{
    return section(1, 100, 0, 0, {12, 10, 8}); // 12 ft long (y), 10 ft wide (x)
}

class AreaSectionDrawingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
    }

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }

    void writeSections(const std::vector<json> &rows)
    {
        json table = {{"file", "roofs.db"}, {"rows", rows}};
        claimdb::BuildOptions options;
        options.catalogue = db::describedDefinition;
        claimdb::buildDatabase({{"tables", json::array({table})}}, folder(), folder(), options);
    }

    QImage draw(int xPixelsPerInch = 600, int yPixelsPerInch = 600)
    {
        QImage image(PlanLeft + PlanWidth + 100, PlanTop + PlanHeight + 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setBrush(Qt::white);
        AreaSectionsDrawing drawing;
        drawing.DatabaseName = folder();
        drawing.AreaID = AreaId;
        drawing.Canvas = &painter;
        drawing.Left = PlanLeft;
        drawing.Top = PlanTop;
        drawing.Width = PlanWidth;
        drawing.Height = PlanHeight;
        drawing.XPixelsPerInch = xPixelsPerInch;
        drawing.YPixelsPerInch = yPixelsPerInch;
        estimate::DrawAreaSections(drawing);
        return image;
    }

    static bool inked(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

    // A rectangle outline: its four sides' middles inked, just inside and outside each side blank.
    static void expectOutline(const QImage &image, int left, int top, int width, int height)
    {
        const int midX = left + width / 2;
        const int midY = top + height / 2;
        EXPECT_TRUE(inked(image, midX, top)) << "top";
        EXPECT_TRUE(inked(image, midX, top + height)) << "bottom";
        EXPECT_TRUE(inked(image, left, midY)) << "left";
        EXPECT_TRUE(inked(image, left + width, midY)) << "right";
        EXPECT_FALSE(inked(image, midX, top + height + Near)) << "below the bottom";
        EXPECT_FALSE(inked(image, midX, top + height - Near)) << "above the bottom";
        EXPECT_FALSE(inked(image, left + width + Near, midY)) << "right of the right side";
        EXPECT_FALSE(inked(image, left + width - Near, midY)) << "left of the right side";
    }

    QTemporaryDir m_folder;
    dialogs::ScriptedMessages m_boxes;
};

// S = min(1200 / (12 x 10), 1000 / (12 x 12)) = 6.944...; 12 x S = 83.33: 83 pixels a foot, the
// outline 830 x 996 from (PlanLeft, PlanTop).
TEST_F(AreaSectionDrawingTest, TheMainAreaFillsTheBoxAtWholePixelsPerFoot)
{
    writeSections({mainArea()});
    expectOutline(draw(), PlanLeft, PlanTop, 830, 996);
}

// The horizontal resolution is the higher: it takes the reduced scale, trunc(83.33 x 300 / 600) = 41
// pixels a foot across, 83 down.
TEST_F(AreaSectionDrawingTest, WithUnequalResolutionsTheHigherOneIsReduced)
{
    writeSections({mainArea()});
    expectOutline(draw(600, 300), PlanLeft, PlanTop, 410, 996);
}

struct ExtentCase
{
    const char *name;
    json extra;
    int pixelsPerFoot;
    int mainTop; // feet above the main area, in pixels
};

// An offset 3 ft deep on the top wall: 15 ft down, 1000 / 180 -> 66 pixels a foot, the main area
// 198 pixels lower. Openings, wing walls and custom sections leave the extents alone.
const ExtentCase extentCases[] = {
    {"Offset", section(2, 101, 0, 6, {3, 2}), 66, 198},
    {"Opening", section(2, 105, 0, 6, {3}), 83, 0},
    {"WingWall", section(2, 106, 0, 6, {3, 0, 1, 0}), 83, 0},
    {"Custom", section(2, 107, 0, 6, {3, 3, 3, 3, 3}), 83, 0},
};

class ExtentTest : public AreaSectionDrawingTest, public testcases::WithCase<ExtentCase>
{
};

CASE_TEST(ExtentTest, OnlyOffsetsClosetsWindowsAndDoorsWidenThePlan)
{
    writeSections({mainArea(), GetParam().extra});
    const int perFoot = GetParam().pixelsPerFoot;
    expectOutline(draw(), PlanLeft, PlanTop + GetParam().mainTop, 10 * perFoot, 12 * perFoot);
}

INSTANTIATE_CASES(Sections, ExtentTest, extentCases,
    [](const testing::TestParamInfo<ExtentCase> &row) { return std::string(row.param.name); });

// A closet 4 ft deep on the top wall (16 ft down: 62 pixels a foot, the main area 248 lower), its
// "Std" door 3 ft wide hinged "L/T" at 2 + (4 - 3) / 2 = 2.5 ft (x = 155), swinging "In": the leaf
// points up into the closet. The same door as a type-104 door (3 ft on the wall: 66 pixels a foot,
// the main area 198 lower, hinge at x = 165) swinging "In" points down into the room.
TEST_F(AreaSectionDrawingTest, AClosetDoorSwingsIntoTheCloset)
{
    writeSections({mainArea(), section(2, 102, 0, 2, {4, 4, 8, 3})});
    const QImage closet = draw();
    EXPECT_TRUE(inked(closet, PlanLeft + 155, PlanTop + 248 - 93));
    EXPECT_FALSE(inked(closet, PlanLeft + 155, PlanTop + 248 + 93));
}

TEST_F(AreaSectionDrawingTest, ADoorSwingsIntoTheRoom)
{
    writeSections({mainArea(), section(2, 104, 0, 2.5, {0, 3})});
    const QImage door = draw();
    EXPECT_TRUE(inked(door, PlanLeft + 165, PlanTop + 198 + 99));
    EXPECT_FALSE(inked(door, PlanLeft + 165, PlanTop + 198 - 99));
}

// A level-3 window read before any level-2 section stands against the main area. The window takes
// 0.5 ft all round (Outer): 11 x 13 ft, 76 pixels a foot, the main area from (38, 38) to (798, 950);
// the window on its right wall from 3 to 5 ft down, 0.5 ft to each side: x 760 to 836.
TEST_F(AreaSectionDrawingTest, ALevelThreeSectionWithoutHostStandsAgainstTheMainArea)
{
    writeSections({mainArea(), section(2, 103, 2, 3, {1, 2}, 3)});
    const QImage image = draw();
    expectOutline(image, PlanLeft + 38, PlanTop + 38, 760, 912);
    EXPECT_TRUE(inked(image, PlanLeft + 836, PlanTop + 38 + 4 * 76));
    EXPECT_FALSE(inked(image, PlanLeft + 836 + Near, PlanTop + 38 + 4 * 76));
}

TEST_F(AreaSectionDrawingTest, AnAreaWithoutSectionsLeavesTheCanvasBlank)
{
    writeSections({section(1, 107, 0, 0, {1, 1, 1, 1, 1})});
    const QImage image = draw();
    QImage blank(image.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(image, blank);
}

TEST_F(AreaSectionDrawingTest, AMissingSectionsTableRaisesADatabaseError)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    AreaSectionsDrawing drawing;
    drawing.DatabaseName = folder();
    drawing.Canvas = &painter;
    EXPECT_THROW(estimate::DrawAreaSections(drawing), platform::DatabaseError);
    EXPECT_FALSE(m_boxes.messages().empty());
}

// Every kind of section on one plan: a closet with a "Std" door on the top wall, one with sliding
// doors on the left, one with bi-fold doors on the bottom, a window and an offset on the right, a
// door hinged "R/B" swinging "Out" and an opening on the bottom, a wing wall without thickness.
TEST_F(AreaSectionDrawingTest, APlanOfEveryKindMatchesItsGoldenImage)
{
    writeSections(
        {mainArea(), section(2, 102, 0, 1, {2, 4, 8, 3}), with(section(3, 102, 1, 1, {2, 4, 8, 3}), {{"DoorType", 1}}),
            with(section(4, 102, 3, 5, {2, 4, 8, 3}), {{"DoorType", 2}}), section(5, 103, 2, 1, {1, 3}),
            section(6, 101, 2, 6, {2, 4}), with(section(7, 104, 3, 1, {0, 3}), {{"hinged", 1}, {"swings", 1}}),
            section(8, 105, 1, 8, {2}), section(9, 106, 0, 7, {3, 0, 0, 1})});
    golden::expectGoldenImage(draw(), fs::path(TEST_SOURCE_DIR) / "golden/area-plan.png");
}

// The area header of claim 5004's Kitchen (a main area 10 x 12 ft with a pantry and a window) with
// Include Diagram: the plan stands right of the dimension lines, from 5.5 inches across, over the
// rows that follow the Kitchen's first dimension line.
class HeaderDrawingTest : public EstimateFixture
{
protected:
    // Inked pixels at 75 dpi right of the dimension texts, beside the Kitchen's six dimension lines.
    int inkBesideTheDimensions(bool includeDiagram)
    {
        openClaim(5004);
        {
            db::Dataset areas;
            areas.setDatabaseName(claimFolder());
            areas.setTableName("Areas.db");
            areas.open();
            EXPECT_TRUE(areas.locate("UniqueTransaction", {102}));
            areas.edit();
            areas.fieldByName("drawme").setAsBoolean(true);
            areas.post();
        }
        auto form = prepare(BuildingKind, 1);
        clearOptions(*form);
        form->CBEst->setChecked(true);
        form->CBMain->setChecked(true);
        form->ckbx_Include_Diagram->setChecked(includeDiagram);
        const report::Document document = print(*form);
        double baseline = -1;
        for (const report::PageOperation &operation : report::pageOperations(document, 0)) {
            if (operation.kind == report::PageOperation::Kind::Text && operation.text.starts_with("Kitchen ...")) {
                baseline = operation.baseline.y();
                break;
            }
        }
        EXPECT_GT(baseline, 0);
        constexpr double Dpi = 75;
        const QImage page = report::renderToImage(document, 0, Dpi);
        int ink = 0;
        for (int y = static_cast<int>((baseline - 0.1) * Dpi); y < static_cast<int>((baseline + 0.75) * Dpi); ++y) {
            for (int x = static_cast<int>(5.45 * Dpi); x < static_cast<int>(7.9 * Dpi); ++x)
                ink += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
        }
        return ink;
    }
};

TEST_F(HeaderDrawingTest, IncludeDiagramDrawsThePlanBesideTheDimensionLines)
{
    EXPECT_EQ(inkBesideTheDimensions(false), 0);
    EXPECT_GT(inkBesideTheDimensions(true), 50);
}

} // namespace

} // namespace estimatetest
