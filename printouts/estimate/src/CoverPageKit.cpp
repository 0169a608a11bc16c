// The cover page's steps both estimate printouts take alike: the title, the frames with their
// shaded title bars, the building information rows, the diagram box and the comments.
#include <estimate/EstimateKit.h>

#include "EstimatePrintShared.h"

#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <report/Bitmaps.h>
#include <report/Canvas.h>
#include <sketch/StretchDrawToReport.h>
#include <sketch/TForm_Diag32.h>
#include <text/Strings.h>

#include <QColor>
#include <QImage>

#include <iostream>
#include <memory>

namespace estimate {

namespace {

constexpr double TitleBaseline = 0.15; // inches below the top margin
constexpr double TitleBarTextLift = 0.01; // inches
constexpr double FirstRowGap = 0.05;
constexpr double PointsPerInch = 72;
constexpr double DiagramInset = 0.1;
constexpr double PictureMargin = 0.2; // the diagram box is this much smaller than its half and block
constexpr int GridColumns = 30;
constexpr int GridRows = 20;
constexpr int PictureVersion = 1; // diagrams above this version hold a JPEG picture
constexpr std::string_view DiagramTableName = "Diags.db";

// The shade of the title bars: black lightened toward white by what the shade leaves.
QColor titleBarColor(int shadePercent)
{
    const int channel = 255 * (100 - shadePercent) / 100;
    return QColor(channel, channel, channel);
}

void setFont(report::Canvas &report, const std::string &fontName, double size, bool bold)
{
    report::ReportFont font;
    font.name = fontName;
    font.size = size;
    font.bold = bold;
    report.setFont(font);
}

// The font's height the blocks are sized by: its size, 0.139 in at 10 points. Its ascent and
// descent (0.155 in) stepped twelve building rows past the information block's bottom.
double nominalFontHeight(const report::Canvas &report)
{
    return report.font().size / PointsPerInch;
}

struct DiagramBox
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

void printDotGrid(report::Canvas &report, const DiagramBox &box)
{
    for (int column = 0; column < GridColumns; ++column) {
        for (int line = 0; line < GridRows; ++line) {
            report.printXY(
                box.left + column * box.width / (GridColumns - 1), box.top + line * box.height / (GridRows - 1), ".");
        }
    }
}

// Top-left in the box, as wide or as high as the box allows; an empty picture leaves the box empty,
// and so does one that cannot print, named on stderr.
void printPicture(report::Canvas &report, db::Dataset &diagrams, std::int32_t diagramId, const DiagramBox &box)
{
    const std::string blob = diagrams.fieldByName("ImageData").asBytes();
    if (blob.empty())
        return;
    const QSizeF proportions = report::pictureProportions(blob);
    const QSizeF fitted =
        report::fittedPictureSize(proportions.isEmpty() ? QSizeF(1, 1) : proportions, QSizeF(box.width, box.height));
    const report::DecodedPicture picture = report::decodePicture(blob, fitted, report.pagePictures());
    if (picture.image.isNull()) {
        std::cerr << "Diagram " << diagramId << " in " << core::GetClaimFolder()
                  << ": its picture cannot print on the cover: " << picture.refusal << "; the box stays empty.\n";
        return;
    }
    PrintBitmapFitted(report, picture.image, box.left, box.top, fitted.width(), fitted.height());
}

// The diagram form lives only while its sketch is drawn. A close that fails while an error is
// already on its way has shown its box; the first error is the one the run reports.
class DiagramFormCloser
{
public:
    explicit DiagramFormCloser(sketch::TForm_Diag32 &form)
        : m_form(form)
    {
    }
    ~DiagramFormCloser()
    {
        if (m_closed)
            return;
        try {
            m_form.FormClose();
        } catch (const platform::Error &) {
        }
    }
    DiagramFormCloser(const DiagramFormCloser &) = delete;
    DiagramFormCloser &operator=(const DiagramFormCloser &) = delete;

