// The diagram form as the printouts use it, on a claims database claimdb writes from
// fixtures/diagram-claims.json: what opening a diagram for printing stores in DIAGS.DB (compared
// row by row with the table's dump before and after), the conversion of older diagrams through
// the stand-in converter built beside the test binary, and the blank diagram page.
//
// The diagrams: 1 a converted freehand sketch without orientation; 2 a converted scale sketch of
// joined objects facing north; 3 an older diagram at scale 48; 4 stamped -6969 but with PicX 2, so
// not converted; 7 a converted scale sketch with a 1-inch grid at zoom 100 and no orientation.
// There is no 5.
#include "SketchTestSupport.h"

#include <testcases/TestCases.h>

#include "../src/TForm_QKDrawMode.h"
#include "../src/TForm_QKResize.h"

#include "sketch/TForm_Diag32.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/History.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <core/UserPrefs.h>
#include <db/Catalogue.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/Paths.h>
#include <printing/ReportOutput.h>
#include <printing/ReportQueue.h>
#include <printing/TDBReportSystem.h>
#include <printing/TMTSetupForm.h>
#include <report/PageOperations.h>
#include <text/Errors.h>

#include "FormGeometry.h"
#include "GoldenPage.h"
#include "PdfReadBack.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Kind = report::PageOperation::Kind;
using sketch::TForm_Diag32;

// The user's sketch defaults in the fixture's UserP.ini, and what they become in the sketch text.
// Colour 4 is navy (0, 0, 128): blue in the third byte, 128 << 16.
const std::vector<std::string> userDefaultKeys = {"VirtualSize=1500\r\n", "UnitsPerDOT=6\r\n",
    "CurrentFontName=Times New Roman\r\n", "CurrentFontSize=18\r\n", "CurrentFontColor=8388608\r\n",
    "Canvas_Zoom=30\r\n", "ShowGrid=1\r\n", "fScaleMode=1\r\n"};

// Rows of a table dump by UniqueTransaction; blobs appear as their length and digest.
using DumpRows = std::map<int, nlohmann::json>;

