// The diagram print form on fixtures/diagram-claims.json: what each kind of diagram puts on its
// page, the area calculation pages and their totals, what printing stores in DIAGS.DB (compared
// with the table's dump before and after), and the options text.
//
// The diagrams of claim 3001: 1 "Ground floor", a converted scale sketch facing north with a
// comment and four calculations (1200, 120.004, "n/a", 80); 2 "Garage", a picture diagram (its
// picture set by each test); 3 "Untitled Diagram", an empty sketch; 4 "Deck", a converted freehand
// sketch at zoom 100 facing east; 5 "Attic", an older diagram at scale 48, not converted; 6
// "Porch", a converted scale sketch without an orientation. There is no 7.
#include "DocumentsFixture.h"

#include <testcases/TestCases.h>

#include <ScannedPages.h>
#include <TakenPictures.h>

#include "TForm_DiagramPrint.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <report/Canvas.h>
#include <report/Report.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <sstream>

namespace {

using namespace documentstest;

// Rows of the diagram table's dump by UniqueTransaction; blobs appear as length and digest.
using DumpRows = std::map<int, nlohmann::json>;

// Tests prepare a row of DIAGS.DB with setField, print, and then read back the page or compare two
// dumps of the table. The folders the form looks into are globals of core, so SetUp points them
// into the test's own folder.
class DiagramPrintTest : public DocumentsFixture
{
protected:
    std::string fixtureName() const override { return "diagram-claims.json"; }

    // The base class goes first, as the paths below are built on its folder().
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        fs::create_directories(folder() / "tmp");
        core::TempFolder = folder() / "tmp";
        m_savedApplicationFolder = core::ApplicationFolder;
        // This folder is set but not created here, so an older diagram finds no converter by
        // default; the conversion test points ApplicationFolder at SHAPETURN_DIR instead.
        core::ApplicationFolder = folder() / "program";
        fs::create_directories(folder() / "Graphics");
        core::GraphicsFolder = (folder() / "Graphics").string();
        // The arrow is plain white, so it adds no dark pixels to a page. It has to exist because
        // printing an oriented diagram without it writes a line to stderr.
        QImage arrow(32, 64, QImage::Format_RGB32);
        arrow.fill(Qt::white);
        ASSERT_TRUE(arrow.save(QString::fromStdString((folder() / "Graphics" / "MTarrow.bmp").string()), "BMP"));
    }

    // A test may repoint ApplicationFolder, so the value saved in SetUp goes back here.
    void TearDown() override
    {
        core::GraphicsFolder.clear();
        core::ApplicationFolder = m_savedApplicationFolder;
        DocumentsFixture::TearDown();
    }

    fs::path claimFolder() const { return folder() / "CLAIMS" / "C3001"; }

    // Changes one field of a stored diagram through a dataset of its own and posts it, so a form
    // that prints afterwards reads the new value. An unknown id fails the test and returns before
    // anything is edited.
    template <typename Value> void setField(int id, const char *name, const Value &value)
    {
        db::Dataset table;
        table.setDatabaseName(claimFolder());
        table.setTableName("DIAGS.DB");
        table.open();
        ASSERT_TRUE(table.findKey({db::Value(id)}));
        table.edit();
        // bool has to be tested first: it is an arithmetic type too and would otherwise be stored
        // through setAsFloat. Whatever is neither, such as std::string, goes in as bytes, which
        // serves pictures, memos and text fields alike.
        if constexpr (std::is_same_v<Value, bool>)
            table.fieldByName(name).setAsBoolean(value);
        else if constexpr (std::is_arithmetic_v<Value>)
            table.fieldByName(name).setAsFloat(value);
        else
            table.fieldByName(name).setBytes(value);
        table.post();
    }

    // Keys the rows by id, so that a test can change or erase a single row of the expected state
    // and compare all the rest at once. A changed blob shows up through its digest.
    DumpRows dump() const
    {
        std::istringstream lines(claimdb::dumpTable(claimFolder() / "DIAGS.DB"));
        std::string line;
        std::getline(lines, line); // the schema
        DumpRows rows;
        while (std::getline(lines, line)) {
            nlohmann::json row = nlohmann::json::parse(line);
            rows[row["UniqueTransaction"].get<int>()] = row;
        }
        return rows;
    }

