/*
 * Prints one diagram of the claim: a page with the drawing, its comment and its orientation, then
 * pages of area calculations if the row holds some. OpenTables builds the diagram form around the
 * row, remembers the zoom and stretch setting it found and applies the check box; PrintBody prints
 * from that form; CloseTables puts the remembered values back and closes it. Printing therefore
 * has to fall between OpenTables and CloseTables, and it prints nothing when the row was not
 * found. On a page, startPage must come first, because the boxes and columns are measured from the
 * margins and printable width it sets.
 */
#include "TForm_DiagramPrint.h"

#include "PrintoutHelpers.h"

#include <printing/ReportBlocks.h>
#include <sketch/RoundedSquares.h>
#include <sketch/StretchDrawToReport.h>
#include <sketch/TForm_Diag32.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <files/SharedFile.h>
#include <report/Bitmaps.h>
#include <report/Canvas.h>
#include <report/MemoBuffer.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>
#include <iostream>

namespace documents {

namespace {

constexpr char DiagramTable[] = "Diags.DB";
constexpr int PictureVersion = 2; // VersionID from which a diagram is a stored picture

// The diagram page, in inches.
constexpr double TitleTop = 0.2;
constexpr double DiagramFrameTop = 0.3;
// With a printable width of 7.5 in. the frame runs from 0.3 to 0.3 + 7.5 - 0.5 = 7.3 in. below the
// top margin. The comment and orientation boxes start at 7.5, so a gap of 0.2 in. stays between
// them and the frame.
constexpr double FrameShortening = 0.5; // the frame is this much less high than the printable width
constexpr double PictureInset = 0.3;
constexpr double PictureTop = 0.4;
constexpr double SketchInset = 0.25;
constexpr int DotsPerSide = 50;
constexpr double CommentTop = 0.2;
constexpr int WritingLines = 6;
constexpr double WritingLineInset = 0.1;
constexpr double WritingLineEndFromRight = 1.3;
constexpr double CommentTextInset = 0.05;
constexpr double CommentTextEndFromRight = 1.25;
// The three distances from the right margin belong together: the box ends at 1.2, the memo text at
// 1.25 and the writing lines at 1.3, so both stay inside the box. The orientation box takes the
// last 1.0 in., which leaves 0.2 in. between the two boxes.
constexpr double CommentBoxEndFromRight = 1.2;
constexpr double OrientationBoxWidth = 1.0;
constexpr double ArrowLeftFromRight = 0.5;
constexpr double ArrowInset = 0.1;
constexpr double OrientationTextFromRight = 0.95;
constexpr double OrientationTextFromBottom = 0.5;
// Applies where DrawScaledBitmap works out the width from a given height; a width passed in by the
// caller is not limited.
constexpr double MaxDerivedBitmapWidth = 6.0;
constexpr double BitmapHeightStep = 0.01;

// The calculation pages.
constexpr int LinesPerCalculation = 3;
// Room for one calculation row, the blank line after the last row and up to five rows of totals.
// The totals make no page check of their own, so lowering this can push them off the page.
constexpr int CalculationLinesNeeded = 8;
constexpr double CodeColumnWidth = 1.0;
constexpr double ValueColumnWidth = 1.5;
// The columns have to add up to the printable width: 1.0 + (width - 2.5) + 1.5. Changing one of
// the three means changing this too.
constexpr double DescriptionColumnShortening = 2.5;
constexpr int CalculationCellMargin = 3; // hundredths of an inch
constexpr int TotalsShade = 10; // percent

constexpr char DiagramFormCode[] = "Rozuviva RUD/";
constexpr char CalculationsFormCode[] = "CALCS-1/";
constexpr char CalculationsHeading[] = "A R E A   C A L C U L A T I O N S";
constexpr char UntitledPrefix[] = "UNTITLED DIAGRAM";
constexpr char UntitledDiagram[] = "Untitled Diagram";
constexpr char UnknownOrientation[] = "No Clue";
constexpr char ArrowFile[] = "MTarrow.bmp";

// A step that is none of the three fractions, an empty one included, counts as a full bundle.
std::string bundleName(const std::string &step)
{
    if (step == sketch::RoundToQuarter)
        return "1/4 Bundle";
    if (step == sketch::RoundToThird)
        return "1/3 Bundle";
    if (step == sketch::RoundToHalf)
        return "1/2 Bundle";
    return "Full Bundle";
}

// Turns a failed conversion into an empty result, so that a calculation with an unreadable amount
// still prints and is left out of the total. Exceptions of other kinds pass through.
std::optional<double> numberIn(const std::string &text)
{
    try {
        return text::StrToFloat(text);
    } catch (const platform::ConvertError &) {
        return std::nullopt;
    }
}

// The zoom the stored sketch text opens at: the one CloseTables puts back.
std::optional<double> storedZoom(const std::filesystem::path &folder, std::int32_t diagramID)
{
    // An empty result means that the table or the row is missing, and isPrintable then refuses the
    // diagram.
    if (!std::filesystem::exists(files::resolvePath(folder, DiagramTable)))
        return std::nullopt;
    db::Dataset table;
    table.setDatabaseName(folder);
    table.setTableName(DiagramTable);
    table.open();
    if (!table.findKey({db::Value(diagramID)}))
        return std::nullopt;
    // The sketch text is loaded into a surface of its own, so the zoom is read without the diagram
    // form and without touching the row.
    sketch::SketchSurface surface;
    surface.LoadSketchText(table.fieldByName("DiagramBlob").asBytes());
    return surface.Zoom();
}

} // namespace

// A Width or Height of zero or less asks for that side to be worked out from the bitmap's
// proportions; at least one of them must be positive. With both given the bitmap is stretched to
// the box whatever its proportions. A null bitmap draws nothing, and leaving early also keeps its
// zero size out of the divisions below.
void DrawScaledBitmap(
    report::Canvas &Report, const QImage &Bitmap, double Left, double Top, double Width, double Height)
{
    if (Bitmap.isNull())
        return;
    const double bitmapWidth = Bitmap.width();
    const double bitmapHeight = Bitmap.height();
    if (Width > 0 && Height > 0) {
        Report.stretchImage(Bitmap, QRectF(Left, Top, Width, Height));
        return;
    }
    if (Width > 0) {
        // A bitmap of 600 by 300 pixels at Width 3 prints 1.5 in. high.
        Report.stretchImage(Bitmap, QRectF(Left, Top, Width, bitmapHeight * Width / bitmapWidth));
        return;
    }
    double width = bitmapWidth * Height / bitmapHeight;
    // Too wide a result is brought down by lowering the height in steps of 0.01 in. and deriving
    // the width again, which keeps the proportions. A bitmap of 1000 by 100 at Height 1 would be
    // 10 in. wide and ends about 0.6 in. high and 6 wide. The test on Height stops the loop before
    // the height reaches zero, so an extremely wide bitmap can stay above the limit.
    while (width > MaxDerivedBitmapWidth && Height > BitmapHeightStep) {
        Height -= BitmapHeightStep;
        width = bitmapWidth * Height / bitmapHeight;
    }
    Report.stretchImage(Bitmap, QRectF(Left, Top, width, Height));
}

// Splits at CR LF, a lone CR or a lone LF. Blank lines inside the memo are kept, because
// PrintAreaCalculations finds its fields by position: "a", break, break, "b" gives three lines. A
// break at the very end adds no empty line, and an empty memo gives none.
std::vector<std::string> MemoLines(const std::string &memo)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < memo.size()) {
        std::size_t end = memo.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(memo.substr(start));
            break;
        }
        lines.push_back(memo.substr(start, end - start));
        // CR LF is skipped as one break; taken as two it would put an empty line after every line.
        // At the last character the comparison sees one character, which does not match, so the
        // step is 1.
        start = end + (memo.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// Puts a space after every character of the upper-case text, so "Roof" becomes "R O O F " with a
// space at the end.
std::string SpacedTitle(const std::string &description)
{
    std::string spaced;
    for (const char c : text::UpperCase(description)) {
        spaced.push_back(c);
        spaced.push_back(' ');
    }
    return spaced;
}

TForm_DiagramPrint::TForm_DiagramPrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
    , CB_Stretch(new QCheckBox(QStringLiteral("Stretch diagram to fit the page"), this))
{
    setObjectName(QStringLiteral("Form_DiagramPrint"));
    setWindowTitle(QStringLiteral("Form_DiagramPrint"));
    CB_Stretch->setObjectName(QStringLiteral("CB_Stretch"));
    CB_Stretch->setChecked(true);
    auto *layout = new QVBoxLayout(this);
    auto *caption = new QLabel(QStringLiteral("Options for Diagram Printing "), this);
    caption->hide();
    layout->addWidget(caption);
    layout->addWidget(CB_Stretch);
    FormCreate();
}

TForm_DiagramPrint::~TForm_DiagramPrint() = default;

// Null until OpenTables has made the diagram form, and again after CloseTables.
sketch::TQKDraw *TForm_DiagramPrint::QKDraw1() const
{
    return m_diagram ? m_diagram->QKDraw1 : nullptr;
}

// Has no null check, unlike QKDraw1: call it while m_diagram is set, which isPrintable tests
// before it gets here.
db::Dataset &TForm_DiagramPrint::TblDiagram() const
{
    return m_diagram->TblDiagram;
}

void TForm_DiagramPrint::FormCreate()
{
    m_firstShow = true;
}

// On the first showing, looks up the diagram's VersionID through a table of its own, since the
// diagram form does not exist before OpenTables. Later showings leave the check box as it stands.
// A row that is not found leaves it free as well.
void TForm_DiagramPrint::FormShow()
{
    if (!m_firstShow)
        return;
    m_firstShow = false;
    db::Dataset table;
    table.setDatabaseName(files::toPath(core::GetClaimFolder()));
    table.setTableName(DiagramTable);
    if (core::OpenTableGuarded(&table, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
    if (table.findKey({db::Value(SourceID)}))
        fixStretchForPicture(table.fieldByName("VersionID").asInteger());
    if (core::CloseTableGuarded(&table, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
}

// A stored picture is printed fitted to the frame whatever the box says, so the box is ticked and
// locked. OpenTables calls this again because LoadOptions may have cleared the tick since, or the
// dialog may not have been shown.
void TForm_DiagramPrint::fixStretchForPicture(int versionId)
{
    if (versionId < PictureVersion)
        return;
    CB_Stretch->setChecked(true);
    CB_Stretch->setEnabled(false);
}

void TForm_DiagramPrint::SaveOptions(db::Field blobField)
{
    files::IniText options;
    options.writeString(PlvOptionsSection, "CB_Stretch", CB_Stretch->isChecked() ? "TRUE" : "FALSE");
    blobField.setBytes(options.bytes());
}

// Options without the entry load as unticked, although a new form starts ticked. The comparison is
// exact: text other than "TRUE" unticks the box.
void TForm_DiagramPrint::LoadOptions(db::Field blobField)
{
    const files::IniText options = files::IniText::parse(blobField.asBytes());
    CB_Stretch->setChecked(options.readString(PlvOptionsSection, "CB_Stretch", "FALSE") == "TRUE");
}

void TForm_DiagramPrint::OpenTables()
{
    const std::filesystem::path folder = files::toPath(core::GetClaimFolder());
    // Only rows above 0 are diagrams: the diagram form takes 0 for a new diagram and -1 for a
    // blank page of its own, neither of which a diagram printout may start.
    if (SourceID < 1) {
        std::cerr << "Diagram " << SourceID << " is no diagram of " << folder.string() << ": nothing printed.\n";
        return;
    }
    // Read before the form is created, so that it is the zoom the row held before the form worked
    // on it.
    m_savedZoom = storedZoom(folder, SourceID);
    m_diagram = sketch::TForm_Diag32::CreateForDiagram(this, folder, DiagramTable, SourceID);
    if (!isPrintable()) {
        std::cerr << "Diagram " << SourceID << " is not in " << (folder / DiagramTable).string()
                  << ": nothing printed.\n";
        return;
    }
    // The row is the form's diagram now: a picture's box holds as the dialog would have fixed it.
    fixStretchForPicture(TblDiagram().fieldByName("VersionID").asInteger());
    // Remembered before the check box is applied, for CloseTables to put back. An equal setting is
    // not written; where setting it leaves the row in edit state, the row is posted here, before
    // printing starts.
    m_savedStretch = QKDraw1()->StretchPrinting();
    if (CB_Stretch->isChecked() != m_savedStretch) {
        QKDraw1()->setStretchPrinting(CB_Stretch->isChecked());
        if (TblDiagram().isEditing() && core::PostTableGuarded(&TblDiagram(), core::GeneralDatabaseException))
            core::RaiseGuardedFailure();
    }
}

// Asks for the form, for a zoom found in the row, for an open table and for the current record to
// be the requested one, so that another record the form may stand on is not printed in its place.
// The order matters: m_diagram is tested before TblDiagram uses it.
bool TForm_DiagramPrint::isPrintable() const
{
    return m_diagram && m_savedZoom.has_value() && TblDiagram().isActive()
        && TblDiagram().fieldByName("UniqueTransaction").asInteger() == SourceID;
}

void TForm_DiagramPrint::CloseTables()
{
    if (!m_diagram)
        return;
    // Moving the form into a local clears the member first: a second call returns at once, and the
    // form is destroyed on leaving even if a store below throws.
    const std::unique_ptr<sketch::TForm_Diag32> diagram = std::move(m_diagram);
    // A diagram the form would not write (not found, not convertible) has an unbound sketch:
    // these stores reach no record. An unchanged zoom is not stored again: the store rewrites the
    // whole sketch text in this program's layout, which the estimating application's may not be.
    if (m_savedZoom && diagram->QKDraw1->DrawSurfaceZoom() != *m_savedZoom)
        diagram->QKDraw1->setDrawSurfaceZoom(*m_savedZoom);
    diagram->QKDraw1->setStretchPrinting(m_savedStretch);
    diagram->FormClose();
}

// Begins the content of a page that is already open. The width is taken from the margins just set,
// so the two steps cannot change places.
void TForm_DiagramPrint::startPage(report::Canvas &report)
{
    printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
    m_printableWidth = report.pageWidth() - (report.marginLeft() + report.marginRight());
    printing::PrintInsuredAdjusterBlock(report, printing::GetDateOfEstimate(nullptr));
}

// The diagram goes on the page that is current; the calculations start pages of their own.
void TForm_DiagramPrint::PrintBody(report::Canvas &report)
{
    if (!isPrintable())
        return;
    printDiagramPage(report);
    PrintAreaCalculations(report);
}

// The drawing tools are reset first, so that nothing left on the canvas by an earlier printout
// shows in the frame.
void TForm_DiagramPrint::printDiagramPage(report::Canvas &report)
{
    report.resetDrawingTools();
    report.setPen(report::Pen{});
    report.setBrush(report::Brush{});
    startPage(report);
    printing::PrintStandardFooter(report, "", std::string(DiagramFormCode) + core::GetVersionText());
    printTitle(report);

    const double ML = report.marginLeft();
    const double MT = report.marginTop();
    const double W = m_printableWidth;
    report.rectangle(ML, MT + DiagramFrameTop, report.pageWidth() - report.marginRight(),
        MT + DiagramFrameTop + W - FrameShortening);
    printDrawing(report);
    printCommentBox(report);
    printOrientationBox(report);
}

// A description that begins with "Untitled Diagram", in upper or lower case, prints no title here,
// so "Untitled Diagram 3" is left out too.
void TForm_DiagramPrint::printTitle(report::Canvas &report)
{
    report.gotoXY(0, report.marginTop() + TitleTop);
    report.setFont("Arial", 12);
    report.setBold(true);
    const std::string description = TblDiagram().fieldByName("Description").asString();
    if (text::UpperCase(description.substr(0, std::string(UntitledPrefix).size())) != UntitledPrefix)
        report.printCenter(SpacedTitle(description), report.pageWidth() / 2);
    report.setBold(false);
}

// The version is tested before the sketch objects are counted, so a stored picture prints as a
// picture even when its sketch is empty. An older diagram without objects gets a grid of dots in
// place of a drawing.
void TForm_DiagramPrint::printDrawing(report::Canvas &report)
{
    if (TblDiagram().fieldByName("VersionID").asInteger() >= PictureVersion)
        printPicture(report);
    else if (QKDraw1()->DrawSurfaceObjCount() < 1)
        printDotGrid(report);
    else {
        const double left = report.marginLeft() + SketchInset;
        // The sketch area is a square: 0.25 in. off both sides makes the width the printable width
        // less 0.5, the same as the height.
        sketch::StretchDrawToReport(QKDraw1()->Surface(), report, left, report.marginTop() + DiagramFrameTop,
            (report.pageWidth() - report.marginRight() - SketchInset) - left, m_printableWidth - FrameShortening);
    }
}

void TForm_DiagramPrint::printPicture(report::Canvas &report)
{
    const std::string bytes = TblDiagram().fieldByName("ImageData").asBytes();
    if (bytes.empty())
        return;
    const QSizeF proportions = report::pictureProportions(bytes);
    const double left = report.marginLeft() + PictureInset;
    const double top = report.marginTop() + PictureTop;
    const double available = (report.pageWidth() - report.marginRight() - PictureInset) - left;
    // The room is a square of the printable width less 0.6 in.: 6.9 at a width of 7.5. Starting
    // 0.4 in. below the margin it ends at 7.3, level with the frame's bottom. If the proportions
    // cannot be told, the picture is stretched over the whole square.
    QSizeF box(available, available);
    if (!proportions.isEmpty())
        box = report::fittedPictureSize(proportions, box);
    // The size on paper is settled before decoding, because the decoder is given the box the
    // picture has to fill.
    const report::DecodedPicture picture = report::decodePicture(bytes, box, report.pagePictures());
    if (picture.image.isNull()) {
        // One picture that cannot print must not cost the claim its other diagrams: the frame stays empty.
        std::cerr << "Diagram " << SourceID << " in " << core::GetClaimFolder()
                  << ": its picture cannot print: " << picture.refusal << "; the frame prints empty.\n";
        return;
    }
    DrawScaledBitmap(report, picture.image, left, top, box.width(), box.height());
}

void TForm_DiagramPrint::printDotGrid(report::Canvas &report)
{
    report.setFont("Arial", 12);
    // Fifty dots need 51 steps to keep one step free at both ends: at a width of 7.5 in. a step is
    // 7 / 51, about 0.137 in.
    const double step = (m_printableWidth - FrameShortening) / (DotsPerSide + 1);
    const double left = report.marginLeft() + SketchInset;
    const double top = report.marginTop() + DiagramFrameTop;
    for (int i = 1; i <= DotsPerSide; ++i) {
        for (int j = 1; j <= DotsPerSide; ++j)
            report.printXY(left + i * step, top + j * step, ".");
    }
}

// Prints the comment or, when there is none, six lines to write on by hand. The box is drawn last,
// over the text.
void TForm_DiagramPrint::printCommentBox(report::Canvas &report)
{
    const double ML = report.marginLeft();
    const double MT = report.marginTop();
    const double PW = report.pageWidth();
    const double bottom = report.pageHeight() - report.marginBottom();
    const double boxTop = MT + m_printableWidth;
    const double boxRight = PW - report.marginRight();

    report.setFont("Arial", 10);
    // The clear brush keeps the rectangle at the end from painting over the comment.
    // printOrientationBox sets no brush and relies on this one, so it has to run afterwards.
    report::Brush clearBrush;
    clearBrush.style = report::BrushStyle::Clear;
    report.setBrush(clearBrush);
    report.setPen(report::Pen{});
    report.setFontColor(Qt::black);
    report.gotoXY(0, boxTop + CommentTop);
    report::MemoBuffer comment(TblDiagram().fieldByName("Comment").asText());
    if (comment.isEmpty()) {
        // Six lines divide the box into seven equal spaces, so none falls on its top or bottom
        // edge.
        const double step = (bottom - boxTop) / (WritingLines + 1);
        for (int k = 1; k <= WritingLines; ++k)
            report.line(
                ML + WritingLineInset, boxTop + k * step, boxRight - WritingLineEndFromRight, boxTop + k * step);
    } else {
        comment.setPrintStart(ML + CommentTextInset);
        comment.setPrintEnd(boxRight - CommentTextEndFromRight);
        // One line at a time up to the box's bottom: the comment never runs onto a page of its own.
        while (comment.linesPrinted() < report.memoLines(comment) && report.y() <= bottom && report.linesLeft() > 0)
            report.printMemo(comment, 1, report::MemoTabs::Without);
    }
    report.rectangle(ML, boxTop, boxRight - CommentBoxEndFromRight, bottom);
}

namespace {

// Far above the arrow picture, a small bitmap, and bounded: a file that never ends would never load.
constexpr std::size_t ArrowFileLimit = 4 * 1024 * 1024; // bytes

// The arrow of the graphics folder, which other users share: a link, pipe or device in its place
// is refused, and the orientation prints without it as it does for an unreadable picture.
bool loadArrow(QImage &arrow)
{
    try {
        const std::optional<std::string> bytes = files::readSharedFile(
            files::resolvePath(files::toPath(core::GraphicsFolder), ArrowFile), ArrowFileLimit, "a picture");
        // The format is named, so the contents are read as BMP and not guessed. An empty result
        // and a file error both come back as false.
        return bytes
            && arrow.loadFromData(
                reinterpret_cast<const uchar *>(bytes->data()), static_cast<int>(bytes->size()), "BMP");
    } catch (const platform::FileError &) {
        return false;
    }
}

} // namespace

// An orientation of "No Clue" leaves the box empty, without arrow or text. The same arrow file
// serves for every other orientation; the text alone tells them apart.
void TForm_DiagramPrint::printOrientationBox(report::Canvas &report)
{
    const double right = report.pageWidth() - report.marginRight();
    const double bottom = report.pageHeight() - report.marginBottom();
    const double top = report.marginTop() + m_printableWidth;
    const std::string orientation = TblDiagram().fieldByName("Orientation").asString();
    if (orientation != UnknownOrientation) {
        QImage arrow;
        if (!core::GraphicsFolder.empty() && loadArrow(arrow))
            report.stretchImage(arrow,
                QRectF(QPointF(right - ArrowLeftFromRight, top + ArrowInset),
                    QPointF(right - ArrowInset, bottom - ArrowInset)));
        else
            // Without the arrow the box still names the direction, and the claim keeps its diagrams.
            std::cerr << "Diagram " << SourceID << ": the arrow picture " << ArrowFile << " in the graphics folder \""
                      << core::GraphicsFolder << "\" cannot be read; the orientation prints without it.\n";
        report.setFont("Arial", 12);
        report.printXY(right - OrientationTextFromRight, bottom - OrientationTextFromBottom, orientation);
    }
    report.rectangle(right - OrientationBoxWidth, top, right, bottom);
}

// Reads the Calc memo in groups of three lines: two texts and an amount, one group to a row. It
// prints no page when the memo is empty or is a single group whose first line is blank.
void TForm_DiagramPrint::PrintAreaCalculations(report::Canvas &report)
{
    const std::vector<std::string> lines = MemoLines(TblDiagram().fieldByName("Calc").asText());
    if (lines.empty() || (lines.size() == LinesPerCalculation && lines.front().empty()))
        return;
    int page = 1;
    PrintCalculationsPage(report, page);
    double total = 0;
    // Lines past the end read as empty, so a last group of one or two lines still prints as a row.
    const auto lineAt = [&lines](std::size_t index) { return index < lines.size() ? lines[index] : std::string(); };
    for (std::size_t first = 0; first < lines.size(); first += LinesPerCalculation) {
        // Checked before the row, so that a calculation and the totals that may follow it stay on
        // one page.
        if (report.linesLeft() < CalculationLinesNeeded)
            PrintCalculationsPage(report, ++page);
        const std::string amount = lineAt(first + 2);
        // "Rectangle" and the brackets keep their tails off the box's bottom line.
        report.setRoomUnderText(report::RuledRowRoom);
        report.printTab(lineAt(first));
        report.printTab(lineAt(first + 1));
        report.printFigure(amount);
        // Amounts are rounded before they are added, so the total agrees with amounts read to two
        // decimals: 10.004 twice gives 20.00, where rounding the sum would give 20.01. An amount
        // that is no number prints as it stands and adds nothing.
        if (const std::optional<double> value = amount.empty() ? std::nullopt : numberIn(amount))
            total += core::RoundDecimals(2, *value);
        report.newLine();
        // Put back after the row, because a following page heading is printed with the same canvas
        // and must not inherit the extra room.
        report.setRoomUnderText(0);
    }
    report.newLine();
    printCalculationTotals(report, total);
    // The last page's footer is printed here, those before it by PrintCalculationsPage. A single
    // page carries no number; with two, they read "Calculations-1" and "Calculations-2".
    const std::string rightText = page == 1 ? "Calculations" : "Calculations-" + std::to_string(page);
    printing::PrintStandardFooter(report, rightText, std::string(CalculationsFormCode) + core::GetVersionText());
}

// Uses two columns, with the value column as wide as in the rows above, so the totals stand under
// the amounts. The row's "Fl/Sq" field chooses between squares of 100 and plain area.
void TForm_DiagramPrint::printCalculationTotals(report::Canvas &report, double total)
{
    report.clearTabs();
    report.setTabs(
        report::TabSet()
            .addAt(report.marginLeft(), m_printableWidth - ValueColumnWidth, report::Justify::Right,
                report::BoxLine::All, CalculationCellMargin, TotalsShade)
            .add(ValueColumnWidth, report::Justify::Right, report::BoxLine::All, CalculationCellMargin, TotalsShade));
    db::Dataset &row = TblDiagram();
    // The fraction of the percentage is cut off, 12.7 to 12, for the printed waste and the
    // effective figures. GetRoundedSquares below is given the uncut value.
    const int waste = static_cast<int>(std::trunc(row.fieldByName("Waste").asFloat()));
    if (row.fieldByName("Fl/Sq").asBoolean()) {
        const double squares = total / 100;
        printTotalPair(report, "Computed Area", total);
        printTotalPair(report, "Computed Squares", squares);
        printTotalPair(report, "Waste %", waste);
        // An area of 2500 with 10 % waste is 25 squares, and 10 * 25 / 100 + 25 gives 27.5
        // effective squares.
        printTotalPair(report, "Effective Squares", waste * squares / 100 + squares);
        // Here the field FontColor holds the direction of rounding and FontSize the step, whatever
        // their names say. With any other direction the rounded row is left out.
        const std::string direction = row.fieldByName("FontColor").asString();
        if (direction == sketch::RoundDown || direction == sketch::RoundUp) {
            const std::string label =
                direction == sketch::RoundDown ? "Squares Rounded Down To Nearest " : "Squares Rounded Up To Nearest ";
            printTotalPair(report, label + bundleName(row.fieldByName("FontSize").asString()),
                sketch::GetRoundedSquares(row, total, row.fieldByName("Waste").asFloat()));
        }
    } else {
        printTotalPair(report, "Computed Area", total);
        printTotalPair(report, "Waste %", waste);
        printTotalPair(report, "Effective Area", total + waste * total / 100);
    }
}

void TForm_DiagramPrint::printTotalPair(report::Canvas &report, const std::string &label, double value)
{
    // As the calculations' boxes above.
    report.setRoomUnderText(report::RuledRowRoom);
    report.printTab(label);
    report.printFigure(core::FormatFixed(0, 2, value));
    report.newLine();
    report.setRoomUnderText(0);
}

// Page is the number of the page to begin, counted from 1. The footer of the calculation page
// before it has to be printed ahead of newPage to land on that page; for page 1 the diagram page
// already has its own.
void TForm_DiagramPrint::PrintCalculationsPage(report::Canvas &report, int Page)
{
    if (Page > 1)
        printing::PrintStandardFooter(report, "Calculations-" + std::to_string(Page - 1),
            std::string(CalculationsFormCode) + core::GetVersionText());
    report.newPage();
    startPage(report);
    report.gotoXY(0, report.marginTop() + TitleTop);
    report.setFont("Arial", 12);
    report.setBold(true);
    report.newLine();
    const std::string description = TblDiagram().fieldByName("Description").asString();
    // The match is exact, unlike that on the diagram page: "Untitled Diagram 3" does print as a
    // title here.
    if (description != UntitledDiagram) {
        report.printCenter(SpacedTitle(description), report.pageWidth() / 2);
        report.newLine();
    }
    report.printCenter(CalculationsHeading, report.pageWidth() / 2);
    report.newLine();
    report.newLine();
    report.setBold(false);
    // The columns are set after the centred headings and again on every calculation page, so the
    // rows can go straight on with printTab.
    report.clearTabs();
    report.setTabs(report::TabSet()
                       .addAt(report.marginLeft(), CodeColumnWidth, report::Justify::Left, report::BoxLine::All,
                           CalculationCellMargin)
                       .add(m_printableWidth - DescriptionColumnShortening, report::Justify::Left, report::BoxLine::All,
                           CalculationCellMargin)
                       .add(ValueColumnWidth, report::Justify::Right, report::BoxLine::All, CalculationCellMargin));
}

} // namespace documents
