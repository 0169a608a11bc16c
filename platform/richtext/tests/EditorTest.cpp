// Writing into a document from code: a bordered block of tabbed lines, a row of two cells with a
// picture, attributes reset; then the written document laid out and printed.
#include "Frames.h"
#include "Pictures.h"
#include "RtfSamples.h"

#include "richtext/Editor.h"
#include "richtext/RichDocument.h"

#include <GoldenPage.h>
#include <PdfReadBack.h>

#include <report/Report.h>

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using richtext::Editor;
using richtext::ParagraphBorders;
using richtext::RichDocument;
using richtext::TextArea;

// Writes into a document through an Editor and checks the QTextDocument that results, then the
// printed page. writeBoxedLines() supplies the same header block to several tests, and the small
// helpers read back its table, cell text and character formats. Settings such as borders, tab
// stops and font are made before the text they apply to and stay in force over the following
// paragraphs. The printing tests finish with reformat() before the page is drawn, one reading the
// text back from a PDF and the other comparing with a golden picture.
QTextTable *onlyTable(const QTextDocument &document)
{
    QTextTable *found = nullptr;
    int count = 0;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            found = table;
            ++count;
        }
    }
    // Two tables give null just as none does, so lines split over several boxes fail the test
    // instead of passing on one of them.
    return count == 1 ? found : nullptr;
}