    // Opens the table anew to see what printing has posted. It throws instead of using an ASSERT
    // macro, which can't stand in a function that returns a value.
    std::string storedSketch(int id) const
    {
        db::Dataset table;
        table.setDatabaseName(claimFolder());
        table.setTableName("DIAGS.DB");
        table.open();
        if (!table.findKey({db::Value(id)}))
            throw std::runtime_error("no diagram " + std::to_string(id));
        return table.fieldByName("DiagramBlob").asBytes();
    }

    // A new form for each call keeps check box states from carrying over between prints. For a
    // picture diagram the stretch argument has no effect, as printing checks the box again.
    report::Document print(int id, bool stretch = true)
    {
        documents::TForm_DiagramPrint form;
        form.CB_Stretch->setChecked(stretch);
        return printForm(form, id);
    }

    // The file name depends on the id alone, so a second call with the same id in one test writes
    // to the same path.
    fs::path printPdf(int id)
    {
        const fs::path pdf = folder() / ("diagram-" + std::to_string(id) + ".pdf");
        report::renderToPdf(print(id), pdf);
        return pdf;
    }

    dialogs::ScriptedMessages m_boxes;

private:
    fs::path m_savedApplicationFolder;
};

// The ground floor: title, comment, orientation arrow and the sketch stretched into its frame, under
// the claim header.
TEST_F(DiagramPrintTest, TheSketchPageMatchesItsGoldenImage)
{
    documents::TForm_DiagramPrint form;
    // Today's date differs from run to run, so it is checked within its own area of the header.
    // That comes first because the golden comparison takes the document over by move.
    report::Document document = printForm(form, 1, 0, ClaimHeaderDateArea);
    expectTodayInside(document, 1, ClaimHeaderDateArea);
    expectGoldenFirstPage(std::move(document), "diagram-sketch.png");
}

TEST_F(DiagramPrintTest, ASketchPrintsItsTitleCommentOrientationAndDrawing)
{
    const fs::path pdf = printPdf(1);
    // One page for the sketch and one for its area calculations.
    ASSERT_EQ(pdfPageCount(pdf), 2);
    const std::string page = pageText(pdf, 1);
    // Titles print in capitals with a blank after each character, so they are looked up in the
    // text with its blanks removed.
    EXPECT_TRUE(holds(squeezedText(pdf, 1), "GROUNDFLOOR")) << page;
    EXPECT_TRUE(holds(page, "Water line at 14 inches")) << page;
    EXPECT_TRUE(holds(page, "Measured by Ana")) << page;
    EXPECT_TRUE(holds(page, "North")) << page;
    EXPECT_TRUE(holds(page, "Rozuviva RUD/" + core::GetVersionText())) << page;
    // A sketch with objects prints them, not the dot grid.
    EXPECT_LT(occurrences(page, "."), 100) << page;
}

// Dark pixels strictly inside the drawing frame: the frame runs from 0.5 in to 8 in across and
// from 2.01 in (margin 0.5, header 1.21, 0.3) down 7 in; its own lines are left out.
int inkInFrame(const QImage &page)
{
    // Each side lies 0.1 in inside the frame: 0.5 + 0.1 = 0.6 and 8 - 0.1 = 7.9 across, 2.01 + 0.1
    // = 2.11 and 2.01 + 7 - 0.1 = 8.91 down. Both corners belong to a QRect built from two points,
    // hence the <= in the loops.
    const QRect inside(
        QPoint(int(0.6 * MeasureDpi), int(2.11 * MeasureDpi)), QPoint(int(7.9 * MeasureDpi), int(8.91 * MeasureDpi)));
    int dark = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    }
    return dark;
}

