// One golden page per family of canvas features: the page rendered to an image must match the
// checked-in image within a small tolerance, and its PDF must hold its text as text.
// Set UPDATE_GOLDEN=1 to write new golden images, then read the difference before keeping it.
#include "GoldenPage.h"
#include "ReportTestSupport.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace report {
namespace {

using namespace testing_support;

// Each draw function fills one page with a family of features, and a table pairs it with the texts
// its PDF must hold. goldenDocument runs the function as the body of a report, and two tests take
// every row: one compares the page with the PNG named after the family, the other writes a PDF and
// reads its text back. The comparison demands a document of exactly one page, so a draw function
// must not break the page.
void drawTextFamily(Canvas &canvas)
{
    canvas.setMargins(0.5, 0.5, 0.5, 0.5);
    canvas.home();
    ReportFont heading;
    heading.name = "Times New Roman";
    heading.size = 16;
    heading.bold = true;
    canvas.setFont(heading);
    canvas.adjustLine();
    canvas.printCenter("Golden Text Page", 4.25);
    canvas.newLine();
    canvas.setFont("Arial", 10); // name and size only: bold stays until it is switched off
    canvas.setBold(false);
    canvas.adjustLine();
    canvas.print("Left at the margin");
    canvas.printRight("Right at 8.0", 8.0);
    canvas.newLine();
    canvas.setItalic(true);
    canvas.printLeft("Italic", 0.5);
    canvas.setItalic(false);
    canvas.setUnderline(true);
    canvas.printLeft("Underlined", 2.0);
    canvas.setUnderline(false);
    canvas.setStrikeOut(true);
    canvas.printLeft("Struck out", 4.0);
    canvas.setStrikeOut(false);
    canvas.newLine();
    canvas.setFontColor(Qt::red);
    canvas.setTextBackground(TextBackground::Opaque, QColor(255, 255, 160));
    canvas.print("Red on yellow");
    canvas.setTextBackground(TextBackground::Transparent);
    canvas.setFontColor(Qt::black);
    canvas.newLine();
    canvas.printJustified("Block justified words spread out", 0.5, 6.0, Justify::Block);
    canvas.newLine();
    // This amount and the next share the position 3.0 but differ in length, so the image shows how
    // the two line up.
    canvas.printAligned("1,234.56", 3.0);
    canvas.newLine();
    canvas.printAligned("7.5", 3.0);
    canvas.newLine();
    canvas.setFont("Courier New", 12);
    canvas.setFontRotation(90);
    canvas.printXY(7.5, 6.0, "Rotated");
    canvas.setFontRotation(0);
}

void drawTabFamily(Canvas &canvas)
{
    canvas.setMargins(0.5, 0.5, 0.5, 0.5);
    canvas.home();
    canvas.setFont("Arial", 10);
    canvas.adjustLine();
    // The first column takes what the three columns of 1 leave, so the row fills the section: a
    // width of 7.5 gives 4.5 + 1 + 1 + 1.
    const double width = canvas.sectionWidth();
    canvas.setTabs(TabSet()
                       .add(width - 3, Justify::Center, BoxLine::Left | BoxLine::Top | BoxLine::Bottom, 5, 15)
                       .add(1, Justify::Center, BoxLine::Top | BoxLine::Bottom, 5, 15)
                       .add(1, Justify::Center, BoxLine::Top | BoxLine::Bottom, 5, 15)
                       .add(1, Justify::Center, BoxLine::Right | BoxLine::Top | BoxLine::Bottom, 5, 15));
    canvas.printTab("DESCRIPTION\tRCV\tDEPR\tACV");
    canvas.newLine();
    canvas.setTabs(TabSet()
                       .add(width - 3, Justify::Left, BoxLine::Left, 5)
                       .add(1, Justify::Right, BoxLine::Left, 5)
                       .add(1, Justify::Right, BoxLine::Left, 5)
                       .add(1, Justify::Right, BoxLine::Left | BoxLine::Right, 5));
    canvas.printTab("Drywall, hang, tape and finish, a description far too long to fit its cell at all");
    // No newLine comes before this call, so the amounts go on in the three cells left in the
    // description's row.
    canvas.printTab("1,234.56\t123.45\t1,111.11");
    canvas.newLine();
    canvas.printTab("\t\t\t");
    canvas.newLine();
    canvas.closeTabBoxes();
    canvas.newLine();
    canvas.setTabShadeColor(Qt::blue);
    canvas.setTabs(TabSet().add(2, Justify::Left, BoxLine::All, 2, 25).add(2, Justify::Right, BoxLine::All, 2, 10));
    canvas.printTab("Blue shade 25\tBlue shade 10");
    canvas.newLine();
    // The tabs in force still ask for all lines, so only the override can leave this row with its
    // bottom line alone.
    canvas.overrideRowLines(BoxLine::Bottom);
    canvas.printTab("Bottom only\tBottom only");
}

void drawGraphicsFamily(Canvas &canvas)
{
    Pen pen; // one dot wide
    canvas.setPen(pen);
    canvas.setBrush({QColor(200, 230, 255), BrushStyle::Solid, {}});
    canvas.rectangle(0.5, 0.5, 2.5, 1.5);
    canvas.setBrush({Qt::darkGreen, BrushStyle::DiagonalCross, {}});
    canvas.ellipse(3.0, 0.5, 5.0, 1.5);
    canvas.setBrush({Qt::yellow, BrushStyle::Solid, {}});
    canvas.roundRect(5.5, 0.5, 8.0, 1.5, 0.4, 0.4);
    pen.style = PenStyle::Dash;
    canvas.setPen(pen);
    canvas.moveTo(0.5, 2.0);
    canvas.lineTo(8.0, 2.0);
    pen.style = PenStyle::DashDot;
    canvas.setPen(pen);
    canvas.line(0.5, 2.25, 8.0, 2.25);
    canvas.setPenWidthHundredths(5);
    // setPenWidthHundredths changed the canvas's pen, not the local one. Without reading it back,
    // the setPen below would bring back the old width.
    pen = canvas.pen();
    pen.style = PenStyle::Solid;
    pen.color = Qt::red;
    canvas.setPen(pen);
    // The last two points lie at the right and the top of the circle round 1.5, 3.5, so they mark
    // off a quarter. The chord below uses its circle's right and left points and cuts it in half.
    canvas.arc(0.5, 2.5, 2.5, 4.5, 2.5, 3.5, 1.5, 2.5);
    canvas.setBrush({Qt::magenta, BrushStyle::Solid, {}});
    canvas.pie(3.0, 2.5, 5.0, 4.5, 5.0, 3.5, 4.0, 2.5);
    canvas.chord(5.5, 2.5, 7.5, 4.5, 7.5, 3.5, 5.5, 3.5);
    pen.color = Qt::black;
    pen.width = 2; // dots
    canvas.setPen(pen);
    canvas.setBrush({Qt::gray, BrushStyle::Horizontal, {}});
    canvas.polygon({{0.5, 5.0}, {2.0, 5.0}, {1.25, 6.0}});
    canvas.polyline({{3.0, 5.0}, {3.5, 6.0}, {4.0, 5.0}, {4.5, 6.0}});
    canvas.setBrush({Qt::black, BrushStyle::Solid, {}});
    canvas.fillRect(5.5, 5.0, 6.0, 5.5);
    pen.style = PenStyle::InsideFrame;
    pen.width = 9.6; // dots: 0.1 in, kept inside the 1-inch box
    canvas.setPen(pen);
    canvas.setBrush({Qt::white, BrushStyle::Clear, {}});
    canvas.rectangle(6.5, 5.0, 7.5, 6.0);
    canvas.saveGraphics();
    // The clip shows 1.5 x 0.5 of an ellipse 2.5 x 1.5 in size. The rectangle after
    // restoreGraphics starts at x 3.0, outside the clip, so it would be missing if the clip
    // stayed.
    canvas.setClip(0.5, 6.5, 2.0, 7.0);
    canvas.setBrush({Qt::darkBlue, BrushStyle::Solid, {}});
    canvas.ellipse(0.5, 6.5, 3.0, 8.0); // only its clipped top-left shows
    canvas.restoreGraphics();
    canvas.rectangle(3.0, 6.5, 4.0, 7.0); // after restore: no clip, clear brush
}

QImage blocksOnWhiteImage()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white); // the top-left colour, made transparent below
    QPainter painter(&image);
    // Both blocks keep clear of pixel 0,0: a block there would make its own colour the transparent
    // one.
    painter.fillRect(10, 5, 20, 10, Qt::darkRed);
    painter.fillRect(0, 15, 40, 5, Qt::darkBlue);
    return image;
}