// In the selected text paragraphs are separated by U+2029 and a picture is U+FFFC, which is why
// the expected strings contain these characters.
QString topRowCellText(QTextTable &table, int column)
{
    QTextCursor cursor = table.cellAt(0, column).firstCursorPosition();
    cursor.setPosition(table.cellAt(0, column).lastPosition(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

QTextCharFormat formatAt(const QTextDocument &document, int position)
{
    // QTextCursor takes only a non-const document; the cursor is used for reading alone.
    // charFormat() describes the character before the position, so callers pass the position just
    // after the one they mean.
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    cursor.setPosition(position);
    return cursor.charFormat();
}

// The shape of a claim's standard header: a spacer line, two tabbed lines and a spacer inside a
// box, then an empty line below it.
void writeBoxedLines(Editor &editor)
{
    editor.setTextColor(Qt::black);
    // Set once, the border and the tab stops hold for the four paragraphs that follow;
    // endParagraph() does not clear them.
    editor.setParagraphBorders(ParagraphBorders::AllSides, 10);
    editor.setTabStops({1224, 5472, 7488});
    // The spacer lines are a lone tab at 2 points, which keeps them much lower than the 9-point
    // lines between them.
    editor.setFont("Arial", 2);
    editor.insertText("\t");
    editor.endParagraph();
    editor.setFont("Arial", 9);
    editor.insertText(" INSURED\t: Carter, Ann\tDATE OF REPORT\t: 12/14/2026");
    editor.endParagraph();
    editor.insertText(" LOCATION\t: 12 Elm St\tDATE OF LOSS\t: 11/02/2026");
    editor.endParagraph();
    editor.setFont("Arial", 2);
    editor.insertText("\t");
    editor.endParagraph();
    editor.setFont("Arial", 10);
    // The border is switched off after the last boxed paragraph has ended and before the next
    // text, so the box closes there and the final tab lies below it.
    editor.setParagraphBorders(ParagraphBorders::Off, 0);
    editor.insertText("\t");
    editor.endParagraph();
}

TEST(EditorTest, BorderedLinesShareOneBoxAndTheLineAfterItIsOutside)
{
    RichDocument document;
    Editor editor(document, TextArea::Header);
    writeBoxedLines(editor);
    QTextTable *box = onlyTable(document.header());
    ASSERT_NE(box, nullptr);
    // All four paragraphs share one cell, with three separators between them. The last one ends
    // with the cell and so has no separator after it.
    EXPECT_EQ(topRowCellText(*box, 0),
        QStringLiteral("\t\u2029 INSURED\t: Carter, Ann\tDATE OF REPORT\t: 12/14/2026\u2029"
                       " LOCATION\t: 12 Elm St\tDATE OF LOSS\t: 11/02/2026\u2029\t"));
    const QTextTableCellFormat sides = box->cellAt(0, 0).format().toTableCellFormat();
    // 10 twips are thinner than a printer dot: one dot on every side.
    EXPECT_DOUBLE_EQ(sides.topBorder(), 1);
    EXPECT_DOUBLE_EQ(sides.leftBorder(), 1);
    EXPECT_DOUBLE_EQ(sides.bottomBorder(), 1);
    EXPECT_DOUBLE_EQ(sides.rightBorder(), 1);

    // The line below the box: its tab at 10 points.
    const QTextBlock after = document.header().lastBlock().previous();
    // The last endParagraph() leaves an empty block at the end of the header, so the tab line is
    // the last block but one.
    EXPECT_EQ(after.text(), QStringLiteral("\t"));
    // A block inside the box would belong to the table's frame; the root frame shows that this one
    // is outside.
    EXPECT_EQ(document.header().rootFrame(), after.document()->frameAt(after.position()));
    EXPECT_DOUBLE_EQ(formatAt(document.header(), after.position() + 1).fontPointSize(), 10);
}

TEST(EditorTest, LinesTakeTheirTabStopsFontAndColour)
{
    RichDocument document;
    Editor editor(document, TextArea::Header);
    writeBoxedLines(editor);
    const QTextBlock line =
        document.header().findBlock(onlyTable(document.header())->cellAt(0, 0).firstPosition()).next();
    // The cell's first block is the spacer, so next() has to be the INSURED line. The check stops
    // the test if the lines are arranged otherwise.
    ASSERT_TRUE(line.text().startsWith(QStringLiteral(" INSURED")));
    // 1224, 5472 and 7488 twips in layout pixels of 1/96 inch (twips / 15).
    const QList<QTextOption::Tab> tabs = line.blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 3);
    EXPECT_DOUBLE_EQ(tabs[0].position, 81.6);
    EXPECT_DOUBLE_EQ(tabs[1].position, 364.8);
    EXPECT_DOUBLE_EQ(tabs[2].position, 499.2);
    EXPECT_EQ(tabs[2].type, QTextOption::LeftTab);
    const QTextCharFormat format = formatAt(document.header(), line.position() + 2);
    EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_DOUBLE_EQ(format.fontPointSize(), 9);
    EXPECT_EQ(format.fontWeight(), QFont::Normal);
    EXPECT_EQ(format.foreground().color(), QColor(Qt::black));
}

TEST(EditorTest, TableRowOfTwoCellsWithAPicture)
{
    RichDocument document;
    Editor editor(document, TextArea::Header);
    // Shares of 254 units, as a page's text width is divided.
    editor.beginTableRow(36, 218);
    editor.insertPicture(rtftest::twoColourImage(20, 20), 1.075, 1.075);
    // The picture's cell is left without endParagraph(), so the picture stands alone in it, with
    // no empty paragraph below.
    editor.nextCell();
    editor.setFont("Arial", 9);
    editor.insertText("INSURED\t: Carter, Ann");
    editor.endParagraph();
    editor.insertText("DATE OF LOSS\t: 11/02/2026");
    // Ending the cell's last paragraph must not leave an empty line in the row: the text expected
    // below has no separator at its end.
    editor.endParagraph();
    editor.endTableRow();
    // Text written after endTableRow() goes below the table, into the header's last block.
    editor.insertText("Below");

    QTextTable *row = onlyTable(document.header());
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->columns(), 2);
    const QList<QTextLength> widths = row->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    EXPECT_EQ(widths[0].type(), QTextLength::PercentageLength);
    // The shares become percentages of the width: 36 / 254 is about 14.2 % and 218 / 254 about
    // 85.8 %, together 100.
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), 100.0 * 36 / 254);
    EXPECT_DOUBLE_EQ(widths[1].rawValue(), 100.0 * 218 / 254);
    EXPECT_EQ(topRowCellText(*row, 0), QString(QChar::ObjectReplacementCharacter));
    EXPECT_EQ(topRowCellText(*row, 1), QStringLiteral("INSURED\t: Carter, Ann\u2029DATE OF LOSS\t: 11/02/2026"));
    // 1.075 inch is 1548 twips.
    const QTextCharFormat picture = formatAt(document.header(), row->cellAt(0, 0).firstPosition() + 1);
    // The picture has to be a custom text object, because the size properties read next are set on
    // that object's format.
    ASSERT_EQ(picture.objectType(), richtext::PictureObjectType);
    EXPECT_EQ(picture.intProperty(richtext::property::PictureWidthTwips), 1548);
    EXPECT_EQ(picture.intProperty(richtext::property::PictureHeightTwips), 1548);
    EXPECT_EQ(document.header().lastBlock().text(), QStringLiteral("Below"));
}