    void close()
    {
        m_closed = true;
        m_form.FormClose();
    }

private:
    sketch::TForm_Diag32 &m_form;
    bool m_closed = false;
};

// The sketch is loaded as the diagram form loads it, converting an older diagram once, and drawn
// in a square centred across a box wider than high.
void printSketch(report::Canvas &report, db::Dataset &diagrams, std::int32_t diagramId, const DiagramBox &box)
{
    const std::unique_ptr<sketch::TForm_Diag32> form =
        sketch::TForm_Diag32::CreateForDiagram(nullptr, diagrams.databaseName(), DiagramTableName, diagramId);
    DiagramFormCloser closer(*form);
    form->ShowWithoutWindow();
    double side = box.width;
    double offset = 0;
    if (box.height < box.width) {
        offset = (box.width - box.height) / 2;
        side = box.height;
    }
    sketch::StretchDrawToReport(form->QKDraw1->Surface(), report, box.left + offset, box.top, side, side);
    closer.close();
}

} // namespace

FontKeeper::FontKeeper(report::Canvas &report)
    : m_report(report)
{
    m_report.pushFont();
}

FontKeeper::~FontKeeper()
{
    m_report.popFont();
}

void SetCoverFont(report::Canvas &report, const std::string &fontName, double size)
{
    setFont(report, fontName, size, false);
}

void SetCoverBoldFont(report::Canvas &report, const std::string &fontName, double size)
{
    setFont(report, fontName, size, true);
}

void PrintCoverTitle(report::Canvas &report, const std::string &fontName, const std::string &description)
{
    SetCoverBoldFont(report, fontName, TitleSize);
    report.gotoXY(report.marginLeft(), report.marginTop() + TitleBaseline);
    report.printCenter(text::UpperCase(description), report.pageWidth() / 2);
}

void PrintCoverFrames(report::Canvas &report, const std::vector<CoverBlock> &blocks, const CoverFrameStyle &style)
{
    const double left = report.marginLeft();
    const double right = report.pageWidth() - report.marginRight();
    const double middle = report.pageWidth() / 2;
    double top = report.marginTop() + CoverTitleStrip;
    for (const CoverBlock &block : blocks) {
        if (block.height <= 0)
            continue;
        report.setBrush(report::Brush{});
        report.rectangle(left, top, right, top + block.height);
        report::Brush bar;
        bar.color = titleBarColor(style.shade);
        report.setBrush(bar);
        report.rectangle(left, top, right, top + CoverTitleBar);
        report.setBrush(report::Brush{});
        double baseline = top + CoverTitleBar - TitleBarTextLift;
        if (style.titlePlacement == CoverFrameStyle::TitlePlacement::Descent)
            baseline -= report.fontHeight() - report.fontAscent();
        report.printXY(middle - report.textWidth(block.title) / 2, baseline, block.title);
        if (block.divided)
            report.line(middle, top + CoverTitleBar, middle, top + CoverInformationHeight);
        top += block.height;
    }
}

CoverRows::CoverRows(const report::Canvas &report, double blockTop, double gap)
    : m_report(report)
    , m_gap(gap)
    , m_baseline(blockTop + CoverTitleBar + nominalFontHeight(report) + FirstRowGap)
{
}

void CoverRows::next()
{
    m_baseline += nominalFontHeight(m_report) + m_gap;
}

void PrintBuildingInformationRows(report::Canvas &report, db::Dataset &estimateRow, double blockTop)
{
    struct InformationRow
    {
        const char *label;
        const char *field;
        bool number;
    };
    static const InformationRow fields[] = {{"Type of Building:", "TypeOfRisk", false},
        {"Type of Foundation:", "Foundation", false}, {"Exterior Walls:", "ExteriorWall", false},
        {"Type of Roof:", "Roof", false}, {"Interior Walls:", "InteriorWall", false}, {"Building Age:", "Age", true},
        {"Age of Roof:", "RoofAge", false}, {"Basement:", "Basement", false}, {"Elevated:", "Elevated", false},
        {"Number of Stories:", "Stories", true}, {"Number of Rooms:", "Rooms", true},
        {"Number of Baths:", "Baths", true}};
    const double left = report.marginLeft();
    CoverRows rows(report, blockTop, CoverRowGap);
    for (const InformationRow &field : fields) {
        const std::optional<db::Field> value = presentField(estimateRow, field.field);
        if (!value)
            continue;
        report.printXY(left + CoverContentInset, rows.baseline(), field.label);
        report.printXY(left + CoverInformationValueColumn, rows.baseline(),
            field.number ? core::FormatFixed(1, 1, value->asFloat()) : value->asString());
        rows.next();
    }
}

void PrintCoverDiagram(report::Canvas &report, db::Dataset &diagrams, std::int32_t diagramId, double blockTop)
{
    const double width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    const DiagramBox box{report.pageWidth() / 2 + DiagramInset, blockTop + CoverTitleBar + DiagramInset,
        width / 2 - PictureMargin, CoverInformationHeight - CoverTitleBar - PictureMargin};
    const bool found = diagramId != -1 && diagrams.isActive() && diagrams.findKey({diagramId});
    if (!found)
        printDotGrid(report, box);
    else if (diagrams.fieldByName("VersionID").asInteger() > PictureVersion)
        printPicture(report, diagrams, diagramId, box);
    else
        printSketch(report, diagrams, diagramId, box);
}

void ReportCoverBlockWithoutRoom(db::Dataset &estimateRow, const std::string &block)
{
    std::cerr << "Estimate.db row " << estimateRow.fieldByName("UniqueTransaction").asInteger() << ": the cover's "
              << block << " block gets no room on the page, the other blocks taking it: it is not printed\n";
}

void PrintCoverComments(
    report::Canvas &report, const std::string &notes, double blockTop, double blockHeight, const CoverComments &style)
{
    const FontKeeper keeper(report);
    report::MemoBuffer memo(notes);
    memo.setPrintStart(report.marginLeft() + CoverContentInset);
    memo.setPrintEnd(style.printEnd);
    const auto linesThatFit = [&report, blockHeight] {
        report.adjustLine();
        return static_cast<int>((blockHeight - (report.lineHeight() + CoverTitleBar)) / report.lineHeight());
    };
    SetCoverFont(report, style.fontName, CoverContentSize);
    int fitting = linesThatFit();
    if (report.memoLines(memo) > fitting) {
        SetCoverFont(report, style.fontName, CoverSmallSize);
        fitting = linesThatFit();
        if (report.memoLines(memo) > fitting && !style.overflowWarning.empty()) {
            dialogs::showMessage(
                dialogs::Style::Warning, "Warning", style.overflowWarning, dialogs::Buttons::Ok, dialogs::Button::Ok);
        }
    }
    if (fitting <= 0)
        return;
    report.gotoXY(
        report.marginLeft() + CoverContentInset, blockTop + CoverTitleBar + nominalFontHeight(report) + FirstRowGap);
    report.printMemo(memo, fitting, report::MemoTabs::Without);
}

} // namespace estimate