void drawImageFamily(Canvas &canvas)
{
    const QImage image = blocksOnWhiteImage();
    canvas.setBrush({QColor(255, 220, 120), BrushStyle::Solid, {}});
    // The coloured ground lies under both images, so white stays white in the first and lets the
    // ground through in the second.
    canvas.fillRect(0.5, 0.5, 8.0, 3.0);
    canvas.stretchImage(image, QRectF(0.5, 0.5, 3.0, 1.0));
    canvas.stretchImage(image, QRectF(4.0, 0.5, 3.0, 1.0), TransparentColor::FromTopLeftPixel);
    const QRectF fitted = canvas.printImageFitted(image, QRectF(0.5, 3.5, 3.0, 3.0));
    canvas.setBrush({Qt::black, BrushStyle::Clear, {}});
    // QRectF takes width and height, rectangle takes the opposite corner: this outlines the same 3
    // x 3 box the image was fitted into.
    canvas.rectangle(0.5, 3.5, 3.5, 6.5);
    EXPECT_NEAR(fitted.height(), 1.5, 1e-12); // 40 x 20 into 3 x 3: 3 x 1.5
    // 2.0 x 1.0 at 150 dots per inch gives 300 x 150. The result is not drawn; only its size is
    // checked.
    const QImage photo = resampleForPrint(QImage(3000, 1500, QImage::Format_RGB32), QSizeF(2.0, 1.0), 150);
    EXPECT_EQ(photo.size(), QSize(300, 150));
}