TEST_F(DiagramPrintTest, TheSketchIsDrawnIntoTheFrameStretchedOrWhole)
{
    // A rectangle 240 x 156 sketch inches with a line across it, at the canvas's top left corner.
    const int stretched = inkInFrame(report::renderToImage(print(1), 0, MeasureDpi));
    const int whole = inkInFrame(report::renderToImage(print(1, false), 0, MeasureDpi));
    // Without this check a page with no drawing at all could slip through the comparison below,
    // since 3 x 0 = 0.
    EXPECT_GT(whole, 0);
    // Fitted to its objects the drawing spans the frame; on the whole 1200-inch canvas it is a
    // fifth as wide, with far less ink.
    EXPECT_GT(stretched, 3 * whole);
}

// The picture's size in pixels and the size expected on paper. The sides are 2 : 1, so the shorter
// printed side is 6.9 / 2 = 3.45 in.
struct DiagramPictureCase
{
    const char *name;
    int width, height;
    double printedWidth, printedHeight; // inches
};

// The frame's picture box starts 0.3 in inside the left margin and ends 0.3 in inside the right:
// 8.5 - 0.5 - 0.3 - 0.8 = 6.9 in along the picture's longer side.
const DiagramPictureCase diagramPictureCases[] = {
    {"Lying", 2000, 1000, 6.9, 3.45},
    {"Standing", 1000, 2000, 3.45, 6.9},
};

class DiagramPictureTest : public DiagramPrintTest, public testcases::WithCase<DiagramPictureCase>
{
};

CASE_TEST(DiagramPictureTest, APictureDiagramFillsThePictureBoxAlongItsLongerSide)
{
    // A picture of one pure colour lets colourBox find its bounds on the rendered page.
    setField(2, "ImageData", makeJpeg(GetParam().width, GetParam().height, QColor(255, 0, 0)));
    const QRect red = colourBox(report::renderToImage(print(2), 0, MeasureDpi), QColor(255, 0, 0));
    ASSERT_FALSE(red.isEmpty());
    // Pixels divided by MeasureDpi give inches; the tolerance of 0.05 in takes up pixel rounding
    // and blurred JPEG edges.
    EXPECT_NEAR(red.width() / MeasureDpi, GetParam().printedWidth, 0.05);
    EXPECT_NEAR(red.height() / MeasureDpi, GetParam().printedHeight, 0.05);
    // The left edge is at 0.5 + 0.3 = 0.8 in for both shapes. A centred standing picture would
    // start at 0.8 + (6.9 - 3.45) / 2 = 2.525 in instead.
    EXPECT_NEAR(red.left() / MeasureDpi, 0.8, 0.05);
}

INSTANTIATE_CASES(Proportions, DiagramPictureTest, diagramPictureCases,
    [](const testing::TestParamInfo<DiagramPictureCase> &testInfo) { return std::string(testInfo.param.name); });

// The dot grid reaches the PDF as text, so its full stops can be counted. Fewer than 100 leaves
// room for those in ordinary text, while a grid gives at least 50 x 50 = 2500.
TEST_F(DiagramPrintTest, APictureDiagramWithoutPictureLeavesTheFrameEmptyAndAnEmptySketchPrintsTheDotGrid)
{
    const fs::path pdf = printPdf(2);
    const std::string picture = pageText(pdf, 1);
    EXPECT_TRUE(holds(squeezedText(pdf, 1), "GARAGE")) << picture;
    EXPECT_LT(occurrences(picture, "."), 100) << picture;

    const std::string empty = pageText(printPdf(3), 1);
    EXPECT_GE(occurrences(empty, "."), 50 * 50) << empty;
}

class DiagramScanTest : public DiagramPrintTest, public testcases::WithCase<scannedpages::ScanKind>
{
};

// A Letter page scanned at 600 dpi stands: 6.9 in high, 6.9 x 5100 / 6600 = 5.332 in wide, at 300
// pixels an inch 1600 x 2070; never the whole 5100 x 6600.
CASE_TEST(DiagramScanTest, APageScannedAtSixHundredDpiPrintsAtThreeHundredPixelsAnInchOfItsBox)
{
    setField(2, "ImageData", GetParam().bytes());
    testing::internal::CaptureStderr();
    const fs::path pdf = printPdf(2);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(errors, "cannot print"), 0) << errors;
    const std::vector<QSize> images = readback::imageSizes(pdf);
    // Exact pixel sizes are counted, not the number of images: 6.9 x 300 = 2070 high and 5.332 x
    // 300, rounded, 1600 wide. The second check catches a full-size copy embedded beside the
    // reduced one.
    EXPECT_EQ(std::count(images.begin(), images.end(), QSize(1600, 2070)), 1);
    EXPECT_EQ(std::count(images.begin(), images.end(), QSize(5100, 6600)), 0);
}

