/*
 * Edits or prints one claim diagram stored as a row of TblDiagram. CreateForDiagram opens the
 * table, finds or appends the row, turns an older picture into sketch text and leaves the record
 * in edit, so that edits to the description and orientation go straight into its fields. Commands
 * that need the row stored post it and enter edit again at once; FormClose posts what is left.
 * UpdateSketchMode brings canvas, labels and tool palette in line with scale or freehand mode. The
 * palette and resize panels exist only between FormShow and FormClose, so code shared with
 * printing tests for a null palette.
 */
#include "sketch/TForm_Diag32.h"

#include "TDiagLibraryForm.h"
#include "TForm_MTArea.h"
#include "TForm_MTOrient.h"
#include "TForm_QKDrawMode.h"
#include "TForm_QKResize.h"
#include "TMTCom1.h"

#include "sketch/ConvertMetaToIni.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/History.h>
#include <core/IniData.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <core/UserPrefs.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/Paths.h>
#include <printing/ReportBlocks.h>
#include <printing/TDBReportSystem.h>
#include <report/Canvas.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <string>

namespace sketch {

namespace {

using core::ContextMessageId;

// One of these goes with each guarded table step. Append, post and edit of the diagram's row have
// their own, and the post made while closing shares CloseContext with the close. Notes and the
// library table use GeneralContext.
constexpr ContextMessageId AppendContext = core::DiagramContextBase + 2;
constexpr ContextMessageId PostContext = core::DiagramContextBase + 3;
constexpr ContextMessageId EditContext = core::DiagramContextBase + 4;
constexpr ContextMessageId CloseContext = core::DiagramContextBase + 6;
constexpr ContextMessageId GeneralContext = core::GeneralDatabaseException;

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

// Also written to an empty Orientation field, so a diagram nobody has oriented moves to "North" at
// its first click.
constexpr std::string_view UnknownOrientation = "No Clue";
// The compass headings a click on the orientation steps through, in order; after the last comes
// the first again.
constexpr std::array<std::string_view, 5> OrientationCycle = {UnknownOrientation, "North", "South", "East", "West"};

// The history row "Done" writes: the object type of a diagram and the row's text.
constexpr int DiagramHistoryType = 7;
constexpr std::string_view DiagramAddedText = "Diagram Added";
// A name the user has not chosen yet, selected whole so that typing replaces it.
constexpr QLatin1String UnchosenNamePrefix("Untitled Diagram");

// The calculator's roof type of each diagram, in the claim's settings.
constexpr std::string_view RoofTypeGroup = "RoofType2";
// The row's UniqueTransaction follows the prefix: diagram 57 keeps its roof type under
// "DiagID-57".
constexpr std::string_view RoofTypeItemPrefix = "DiagID-";
constexpr const char *LibraryTable = "DiagLib.db";
// Library rows of an older version are purged when the library opens: a saved diagram must stay.
constexpr int LibraryRowVersion = 2;
constexpr const char *TemplateNotFoundText = "An error occurred while Locating Template";

// The editor's layout, in pixels: the controls in a column left of the sketch, the tool palette
// at its right. Fixed places, as the form was designed: a layout over the sketch would resize it,
// and its size decides the zoom a printout stores.
constexpr int Margin = 8;
constexpr int ColumnWidth = 170;
constexpr int RowHeight = 24;
// With these values the sketch starts at x 186 and y 44, the palette at x 686 (186 + 492 + 8), and
// the sketch needs a form at least 544 high (44 + 492 + 8).
constexpr int SketchLeft = Margin + ColumnWidth + Margin;
constexpr int ToolBarHeight = 28;
constexpr int SketchTop = Margin + ToolBarHeight + Margin;
constexpr int PaletteLeft = SketchLeft + DesignStartSize + Margin;
constexpr int FormWidth = PaletteLeft + TForm_QKDrawMode::PaletteWidth + Margin;
constexpr int FormHeight = SketchTop + DesignStartSize + Margin;
constexpr int ResizePanelHeight = 130;
constexpr int SwiftdraftPanelHeight = 70;

// The blank diagram page, in inches.
constexpr double PageMargin = 0.5;
constexpr double SquareInset = 0.25;
constexpr double SquareTop = 0.3;
constexpr int DotsPerSide = 50;
constexpr double GridFontSize = 12;
constexpr double NotesFontSize = 10;
constexpr int NoteLines = 6;
constexpr double NoteLineInset = 0.1;
// Measured from the right margin: the note lines stop 0.1 inch inside the notes box, which ends at
// 1.2, and the side box, 1.0 wide, leaves a gap of 0.2 beside it.
constexpr double NoteLineEndFromRight = 1.3;
constexpr double NotesBoxEndFromRight = 1.2;
constexpr double SideBoxWidth = 1.0;

constexpr std::string_view BlankDiagramSuffix = " -  Blank Diagram";
constexpr std::string_view FooterFormCode = "Rozuviva RUD/";

// Red in the low byte, as the sketch text stores colours.
TColor toSketchColor(const QColor &color)
{
    // Pure red gives 255 and pure blue gives 255 shifted by 16 bits, 16711680. The alpha part of
    // the QColor is dropped.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// A temporary file of the conversion or of a sketch loaded from the library, deleted on every path.
class ConversionFile
{
public:
    ConversionFile()
        : m_path(printing::MakeTempFileName("KRV"))
    {
    }
    ~ConversionFile()
    {
        // The overload taking an error code reports a failed removal there instead of throwing,
        // which a destructor must not do, least of all while another error is unwinding.
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    // A copy would share the path, and the first of the two to go would delete the file under the
    // other.
    ConversionFile(const ConversionFile &) = delete;
    ConversionFile &operator=(const ConversionFile &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Reads in binary mode so that line ends and NUL bytes arrive unchanged. A file that cannot be
// opened yields an empty string, not an error.
std::string convertedFileBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string_view nextOrientation(std::string_view orientation)
{
    // The loop stops before the last heading, so "West" falls through to the first entry, and so
    // does any text not in the list, an empty one included. "South" gives "East". The comparison
    // is exact, case included.
    for (std::size_t i = 0; i + 1 < OrientationCycle.size(); ++i) {
        if (OrientationCycle[i] == orientation)
            return OrientationCycle[i + 1];
    }
    return OrientationCycle.front();
}

// No error may leave an editor command into Qt's event loop. A guarded table step has shown its
// own box before it raised; any other error is shown here.
template <typename Command> void runGuarded(Command &&command)
{
    try {
        command();
    } catch (const platform::Error &error) {
        if (!core::ShownAlready(error))
            dialogs::showMessage(
                dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
    }
}

// An empty host for a panel that dockPanels creates later. The layout without margins lets the
// docked widget fill the fixed rectangle that placeControls gives the host.
QWidget *dockingPanel(const char *name, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    return panel;
}

} // namespace

// Builds the controls with the sketch at its design values and opens no table; CreateForDiagram
// does that afterwards. Label3 takes GS_QuickDraw as its parent, and members are initialised in
// the order of their declaration, so the class must declare GS_QuickDraw first.
TForm_Diag32::TForm_Diag32(QWidget *AOwner)
    : printing::TPlovexReportForm(AOwner)
    , QKDraw1(new TQKDraw(this))
    , ReportSystem1(new printing::TDBReportSystem(this))
    , CheckBox1(new QCheckBox(QStringLiteral("Join"), this))
    , GS_Scale(new QLabel(QStringLiteral("CAD-to-Scale"), this))
    , GS_Free(new QLabel(QStringLiteral("Freehand"), this))
    , Label1(new QLabel(this))
    , EDescription(new QLineEdit(this))
    , OrientationLabel(new QLabel(QStringLiteral("Orientation:"), this))
    , w(new QLabel(this))
    , Panel_Tools(dockingPanel("Panel_Tools", this))
    , Panel_ToolBar(dockingPanel("Panel_ToolBar", this))
    , FP1a(dockingPanel("FP1a", this))
    , GS_QuickDraw(new QGroupBox(QStringLiteral("Swiftdraft"), this))
    , Label3(new QLabel(GS_QuickDraw))
    , NotesButton(new QPushButton(QStringLiteral("Notes"), this))
    , OrientButton(new QPushButton(QStringLiteral("Orient."), this))
    , CalcButton(new QPushButton(QStringLiteral("Calc"), this))
    , SaveButton(new QPushButton(QStringLiteral("Save"), this))
    , LoadButton(new QPushButton(QStringLiteral("Load"), this))
    , SettingsButton(new QPushButton(QStringLiteral("Settings"), this))
    , HelpButton(new QPushButton(QStringLiteral("Help"), this))
    , DoneButton(new QPushButton(QStringLiteral("Done"), this))
{
    setObjectName(QStringLiteral("Form_Diag32"));
    setWindowTitle(QStringLiteral("Sketch Editor"));
    QKDraw1->setObjectName(QStringLiteral("QKDraw1"));
    ReportSystem1->setObjectName(QStringLiteral("ReportSystem1"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    GS_Scale->setObjectName(QStringLiteral("GS_Scale"));
    GS_Free->setObjectName(QStringLiteral("GS_Free"));
    Label1->setObjectName(QStringLiteral("Label1"));
    EDescription->setObjectName(QStringLiteral("EDescription"));
    OrientationLabel->setObjectName(QStringLiteral("OrientationLabel"));
    w->setObjectName(QStringLiteral("w"));
    GS_QuickDraw->setObjectName(QStringLiteral("GS_QuickDraw"));
    Label3->setObjectName(QStringLiteral("Label3"));
    NotesButton->setObjectName(QStringLiteral("NotesButton"));
    OrientButton->setObjectName(QStringLiteral("OrientButton"));
    CalcButton->setObjectName(QStringLiteral("CalcButton"));
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    LoadButton->setObjectName(QStringLiteral("LoadButton"));
    SettingsButton->setObjectName(QStringLiteral("SettingsButton"));
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    DoneButton->setObjectName(QStringLiteral("DoneButton"));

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

    // The page content comes from this callback; PrintDocument only names the report and starts
    // it, so the callback has to be in place before then.
    ReportSystem1->events.print = [this](report::Canvas &report) { ReportSystem1Print(report); };
    placeControls();
    connectEditorCommands();
}

void TForm_Diag32::placeControls()
{
    // The column starts beside the sketch, under the toolbar that spans the form.
    int top = SketchTop;
    // Places a control of full column width and moves the running top below it, so the order of
    // the calls is the order on screen. Controls that share a row are placed by hand first, and
    // top moves once for the row.
    const auto row = [&top](QWidget *control, int height) {
        control->setGeometry(Margin, top, ColumnWidth, height);
        top += height + Margin;
    };
    row(EDescription, RowHeight);
    OrientationLabel->setGeometry(Margin, top, ColumnWidth / 2, RowHeight);
    w->setGeometry(Margin + ColumnWidth / 2, top, ColumnWidth / 2, RowHeight);
    top += RowHeight + Margin;
    row(CheckBox1, RowHeight);
    // One of the two mode panels shows at a time, in the same place.
    GS_Scale->setGeometry(Margin, top, ColumnWidth, RowHeight);
    row(GS_Free, RowHeight);
    row(Label1, 2 * RowHeight);
    row(FP1a, ResizePanelHeight);
    row(GS_QuickDraw, SwiftdraftPanelHeight);
    // The commands two to a row.
    const auto pair = [&top](QWidget *left, QWidget *right) {
        // Half of the column less the gap: (170 - 8) / 2 = 81, and 81 + 8 + 81 fills the 170
        // again. A null right control leaves that half empty.
        constexpr int HalfWidth = (ColumnWidth - Margin) / 2;
        left->setGeometry(Margin, top, HalfWidth, RowHeight);
        if (right != nullptr)
            right->setGeometry(Margin + HalfWidth + Margin, top, HalfWidth, RowHeight);
        top += RowHeight + Margin;
    };
    pair(NotesButton, OrientButton);
    pair(CalcButton, SettingsButton);
    pair(SaveButton, LoadButton);
    pair(HelpButton, DoneButton);
    // Over the sketch alone the palette's toolbar had no room for its last five tools, and its
    // extension button does nothing outside a main window: it spans the whole form.
    Panel_ToolBar->setGeometry(Margin, Margin, FormWidth - 2 * Margin, ToolBarHeight);
    // The column is the taller side: its rows start at 44 and end, last margin included, at 572,
    // while the sketch needs 544. Adding or enlarging a row therefore makes the form grow instead
    // of cutting off the last buttons.
    resize(FormWidth, std::max(FormHeight, top));
    // Moved, not given a new geometry, so that the size set in the constructor stays.
    QKDraw1->move(SketchLeft, SketchTop);
    Panel_Tools->setGeometry(PaletteLeft, SketchTop, TForm_QKDrawMode::PaletteWidth, TForm_QKDrawMode::PaletteHeight);

    Label1->setWordWrap(true);
    Label3->setWordWrap(true);
    auto *swiftdraftLayout = new QVBoxLayout(GS_QuickDraw);
    swiftdraftLayout->addWidget(Label3);
    GS_QuickDraw->hide();
}

// The mouse and key handlers go to the sketch's callbacks as they are, since they mostly refresh
// labels. The button commands touch tables or open dialogs and go through runGuarded.
void TForm_Diag32::connectEditorCommands()
{
    QKDraw1->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { SketchMouseDown(); };
    QKDraw1->OnMouseMove = [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { SketchMouseMove(); };
    QKDraw1->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { SketchMouseUp(); };
    QKDraw1->OnKeyStroke = [this](QObject *, int, Qt::KeyboardModifiers, bool &) { SketchKeyStroke(); };
    QKDraw1->OnClick = [this] { QKDraw1->setFocus(); };
    // Showing the form sets the box from the sketch: that must not rewrite the stored sketch.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool checked) {
        // A box set from the sketch agrees with it and stops here; a user's click differs and goes
        // through.
        if (checked != QKDraw1->DrawSurfaceJoinObjects())
            runGuarded([this, checked] { QKDraw1->setDrawSurfaceJoinObjects(checked); });
    });
    // textEdited fires for typing but not for setText, so showing a record's description does not
    // write it back to the field.
    connect(EDescription, &QLineEdit::textEdited, this, &TForm_Diag32::DescriptionEdited);
    connect(SettingsButton, &QPushButton::clicked, this, [this] { runGuarded([this] { SettingsClick(); }); });
    connect(DoneButton, &QPushButton::clicked, this, [this] { runGuarded([this] { DoneClick(); }); });
    connect(NotesButton, &QPushButton::clicked, this, [this] { runGuarded([this] { NotesClick(); }); });
    connect(OrientButton, &QPushButton::clicked, this, [this] { runGuarded([this] { OrientClick(); }); });
    connect(CalcButton, &QPushButton::clicked, this, [this] { runGuarded([this] { CalcClick(); }); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { runGuarded([this] { SaveToLibraryClick(); }); });
    connect(LoadButton, &QPushButton::clicked, this, [this] { runGuarded([this] { LoadFromLibraryClick(); }); });
    // "Help" stays without an action: the help files cannot be shown here.
    for (QWidget *clickable : std::initializer_list<QWidget *>{GS_Scale, GS_Free, OrientationLabel, w, Panel_Tools})
        clickable->installEventFilter(this);
}

TForm_Diag32::~TForm_Diag32() = default;

// A blank id prints the empty page without opening a table, the id for a new diagram appends a
// row, and any other id is looked up. The unique_ptr holds the form from the start, so an error
// raised in one of the later steps frees the half-built form.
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
    // loadDiagram returns false when no row has the id or the older picture could not be
    // converted. The sketch is then cut off from the table, because the steps for a writable
    // record change its fields.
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
    // The guarded steps return true on failure, with their box already shown; RaiseGuardedFailure
    // turns that into an exception which runGuarded does not show a second time.
    if (core::OpenTableGuarded(&TblDiagram, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
    QKDraw1->setDataField("DiagramBlob");
}

// Returns whether the record may be written, and if so leaves it in edit. A converted row is
// opened as stored. An older one is converted, stamped, posted, given the user's defaults and
// posted again, so those defaults are applied once and later openings keep the diagram's own
// settings.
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
    // convertDiagram has already entered edit. A row with an empty DiagramBlob skips the
    // conversion and arrives here still browsing.
    if (!TblDiagram.isEditing())
        editGuarded(EditContext);
    // The stamp is posted before the defaults are applied: if applying them fails, the row is
    // already stored as a converted sketch, and the next opening does not convert sketch text as
    // if it were an older picture.
    stampConverted();
    postGuarded(PostContext);
    editGuarded(EditContext);
    applyUserSketchDefaults();
    postGuarded(PostContext);
    editGuarded(EditContext);
    return true;
}

// All four fields must hold the converted values; a single different one makes the row an older
// diagram. stampConverted writes the same four, so the two methods have to change together.
bool TForm_Diag32::isConverted()
{
    return TblDiagram.fieldByName("Scale").asInteger() == ConvertedScale
        && TblDiagram.fieldByName("PicX").asInteger() == ConvertedPicture
        && TblDiagram.fieldByName("PicY").asInteger() == ConvertedPicture
        && TblDiagram.fieldByName("Zoom").asInteger() == ConvertedPicture;
}

// Works through two temporary files. Edit is entered only once the converter has succeeded and its
// output has been read, so a false return leaves the record browsing and its bytes as they were.
bool TForm_Diag32::convertDiagram()
{
    const ConversionFile older;
    const ConversionFile converted;
    TblDiagram.fieldByName("DiagramBlob").saveToFile(older.path());
    // Scale must still hold the older diagram's own value here. stampConverted overwrites it,
    // which is why stamping comes after the conversion.
    if (!ConvertMetaToIni(older.path(), converted.path(), TblDiagram.fieldByName("Scale").asInteger()))
        return false;
    const std::string sketchText = convertedFileBytes(converted.path());
    editGuarded(EditContext);
    TblDiagram.fieldByName("DiagramBlob").setBytes(sketchText);
    // The field was changed behind the sketch's back, so the sketch is notified as it is after a
    // row was found or appended.
    QKDraw1->DataChange();
    return true;
}

// Expects the record in edit or just appended, and leaves posting to the caller. Afterwards
// isConverted holds for the row.
void TForm_Diag32::stampConverted()
{
    TblDiagram.fieldByName("Scale").setAsInteger(ConvertedScale);
    TblDiagram.fieldByName("PicX").setAsInteger(ConvertedPicture);
    TblDiagram.fieldByName("PicY").setAsInteger(ConvertedPicture);
    TblDiagram.fieldByName("Zoom").setAsInteger(ConvertedPicture);
    // These two fields carry the area calculator's rounding as text, whatever their names say; the
    // sketch's own font is set in applyUserSketchDefaults.
    TblDiagram.fieldByName("FontSize").setAsString(FullSquareRounding);
    TblDiagram.fieldByName("FontColor").setAsString(NoRounding);
}

// Follows the same order as the path for an older diagram, without a conversion: the row is named
// and stamped before its first post, so it is not stored without a description or taken for an
// older diagram at the next opening. It ends in edit.
void TForm_Diag32::addDiagram()
{
    if (core::AppendTableGuarded(&TblDiagram, AppendContext))
        core::RaiseGuardedFailure();
    QKDraw1->DataChange();
    TblDiagram.fieldByName("Description").setAsString(UntitledDiagramName);
    stampConverted();
    postGuarded(PostContext);
    editGuarded(EditContext);
    applyUserSketchDefaults();
    postGuarded(PostContext);
    editGuarded(EditContext);
}

// Used for new and freshly converted diagrams, and replaces whatever canvas, font, zoom and grid
// the sketch had. Without stored preferences it gives scale mode, a canvas of 1200, 12 units per
// dot, size 14, zoom 40 and no grid. The setters act on a sketch bound to the record, so the
// caller posts afterwards.
void TForm_Diag32::applyUserSketchDefaults()
{
    // The preference names the opposite mode, hence the negation: an unset "Freehand" reads as
    // false and gives scale mode.
    QKDraw1->setScaleMode(!core::GetUserPrefBool("Freehand", false));
    QKDraw1->setDrawSurfaceVirtualSize(core::GetUserPrefInt("CanSize", 1200));
    QKDraw1->setDrawSurfaceUnitsPerDot(core::GetUserPrefInt("UnitsPerDot", 12));
    // A local copy: changing its members does nothing to the sketch until the whole font is set
    // back.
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
    // The zoom comes first because UpdateSketchMode writes a freehand sketch to its field; set
    // afterwards, it would miss that write.
    if (!QKDraw1->ScaleMode())
        QKDraw1->setDrawSurfaceZoom(FreehandZoom);
    UpdateSketchMode();
    db::Field orientation = TblDiagram.fieldByName("Orientation");
    // Fills an empty orientation and leaves a chosen one alone. Writing the field needs the record
    // in edit, which both loadDiagram and addDiagram have seen to.
    if (orientation.asString().empty())
        orientation.setAsString(UnknownOrientation);
}

void TForm_Diag32::detachEmptySketch()
{
    // The link is cut before the surface is emptied. Otherwise clearing it, or the write
    // UpdateSketchMode makes in freehand mode, could put an empty sketch into the row TblDiagram
    // stands on.
    QKDraw1->setDataSource(nullptr);
    QKDraw1->Surface().LoadSketchText({});
    UpdateSketchMode();
}

// Called after each change of ScaleMode and whenever the form is shown. Freehand forces the fixed
// canvas of 960 with 24 units per dot and a grid; scale mode brings back the remembered values.
// The palette exists only after dockPanels, so both branches also run without it.
void TForm_Diag32::UpdateSketchMode()
{
    if (!QKDraw1->ScaleMode()) {
        // The three values are taken before the fixed ones replace them, and the flag records that
        // there is something to bring back.
        m_savedVirtualSize = QKDraw1->DrawSurfaceVirtualSize();
        m_savedUnitsPerDot = QKDraw1->DrawSurfaceUnitsPerDot();
        m_savedShowGrid = QKDraw1->DrawSurfaceShowGrid();
        m_freehandValuesSaved = true;
        QKDraw1->setDrawSurfaceVirtualSize(FreehandVirtualSize);
        QKDraw1->setDrawSurfaceUnitsPerDot(FreehandUnitsPerDot);
        QKDraw1->setDrawSurfaceShowGrid(FreehandShowGrid);
        if (m_palette != nullptr) {
            // Swiftdraft measures lengths, which a freehand sketch has none of.
            if (m_palette->SwiftdraftTool->isChecked()) {
                // Button and drawing mode are changed together, so that the palette shows the tool
                // the sketch is really using.
                m_palette->DrawingTools.front()->setChecked(true);
                QKDraw1->setDrawSurfaceMode(dmSelect);
            }
            m_palette->LayOutTools(TForm_QKDrawMode::AutoDimensionTool::Hidden);
        }
        QKDraw1->WriteToDataField();
        GS_Free->show();
        GS_Scale->hide();
        Label1->hide();
    } else {
        GS_Scale->show();
        GS_Free->hide();
        Label1->show();
        // The remembered freehand values go back only through the tool palette, which printing
        // never creates.
        if (m_palette != nullptr) {
            // A sketch that has not been freehand in this form has nothing remembered, and must
            // keep its own canvas rather than receive unset values.
            if (m_freehandValuesSaved) {
                QKDraw1->setDrawSurfaceVirtualSize(m_savedVirtualSize);
                QKDraw1->setDrawSurfaceUnitsPerDot(m_savedUnitsPerDot);
                QKDraw1->setDrawSurfaceShowGrid(m_savedShowGrid);
            }
            m_palette->LayOutTools(TForm_QKDrawMode::AutoDimensionTool::Shown);
        }
    }
}

// Does the sketch's part of FormShow without docking the panels. The palette stays null, so a
// printout does not depend on it.
void TForm_Diag32::ShowWithoutWindow()
{
    UpdateSketchMode();
    CheckBox1->setChecked(QKDraw1->DrawSurfaceJoinObjects());
    QKDraw1->ZoomForVisibleGrid();
}

void TForm_Diag32::showEvent(QShowEvent *event)
{
    printing::TPlovexReportForm::showEvent(event);
    // Qt delivers this event, so an error has to end here. It may arrive more than once for the
    // same form; dockPanels then finds its panels and returns.
    runGuarded([this] { FormShow(); });
}

void TForm_Diag32::FormShow()
{
    // Must come first: UpdateSketchMode lays out the palette's tools, and RefreshEditTools is
    // called on it without a null test.
    dockPanels();
    UpdateSketchMode();
    CheckBox1->setChecked(QKDraw1->DrawSurfaceJoinObjects());
    m_palette->RefreshEditTools();
    // Hidden while zooming, so that the sketch is not painted at each step.
    QKDraw1->hide();
    QKDraw1->ZoomForVisibleGrid();
    QKDraw1->show();
    showRecordTexts();
    EDescription->setFocus();
    if (EDescription->text().startsWith(UnchosenNamePrefix))
        EDescription->selectAll();
}

void TForm_Diag32::dockPanels()
{
    // m_palette stands for both panels. FormClose deletes them and resets the pointers, so a form
    // shown again builds them anew.
    if (m_palette != nullptr)
        return;
    m_resize = new TForm_QKResize(*QKDraw1, *Label1, FP1a);
    FP1a->layout()->addWidget(m_resize);
    m_resize->show();
    m_palette = new TForm_QKDrawMode(*QKDraw1, *GS_QuickDraw, Panel_Tools);
    Panel_Tools->layout()->addWidget(m_palette);
    m_palette->show();
    // Adding the toolbar to this layout makes Panel_ToolBar its Qt parent, which takes it out of
    // the palette's own area.
    Panel_ToolBar->layout()->addWidget(m_palette->ToolBar1);
    m_palette->ToolBar1->show();
}

void TForm_Diag32::showRecordTexts()
{
    // The table is closed when the form was made for the blank page, and the texts then stay
    // empty.
    if (!TblDiagram.isActive())
        return;
    EDescription->setText(text::toQString(TblDiagram.fieldByName("Description").asString()));
    w->setText(text::toQString(TblDiagram.fieldByName("Orientation").asString()));
}

bool TForm_Diag32::eventFilter(QObject *watched, QEvent *event)
{
    // Labels have no click signal, so the release of a mouse button counts as the click. Returning
    // true ends the event for the labels; a click beside the tools only gives the sketch the focus
    // and passes on.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == GS_Scale || watched == GS_Free) {
            runGuarded([this] { ToggleScaleMode(); });
            return true;
        }
        if (watched == w || watched == OrientationLabel) {
            runGuarded([this] { StepOrientation(); });
            return true;
        }
        if (watched == Panel_Tools)
            QKDraw1->setFocus();
    }
    return printing::TPlovexReportForm::eventFilter(watched, event);
}

void TForm_Diag32::SketchMouseDown()
{
    Label1->setText(text::toQString(QKDraw1->GetSizeHint()));
    // Hidden until the next key stroke shows it again. In Swiftdraft its text is kept meanwhile;
    // in other modes it is cleared.
    Label3->hide();
    if (QKDraw1->DrawSurfaceMode() != dmSwiftdraft)
        Label3->clear();
}

void TForm_Diag32::SketchMouseMove()
{
    Label1->setText(text::toQString(QKDraw1->GetSizeHint()));
    if (QKDraw1->DrawSurfaceMode() != dmSwiftdraft)
        Label3->clear();
}

void TForm_Diag32::SketchMouseUp()
{
    // A selection keeps its size on view after the release, while for the drawing tools the
    // measurement ends with the stroke. The edit tools are refreshed last because the click may
    // have changed what is selected.
    if (QKDraw1->DrawSurfaceMode() == dmSelect)
        Label1->setText(text::toQString(QKDraw1->GetSizeHint()));
    else
        Label1->clear();
    if (QKDraw1->DrawSurfaceMode() != dmSwiftdraft)
        Label3->clear();
    if (m_palette != nullptr)
        m_palette->RefreshEditTools();
}

void TForm_Diag32::SketchKeyStroke()
{
    if (QKDraw1->DrawSurfaceMode() != dmSwiftdraft)
        return;
    Label3->setText(text::toQString(QKDraw1->SwiftdraftStatus()));
    Label3->show();
}

void TForm_Diag32::DescriptionEdited(const QString &name)
{
    runGuarded([this, &name] {
        // Each typed change goes into the field at once but is not posted; the next posting
        // command or FormClose stores it. A record that is not in edit, such as one whose
        // conversion failed, is left alone.
        if (TblDiagram.isActive() && TblDiagram.isEditing())
            TblDiagram.fieldByName("Description").setAsString(text::fromQString(name));
    });
}

void TForm_Diag32::ToggleScaleMode()
{
    QKDraw1->setScaleMode(!QKDraw1->ScaleMode());
    // Reads the mode just set. Turning to freehand sets zoom 40 before UpdateSketchMode writes the
    // sketch; turning back to scale leaves the zoom as it is.
    if (!QKDraw1->ScaleMode())
        QKDraw1->setDrawSurfaceZoom(FreehandZoom);
    UpdateSketchMode();
}

void TForm_Diag32::StepOrientation()
{
    // Only the form's own record, which stays in edit: a form left on another diagram by a failed
    // search must not change that one.
    if (!TblDiagram.isActive() || !TblDiagram.isEditing())
        return;
    db::Field orientation = TblDiagram.fieldByName("Orientation");
    orientation.setAsString(nextOrientation(orientation.asString()));
    w->setText(text::toQString(orientation.asString()));
}

void TForm_Diag32::SettingsClick()
{
    TForm_QKDrawOptions dialog(*QKDraw1, this);
    // The canvas of a freehand sketch is fixed.
    dialog.Button1->setEnabled(QKDraw1->ScaleMode());
    dialogs::showModal(dialog);
}

void TForm_Diag32::DoneClick()
{
    // The history row comes before accept, so the form stays open if writing it raises. The
    // diagram itself is not posted here: its edit stays pending until FormClose.
    core::WriteHistoryRecord(core::HistoryTableHolder.get(), DiagramHistoryType,
        TblDiagram.fieldByName("UniqueTransaction").asInteger(), DiagramAddedText,
        TblDiagram.fieldByName("Description").asString());
    if (isModal())
        accept();
}

void TForm_Diag32::NotesClick()
{
    // The sketch goes into the field before the post, so the stored row is current when the
    // comments form opens. That form works on the same TblDiagram, hence the return to edit.
    QKDraw1->WriteToDataField();
    postGuarded(GeneralContext);
    editGuarded(GeneralContext);
    TMTCom1 comments(TblDiagram, this);
    comments.FormShow();
    dialogs::showModal(comments);
}

void TForm_Diag32::OrientClick()
{
    TForm_MTOrient compass(TblDiagram, this);
    dialogs::showModal(compass);
    // The compass was given the same table, so the label is read from the field again however the
    // dialog was closed.
    w->setText(text::toQString(TblDiagram.fieldByName("Orientation").asString()));
}

void TForm_Diag32::CalcClick()
{
    const std::string claimFolder = files::fromPath(TblDiagram.databaseName());
    const std::string roofTypeItem =
        std::string(RoofTypeItemPrefix) + std::to_string(TblDiagram.fieldByName("UniqueTransaction").asInteger());
    TForm_MTArea calculator(this);
    // A diagram without a stored roof type starts with 0. The value is written back below however
    // the calculator was closed.
    calculator.setRoofType(core::IniDataReadInteger(claimFolder, RoofTypeGroup, roofTypeItem, 0));
    calculator.setRecordSource(TblDiagram);
    postGuarded(PostContext);
    editGuarded(EditContext);
    // Kept for the comparison after the dialog. The lines may not carry everything the field
    // holds, so writing them back unchanged could shorten it.
    const std::vector<std::string> shownLines = MemoLines(TblDiagram.fieldByName("Calc").asText());
    calculator.setMemoLines(shownLines);
    calculator.FormShow();
    dialogs::showModal(calculator);
    core::IniDataWriteInteger(claimFolder, RoofTypeGroup, roofTypeItem, calculator.RoofType());
    // Calculations left as shown keep their stored bytes, what follows a NUL included.
    if (calculator.memoLines() != shownLines)
        TblDiagram.fieldByName("Calc").setBytes(MemoText(calculator.memoLines()));
    postGuarded(PostContext);
    editGuarded(EditContext);
}

void TForm_Diag32::SaveToLibraryClick()
{
    // The library copy below is taken from the field, not from the sketch, so the current drawing
    // has to be written there first.
    QKDraw1->WriteToDataField();
    postGuarded(GeneralContext);
    editGuarded(GeneralContext);
    TDiagLibraryForm library(this);
    library.SaveMode = true;
    library.DiagramName = TblDiagram.fieldByName("Description").asString();
    library.FormShow();
    if (dialogs::showModal(library) != TDiagLibraryForm::ResultYes)
        return;
    db::Dataset tblDiagLib;
    tblDiagLib.setDatabaseName(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)));
    tblDiagLib.setTableName(LibraryTable);
    // The second step runs only if the first succeeded: no row is appended to a table that did not
    // open. Posting and closing are chained in the same way.
    if (core::OpenTableGuarded(&tblDiagLib, GeneralContext) || core::AppendTableGuarded(&tblDiagLib, GeneralContext))
        core::RaiseGuardedFailure();
    tblDiagLib.fieldByName("Name").setAsString(library.DiagramName);
    // In save mode SelectedID is the category's Unique, and DiagramName, proposed from the
    // description, has become the name chosen.
    tblDiagLib.fieldByName("Category").setAsInteger(library.SelectedID);
    tblDiagLib.fieldByName("DiagramBlob").assign(TblDiagram.fieldByName("DiagramBlob"));
    tblDiagLib.fieldByName("Calc").assign(TblDiagram.fieldByName("Calc"));
    tblDiagLib.fieldByName("VersionID").setAsInteger(LibraryRowVersion);
    if (core::PostTableGuarded(&tblDiagLib, GeneralContext) || core::CloseTableGuarded(&tblDiagLib, GeneralContext))
        core::RaiseGuardedFailure();
}

void TForm_Diag32::LoadFromLibraryClick()
{
    TDiagLibraryForm library(this);
    library.LoadMode = true;
    library.FormShow();
    if (dialogs::showModal(library) != TDiagLibraryForm::ResultYes)
        return;
    db::Dataset tblDiagLib;
    tblDiagLib.setDatabaseName(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)));
    tblDiagLib.setTableName(LibraryTable);
    if (core::OpenTableGuarded(&tblDiagLib, GeneralContext))
        core::RaiseGuardedFailure();
    // Checked before the diagram's record is touched: if the chosen row cannot be found, the
    // current sketch and calculations stay as they are.
    if (!tblDiagLib.locate("Unique", {db::Value(library.SelectedID)}))
        throw platform::Error(TemplateNotFoundText);
    editGuarded(EditContext);
    const std::string sketchText = tblDiagLib.fieldByName("DiagramBlob").asBytes();
    TblDiagram.fieldByName("DiagramBlob").setBytes(sketchText);
    {
        // The block ends the file's life as soon as the sketch has been loaded, before the table
        // steps that may raise.
        const ConversionFile loaded;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the sketch reads it. A named stream would still be open there and might
        // hold unwritten bytes.
        std::ofstream(loaded.path(), std::ios::binary) << sketchText;
        QKDraw1->LoadSketchFromFile(loaded.path(), SketchTextKind);
    }
    // Calculations come along with the sketch and replace the diagram's own; its description and
    // orientation are kept.
    TblDiagram.fieldByName("Calc").assign(tblDiagLib.fieldByName("Calc"));
    postGuarded(PostContext);
    // The record stays in edit, as everywhere else in the editor.
    editGuarded(EditContext);
    if (core::CloseTableGuarded(&tblDiagLib, GeneralContext))
        core::RaiseGuardedFailure();
}

void TForm_Diag32::FormClose()
{
    // Stores what the commands left in edit. If the post fails, the error leaves before the panels
    // are deleted and the table is closed, so the form is still whole.
    if (TblDiagram.isActive() && TblDiagram.isEditing()) {
        if (core::PostTableGuarded(&TblDiagram, CloseContext))
            core::RaiseGuardedFailure();
    }
    // A form that was not shown has null pointers here, and deleting null does nothing. Resetting
    // them lets SketchMouseUp and UpdateSketchMode skip the palette.
    delete m_palette;
    m_palette = nullptr;
    delete m_resize;
    m_resize = nullptr;
    if (core::CloseTableGuarded(&TblDiagram, CloseContext))
        core::RaiseGuardedFailure();
}

void TForm_Diag32::DeleteSelection()
{
    QKDraw1->DeleteSelected();
}

bool TForm_Diag32::SaveDocument()
{
    // Reaches the field but not the table: the row is stored by a later post.
    QKDraw1->WriteToDataField();
    return false;
}

void TForm_Diag32::DocumentHook() {}

void TForm_Diag32::PrintDocument()
{
    QKDraw1->setStretchPrinting(false);
    // Without an open claim the number is empty, and the report's name is the suffix alone.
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
    // The usable width sets the whole layout. On a page of 8.5 by 11 inches with half-inch margins
    // it is 7.5, the square's side is 7.0, and the square runs from 0.8 to 7.8 inches down the
    // page.
    const double U = W - ML - MR;

    printing::PrintInsuredAdjusterBlock(report, printing::GetDateOfEstimate(nullptr));
    printing::PrintStandardFooter(report, "", std::string(FooterFormCode) + core::GetVersionText());

    const double side = U - 2 * SquareInset;
    const double squareLeft = ML + SquareInset;
    const double squareTop = MT + SquareTop;
    report.setFont(std::string(DiagramFontName), GridFontSize);
    report.rectangle(squareLeft, squareTop, W - MR - SquareInset, squareTop + side);
    // 50 dots need 51 equal steps to keep off the border: with a side of 7.0 a step is about 0.137
    // inch. Here i counts across and j down, 2500 dots in all.
    const double dotStep = side / (DotsPerSide + 1);
    for (int i = 1; i <= DotsPerSide; ++i) {
        for (int j = 1; j <= DotsPerSide; ++j)
            report.printXY(squareLeft + i * dotStep, squareTop + j * dotStep, ".");
    }

    report.setFont(std::string(DiagramFontName), NotesFontSize);
    const double notesTop = MT + U;
    // Six lines divide the notes box into seven strips; in the same example the box runs from 8.0
    // to 10.5, so the step is 2.5 / 7, about 0.36 inch. The page must be clearly taller than wide,
    // since on a landscape page this height turns negative.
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
        core::RaiseGuardedFailure();
}

// Posting ends the edit state, so callers that keep working on the record follow it with
// editGuarded.
void TForm_Diag32::postGuarded(std::uint16_t context)
{
    if (core::PostTableGuarded(&TblDiagram, context))
        core::RaiseGuardedFailure();
}

} // namespace sketch