TEST(EditorTest, ResetAttributesGoesBackToTheDocumentDefaults)
{
    RichDocument document;
    Editor editor(document, TextArea::Body);
    editor.setFont("Arial", 20);
    editor.setTextColor(Qt::red);
    editor.setTabStops({720});
    editor.insertText("Big");
    editor.endParagraph();
    // The reset comes after endParagraph(), so it acts on the new paragraph.
    editor.resetAttributes();
    editor.insertText("Plain");
    const QTextBlock plain = document.body().lastBlock();
    EXPECT_TRUE(plain.blockFormat().tabPositions().isEmpty());
    const QTextCharFormat format = formatAt(document.body(), plain.position() + 1);
    // The properties must be absent and not merely hold default values, so that the document's own
    // defaults apply.
    EXPECT_FALSE(format.hasProperty(QTextFormat::FontPointSize));
    EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush));
}

TEST(EditorTest, WrittenHeaderPrintsAfterReformatting)
{
    // A top margin of 2880 twips is 2 inches, which gives the header room above the body text.
    RichDocument document = RichDocument::fromRtf(rtftest::rtf("\\margt2880 Body text\\par"), "REPORT.DB row 1");
    {
        Editor editor(document, TextArea::Header);
        writeBoxedLines(editor);
        // The layout is renewed after the last insertion, before the header's height is read and
        // the page drawn.
        editor.reformat();
    }
    // Four lines of 9 and 2 points and the box: well over a quarter inch (144 device units).
    EXPECT_GT(document.header().size().height(), 144);
    report::ReportEvents events;
    // The callback holds the document by reference, so the document must outlive the making of the
    // report.
    events.print = [&](report::Canvas &canvas) { document.drawPage(canvas, 0, QRectF(0, 0, 8.5, 11)); };
    // QTemporaryDir deletes its folder when it is destroyed, so it has to live until the PDF has
    // been read.
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "header.pdf";
    report::renderToPdf(report::generateReport(events), pdf);
    const std::string text = readback::pageText(pdf, 1);
    // pdftotext reads the tabbed columns one after the other; the labels come first.
    EXPECT_LT(text.find("LOCATION"), text.find("Body text")) << text;
    // Each piece is searched for on its own, because the extracted text does not keep a label and
    // its value side by side.
    for (const char *written : {"INSURED", "Carter, Ann", "DATE OF LOSS", ": 11/02/2026"})
        EXPECT_NE(text.find(written), std::string::npos) << written << " in\n" << text;
}

TEST(EditorTest, GoldenHeaderWithABoxAndARowWithAPicture)
{
    // Here the top margin is 4320 twips, 3 inches, as the header holds a row with a picture as
    // well as the box.
    RichDocument document = RichDocument::fromRtf(rtftest::rtf("\\margt4320 Body text\\par"), "REPORT.DB row 1");
    {
        Editor editor(document, TextArea::Header);
        writeBoxedLines(editor);
        // A 1.1-inch cell of a 6-inch text width: round(1584 x 254 / 8640) = 47 of 254 units.
        editor.beginTableRow(47, 207);
        // 47 / 254 of 6 inches is about 1.11 inches, just enough for the picture's 1.075.
        editor.insertPicture(rtftest::twoColourImage(20, 20), 1.075, 1.075);
        editor.nextCell();
        editor.setFont("Arial", 9);
        editor.insertText("INSURED\t: Carter, Ann");
        editor.endParagraph();
        editor.insertText("DATE OF LOSS\t: 11/02/2026");
        // The row is closed without ending its last paragraph first, unlike in the table test
        // above; both ways of finishing a cell are used.
        editor.endTableRow();
        editor.reformat();
    }
    report::ReportEvents events;
    events.print = [&](report::Canvas &canvas) { document.drawPage(canvas, 0, QRectF(0, 0, 8.5, 11)); };
    golden::expectGoldenPage(
        report::generateReport(events), std::filesystem::path(TEST_SOURCE_DIR) / "golden" / "edited-header.png");
}

} // namespace