class DiagramFormTest : public sketchtest::SketchTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const fs::path &folder : {programFolder(), tempFolder(), outputFolder()})
            fs::create_directories(folder);
        core::RegisterClaimTables();
        printing::RegisterReportQueueTable();
        claimdb::BuildOptions options;
        options.catalogue = db::describedDefinition;
        claimdb::buildFromFile(fixtureFile("diagram-claims.json"), root(), options);
        core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(root()));
        core::CloseUserPrefs();
        m_savedUserName = core::CurrentUserName;
        core::CurrentUserName = "MANAGER";
        core::ApplicationFolder = programFolder();
        core::TempFolder = tempFolder();
        core::ClaimTable = std::make_unique<db::Dataset>();
        core::ClaimTable->setDatabaseName(root());
        core::ClaimTable->setTableName("claims.db");
        core::ClaimTable->open();
        ASSERT_TRUE(core::ClaimTable->findKey({db::Value(1)}));
    }

    void TearDown() override
    {
        core::ClaimTable.reset();
        core::CloseUserPrefs();
        core::clearAliases();
        core::ApplicationFolder.clear();
        core::TempFolder.clear();
        core::CurrentUserName = m_savedUserName;
    }

    static fs::path fixtureFile(const std::string &name) { return sketchtest::testFile("fixtures/" + name); }
    fs::path root() const { return fs::path(m_root.path().toStdString()); }
    fs::path claimFolder() const { return root() / "CLAIMS" / "CL0001"; }
    fs::path programFolder() const { return root() / "program"; }
    fs::path tempFolder() const { return root() / "tmp"; }
    fs::path outputFolder() const { return root() / "out"; }

    // The stand-in converter is built beside the test binary, which runs in its build folder.
    static void installConverter() { core::ApplicationFolder = fs::current_path(); }

    std::unique_ptr<TForm_Diag32> open(std::int32_t diagramID)
    {
        return TForm_Diag32::CreateForDiagram(nullptr, claimFolder(), "Diags.db", diagramID);
    }

    // Opened for printing as a printout does it: created, "shown" and closed.
    void printDiagram(std::int32_t diagramID)
    {
        const std::unique_ptr<TForm_Diag32> form = open(diagramID);
        form->ShowWithoutWindow();
        form->FormClose();
    }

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

    // A fresh reader's view of one diagram.
    struct StoredDiagram
    {
        std::string description;
        int scale, picX, picY, zoom;
        std::string orientation, fontSize, fontColor;
        std::string sketchText;
    };
    StoredDiagram stored(int id) const
    {
        db::Dataset table;
        table.setDatabaseName(claimFolder());
        table.setTableName("DIAGS.DB");
        table.open();
        if (!table.findKey({db::Value(id)}))
            throw std::runtime_error("no diagram " + std::to_string(id));
        const auto text = [&table](const char *name) { return table.fieldByName(name).asString(); };
        const auto integer = [&table](const char *name) { return table.fieldByName(name).asInteger(); };
        return {text("Description"), integer("Scale"), integer("PicX"), integer("PicY"), integer("Zoom"),
            text("Orientation"), text("FontSize"), text("FontColor"), table.fieldByName("DiagramBlob").asBytes()};
    }

    std::vector<std::string> leftTempFiles() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(tempFolder()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    static bool holds(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

    static void expectConvertedStamps(const StoredDiagram &diagram)
    {
        EXPECT_EQ(diagram.scale, -6969);
        EXPECT_EQ(diagram.picX, 1);
        EXPECT_EQ(diagram.picY, 1);
        EXPECT_EQ(diagram.zoom, 1);
        EXPECT_EQ(diagram.fontSize, "3");
        EXPECT_EQ(diagram.fontColor, "2");
    }

    static void expectUserDefaults(const std::string &sketchText)
    {
        for (const std::string &key : userDefaultKeys)
            EXPECT_TRUE(holds(sketchText, key)) << key << " missing in\n" << sketchText;
    }

    dialogs::ScriptedMessages m_boxes;
    dialogs::ScriptedForms m_forms;

private:
    QTemporaryDir m_root;
    std::string m_savedUserName;
};

TEST_F(DiagramFormTest, AScaleDiagramWithAnOrientationIsStoredUnchanged)
{
    const DumpRows before = dump();
    const std::unique_ptr<TForm_Diag32> form = open(2);
    form->ShowWithoutWindow();
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->QKDraw1->DrawSurfaceZoom(), 40);
    form->FormClose();
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(DiagramFormTest, AFreehandDiagramGetsItsFixedCanvasAndZoomWhenTheFormCloses)
{
    const DumpRows before = dump();
    const std::unique_ptr<TForm_Diag32> form = open(1);
    form->ShowWithoutWindow();
    // Nothing reaches the table before the close.
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(form->QKDraw1->DrawSurfaceObjCount(), 1);
    form->FormClose();

    const StoredDiagram porch = stored(1);
    for (const char *key : {"VirtualSize=960\r\n", "UnitsPerDOT=24\r\n", "ShowGrid=1\r\n", "Canvas_Zoom=40\r\n",
             "fScaleMode=0\r\n", "RealPtsX2=240\r\n"})
        EXPECT_TRUE(holds(porch.sketchText, key)) << key << " missing in\n" << porch.sketchText;
    EXPECT_EQ(porch.orientation, "No Clue");
    // A converted diagram keeps its area calculator rounding: only conversion stamps it.
    EXPECT_EQ(porch.fontSize, "1");
    EXPECT_EQ(porch.fontColor, "0");
    DumpRows after = dump();
    after.erase(1);
    DumpRows others = before;
    others.erase(1);
    EXPECT_EQ(after, others);
}

// 492-pixel start size over 1,200 inches is 0.41 pixels per inch at zoom 100: a 1-inch grid shows
// (4 pixels apart or more) only at zoom 10, where the steps of ten from 40 end.
TEST_F(DiagramFormTest, AGridTooFineToShowIsZoomedAndStoredWithTheMissingOrientation)
{
    printDiagram(7);
    const StoredDiagram deck = stored(7);
    EXPECT_TRUE(holds(deck.sketchText, "Canvas_Zoom=10\r\n")) << deck.sketchText;
    EXPECT_TRUE(holds(deck.sketchText, "UnitsPerDOT=1\r\n")) << deck.sketchText;
    EXPECT_EQ(deck.orientation, "No Clue");
}

TEST_F(DiagramFormTest, DiagramZeroAppendsAStampedUntitledDiagramWithTheUserDefaults)
{
    const DumpRows before = dump();
    const std::unique_ptr<TForm_Diag32> form = open(0);
    // Posted twice inside the constructor; the record stays in edit for the close.
    const int newID = form->TblDiagram.fieldByName("UniqueTransaction").asInteger();
    EXPECT_EQ(form->TblDiagram.state(), db::DatasetState::Edit);
    form->ShowWithoutWindow();
    form->FormClose();

    DumpRows after = dump();
    ASSERT_EQ(after.size(), before.size() + 1);
    // The table numbers it after the highest diagram, 7.
    EXPECT_EQ(newID, 8);
    after.erase(newID);
    EXPECT_EQ(after, before);
    const StoredDiagram added = stored(newID);
    EXPECT_EQ(added.description, "untitled");
    expectConvertedStamps(added);
    expectUserDefaults(added.sketchText);
    EXPECT_EQ(added.orientation, "No Clue");
}

struct ConversionCase
{
    const char *name;
    int id;
    const char *orientation;
    const char *convertedWidth; // the stand-in draws a rectangle as wide as the scale it is given
};

const ConversionCase conversionCases[] = {
    {"OlderDiagram", 3, "East", "RealPtsX2=48\r\n"},
    // -6969 alone is no proof of conversion: the scale passed on is the stamp itself.
    {"StampedButPicX2", 4, "West", "RealPtsX2=-6969\r\n"},
};

void PrintTo(const ConversionCase &row, std::ostream *out)
{
    *out << row.name;
}

class DiagramConversionTest : public DiagramFormTest, public testcases::WithCase<ConversionCase>
{
};

CASE_TEST(DiagramConversionTest, WithTheConverterTheDiagramIsConvertedStampedAndPosted)
{
    const ConversionCase &row = GetParam();
    installConverter();
    DumpRows before = dump();
    const std::unique_ptr<TForm_Diag32> form = open(row.id);

    // Converted, stamped and the user's defaults applied are on disk before the close.
    const StoredDiagram converted = stored(row.id);
    EXPECT_TRUE(holds(converted.sketchText, row.convertedWidth)) << converted.sketchText;
    expectConvertedStamps(converted);
    expectUserDefaults(converted.sketchText);
    EXPECT_EQ(form->QKDraw1->DrawSurfaceObjCount(), 1);
    form->ShowWithoutWindow();
    form->FormClose();

    EXPECT_EQ(stored(row.id).orientation, row.orientation);
    DumpRows after = dump();
    after.erase(row.id);
    before.erase(row.id);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(leftTempFiles().empty());
}

CASE_TEST(DiagramConversionTest, WithoutTheConverterTheRecordStaysAsStoredAndPrintsEmpty)
{
    const ConversionCase &row = GetParam();
    const DumpRows before = dump();
    testing::internal::CaptureStderr();
    const std::unique_ptr<TForm_Diag32> form = open(row.id);
    const std::string errors = testing::internal::GetCapturedStderr();
    form->ShowWithoutWindow();
    EXPECT_EQ(form->QKDraw1->DrawSurfaceObjCount(), 0);
    EXPECT_NE(form->TblDiagram.state(), db::DatasetState::Edit);
    form->FormClose();

    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(holds(errors, "Diagram " + std::to_string(row.id) + " ")) << errors;
    EXPECT_TRUE(holds(errors, claimFolder().string())) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);
    EXPECT_TRUE(leftTempFiles().empty());
}

