#include "sketch/TForm_Diag32.h"

#include "sketch/ConvertMetaToIni.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <core/UserPrefs.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <printing/ReportBlocks.h>
#include <printing/TDBReportSystem.h>
#include <report/Canvas.h>
#include <text/Errors.h>

#include <QCheckBox>
#include <QLabel>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace sketch {

namespace {

using core::ContextMessageId;

constexpr ContextMessageId AppendContext = core::DiagramContextBase + 2;
constexpr ContextMessageId PostContext = core::DiagramContextBase + 3;
constexpr ContextMessageId EditContext = core::DiagramContextBase + 4;
constexpr ContextMessageId CloseContext = core::DiagramContextBase + 6;

// QKDraw1 as the form was designed. Its start size is the control's side, so the control is
// given that side: without a display nothing resizes it, and the zoom a printout stores stays
// the same on every machine.
constexpr int DesignVirtualSize = 960;
constexpr int DesignStartSize = 492;
constexpr double DesignZoom = 100;
constexpr bool DesignShowGrid = true;
constexpr double DesignUnitsPerDot = 24;
constexpr int DesignTextLocation = 10;

// The canvas a freehand sketch always has, and the zoom it is opened at.
constexpr int FreehandVirtualSize = 960;
constexpr double FreehandUnitsPerDot = 24;
constexpr bool FreehandShowGrid = true;
constexpr double FreehandZoom = 40;

// The area calculator's rounding a new or converted diagram starts with: full squares, no rounding.
constexpr std::string_view FullSquareRounding = "3";
constexpr std::string_view NoRounding = "2";

constexpr std::string_view UnknownOrientation = "No Clue";

// The blank diagram page, in inches.
constexpr double PageMargin = 0.5;
constexpr double SquareInset = 0.25;
constexpr double SquareTop = 0.3;
constexpr int DotsPerSide = 50;
constexpr double GridFontSize = 12;
constexpr double NotesFontSize = 10;
constexpr int NoteLines = 6;
constexpr double NoteLineInset = 0.1;
constexpr double NoteLineEndFromRight = 1.3;
constexpr double NotesBoxEndFromRight = 1.2;
constexpr double SideBoxWidth = 1.0;

constexpr std::string_view BlankDiagramSuffix = " -  Blank Diagram";
constexpr std::string_view FooterFormCode = "Rozuviva RUD/";

// Red in the low byte, as the sketch text stores colours.
TColor toSketchColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// A temporary file of the conversion, deleted on every path.
class ConversionFile
{
public:
    ConversionFile()
        : m_path(printing::MakeTempFileName("KRV"))
    {
    }
    ~ConversionFile()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    ConversionFile(const ConversionFile &) = delete;
    ConversionFile &operator=(const ConversionFile &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::string fileBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TForm_Diag32::TForm_Diag32(QWidget *AOwner)
    : printing::TPlovexReportForm(AOwner)
    , QKDraw1(new TQKDraw(this))
    , ReportSystem1(new printing::TDBReportSystem(this))
    , CheckBox1(new QCheckBox(QStringLiteral("Join"), this))
    , GS_Scale(new QLabel(QStringLiteral("CAD-to-Scale"), this))
    , GS_Free(new QLabel(QStringLiteral("Freehand"), this))
    , Label1(new QLabel(this))
{
    setObjectName(QStringLiteral("Form_Diag32"));
    QKDraw1->setObjectName(QStringLiteral("QKDraw1"));
    ReportSystem1->setObjectName(QStringLiteral("ReportSystem1"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    GS_Scale->setObjectName(QStringLiteral("GS_Scale"));
    GS_Free->setObjectName(QStringLiteral("GS_Free"));
    Label1->setObjectName(QStringLiteral("Label1"));

    QKDraw1->resize(DesignStartSize, DesignStartSize);
    QKDraw1->setDrawSurfaceFullSize(true);
    QKDraw1->setDrawSurfaceVirtualSize(DesignVirtualSize);
    QKDraw1->setDrawSurfaceStartSize(DesignStartSize);
    QKDraw1->setDrawSurfaceZoom(DesignZoom);
    QKDraw1->setDrawSurfaceMode(dmSelect);
    QKDraw1->setDrawSurfaceShowGrid(DesignShowGrid);
    QKDraw1->setDrawSurfaceUnitsPerDot(DesignUnitsPerDot);
    QKDraw1->setDrawSurfaceBrushStyle(bsClear);
    QKDraw1->setDrawSurfacePenStyle(psSolid);
    QKDraw1->setDrawSurfaceTextLocation(DesignTextLocation);
    QKDraw1->setScaleMode(true);
    QKDraw1->setReadOnly(true);
    // DSDiagram: the sketch follows TblDiagram and puts a browsing record into edit to store.
    QKDraw1->setDataSource(&TblDiagram, AutoEdit::On);

    ReportSystem1->events.print = [this](report::Canvas &report) { ReportSystem1Print(report); };
}

TForm_Diag32::~TForm_Diag32() = default;

std::unique_ptr<TForm_Diag32> TForm_Diag32::CreateForDiagram(
    QWidget *AOwner, const std::filesystem::path &DatabaseName, std::string_view TableName, std::int32_t DiagramID)
{
    std::unique_ptr<TForm_Diag32> form(new TForm_Diag32(AOwner));
    form->HelpContext = printing::GetHelpTopic("Diagram KRV");
    if (DiagramID == BlankDiagramID) {
        form->PrintDocument();
        return form;
    }
    form->openDiagramTable(DatabaseName, TableName);
    bool recordWritable = true;
    if (DiagramID != NewDiagramID)
        recordWritable = form->loadDiagram(DiagramID);
    else
        form->addDiagram();
    if (recordWritable)
        form->storeCanvasAndOrientation();
    else
        form->detachEmptySketch();
    return form;
}

void TForm_Diag32::openDiagramTable(const std::filesystem::path &DatabaseName, std::string_view TableName)
{
    TblDiagram.setDatabaseName(DatabaseName);
    TblDiagram.setTableName(TableName);
    if (core::OpenTableGuarded(&TblDiagram, core::GeneralDatabaseException))
        throw platform::DatabaseError("");
    QKDraw1->setDataField("DiagramBlob");
}

bool TForm_Diag32::loadDiagram(std::int32_t DiagramID)
{
    if (!TblDiagram.findKey({db::Value(DiagramID)})) {
        // Going on would stamp whatever row the failed search left, which is another diagram.
        dialogs::showMessage(
            dialogs::Style::Error, "Error", DiagramNotFoundText, dialogs::Buttons::Ok, dialogs::Button::Ok);
        return false;
    }
    QKDraw1->DataChange();
    if (isConverted()) {
        editGuarded(EditContext);
        return true;
    }
    // Converting before the edit lets a failed conversion leave the record untouched: stamping it
    // would replace the older diagram by an empty sketch marked converted, lost to the estimating
    // application as well.
    if (!TblDiagram.fieldByName("DiagramBlob").asBytes().empty() && !convertDiagram()) {
        std::cerr << "Diagram " << DiagramID << " in " << TblDiagram.databaseName().string()
                  << " could not be converted to a sketch; it prints empty and stays as stored.\n";
        return false;
    }
    if (!TblDiagram.isEditing())
        editGuarded(EditContext);
    stampConverted();
    postGuarded(PostContext);
    editGuarded(EditContext);
    applyUserSketchDefaults();
    postGuarded(PostContext);
    editGuarded(EditContext);
    return true;
}

bool TForm_Diag32::isConverted()
{
    return TblDiagram.fieldByName("Scale").asInteger() == ConvertedScale
        && TblDiagram.fieldByName("PicX").asInteger() == ConvertedPicture
        && TblDiagram.fieldByName("PicY").asInteger() == ConvertedPicture
        && TblDiagram.fieldByName("Zoom").asInteger() == ConvertedPicture;
}

bool TForm_Diag32::convertDiagram()
{
    const ConversionFile older;
    const ConversionFile converted;
    TblDiagram.fieldByName("DiagramBlob").saveToFile(older.path());
    if (!ConvertMetaToIni(older.path(), converted.path(), TblDiagram.fieldByName("Scale").asInteger()))
        return false;
    const std::string sketchText = fileBytes(converted.path());
    editGuarded(EditContext);
    TblDiagram.fieldByName("DiagramBlob").setBytes(sketchText);
    QKDraw1->DataChange();
    return true;
}

void TForm_Diag32::stampConverted()
{
    TblDiagram.fieldByName("Scale").setAsInteger(ConvertedScale);
    TblDiagram.fieldByName("PicX").setAsInteger(ConvertedPicture);
    TblDiagram.fieldByName("PicY").setAsInteger(ConvertedPicture);
    TblDiagram.fieldByName("Zoom").setAsInteger(ConvertedPicture);
    TblDiagram.fieldByName("FontSize").setAsString(FullSquareRounding);
    TblDiagram.fieldByName("FontColor").setAsString(NoRounding);
}

void TForm_Diag32::addDiagram()
{
    if (core::AppendTableGuarded(&TblDiagram, AppendContext))
        throw platform::DatabaseError("");
    QKDraw1->DataChange();
    TblDiagram.fieldByName("Description").setAsString(UntitledDiagramName);
    stampConverted();
    postGuarded(PostContext);
    editGuarded(EditContext);
    applyUserSketchDefaults();
    postGuarded(PostContext);
    editGuarded(EditContext);
}

void TForm_Diag32::applyUserSketchDefaults()
{
    QKDraw1->setScaleMode(!core::GetUserPrefBool("Freehand", false));
    QKDraw1->setDrawSurfaceVirtualSize(core::GetUserPrefInt("CanSize", 1200));
    QKDraw1->setDrawSurfaceUnitsPerDot(core::GetUserPrefInt("UnitsPerDot", 12));
    TQKFont font = QKDraw1->DrawSurfaceFont();
    font.Name = core::GetUserPrefString("Font", DiagramFontName);
    font.Size = core::GetUserPrefInt("Size", 14);
    font.Color = toSketchColor(core::ColorFromIndex(core::GetUserPrefInt("Color", 0)));
    QKDraw1->setDrawSurfaceFont(font);
    QKDraw1->setDrawSurfaceZoom(core::GetUserPrefInt("ZoomAmount", 40));
    QKDraw1->setDrawSurfaceShowGrid(core::GetUserPrefBool("ShowGrid", false));
}

void TForm_Diag32::storeCanvasAndOrientation()
{
    if (!QKDraw1->ScaleMode())
        QKDraw1->setDrawSurfaceZoom(FreehandZoom);
    UpdateSketchMode();
    db::Field orientation = TblDiagram.fieldByName("Orientation");
    if (orientation.asString().empty())
        orientation.setAsString(UnknownOrientation);
}

void TForm_Diag32::detachEmptySketch()
{
    QKDraw1->setDataSource(nullptr);
    QKDraw1->Surface().LoadSketchText({});
    UpdateSketchMode();
}

void TForm_Diag32::UpdateSketchMode()
{
    if (!QKDraw1->ScaleMode()) {
        m_savedVirtualSize = QKDraw1->DrawSurfaceVirtualSize();
        m_savedUnitsPerDot = QKDraw1->DrawSurfaceUnitsPerDot();
        m_savedShowGrid = QKDraw1->DrawSurfaceShowGrid();
        m_freehandValuesSaved = true;
        QKDraw1->setDrawSurfaceVirtualSize(FreehandVirtualSize);
        QKDraw1->setDrawSurfaceUnitsPerDot(FreehandUnitsPerDot);
        QKDraw1->setDrawSurfaceShowGrid(FreehandShowGrid);
        QKDraw1->WriteToDataField();
        GS_Free->show();
        GS_Scale->hide();
        Label1->hide();
    } else {
        // The remembered freehand values go back only through the tool palette, which printing
        // never creates.
        GS_Scale->show();
        Label1->show();
    }
}

void TForm_Diag32::ShowWithoutWindow()
{
    UpdateSketchMode();
    CheckBox1->setChecked(QKDraw1->DrawSurfaceJoinObjects());
    QKDraw1->ZoomForVisibleGrid();
}

void TForm_Diag32::FormClose()
{
    if (TblDiagram.isActive() && TblDiagram.isEditing()) {
        if (core::PostTableGuarded(&TblDiagram, CloseContext))
            throw platform::DatabaseError("");
    }
    if (core::CloseTableGuarded(&TblDiagram, CloseContext))
        throw platform::DatabaseError("");
}

void TForm_Diag32::DeleteSelection()
{
    QKDraw1->DeleteSelected();
}

bool TForm_Diag32::SaveDocument()
{
    QKDraw1->WriteToDataField();
    return false;
}

void TForm_Diag32::DocumentHook() {}

void TForm_Diag32::PrintDocument()
{
    QKDraw1->setStretchPrinting(false);
    const std::string claimNumber =
        core::ClaimTable != nullptr ? core::ClaimTable->fieldByName("ClaimNumber").asString() : std::string();
    ReportSystem1->DefaultName = claimNumber + std::string(BlankDiagramSuffix);
    ReportSystem1->ExecuteForUser(core::CurrentUserName, core::CurrentUserID);
}

void TForm_Diag32::ReportSystem1Print(report::Canvas &report)
{
    printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
    const double W = report.pageWidth();
    const double H = report.pageHeight();
    const double ML = report.marginLeft();
    const double MR = report.marginRight();
    const double MT = report.marginTop();
    const double MB = report.marginBottom();
    const double U = W - ML - MR;

    printing::PrintInsuredAdjusterBlock(report, printing::GetDateOfEstimate(nullptr));
    printing::PrintStandardFooter(report, "", std::string(FooterFormCode) + core::GetVersionText());

    const double side = U - 2 * SquareInset;
    const double squareLeft = ML + SquareInset;
    const double squareTop = MT + SquareTop;
    report.setFont(std::string(DiagramFontName), GridFontSize);
    report.rectangle(squareLeft, squareTop, W - MR - SquareInset, squareTop + side);
    const double dotStep = side / (DotsPerSide + 1);
    for (int i = 1; i <= DotsPerSide; ++i) {
        for (int j = 1; j <= DotsPerSide; ++j)
            report.printXY(squareLeft + i * dotStep, squareTop + j * dotStep, ".");
    }

    report.setFont(std::string(DiagramFontName), NotesFontSize);
    const double notesTop = MT + U;
    const double lineStep = (H - MB - MT - U) / (NoteLines + 1);
    for (int r = 1; r <= NoteLines; ++r)
        report.line(
            ML + NoteLineInset, notesTop + r * lineStep, W - MR - NoteLineEndFromRight, notesTop + r * lineStep);
    report.rectangle(ML, notesTop, W - MR - NotesBoxEndFromRight, H - MB);
    report.rectangle(W - MR - SideBoxWidth, notesTop, W - MR, H - MB);
}

void TForm_Diag32::editGuarded(std::uint16_t context)
{
    if (core::EditTableGuarded(&TblDiagram, context))
        throw platform::DatabaseError("");
}

void TForm_Diag32::postGuarded(std::uint16_t context)
{
    if (core::PostTableGuarded(&TblDiagram, context))
        throw platform::DatabaseError("");
}

} // namespace sketch