void drawBarcodeAndMemoFamily(Canvas &canvas)
{
    canvas.setMargins(0.5, 0.5, 0.5, 0.5);
    canvas.home();
    canvas.setFont("Arial", 8);
    canvas.printCode39("CLAIM-12345", 0.5, 0.5);
    canvas.printCode39("Abc", 4.0, 0.5);
    canvas.setFont("Times New Roman", 11);
    canvas.gotoXY(0.5, 1.5);
    canvas.adjustLine();
    // The cell runs from 0.5 to 3.7 and the memo from 0.6 to 3.6, which leaves 0.1 between the
    // text and either side line.
    canvas.setTabs(TabSet().add(3.2, Justify::Left, BoxLine::Left | BoxLine::Right));
    // The last paragraph must fit on one line: the PDF test looks for it as one string, which a
    // line break would split.
    MemoBuffer memo("The insured reported water damage in the kitchen and the hall. The adjuster inspected "
                    "the loss on site and photographed every room.\r\n\r\nA second paragraph follows.");
    memo.setJustify(Justify::Block);
    memo.setPrintStart(0.6);
    memo.setPrintEnd(3.6);
    canvas.printMemo(memo, 0, MemoTabs::With);
}

void drawSubDrawingFamily(Canvas &canvas)
{
    canvas.beginRecording();
    Pen pen;
    pen.width = 2; // dots
    pen.color = Qt::darkGreen;
    canvas.setPen(pen);
    canvas.setBrush({QColor(220, 255, 220), BrushStyle::Solid, {}});
    canvas.rectangle(0.0, 0.0, 1.5, 1.0);
    canvas.setFont("Arial", 12);
    canvas.printXY(0.2, 0.6, "Stamp");
    const std::shared_ptr<const DisplayList> stamp = canvas.endRecording();
    // The recording starts at 0,0 and each replay shifts it: the 1.5 x 1.0 box lands at 0.5..2.0
    // by 0.5..1.5, then at 3.0..4.5 by 2.0..3.0.
    canvas.replay(stamp, 0.5, 0.5);
    canvas.replay(stamp, 3.0, 2.0);
    canvas.paint([](QPainter &painter) {
        // A sketch draws in device units: 600 per inch.
        painter.setPen(QPen(Qt::blue, 12));
        // In inches this runs from 1, 5 to 7, 7.
        painter.drawLine(QPointF(600, 3000), QPointF(4200, 4200));
        painter.drawEllipse(QPointF(3000, 3600), 600, 300);
        QFont label(QStringLiteral("Arial"));
        // 12 points are 12/72 inch, which is 100 units at 600 per inch. A size in points would
        // depend on the resolution of the painter's device instead.
        label.setPixelSize(600 * 12 / 72);
        painter.setFont(label);
        painter.drawText(QPointF(2700, 3650), QStringLiteral("Sketch label"));
    });
}