INSTANTIATE_CASES(Diagrams, DiagramConversionTest, conversionCases,
    [](const testing::TestParamInfo<ConversionCase> &row) { return std::string(row.param.name); });

TEST_F(DiagramFormTest, AMissingDiagramShowsTheErrorAndWritesNothing)
{
    const DumpRows before = dump();
    printDiagram(5);

    ASSERT_EQ(m_boxes.messages().size(), 1U);
    EXPECT_EQ(m_boxes.messages()[0].style, dialogs::Style::Error);
    EXPECT_EQ(m_boxes.messages()[0].text, "Error in Diagram:Create\nCannot access FindKey for TblImgLib");
    EXPECT_EQ(m_boxes.messages()[0].buttons, dialogs::Buttons::Ok);
    // The failed search leaves the cursor on the freehand diagram 1, which has no orientation: it
    // must get neither the freehand canvas nor one.
    EXPECT_EQ(dump(), before);
}

TEST_F(DiagramFormTest, AMissingDiagramPrintsAnEmptySketch)
{
    const std::unique_ptr<TForm_Diag32> form = open(5);
    form->ShowWithoutWindow();
    EXPECT_EQ(form->QKDraw1->DrawSurfaceObjCount(), 0);
    EXPECT_EQ(form->TblDiagram.state(), db::DatasetState::Browse);
    form->FormClose();
}