INSTANTIATE_CASES(Scans, DiagramScanTest, scannedpages::scanKinds,
    [](const testing::TestParamInfo<scannedpages::ScanKind> &row) { return std::string(row.param.name); });

class TakenDiagramTest : public DiagramPrintTest, public testcases::WithCase<takenpictures::TakenPicture>
{
};

// A picture diagram from a phone stands, a fax keeps its resolution's proportions, a page turns as
// its file says.
CASE_TEST(TakenDiagramTest, APictureDiagramPrintsAsItWasTaken)
{
    const takenpictures::TakenPicture &picture = GetParam();
    setField(2, "ImageData", picture.bytes());
    const fs::path pdf = printPdf(2);
    const std::vector<readback::ListedImage> listed = readback::listedImages(pdf);
    const std::vector<QImage> images = readback::extractedImages(pdf, folder() / "images");
    // Exactly one image in the document makes listed[0] and images[0] the same picture, the first
    // giving its size on paper and the second its pixels.
    ASSERT_EQ(listed.size(), 1U);
    ASSERT_EQ(images.size(), 1U);
    takenpictures::expectShownAsTaken(picture, images[0], listed[0].inches);
}

INSTANTIATE_CASES(Taken, TakenDiagramTest, takenpictures::takenPictures,
    [](const testing::TestParamInfo<takenpictures::TakenPicture> &row) { return std::string(row.param.name); });

// Bytes that can't be read as an image must cost the page nothing but the picture. One line break
// in stderr means one message for the whole print, and it names the diagram.
TEST_F(DiagramPrintTest, AnUnreadablePictureLeavesTheFrameEmptyAndThePagePrints)
{
    setField(2, "ImageData", std::string("not a picture"));
    testing::internal::CaptureStderr();
    const fs::path pdf = printPdf(2);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(holds(squeezedText(pdf, 1), "GARAGE"));
    EXPECT_EQ(occurrences(errors, "\n"), 1) << errors;
    EXPECT_TRUE(holds(errors, "Diagram 2")) << errors;
}

// The two pages apply different rules to the same description, hence a flag for each.
struct TitleCase
{
    const char *description;
    bool onDiagramPage;
    bool onCalculationPage;
    const char *title; // as the page reads without blanks
};

// The diagram page leaves out every title beginning "untitled diagram" in any case; the
// calculation pages only the exact "Untitled Diagram".
const TitleCase titleCases[] = {
    {"Garage", true, true, "GARAGE"},
    {"Untitled Diagram", false, false, "UNTITLED"},
    {"untitled diagram - attic", false, true, "UNTITLED"},
    {"UNTITLED DIAGRAM", false, true, "UNTITLED"},
    {"Untitled Diag", true, true, "UNTITLED"},
};

class DiagramTitleTest : public DiagramPrintTest, public testcases::WithCase<TitleCase>
{
};

CASE_TEST(DiagramTitleTest, UntitledDiagramsPrintNoTitle)
{
    // Diagram 1 has calculations, so both pages exist to be checked.
    setField(1, "Description", std::string(GetParam().description));
    const fs::path pdf = printPdf(1);
    ASSERT_EQ(pdfPageCount(pdf), 2);
    // Comparing holds() with the flag checks a title's presence and its absence alike. "Untitled
    // Diag" falls short of the full beginning and so prints on both pages.
    EXPECT_EQ(holds(squeezedText(pdf, 1), GetParam().title), GetParam().onDiagramPage) << pageText(pdf, 1);
    EXPECT_EQ(holds(squeezedText(pdf, 2), GetParam().title), GetParam().onCalculationPage) << pageText(pdf, 2);
}

INSTANTIATE_CASES(Rules, DiagramTitleTest, titleCases);

