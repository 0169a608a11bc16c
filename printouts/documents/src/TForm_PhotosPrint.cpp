/*
 * Prints the photos chosen from Image.db, two to sixteen a page, followed by blank sheets to fill
 * in by hand. The table is open from the constructor to the destructor. PrintBody walks the print
 * list, works out the place of each photo and hands it to PrintPicture, which moves the table to
 * the photo's row; reading the picture and the comment then relies on that row staying current.
 * PhotoPageCounter and m_photoPrinted carry the state of the page from the photos to the blank
 * sheets.
 */
#include "TForm_PhotosPrint.h"

#include "PrintoutHelpers.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/ProgInfo.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/MemoBuffer.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <array>
#include <iostream>
#include <limits>

namespace documents {

namespace {

constexpr char PhotoOptionsSection[] = "PhotoPrint";
constexpr char ImageTable[] = "Image.db";

const ImageListTexts photoListTexts = {"Images Available", "Order of Printed Images",
    "No Images available for printing", "Add Selected Image(s) to Print List", "Add All Images to Print List",
    "Remove Selected Image(s) from Print List", "Remove All Images from Print List",
    "Move Selected Image up in the print order", "Move Selected Image down in the print order"};

constexpr int MaxStartNumber = 999;
constexpr int MaxBlankSheets = 100;
// These two bound the long and the short side, so a portrait photo is held to 480 x 640.
constexpr int DownsampledLong = 640; // pixels
constexpr int DownsampledShort = 480;
constexpr int MaximumDecodeStep = 8; // the smallest fraction a JPEG decoder scales to: an eighth

// Page geometry, in inches.
constexpr int PhotoCellMargin = 1; // hundredths of an inch
// Baselines of the first caption line of each row, not the tops of pictures. Layouts with two rows
// use entries 0 and 2. The closest pair, 3.965 and 6.05, leaves 2.085 in for a row, which limits
// SmallPlaceHeight.
constexpr std::array<double, 4> RowTops = {1.84, 3.965, 6.05, 8.175};
constexpr double PictureGap = 0.05;
constexpr double CaptionGap = 0.1;
constexpr double CaptionLabelWidth = 0.95;

// Layout 1: two photos a page.
constexpr double WideDescriptionWidth = 5.0;
constexpr double WideCaptionOffset = 6.1;
constexpr double WideCaptionLabelWidth = 0.65;
// The caption offset plus the label width, 6.1 + 0.65. Change the three together, or the value
// column's width no longer ends at the right margin.
constexpr double WideCaptionValueOffset = 6.75;
constexpr double WidePictureWidth = 6.0;
constexpr double WidePictureHeight = 4.0;
constexpr int WideCommentLines = 18;
// A writing line takes two text lines, so 9 of them fill the same 18 lines that a printed comment
// may take.
constexpr int WideWritingLines = 9;

// Layout 2: four a page.
constexpr double HalfDescriptionWidth = 2.0;
constexpr double HalfPictureWidth = 3.625;
// Three quarters of the width, so a 4:3 photo fills the box exactly.
constexpr double HalfPictureHeight = 2.71875;
// With the label column it adds up to the picture's width: 0.95 + 2.675 = 3.625.
constexpr double HalfCaptionValueWidth = 2.675;
constexpr int HalfCommentLines = 6;
constexpr int HalfWritingLines = 3;

// Layouts 3 and 4: eight and sixteen a page.
constexpr double SmallCaptionWidth = 3.5;
constexpr double SmallPictureWidth = 3.74;
constexpr double TinyWidth = 1.875;
constexpr double SmallPlaceHeight = 2.0;
constexpr double SmallPictureRaise = 0.1;

// The blank sheet.
constexpr std::array<double, 2> BlankFrameTops = {1.8, 6.1};
constexpr double BlankColonWidth = 0.2;
// The caption offset, the label column and the colon column together: 6.1 + 0.65 + 0.2.
constexpr double BlankValueOffset = 6.95;
constexpr double CornerLeg = 1.0;

constexpr char FooterFormCode[] = "PHOTO-1/";
constexpr char DownsampledNote[] = " (Note: Images have been downsampled to 640 x 480.)";
constexpr char BlankPageText[] = "Page ___ of ___";
constexpr char UntitledImage[] = "UNTITLED IMAGE";

enum Layout { TwoPerPage = 1, FourPerPage = 2, EightPerPage = 3, SixteenPerPage = 4 };

// Anything but 4, 8 or 16 photos a page prints two.
Layout layoutFor(int perPage)
{
    switch (perPage) {
    case 4:
        return FourPerPage;
    case 8:
        return EightPerPage;
    case 16:
        return SixteenPerPage;
    default:
        return TwoPerPage;
    }
}

int photosPerPage(Layout layout)
{
    switch (layout) {
    case FourPerPage:
        return 4;
    case EightPerPage:
        return 8;
    case SixteenPerPage:
        return 16;
    case TwoPerPage:
        break;
    }
    return 2;
}

report::TabStop column(double width, report::BoxLine lines = report::BoxLine::None)
{
    report::TabStop stop;
    stop.width = width;
    stop.justify = report::Justify::Left;
    stop.lines = lines;
    stop.margin = PhotoCellMargin;
    return stop;
}

// Replaces the report's columns altogether. The first stop is anchored at left, in inches from the
// page edge, and the others follow on from it, so the same widths serve a place anywhere on the
// page.
void setColumns(report::Canvas &report, double left, std::initializer_list<report::TabStop> stops)
{
    report::TabSet tabs;
    bool first = true;
    for (const report::TabStop &stop : stops) {
        if (first)
            tabs.addAt(left, stop.width, stop.justify, stop.lines, stop.margin);
        else
            tabs.add(stop);
        first = false;
    }
    report.clearTabs();
    report.setTabs(tabs);
}

// Month/day/two-digit year without leading zeros; nothing for an empty date.
std::string photoDate(const db::Field &field)
{
    return field.isNull() ? std::string() : text::FormatDateTime("m/d/yy", field.asDateTime());
}

std::string withoutExtension(const std::string &name)
{
    // The last dot counts only if no separator follows it: "IMG_12.jpg" becomes "IMG_12", while
    // "a.b\photo" is returned whole.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find_first_of("\\/", dot) != std::string::npos)
        return name;
    return name.substr(0, dot);
}

// The box a photo's picture prints in, at most: in the small layouts its place, under the captions.
QSizeF pictureBox(int layout)
{
    // readPicture passes this box on to decoding, so it bounds the pixels read as well as the
    // print. Anything but the first three layouts gets the narrow box of sixteen a page.
    switch (layout) {
    case TwoPerPage:
        return {WidePictureWidth, WidePictureHeight};
    case FourPerPage:
        return {HalfPictureWidth, HalfPictureHeight};
    case EightPerPage:
        return {SmallPictureWidth, SmallPlaceHeight};
    default:
        return {TinyWidth, SmallPlaceHeight};
    }
}

} // namespace

QSize DownsampledSize(const QSize &size)
{
    const int width = size.width();
    const int height = size.height();
    // Both sides must exceed their bound, in one orientation or the other. A 3000 x 400 panorama
    // stays as it is because its height is under 480, and so does a picture of exactly 640 x 480.
    const bool large = (width > DownsampledLong && height > DownsampledShort)
        || (height > DownsampledLong && width > DownsampledShort);
    if (!large)
        return size;
    // A 16:9 photo keeps its proportions: it fits within the size instead of filling it.
    const QSize bounds =
        width > height ? QSize(DownsampledLong, DownsampledShort) : QSize(DownsampledShort, DownsampledLong);
    // 4000 x 3000 becomes 640 x 480 and 1920 x 1080 becomes 640 x 360. A square takes the portrait
    // bounds, so 2000 x 2000 becomes 480 x 480.
    return size.scaled(bounds, Qt::KeepAspectRatio);
}

QImage DownsampleImage(const QImage &picture)
{
    const QSize reduced = DownsampledSize(picture.size());
    if (reduced == picture.size())
        return picture;
    // The reduced size already keeps the proportions, so the picture is scaled to fill it exactly.
    return picture.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Chooses how finely to decode by the box it passes to decodePicture: the smaller the box, the
// fewer pixels are made. For downsampling the box stands for a decode step and not for the place
// on paper, so the result is still larger than the final size and DownsampleImage has to follow.
report::DecodedPicture DecodePhoto(
    const std::string &bytes, PhotoDecoding decoding, QSizeF boxInches, report::PixelBudget &budget)
{
    // As the photo shows: a camera's portrait photo is stored lying, with the tag that stands it up.
    const QSizeF proportions = report::pictureProportions(bytes);
    // A side its resolution stretches past what a size in pixels holds is of no photo: it is decoded
    // for its box, and refused there.
    constexpr double LargestSide = std::numeric_limits<int>::max();
    const QSize stored =
        proportions.width() <= LargestSide && proportions.height() <= LargestSide ? proportions.toSize() : QSize();
    // Kept as given when stored is empty, since neither branch below then applies.
    QSizeF box = boxInches;
    if (!stored.isEmpty() && decoding == PhotoDecoding::ForDownsampling) {
        // Downsampled, the photo prints at that size whatever its box. It is decoded at a half, a
        // quarter or an eighth of its size (a JPEG's DCT scales so for a fraction of the work): the
        // smallest such step that still covers the downsampled size, so that the smooth
        // downsampling has at least the pixels it is to make. Half a pixel short of it, so that the
        // box's pixels, rounded up, are that step.
        const QSize target = DownsampledSize(stored);
        int step = 1;
        // For 4000 x 3000 the target is 640 x 480. Step 2 gives 2000 x 1500 and step 4 gives 1000
        // x 750, which both cover it; step 8 would give 500 x 375, so the loop stops at 4. The box
        // is then 999.5 x 749.5 pixels, rounded up to 1000 x 750. A photo that needs no
        // downsampling has itself as target and stays at step 1.
        while (step < MaximumDecodeStep && stored.width() / (2 * step) >= target.width()
            && stored.height() / (2 * step) >= target.height())
            step *= 2;
        box = QSizeF((stored.width() / step - 0.5) / report::PictureDotsPerInch,
            (stored.height() / step - 0.5) / report::PictureDotsPerInch);
    } else if (!stored.isEmpty()) {
        // The size the photo will really cover within its place, so that no pixels are decoded for
        // the empty part of the box.
        box = report::fittedPictureSize(proportions, boxInches);
    }
    return report::decodePicture(bytes, box, budget);
}

// Fits the picture into the box from its top left corner. The shape comes from Proportions and not
// from the pixels of Picture, because a photo's resolution can stretch one side and scaling rounds
// to whole pixels.
void DrawPictureInBox(report::Canvas &Report, const QImage &Picture, QSizeF Proportions, double X, double Y,
    double BoxWidth, double BoxHeight)
{
    // The small layouts get their height by subtraction, so it can reach zero or less when the
    // captions use up the place.
    if (Picture.isNull() || BoxWidth <= 0 || BoxHeight <= 0)
        return;
    Report.stretchImage(Picture, QRectF(QPointF(X, Y), report::fittedPictureSize(Proportions, {BoxWidth, BoxHeight})));
}

TForm_PhotosPrint::TForm_PhotosPrint(QWidget *parent)
    : ImageListForm(photoListTexts, parent)
    , SE_PageStart(new QSpinBox(this))
    , SE_PhotoStart(new QSpinBox(this))
    , SE_BlkPhtoSht(new QSpinBox(this))
    , ComboBox1(new QComboBox(this))
    , CheckBox1(new QCheckBox(QStringLiteral("Downsample images -"), this))
    , CheckBox2(new QCheckBox(QStringLiteral("Print filename in blank comment fields"), this))
{
    setObjectName(QStringLiteral("Form_PhotosPrint"));
    setWindowTitle(QStringLiteral("Printing Photos"));
    SE_PageStart->setObjectName(QStringLiteral("SE_PageStart"));
    SE_PhotoStart->setObjectName(QStringLiteral("SE_PhotoStart"));
    SE_BlkPhtoSht->setObjectName(QStringLiteral("SE_BlkPhtoSht"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // The range is set before the value because a spin box clamps values to the range it has at
    // that moment.
    SE_PageStart->setRange(1, MaxStartNumber);
    SE_PageStart->setValue(1);
    SE_PageStart->setToolTip(QStringLiteral("Specify the page number for the first page printed."));
    SE_PhotoStart->setRange(1, MaxStartNumber);
    SE_PhotoStart->setValue(1);
    SE_PhotoStart->setToolTip(QStringLiteral("Specify the number of the first photo\non the first page printed."));
    SE_BlkPhtoSht->setRange(0, MaxBlankSheets);
    SE_BlkPhtoSht->setValue(0);
    ComboBox1->addItems({QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16")});
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);

    // Relies on the base class having installed a grid layout; with another kind of layout the
    // cast would be invalid. The new rows go below those the base class has filled.
    auto *grid = static_cast<QGridLayout *>(layout());
    int row = grid->rowCount();
    // Takes row by reference, so each call moves on to the next free row for the calls and widgets
    // after it.
    const auto addRow = [&](const char *caption, QWidget *control) {
        grid->addWidget(new QLabel(QLatin1String(caption), this), row, 0);
        grid->addWidget(control, row++, 1);
    };
    addRow("Number of Blank Photo Sheets", SE_BlkPhtoSht);
    addRow("Photo Start Number: ", SE_PhotoStart);
    addRow("Page Start Number: ", SE_PageStart);
    addRow("Print ", ComboBox1);
    grid->addWidget(new QLabel(QStringLiteral("Images Per Page"), this), row++, 1);
    grid->addWidget(CheckBox1, row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("System reduces printed and PDF images to 640x480 pixel size for "
                                              "reduced file size and faster electronic transfer"),
                        this),
        row++, 0, 1, 3);
    grid->addWidget(CheckBox2, row, 0, 1, 3);
    // Last, because it fills the lists and sets ComboBox1, which must exist and have its entries
    // by then.
    FormCreate();
}

TForm_PhotosPrint::~TForm_PhotosPrint()
{
    FormDestroy();
}

void TForm_PhotosPrint::FormCreate()
{
    SrcList->clear();
    DstList->clear();
    PrtImgTable.setDatabaseName(files::toPath(core::GetClaimFolder()));
    PrtImgTable.setTableName(ImageTable);
    if (core::OpenTableGuarded(&PrtImgTable, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
    for (PrtImgTable.first(); !PrtImgTable.eof(); PrtImgTable.next()) {
        const std::int32_t id = PrtImgTable.fieldByName("UniqueTransaction").asInteger();
        // Rows with a negative number are not offered for printing.
        if (id >= 0)
            addAvailable(id, PrtImgTable.fieldByName("Description").asString());
    }
    showWhetherAnythingIsListed();
    ComboBox1->setCurrentIndex(0);
}

void TForm_PhotosPrint::FormDestroy()
{
    // Runs from the destructor, which cannot raise: a failed close has shown its box already.
    static_cast<void>(core::CloseTableGuarded(&PrtImgTable, core::GeneralDatabaseException));
}

void TForm_PhotosPrint::selectAfterMovingAll(QListWidget *, QListWidget *ToItems)
{
    // An empty target list has no first item to select, so just the buttons are brought up to
    // date.
    if (ToItems->count() > 0)
        SetItem(ToItems, 0);
    else
        SetButtons();
}

// Stores the print order, the number of blank sheets and the downsampling choice. The start
// numbers, the images per page and the filename choice are not stored, so loading leaves them as
// the form has them.
void TForm_PhotosPrint::SaveOptions(db::Field blobField)
{
    files::IniText options;
    saveOrder(options, PhotoOptionsSection);
    options.writeInteger(PhotoOptionsSection, "NBlank", SE_BlkPhtoSht->value());
    options.writeString(PhotoOptionsSection, "DSample", CheckBox1->isChecked() ? "1" : "0");
    blobField.setBytes(options.bytes());
}

void TForm_PhotosPrint::LoadOptions(db::Field blobField)
{
    const files::IniText options = files::IniText::parse(blobField.asBytes());
    loadOrder(options, PhotoOptionsSection);
    // The spin box clamps what it is given: a stored 250 becomes 100, and a missing entry counts
    // as no blank sheets.
    SE_BlkPhtoSht->setValue(options.readInteger(PhotoOptionsSection, "NBlank", 0));
    // A stored text without this entry clears the box, although a new form starts with it checked.
    CheckBox1->setChecked(options.readBool(PhotoOptionsSection, "DSample", false));
}

void TForm_PhotosPrint::OpenTables()
{
    // The table has been open since FormCreate; printing just starts from its first row.
    PrtImgTable.first();
}

void TForm_PhotosPrint::setPhotoPageMargins(report::Canvas &report)
{
    // One margin grows by the bottom border the device reports. PrintBlank uses the plain
    // PageMargin on all four sides instead.
    printing::SetReportMargins(report, PageMargin, report.deviceBorders().bottom + PageMargin, PageMargin, PageMargin);
}

void TForm_PhotosPrint::printPhotoFooter(report::Canvas &report)
{
    std::string left = FooterFormCode + core::GetVersionText();
    if (CheckBox1->isChecked())
        left += DownsampledNote;
    printing::PrintStandardFooter(report, "page " + std::to_string(PhotoPageCounter), left);
}

void TForm_PhotosPrint::PrintBody(report::Canvas &report)
{
    PhotoPageCounter = SE_PageStart->value();
    int photoNumber = SE_PhotoStart->value();
    const Layout layout = layoutFor(ComboBox1->currentText().toInt());
    const int perPage = photosPerPage(layout);
    // Cleared on each run, so that printing again from the same form does not inherit the page
    // state of the last run.
    m_photoPrinted = false;

    report.resetDrawingTools();
    report.setPen(report::Pen{});
    report.setBrush(report::Brush{});
    // The margins must be set before ML and W are read from them, as the column positions in the
    // loop depend on both.
    setPhotoPageMargins(report);
    const double ML = report.marginLeft();
    const double W = report.pageWidth() - (report.marginRight() + ML);
    const int count = DstList->count();
    for (int i = 0; i < count; ++i) {
        if (i % perPage == 0) {
            setPhotoPageMargins(report);
            printing::PrintInsuredAdjusterBlock(report, printing::GetDateOfEstimate(nullptr));
        }
        double X = ML;
        double Y = 0;
        switch (layout) {
        case TwoPerPage:
            // The places lie one above the other, on the first and third row tops, because a 4 in
            // picture spans two of the four rows.
            Y = RowTops[static_cast<std::size_t>(i % 2 == 0 ? 0 : 2)];
            break;
        case FourPerPage:
            X = i % 2 == 0 ? ML : ML + W / 2;
            // Integer division picks the row: i = 3 gives 3 / 2 * 2 = 2, so the fourth photo goes
            // to 6.05 in the right half.
            Y = RowTops[static_cast<std::size_t>((i % 4) / 2 * 2)];
            break;
        case EightPerPage:
            X = i % 2 == 0 ? ML : ML + W / 2;
            // i = 5 gives row 2 and, being odd, the right half: the sixth photo stands at 6.05.
            Y = RowTops[static_cast<std::size_t>((i % 8) / 2)];
            break;
        case SixteenPerPage:
            // Places run across before they run down: i = 6 gives column 2, half of W from the
            // left margin, and row 1 at 3.965.
            X = ML + (i % 4) * W / 4;
            Y = RowTops[static_cast<std::size_t>((i % 16) / 4)];
            break;
        }
        // The number is used up even if PrintPicture finds no row, so a deleted photo leaves a gap
        // in the numbers and on the page.
        PrintPicture(photoNumber++, rowOf(DstList->item(i)), layout, report, X, Y);
        m_photoPrinted = true;
        // A full page is closed here only when more photos follow. With four photos at two a page
        // the break comes after the second; the page of the fourth gets its footer after the loop.
        if ((i + 1) % perPage == 0 && i + 1 < count) {
            printPhotoFooter(report);
            // Counted after the footer, which must still carry the number of the page it closes.
            ++PhotoPageCounter;
            report.newPage();
            report.gotoXY(0, 0);
        }
    }
    printPhotoFooter(report);
    for (int sheet = 0; sheet < SE_BlkPhtoSht->value(); ++sheet)
        PrintBlank(report);
}

// Reads the picture of the row the table stands on, so PrintPicture has to locate it first. A
// photo that cannot be shown comes back with a null image and a line on the error stream, and the
// captions still print.
report::DecodedPicture TForm_PhotosPrint::readPicture(report::Canvas &report, QSizeF box)
{
    const std::string bytes = PrtImgTable.fieldByName("ImageData").asBytes();
    report::DecodedPicture picture;
    // A photo without bytes leaves its place as empty as one that cannot print: both are named.
    if (bytes.empty()) {
        std::cerr << "Photo " << PrtImgTable.fieldByName("UniqueTransaction").asInteger() << " in "
                  << core::GetClaimFolder() << ": its picture is empty; its place stays empty.\n";
    } else {
        // The pixel budget belongs to the report and is passed by reference, so photos draw on a
        // common allowance instead of each having its own.
        picture = DecodePhoto(bytes, CheckBox1->isChecked() ? PhotoDecoding::ForDownsampling : PhotoDecoding::FullSize,
            box, report.pagePictures());
        if (picture.image.isNull())
            std::cerr << "Photo " << PrtImgTable.fieldByName("UniqueTransaction").asInteger() << " in "
                      << core::GetClaimFolder() << ": its picture cannot print: " << picture.refusal
                      << "; its place stays empty.\n";
    }
    if (PrtImgTable.fieldByName("Print_Anno").asBoolean() && !PrtImgTable.fieldByName("Annotation").asBytes().empty())
        std::cerr << "Photo " << PrtImgTable.fieldByName("UniqueTransaction").asInteger() << " in "
                  << core::GetClaimFolder() << ": its annotations are not drawn.\n";
    return picture;
}

void TForm_PhotosPrint::PrintPicture(
    int PhotoNo, std::int32_t ImageID, int Layout, report::Canvas &report, double X, double Y)
{
    // A photo deleted since it was listed prints nothing rather than another row.
    if (!PrtImgTable.locate("UniqueTransaction", {db::Value(ImageID)}))
        return;
    const report::DecodedPicture photo = readPicture(report, pictureBox(Layout));
    const QSizeF proportions = photo.proportions;
    QImage picture = photo.image;
    // The horizontal position is left at 0 because the columns set below carry X.
    report.gotoXY(0, Y);
    // Decoding for downsampling stops at a step that is still large enough; this brings it to the
    // final size. A null picture passes through unchanged.
    if (CheckBox1->isChecked())
        picture = DownsampleImage(picture);

    const std::string description = PrtImgTable.fieldByName("Description").asString();
    const std::string date = photoDate(PrtImgTable.fieldByName("Date"));
    const std::string takenBy = PrtImgTable.fieldByName("TakenBy").asString();
    const double PW = report.pageWidth();
    const double MR = report.marginRight();
    const double ML = report.marginLeft();
    switch (Layout) {
    case TwoPerPage: {
        report.setFont("Arial", 10);
        setColumns(report, X, {column(CaptionLabelWidth), column(WideDescriptionWidth)});
        report.printTab("Photo ID");
        report.printTab(": " + description);
        const double captionLeft = X + WideCaptionOffset;
        // In this layout X is the left margin, so the value column starts at ML + 6.75 and its
        // width takes it to the right margin.
        setColumns(
            report, captionLeft, {column(WideCaptionLabelWidth), column((PW - MR) - (ML + WideCaptionValueOffset))});
        report.newLine();
        report.printTab("Photo #");
        report.printTab(": " + std::to_string(PhotoNo));
        report.newLine();
        report.printTab("Date");
        report.printTab(": " + date);
        report.newLine();
        report.printTab("Taken By");
        report.printTab(": " + takenBy);
        report.newLine();
        report.newLine();
        report.printTab("Comment");
        report.printTab(":");
        report.newLine();
        report.newLine();
        // A row marked ScalePicture fills the whole 6 x 4 in box, even if that distorts it. This
        // call goes round the null check in DrawPictureInBox and so needs its own. The other
        // layouts do not look at the mark.
        if (PrtImgTable.fieldByName("ScalePicture").asBoolean() && !picture.isNull())
            report.stretchImage(picture, QRectF(X, Y + PictureGap, WidePictureWidth, WidePictureHeight));
        else
            DrawPictureInBox(report, picture, proportions, X, Y + PictureGap, WidePictureWidth, WidePictureHeight);
        printComment(report, Layout, captionLeft, PW - MR);
        break;
    }
    case FourPerPage: {
        report.setFont("Arial", 8);
        setColumns(report, X, {column(CaptionLabelWidth), column(HalfDescriptionWidth)});
        report.printTab("Photo ID");
        report.printTab(": " + description);
        DrawPictureInBox(report, picture, proportions, X, Y + PictureGap, HalfPictureWidth, HalfPictureHeight);
        setColumns(report, X, {column(CaptionLabelWidth), column(HalfCaptionValueWidth)});
        // Measured from the height of the box and not of the picture, so the captions of
        // neighbouring places line up even beside a wide, low photo. For the first row that is
        // 1.84 + 0.05 + 2.71875 + 0.1 = 4.70875.
        report.gotoXY(0, Y + PictureGap + HalfPictureHeight + CaptionGap);
        report.printTab("Photo #");
        report.printTab(": " + std::to_string(PhotoNo));
        report.newLine();
        report.printTab("Date");
        report.printTab(date.empty() ? ":" : ": " + date);
        report.newLine();
        report.printTab("Taken By");
        report.printTab(": " + takenBy);
        report.newLine();
        report.printTab("Comment");
        report.printTab(":");
        report.newLine();
        // The caption columns are replaced by a single one as wide as the picture before the
        // comment is printed.
        setColumns(report, X, {column(HalfPictureWidth)});
        printComment(report, Layout, X, X + CaptionLabelWidth + HalfCaptionValueWidth);
        break;
    }
    // Eight and sixteen a page have room for two caption lines; date, photographer and comment are
    // left out.
    default: {
        const double width = Layout == EightPerPage ? SmallCaptionWidth : TinyWidth;
        const double boxWidth = Layout == EightPerPage ? SmallPictureWidth : TinyWidth;
        report.setFont("Arial", 8);
        setColumns(report, X, {column(width)});
        report.printTab("Photo ID : " + description);
        report.newLine();
        report.printTab("Photo #  : " + std::to_string(PhotoNo));
        report.newLine();
        // A place is 2 in tall from the top of its first caption line (Y is that line's baseline):
        // measured from the baseline, a picture as tall as its place would end on the caption of
        // the place below, whose row starts only 2.085 in further down.
        const double placeTop = Y - report.fontAscent();
        const double top = report.y() - SmallPictureRaise;
        // The height is what remains of the place under the captions, so the box ends 2 in below
        // placeTop however tall the lines came out. From the row at 3.965 that leaves 0.085 in
        // before the place at 6.05 begins.
        DrawPictureInBox(report, picture, proportions, X, top, boxWidth, SmallPlaceHeight - (top - placeTop));
        break;
    }
    }
}

// Prints the row's comment between left and right, both in inches from the page edge. An empty
// comment is replaced by the file name if CheckBox2 asks for it and the photo has a title of its
// own; otherwise lines for handwriting are drawn.
void TForm_PhotosPrint::printComment(report::Canvas &report, int Layout, double left, double right)
{
    std::string comment = PrtImgTable.fieldByName("Comment").asText();
    const bool wide = Layout == TwoPerPage;
    if (comment.empty()) {
        const std::string description = PrtImgTable.fieldByName("Description").asString();
        // Found anywhere in the description and in any case, so "Untitled Image 3.jpg" counts as
        // having no title.
        const bool untitled = text::UpperCase(description).find(UntitledImage) != std::string::npos;
        if (untitled || !CheckBox2->isChecked()) {
            if (wide) {
                printWritingLines(report, left, right - left, WideWritingLines);
            } else {
                report.newLine();
                printWritingLines(report, left, HalfPictureWidth, HalfWritingLines);
            }
            return;
        }
        comment = withoutExtension(description);
    }
    report::MemoBuffer memo(comment);
    memo.setPrintStart(left);
    memo.setPrintEnd(right);
    // The comment stays in its place: what does not fit there is left out, never carried to a page
    // of its own.
    const int limit = std::min(wide ? WideCommentLines : HalfCommentLines, report.memoLines(memo));
    // Printed one line at a time, so that the room left on the page is checked before each line.
    for (int line = 0; line < limit && report.linesLeft() > 0; ++line)
        report.printMemo(memo, 1, report::MemoTabs::Without);
}

// Draws the lines as bottom borders of empty cells, with two line feeds for each to leave room for
// handwriting. The report's columns are replaced and not put back, so a caller that goes on
// printing must set its own again.
void TForm_PhotosPrint::printWritingLines(report::Canvas &report, double left, double width, int lines)
{
    setColumns(report, left, {column(width, report::BoxLine::Bottom)});
    for (int line = 0; line < lines; ++line) {
        report.printTab("");
        report.newLine();
        report.newLine();
    }
}

void TForm_PhotosPrint::PrintBlank(report::Canvas &report)
{
    // The flag says whether the current page is already in use. It is set right after this test,
    // so the next blank sheet starts on a page of its own.
    if (m_photoPrinted)
        report.newPage();
    m_photoPrinted = true;
    printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
    printing::PrintInsuredAdjusterBlock(report, printing::GetDateOfEstimate(nullptr));
    ++PhotoPageCounter;
    // The footer can go out before the body because each frame below sets its own position first.
    printing::PrintStandardFooter(report, BlankPageText, FooterFormCode + core::GetVersionText());

    const double ML = report.marginLeft();
    const double right = report.pageWidth() - report.marginRight();
    report.setFont("Arial", 10);
    for (const double frameTop : BlankFrameTops) {
        report.gotoXY(0, frameTop);
        // Set anew for each frame, because printWritingLines leaves its single column behind.
        setColumns(report, ML + WideCaptionOffset,
            {column(WideCaptionLabelWidth), column(BlankColonWidth),
                column(right - (ML + BlankValueOffset), report::BoxLine::Bottom)});
        // Read before the line feed, so the frame starts level with frameTop while the captions
        // begin one line lower.
        const double top = report.y();
        report.newLine();
        for (const char *label : {"Photo #", "Date", "Taken By"}) {
            report.printTab(label);
            report.printTab(":");
            // The empty cell has a bottom border, which makes the line to write on.
            report.printTab("");
            report.newLine();
        }
        report.newLine();
        report.printTab("Comment");
        report.printTab(":");
        report.newLine();
        report.newLine();
        printWritingLines(report, ML + WideCaptionOffset, right - (ML + WideCaptionOffset), WideWritingLines);
        // The frame has the size of a picture at two a page. The two reach from 1.8 to 5.8 and
        // from 6.1 to 10.1 in.
        Boxes(report, ML, top, WidePictureWidth, WidePictureHeight, CornerLeg);
    }
}

// Marks just the corners, with two strokes of length Leg at each, and leaves the sides open. At 6
// x 4 in with legs of 1 in, 4 in stay open along the top and bottom and 2 in along the sides.
void TForm_PhotosPrint::Boxes(report::Canvas &report, double X, double Y, double Width, double Height, double Leg)
{
    const double right = X + Width;
    const double bottom = Y + Height;
    report.line(X, Y, X + Leg, Y);
    report.line(X, Y, X, Y + Leg);
    report.line(right - Leg, Y, right, Y);
    report.line(right, Y, right, Y + Leg);
    report.line(X, bottom - Leg, X, bottom);
    report.line(X, bottom, X + Leg, bottom);
    report.line(right, bottom - Leg, right, bottom);
    report.line(right - Leg, bottom, right, bottom);
}

} // namespace documents