TEST_F(DiagramFormTest, DeleteSelectionAndSaveDocumentStoreIntoTheRecord)
{
    const std::unique_ptr<TForm_Diag32> form = open(2);
    form->QKDraw1->Surface().Objects().front()->Selected = true;
    form->DeleteSelection();
    EXPECT_FALSE(form->SaveDocument());
    form->FormClose();
    EXPECT_FALSE(holds(stored(2).sketchText, "ObjType=2")) << stored(2).sketchText;
}

// The blank diagram page goes through the report system's setup: the test chooses a further
// output format that keeps the pages for inspection and writes them as a PDF.
class BlankDiagramTest : public DiagramFormTest
{
protected:
    void SetUp() override
    {
        DiagramFormTest::SetUp();
        printing::RegisterRenderer(m_keeper);
    }
    void TearDown() override
    {
        printing::UnregisterRenderer(m_keeper);
        DiagramFormTest::TearDown();
    }

    void chooseKeeperInSetup()
    {
        const std::string file = files::fromPath(outputFolder() / "blank.pdf");
        m_forms.queueStep([file](QDialog &dialog) {
            auto &setup = dynamic_cast<printing::TMTSetupForm &>(dialog);
            setup.RadioButton1->setChecked(true);
            setup.editFileName->setText(QString::fromStdString(file));
            setup.cboxFormat->setCurrentIndex(setup.cboxFormat->findText(QStringLiteral("Kept pages")));
            setup.OKBB->click();
        });
    }

    std::vector<report::PageOperation> operations(Kind kind) const
    {
        std::vector<report::PageOperation> found;
        for (const report::PageOperation &operation : m_firstPage)
            if (operation.kind == kind)
                found.push_back(operation);
        return found;
    }

    int m_pagesKept = 0;
    std::vector<report::PageOperation> m_firstPage;
    fs::path m_pdf;
    printing::ReportRenderer m_keeper{
        "Kept pages", "*.pdf", true, [this](const report::Document &document, const fs::path &file) {
            m_pagesKept = document.pageCount();
            m_firstPage = report::pageOperations(document, 0);
            m_pdf = file;
            printing::PdfRenderer().render(document, file);
        }};
};

TEST_F(BlankDiagramTest, MinusOneOpensNoTableAndPrintsOnePageNamedAfterTheClaim)
{
    const DumpRows before = dump();
    chooseKeeperInSetup();
    const std::unique_ptr<TForm_Diag32> form = open(-1);

    EXPECT_FALSE(form->TblDiagram.isActive());
    EXPECT_EQ(form->ReportSystem1->DefaultName, "F0017 -  Blank Diagram");
    EXPECT_EQ(form->HelpContext, 7420);
    form->FormClose();
    EXPECT_EQ(dump(), before);
    ASSERT_EQ(m_pagesKept, 1);
    EXPECT_EQ(readback::pdfPageCount(m_pdf), 1);
    const std::string text = readback::pageText(m_pdf, 1);
    EXPECT_TRUE(holds(text, "Rozuviva RUD/" + core::GetVersionText())) << text;
    EXPECT_TRUE(holds(text, "F0017")) << text;
}