// The blank follows the last character too. In "a b" the blank itself gets one, so three stand
// between A and B.
TEST(SpacedTitleTest, EveryCharacterIsFollowedByABlank)
{
    EXPECT_EQ(documents::SpacedTitle("Garage"), "G A R A G E ");
    EXPECT_EQ(documents::SpacedTitle("a b"), "A   B ");
}

// FontSize and FontColor carry the rounding choice here: "0" with "1" rounds up to a quarter, "3"
// with "0" down to a full bundle, and "1" with "2" prints no rounding line. Without squares the
// waste goes onto the area, 1400 x 1.1 = 1540, and the rounding choice has no effect.
struct CalculationCase
{
    const char *name;
    bool squares;
    const char *fontSize;
    const char *fontColor;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

// Four triples: 1200, 120.004 (counted as 120.00), "n/a" (printed, not counted) and 80: 1400.
// Waste 10: 14 squares, 14 x 1.1 = 15.4 effective; rounding up to a quarter gives 15.5, down to a
// full square 15.
const CalculationCase calculationCases[] = {
    {"SquaresRoundedUpToAQuarter", true, "0", "1",
        {"Computed Area 1400.00", "Computed Squares 14.00", "Waste % 10.00", "Effective Squares 15.40",
            "Squares Rounded Up To Nearest 1/4 Bundle 15.50", "n/a"},
        {"Effective Area"}},
    {"SquaresRoundedDownToFullBundles", true, "3", "0",
        {"Squares Rounded Down To Nearest Full Bundle 15.00", "Effective Squares 15.40"}, {"Effective Area"}},
    {"NoRoundingLine", true, "1", "2", {"Effective Squares 15.40"}, {"Rounded"}},
    {"AreaWithoutSquares", false, "0", "1", {"Computed Area 1400.00", "Waste % 10.00", "Effective Area 1540.00"},
        {"Squares", "Rounded"}},
};

class CalculationTotalsTest : public DiagramPrintTest, public testcases::WithCase<CalculationCase>
{
};

CASE_TEST(CalculationTotalsTest, TheTotalsFollowTheRecordsChoices)
{
    setField(1, "Fl/Sq", GetParam().squares);
    setField(1, "FontSize", std::string(GetParam().fontSize));
    setField(1, "FontColor", std::string(GetParam().fontColor));
    const fs::path pdf = printPdf(1);
    ASSERT_EQ(pdfPageCount(pdf), 2);
    // Labels and values are compared as one text with single blanks between them.
    const std::string collapsed = layoutText(pdf, 2);
    EXPECT_TRUE(holds(squeezedText(pdf, 2), "AREACALCULATIONS")) << collapsed;
    EXPECT_TRUE(holds(collapsed, "CALCS-1/" + core::GetVersionText())) << collapsed;
    EXPECT_TRUE(holds(collapsed, "Calculations")) << collapsed;
    // A single calculation page has no number in its footer; the suffix appears when the
    // calculations run over several pages, as in the sixty-room test.
    EXPECT_FALSE(holds(collapsed, "Calculations-")) << collapsed;
    for (const std::string &text : GetParam().present)
        EXPECT_TRUE(holds(collapsed, text)) << text << " missing in\n" << collapsed;
    for (const std::string &text : GetParam().absent)
        EXPECT_FALSE(holds(collapsed, text)) << text << " found in\n" << collapsed;
}

INSTANTIATE_CASES(Choices, CalculationTotalsTest, calculationCases,
    [](const testing::TestParamInfo<CalculationCase> &testInfo) { return std::string(testInfo.param.name); });

// pages counts the whole document with the diagram's own page, so 1 means that no calculation page
// follows.
struct MemoCase
{
    const char *name;
    const char *memo;
    int pages;
};

// A full calculation takes three lines. Three lines with an empty first one give no page, with or
// without a final break, while two lines are enough when the first has text.
const MemoCase memoCases[] = {
    {"Empty", "", 1},
    {"ThreeLinesEmptyFirst", "\r\n10 x 10\r\n100", 1},
    {"ThreeLinesEmptyFirstWithFinalBreak", "\r\n10 x 10\r\n100\r\n", 1},
    {"ThreeLines", "Hall\r\n10 x 10\r\n100", 2},
    {"TwoLines", "Hall\r\n10 x 10", 2},
};

class CalculationMemoTest : public DiagramPrintTest, public testcases::WithCase<MemoCase>
{
};

CASE_TEST(CalculationMemoTest, ACalculationPageFollowsOnlyARealCalculation)
{
    // Replaces the whole memo of diagram 6, so what the fixture holds there can't add a page.
    setField(6, "Calc", std::string(GetParam().memo));
    EXPECT_EQ(pdfPageCount(printPdf(6)), GetParam().pages);
}

INSTANTIATE_CASES(Memos, CalculationMemoTest, memoCases,
    [](const testing::TestParamInfo<MemoCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(DiagramPrintTest, ManyCalculationsRunOverTwoPagesNumberedInTheirFooters)
{
    std::string memo;
    constexpr int Rooms = 60;
    for (int room = 1; room <= Rooms; ++room)
        memo += "Room " + std::to_string(room) + "\r\n10 x 10\r\n100\r\n";
    setField(6, "Calc", memo);
    const fs::path pdf = printPdf(6);
    // The diagram's own page and two pages of calculations, which is why the texts below come from
    // pages 2 and 3.
    ASSERT_EQ(pdfPageCount(pdf), 3);
    const std::string first = pageText(pdf, 2);
    const std::string second = pageText(pdf, 3);
    EXPECT_TRUE(holds(first, "Calculations-1")) << first;
    EXPECT_TRUE(holds(second, "Calculations-2")) << second;
    EXPECT_TRUE(holds(squeezedText(pdf, 2), "PORCH")) << first;
    EXPECT_TRUE(holds(squeezedText(pdf, 3), "AREACALCULATIONS")) << second;
    // Every room once, and the total of all sixty on the last page.
    EXPECT_EQ(occurrences(first + second, "Room "), Rooms);
    // 60 rooms x 100 = 6000.00.
    EXPECT_TRUE(holds(second, "6000.00")) << second;
}

// Prints with both settings of the stretch box and compares whole dumps: stretching concerns the
// page and must not reach the stored sketch. No message box may appear either.
TEST_F(DiagramPrintTest, AnUpToDateScaleDiagramWithOrientationIsStoredUnchanged)
{
    const DumpRows before = dump();
    print(1);
    print(1, false);
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(DiagramPrintTest, AMissingOrientationBecomesNoClueAndNothingElseChanges)
{
    // The expected state is the dump from before printing with one value replaced, so a change to
    // another field or row fails the comparison as well.
    DumpRows expected = dump();
    expected[6]["Orientation"] = "No Clue";
    print(6);
    EXPECT_EQ(dump(), expected);
}

TEST_F(DiagramPrintTest, AFreehandDiagramGetsItsFixedCanvasAndKeepsItsZoom)
{
    DumpRows before = dump();
    print(4);
    const std::string sketch = storedSketch(4);
    // Each key includes its line break, so that VirtualSize=960 can't match a longer number such
    // as 9600.
    for (const char *key :
        {"VirtualSize=960\r\n", "UnitsPerDOT=24\r\n", "ShowGrid=1\r\n", "Canvas_Zoom=100\r\n", "fScaleMode=0\r\n"})
        EXPECT_TRUE(holds(sketch, key)) << key << " missing in\n" << sketch;
    DumpRows after = dump();
    // The sketch may be stored with new contents and so a new digest; it was checked above and is
    // taken out of both dumps. The other fields and rows must be equal.
    after[4].erase("DiagramBlob");
    before[4].erase("DiagramBlob");
    EXPECT_EQ(after, before);
}

TEST_F(DiagramPrintTest, AnOlderDiagramIsConvertedAndStampedWhenTheConverterIsInstalled)
{
    // Has to be set before printing, as SetUp leaves a folder without the converter.
    core::ApplicationFolder = SHAPETURN_DIR;
    DumpRows before = dump();
    const fs::path pdf = printPdf(5);
    EXPECT_TRUE(holds(squeezedText(pdf, 1), "ATTIC"));
    DumpRows after = dump();
    // The scale of 48 gives way to the stamp -6969, which printing stores together with the
    // converted sketch.
    EXPECT_EQ(after[5]["Scale"], -6969);
    EXPECT_EQ(after[5]["PicX"], 1);
    EXPECT_EQ(after[5]["PicY"], 1);
    EXPECT_EQ(after[5]["Zoom"], 1);
    EXPECT_EQ(after[5]["FontSize"], "3");
    EXPECT_EQ(after[5]["FontColor"], "2");
    EXPECT_EQ(after[5]["Orientation"], "West");
    EXPECT_NE(after[5]["DiagramBlob"], before[5]["DiagramBlob"]);
    // Row 5 has been checked by its fields; without it the dumps must match, so the conversion
    // touches no other diagram.
    after.erase(5);
    before.erase(5);
    EXPECT_EQ(after, before);
    // The conversion must not leave working files behind in core::TempFolder.
    EXPECT_TRUE(fs::is_empty(folder() / "tmp"));
}

TEST_F(DiagramPrintTest, AnOlderDiagramWithoutTheConverterPrintsEmptyAndStaysAsStored)
{
    // As nothing is stored, the diagram keeps its older form and a later print with the converter
    // can still convert it. On paper it looks like an empty sketch, with title and dot grid.
    const DumpRows before = dump();
    testing::internal::CaptureStderr();
    const fs::path pdf = printPdf(5);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dump(), before);
    const std::string page = pageText(pdf, 1);
    EXPECT_TRUE(holds(squeezedText(pdf, 1), "ATTIC")) << page;
    EXPECT_GE(occurrences(page, "."), 50 * 50);
    EXPECT_EQ(occurrences(errors, "\n"), 1) << errors;
    EXPECT_TRUE(holds(errors, "Diagram 5")) << errors;
    EXPECT_TRUE(holds(errors, "C3001")) << errors;
}

TEST_F(DiagramPrintTest, ADiagramThatIsNotTherePrintsNothingAndWritesNothing)
{
    const DumpRows before = dump();
    testing::internal::CaptureStderr();
    const report::Document document = print(7);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dump(), before);
    const fs::path pdf = folder() / "missing.pdf";
    report::renderToPdf(document, pdf);
    // The number of pages is left open: a document without pages passes, and so does one of blank
    // pages. Form feeds count as blank because extracted text can contain them as page ends.
    for (int page = 1; page <= pdfPageCount(pdf); ++page)
        EXPECT_EQ(pageText(pdf, page).find_first_not_of(" \n\f"), std::string::npos) << pageText(pdf, page);
    EXPECT_TRUE(holds(errors, "Diagram 7")) << errors;
}

TEST_F(DiagramPrintTest, NoIdBelowOneStartsADiagramOrABlankPage)
{
    const DumpRows before = dump();
    for (const int id : {0, -1}) {
        // The capture has to start and end within each pass, as Google Test doesn't allow a second
        // capture of stderr while one is running.
        testing::internal::CaptureStderr();
        const report::Document document = print(id);
        const std::string errors = testing::internal::GetCapturedStderr();
        const fs::path pdf = folder() / "none.pdf";
        report::renderToPdf(document, pdf);
        for (int page = 1; page <= pdfPageCount(pdf); ++page)
            EXPECT_EQ(pageText(pdf, page).find_first_not_of(" \n\f"), std::string::npos) << id;
        EXPECT_TRUE(holds(errors, "Diagram " + std::to_string(id))) << errors;
    }
    EXPECT_EQ(dump(), before);
}

TEST_F(DiagramPrintTest, ShowingThePictureDiagramsFormFixesTheStretchBox)
{
    documents::TForm_DiagramPrint picture;
    picture.CB_Stretch->setChecked(false);
    picture.SourceID = 2;
    // Runs the show handler by name without opening a window; the ASSERT catches a handler that
    // can't be invoked that way. SourceID is set first, since the outcome depends on the kind of
    // diagram.
    ASSERT_TRUE(QMetaObject::invokeMethod(&picture, "FormShow"));
    EXPECT_TRUE(picture.CB_Stretch->isChecked());
    EXPECT_FALSE(picture.CB_Stretch->isEnabled());

    documents::TForm_DiagramPrint sketch;
    sketch.CB_Stretch->setChecked(false);
    sketch.SourceID = 1;
    ASSERT_TRUE(QMetaObject::invokeMethod(&sketch, "FormShow"));
    EXPECT_FALSE(sketch.CB_Stretch->isChecked());
    EXPECT_TRUE(sketch.CB_Stretch->isEnabled());
}

// Printing applies the rule of FormShow by itself, so a caller that prints an unshown form still
// gets a picture diagram with the box checked and locked, while a sketch keeps the caller's
// choice.
TEST_F(DiagramPrintTest, APictureDiagramsStretchBoxHoldsAlsoWhenTheFormIsNeverShown)
{
    documents::TForm_DiagramPrint picture;
    picture.CB_Stretch->setChecked(false);
    printForm(picture, 2);
    EXPECT_TRUE(picture.CB_Stretch->isChecked());
    EXPECT_FALSE(picture.CB_Stretch->isEnabled());

    documents::TForm_DiagramPrint sketch;
    sketch.CB_Stretch->setChecked(false);
    printForm(sketch, 1);
    EXPECT_FALSE(sketch.CB_Stretch->isChecked());
    EXPECT_TRUE(sketch.CB_Stretch->isEnabled());
}

TEST_F(DiagramPrintTest, WithoutTheArrowPictureTheOrientationPrintsAndOneLineSaysWhy)
{
    // Diagram 1 faces north, so its page calls for the arrow. Only the picture may drop out: the
    // orientation's text, the comment and the calculation page stay.
    fs::remove(folder() / "Graphics" / "MTarrow.bmp");
    testing::internal::CaptureStderr();
    const fs::path pdf = printPdf(1);
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(pdfPageCount(pdf), 2);
    const std::string page = pageText(pdf, 1);
    EXPECT_TRUE(holds(page, "North")) << page;
    EXPECT_TRUE(holds(page, "Measured by Ana")) << page;
    EXPECT_EQ(occurrences(errors, "\n"), 1) << errors;
    EXPECT_TRUE(holds(errors, "MTarrow.bmp")) << errors;
}

TEST_F(DiagramPrintTest, TheStretchOptionIsStoredAndAnyOtherTextUnchecksIt)
{
    // The Comment field of diagram 1 serves as a scratch place for the options text. The record is
    // in edit mode while the field is written, and cancel at the end drops the changes.
    db::Dataset table;
    table.setDatabaseName(claimFolder());
    table.setTableName("DIAGS.DB");
    table.open();
    ASSERT_TRUE(table.findKey({db::Value(1)}));
    table.edit();
    db::Field options = table.fieldByName("Comment");

    documents::TForm_DiagramPrint form;
    EXPECT_TRUE(form.CB_Stretch->isChecked());
    form.SaveOptions(options);
    EXPECT_EQ(options.asBytes(), "[PLVPrint]\r\nCB_Stretch=TRUE\r\n");
    form.CB_Stretch->setChecked(false);
    form.SaveOptions(options);
    EXPECT_EQ(options.asBytes(), "[PLVPrint]\r\nCB_Stretch=FALSE\r\n");

    options.setBytes("[PLVPrint]\r\nCB_Stretch=TRUE\r\n");
    form.LoadOptions(options);
    EXPECT_TRUE(form.CB_Stretch->isChecked());
    // The comparison is exact: TRUE in capitals checks the box, while lower case, an absent entry
    // and an empty text uncheck it.
    for (const char *text : {"[PLVPrint]\r\nCB_Stretch=true\r\n", "[PLVPrint]\r\n", ""}) {
        // Checked again for each text, or a box left unchecked by the one before would let the
        // test pass without LoadOptions doing anything.
        form.CB_Stretch->setChecked(true);
        options.setBytes(text);
        form.LoadOptions(options);
        EXPECT_FALSE(form.CB_Stretch->isChecked()) << text;
    }
    table.cancel();
}

} // namespace