struct GoldenCase
{
    // Also names the golden file and, without its hyphen, the test, so renaming a family means
    // renaming its PNG.
    const char *family;
    void (*draw)(Canvas &);
    std::vector<std::string> texts; // what pdftotext must find, in order
};

const GoldenCase goldenCases[] = {
    {"text", drawTextFamily,
        {"Golden Text Page", "Left at the margin", "Right at 8.0", "Italic", "Underlined", "Red on yellow",
            "1,234.56"}},
    {"tabs", drawTabFamily, {"DESCRIPTION", "RCV", "DEPR", "ACV", "1,234.56", "Blue shade 25"}},
    {"graphics", drawGraphicsFamily, {}},
    {"images", drawImageFamily, {}},
    {"barcode-memo", drawBarcodeAndMemoFamily, {"CLAIM-12345", "Abc", "A second paragraph follows."}},
    {"subdrawing", drawSubDrawingFamily, {"Stamp", "Stamp", "Sketch label"}},
};

Document goldenDocument(const GoldenCase &row)
{
    ReportEvents events;
    events.print = row.draw;
    return generateReport(events);
}

class GoldenPageTest : public testcases::TestWithCase<GoldenCase>
{
};

CASE_TEST(GoldenPageTest, ImageMatchesTheGoldenPage)
{
    golden::expectGoldenPage(goldenDocument(GetParam()),
        std::filesystem::path(TEST_SOURCE_DIR) / "golden" / (std::string(GetParam().family) + ".png"));
}

CASE_TEST(GoldenPageTest, PdfKeepsTheTextAsText)
{
    TemporaryFolder folder;
    const std::filesystem::path pdf = folder.path() / "golden.pdf";
    renderToPdf(goldenDocument(GetParam()), pdf);
    const std::string text = commandOutput("pdftotext -layout '" + pdf.string() + "' -");
    std::size_t from = 0;
    for (const std::string &expected : GetParam().texts) {
        // Each search starts behind the last match, so the two "Stamp" entries need two separate
        // finds.
        const std::size_t at = text.find(expected, from);
        EXPECT_NE(at, std::string::npos) << expected << " not in order in:\n" << text;
        // After a miss the position stays where it was: adding to npos would wrap round, and the
        // later texts are still looked for.
        from = at == std::string::npos ? from : at + expected.size();
    }
}

INSTANTIATE_CASES(
    CanvasFamilies, GoldenPageTest, goldenCases, [](const testing::TestParamInfo<GoldenCase> &row) {
        std::string name = row.param.family;
        // GoogleTest allows no hyphen in a test name, so barcode-memo becomes barcodememo. Two
        // families that differ only in hyphens would clash.
        std::erase(name, '-');
        return name;
    });

} // namespace
} // namespace report