// Letter paper with half-inch margins: U = 7.5, the square 7 inches wide at (0.75, 0.8), the dots
// 7/51 inch apart; below it 2.5 inches of notes, the note lines 2.5/7 inch apart.
TEST_F(BlankDiagramTest, TheBlankPageHoldsTheDotSquareAndTheNoteArea)
{
    chooseKeeperInSetup();
    const std::unique_ptr<TForm_Diag32> form = open(-1);
    ASSERT_EQ(m_pagesKept, 1);

    std::vector<QPointF> dots;
    for (const report::PageOperation &text : operations(Kind::Text))
        if (text.text == ".")
            dots.push_back(text.baseline);
    ASSERT_EQ(dots.size(), 2500U);
    const double step = 7.0 / 51;
    EXPECT_NEAR(dots.front().x(), 0.75 + step, 1e-6);
    EXPECT_NEAR(dots.front().y(), 0.8 + step, 1e-6);
    EXPECT_NEAR(dots.back().x(), 0.75 + 50 * step, 1e-6);
    EXPECT_NEAR(dots.back().y(), 0.8 + 50 * step, 1e-6);

    const auto hasRectangle = [this](QRectF expected) {
        for (const report::PageOperation &rectangle : operations(Kind::Rectangle)) {
            const QRectF r = rectangle.rect.normalized();
            if (std::abs(r.left() - expected.left()) < 1e-6 && std::abs(r.top() - expected.top()) < 1e-6
                && std::abs(r.right() - expected.right()) < 1e-6 && std::abs(r.bottom() - expected.bottom()) < 1e-6)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(hasRectangle(QRectF(QPointF(0.75, 0.8), QPointF(7.75, 7.8))));
    EXPECT_TRUE(hasRectangle(QRectF(QPointF(0.5, 8.0), QPointF(6.8, 10.5))));
    EXPECT_TRUE(hasRectangle(QRectF(QPointF(7.0, 8.0), QPointF(8.0, 10.5))));

    std::vector<QLineF> noteLines;
    for (const report::PageOperation &line : operations(Kind::Line))
        if (std::abs(line.line.x1() - 0.6) < 1e-6 && std::abs(line.line.x2() - 6.7) < 1e-6)
            noteLines.push_back(line.line);
    ASSERT_EQ(noteLines.size(), 6U);
    for (std::size_t r = 0; r < noteLines.size(); ++r) {
        EXPECT_NEAR(noteLines[r].y1(), 8.0 + (r + 1) * 2.5 / 7, 1e-6);
        EXPECT_NEAR(noteLines[r].y2(), noteLines[r].y1(), 1e-9);
    }
}

// ---- The editor ------------------------------------------------------------------------------------

using sketch::TForm_QKDrawMode;

class DiagramEditorTest : public DiagramFormTest
{
protected:
    // Opened and shown as the editor; FormShow runs.
    std::unique_ptr<TForm_Diag32> edit(std::int32_t diagramID)
    {
        std::unique_ptr<TForm_Diag32> form = open(diagramID);
        form->show();
        return form;
    }

    static void click(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center()); }

    static void mouse(TForm_Diag32 &form, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QWidget &surface = form.QKDraw1->Surface();
        QMouseEvent event(type, QPointF(at), surface.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&surface, &event);
    }

    // The canvas as wide in inches as the sketch control is in pixels (492, the surface's start
    // size), at zoom 100 with a grid point every inch: a pixel is an inch.
    static void useInchGrid(TForm_Diag32 &form)
    {
        ASSERT_EQ(form.QKDraw1->DrawSurfaceStartSize(), 492);
        form.QKDraw1->setDrawSurfaceVirtualSize(492);
        form.QKDraw1->setDrawSurfaceZoom(100);
        form.QKDraw1->setDrawSurfaceUnitsPerDot(1);
    }

    // Where the palette's grid puts a tool: row and column.
    static std::pair<int, int> cellOf(const TForm_QKDrawMode &palette, QWidget *tool)
    {
        auto *grid = static_cast<QGridLayout *>(palette.layout());
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(tool), &row, &column, &rowSpan, &columnSpan);
        return {row, column};
    }
};

TEST_F(DiagramEditorTest, ShowingDocksThePaletteAndTheResizePanelAndShowsTheRecord)
{
    const std::unique_ptr<TForm_Diag32> form = edit(2);
    ASSERT_NE(form->ToolPalette(), nullptr);
    ASSERT_NE(form->ResizePanel(), nullptr);
    EXPECT_EQ(form->ToolPalette()->parentWidget(), form->Panel_Tools);
    EXPECT_EQ(form->ResizePanel()->parentWidget(), form->FP1a);
    EXPECT_TRUE(form->ToolPalette()->isVisible());
    EXPECT_TRUE(form->ResizePanel()->isVisible());
    EXPECT_TRUE(form->CheckBox1->isChecked()); // diagram 2 joins its objects
    EXPECT_EQ(form->EDescription->text(), QStringLiteral("Ground floor"));
    EXPECT_EQ(form->w->text(), QStringLiteral("North"));
    EXPECT_TRUE(form->GS_Scale->isVisible());
    EXPECT_FALSE(form->GS_Free->isVisible());
    EXPECT_TRUE(form->Label1->isVisible());
    EXPECT_FALSE(form->GS_QuickDraw->isVisible());
    EXPECT_TRUE(form->ToolPalette()->DrawingTools[sketch::dmDimensionLine]->isVisible());

    form->FormClose();
    EXPECT_EQ(form->ToolPalette(), nullptr);
    EXPECT_EQ(form->ResizePanel(), nullptr);
    EXPECT_TRUE(form->findChildren<TForm_QKDrawMode *>().isEmpty());
}

TEST_F(DiagramEditorTest, TheWindowIsTitledAsTheSketchEditor)
{
    const std::unique_ptr<TForm_Diag32> form = edit(1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Sketch Editor"));
    form->FormClose();
}

TEST_F(DiagramEditorTest, ThePaletteToolbarDocksAboveTheSketchAndLeavesWithThePalette)
{
    const std::unique_ptr<TForm_Diag32> form = edit(2);
    QToolBar *toolBar = form->ToolPalette()->ToolBar1;
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->parentWidget(), form->Panel_ToolBar);
    EXPECT_TRUE(toolBar->isVisible());
    EXPECT_LE(form->Panel_ToolBar->geometry().bottom(), form->QKDraw1->geometry().top());
    form->FormClose();
    EXPECT_TRUE(form->findChildren<QToolBar *>().isEmpty());
}

TEST_F(DiagramEditorTest, ANameNotYetChosenIsSelectedWholeAndTypingReplacesIt)
{
    std::unique_ptr<TForm_Diag32> form = open(2);
    form->TblDiagram.fieldByName("Description").setAsString("Untitled Diagram 2");
    form->show();
    EXPECT_EQ(form->EDescription->selectedText(), QStringLiteral("Untitled Diagram 2"));
    QTest::keyClicks(form->EDescription, QStringLiteral("Den"));
    form->FormClose();
    EXPECT_EQ(stored(2).description, "Den");
}

// Diagram 7 is a scale sketch of 1200 inches, a grid point every inch, grid shown.
TEST_F(DiagramEditorTest, FreehandFixesTheCanvasAndScaleModeGetsItBack)
{
    const std::unique_ptr<TForm_Diag32> form = edit(7);
    TForm_QKDrawMode &palette = *form->ToolPalette();
    QToolButton *zoomTool = palette.DrawingTools[sketch::dmZoom];

    click(form->GS_Scale);
    EXPECT_FALSE(form->QKDraw1->ScaleMode());
    EXPECT_EQ(form->QKDraw1->DrawSurfaceZoom(), 40);
    EXPECT_EQ(form->QKDraw1->DrawSurfaceVirtualSize(), 960);
    EXPECT_EQ(form->QKDraw1->DrawSurfaceUnitsPerDot(), 24);
    EXPECT_TRUE(form->QKDraw1->DrawSurfaceShowGrid());
    EXPECT_TRUE(form->GS_Free->isVisible());
    EXPECT_FALSE(form->GS_Scale->isVisible());
    EXPECT_FALSE(form->Label1->isVisible());
    // Two columns, pointer and line tool in the first row: without the auto-dimension line the
    // zoom tool moves up into its place, the first cell of the third row.
    EXPECT_FALSE(palette.DrawingTools[sketch::dmDimensionLine]->isVisible());
    EXPECT_EQ(cellOf(palette, palette.DrawingTools[sketch::dmLine]), std::make_pair(0, 1));
    EXPECT_EQ(cellOf(palette, zoomTool), std::make_pair(2, 0));

    click(form->GS_Free);
    EXPECT_TRUE(form->QKDraw1->ScaleMode());
    EXPECT_EQ(form->QKDraw1->DrawSurfaceVirtualSize(), 1200);
    EXPECT_EQ(form->QKDraw1->DrawSurfaceUnitsPerDot(), 1);
    EXPECT_TRUE(form->GS_Scale->isVisible());
    EXPECT_FALSE(form->GS_Free->isVisible());
    EXPECT_TRUE(form->Label1->isVisible());
    EXPECT_TRUE(palette.DrawingTools[sketch::dmDimensionLine]->isVisible());
    EXPECT_EQ(cellOf(palette, palette.DrawingTools[sketch::dmDimensionLine]), std::make_pair(2, 0));
    EXPECT_EQ(cellOf(palette, zoomTool), std::make_pair(2, 1));

    form->FormClose();
    const std::string sketchText = stored(7).sketchText;
    EXPECT_TRUE(holds(sketchText, "VirtualSize=1200\r\n")) << sketchText;
    EXPECT_TRUE(holds(sketchText, "UnitsPerDOT=1\r\n")) << sketchText;
    EXPECT_TRUE(holds(sketchText, "fScaleMode=1\r\n")) << sketchText;
}

TEST_F(DiagramEditorTest, FreehandEndsSwiftdraftWithThePointerTool)
{
    const std::unique_ptr<TForm_Diag32> form = edit(2);
    TForm_QKDrawMode &palette = *form->ToolPalette();
    click(palette.SwiftdraftTool);
    ASSERT_EQ(form->QKDraw1->DrawSurfaceMode(), sketch::dmSwiftdraft);
    EXPECT_TRUE(form->GS_QuickDraw->isVisible());

    click(form->GS_Scale);
    EXPECT_TRUE(palette.DrawingTools.front()->isChecked());
    EXPECT_FALSE(palette.SwiftdraftTool->isChecked());
    EXPECT_EQ(form->QKDraw1->DrawSurfaceMode(), sketch::dmSelect);
}

struct OrientationCase
{
    const char *name;
    const char *before;
    const char *after;
    bool onCaption; // the click on the caption instead of the text
};

const OrientationCase orientationCases[] = {
    {"Unknown", "No Clue", "North", false},
    {"North", "North", "South", false},
    {"South", "South", "East", false},
    {"East", "East", "West", true},
    {"West", "West", "No Clue", false},
    {"Other", "NNW", "No Clue", true},
};

class OrientationClickTest : public DiagramEditorTest, public testcases::WithCase<OrientationCase>
{
};

CASE_TEST(OrientationClickTest, AClickStepsToTheNextHeading)
{
    std::unique_ptr<TForm_Diag32> form = open(2);
    form->TblDiagram.fieldByName("Orientation").setAsString(GetParam().before);
    form->show();
    click(GetParam().onCaption ? form->OrientationLabel : form->w);
    EXPECT_EQ(form->w->text(), QString::fromLatin1(GetParam().after));
    form->FormClose();
    EXPECT_EQ(stored(2).orientation, GetParam().after);
}

INSTANTIATE_CASES(Cycle, OrientationClickTest, orientationCases,
    [](const testing::TestParamInfo<OrientationCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(DiagramEditorTest, JoinIsStoredInTheSketch)
{
    const std::unique_ptr<TForm_Diag32> form = edit(2);
    ASSERT_TRUE(form->CheckBox1->isChecked());
    // On the box itself: the rest of the row is no part of the button.
    QTest::mouseClick(form->CheckBox1, Qt::LeftButton, {}, QPoint(8, form->CheckBox1->height() / 2));
    EXPECT_FALSE(form->QKDraw1->DrawSurfaceJoinObjects());
    form->FormClose();
    EXPECT_TRUE(holds(stored(2).sketchText, "JoinObjects=0\r\n")) << stored(2).sketchText;
}

TEST_F(DiagramEditorTest, TheSizeHintFollowsTheMouseAndStaysAfterASelection)
{
    const std::unique_ptr<TForm_Diag32> form = edit(2);
    TForm_QKDrawMode &palette = *form->ToolPalette();
    useInchGrid(*form);
    // A 120 by 60 inch line: 134.16 inches, shown as 11 feet 2 inches.
    const QString lineHint = QStringLiteral("Length= 11'  2\"");

    click(palette.DrawingTools[sketch::dmLine]);
    form->Label3->setText(QStringLiteral("old status"));
    form->Label3->show();
    mouse(*form, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton);
    mouse(*form, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(form->Label3->isVisible());
    EXPECT_TRUE(form->Label3->text().isEmpty());
    // The control hears of a move before the surface has measured it: the label shows the
    // length as of the move before.
    mouse(*form, QEvent::MouseMove, QPoint(220, 160), Qt::NoButton, Qt::LeftButton);
    mouse(*form, QEvent::MouseMove, QPoint(220, 160), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(form->Label1->text(), lineHint);
    mouse(*form, QEvent::MouseButtonRelease, QPoint(220, 160), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(form->Label1->text().isEmpty()); // only the pointer tool keeps the hint
    const int drawn = form->QKDraw1->DrawSurfaceObjCount();

    click(palette.DrawingTools[sketch::dmSelect]);
    EXPECT_FALSE(palette.EditTools.front()->isEnabled());
    (void)sketchtest::drawnSurface(form->QKDraw1->Surface()); // objects are hit where they were drawn
    mouse(*form, QEvent::MouseButtonPress, QPoint(160, 130), Qt::LeftButton, Qt::LeftButton);
    mouse(*form, QEvent::MouseButtonRelease, QPoint(160, 130), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(form->QKDraw1->DrawSurfaceObjCount(), drawn);
    ASSERT_TRUE(form->QKDraw1->GetObjects().back()->Selected);
    EXPECT_EQ(form->Label1->text(), lineHint);
    EXPECT_TRUE(palette.EditTools.front()->isEnabled()); // the release refreshed the edit tools
}

TEST_F(DiagramEditorTest, TheSwiftdraftStatusShowsAfterEachKey)
{
    const std::unique_ptr<TForm_Diag32> form = edit(2);
    click(form->ToolPalette()->SwiftdraftTool);
    useInchGrid(*form);
    form->QKDraw1->setDrawSurfaceUnitsPerDot(12);
    // (121, 50) snaps to the grid point (120, 48).
    mouse(*form, QEvent::MouseMove, QPoint(121, 50), Qt::NoButton, Qt::NoButton);
    mouse(*form, QEvent::MouseButtonPress, QPoint(121, 50), Qt::LeftButton, Qt::LeftButton);
    mouse(*form, QEvent::MouseButtonRelease, QPoint(121, 50), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(form->Label3->isVisible());

    for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_Space, Qt::Key_6, Qt::Key_Space})
        QTest::keyClick(form->QKDraw1, key);
    EXPECT_TRUE(form->Label3->isVisible());
    EXPECT_EQ(form->Label3->text(), QStringLiteral("STARTING POINT: 120,48 ->12'6\""));
    QTest::keyClick(form->QKDraw1, Qt::Key_Right);
    EXPECT_EQ(form->Label3->text(), QStringLiteral("Drawn Right, CURRENT POINT: 270,48 ->"));
}

struct SettingsCase
{
    const char *name;
    std::int32_t diagram;
    bool canvasEnabled;
};

// Diagram 1 is freehand, diagram 2 drawn to scale.
const SettingsCase settingsCases[] = {
    {"Scale", 2, true},
    {"Freehand", 1, false},
};

class SettingsTest : public DiagramEditorTest, public testcases::WithCase<SettingsCase>
{
};

CASE_TEST(SettingsTest, TheCanvasButtonIsOnlyForScaleSketches)
{
    const std::unique_ptr<TForm_Diag32> form = edit(GetParam().diagram);
    std::optional<bool> canvasEnabled;
    m_forms.queueStep([&canvasEnabled](QDialog &dialog) {
        canvasEnabled = dialog.findChild<QPushButton *>(QStringLiteral("Button1"))->isEnabled();
        dialog.reject();
    });
    click(form->SettingsButton);
    ASSERT_TRUE(canvasEnabled.has_value());
    EXPECT_EQ(*canvasEnabled, GetParam().canvasEnabled);
}

INSTANTIATE_CASES(Modes, SettingsTest, settingsCases,
    [](const testing::TestParamInfo<SettingsCase> &testInfo) { return std::string(testInfo.param.name); });

TEST_F(DiagramEditorTest, DoneWritesTheDiagramsHistoryRow)
{
    core::OpenHistoryTable();
    const std::unique_ptr<TForm_Diag32> form = edit(2);
    click(form->DoneButton);
    core::CloseHistoryTable();

    db::Dataset history;
    history.setDatabaseName(claimFolder());
    history.setTableName("history.db");
    history.open();
    ASSERT_EQ(history.recordCount(), 1U);
    history.first();
    EXPECT_EQ(history.fieldByName("HType").asInteger(), 7);
    EXPECT_EQ(history.fieldByName("UID").asInteger(), 2);
    EXPECT_EQ(history.fieldByName("HAction").asInteger(), core::OtherHistoryAction);
    EXPECT_EQ(history.fieldByName("HDescription").asString(), "Diagram Added");
    EXPECT_EQ(history.fieldByName("AddDescription").asString(), "Ground floor");
}

TEST_F(DiagramEditorTest, DoneWithoutAHistoryTableIsReportedNotThrown)
{
    const std::unique_ptr<TForm_Diag32> form = edit(2);
    click(form->DoneButton);
    ASSERT_EQ(m_boxes.messages().size(), 1U);
    EXPECT_EQ(m_boxes.messages().front().style, dialogs::Style::Error);
    EXPECT_TRUE(holds(m_boxes.messages().front().text, "history.db is not open"));
}

// The editor as a person sees it, offscreen in a fixed look: every control whole and apart, the
// window on the screen, and the screenshot as kept in golden/ (UPDATE_GOLDEN=1 rewrites it; look
// at it before keeping it).
TEST_F(DiagramEditorTest, ShowsEveryControlWhole)
{
    const formcheck::FixedLook look;
    const std::unique_ptr<TForm_Diag32> form = edit(2);
    QApplication::processEvents();
    EXPECT_THAT(formcheck::layoutFaults(*form), testing::IsEmpty());
    golden::expectGoldenImage(form->grab().toImage(), sketchtest::testFile("golden/dialog-SketchEditor.png"), 0.004);
    form->FormClose();
}

} // namespace
