// RTF snippets read into documents, each checked on the document they make.
#include "CameraPhotos.h"
#include "PictureSamples.h"
#include "RtfSamples.h"

#include <testcases/TestCases.h>

#include "PageFit.h"
#include "Pictures.h"
#include "RtfReader.h"
#include "richtext/RichDocument.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <vector>

namespace {

using richtext::RichDocument;
using rtftest::dibPicture;
using rtftest::emfPicture;
using rtftest::rtf;

RichDocument read(const std::string &bytes)
{
    return RichDocument::fromRtf(bytes, "Test.db row 1");
}

QTextCharFormat firstCharacterFormat(const QTextDocument &document)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    cursor.setPosition(1);
    return cursor.charFormat();
}

// Characters

struct CharacterCase
{
    const char *name;
    const char *body;
    const char *family;
    double points;
    bool bold, italic, underline, strikeOut;
    QRgb color; // 0: the automatic colour (no foreground of its own)
};

const CharacterCase characterCases[] = {
    // No \f: the default font \deff0; no \fs: RTF's 12 points.
    {"Defaults", "Plain", "Arial", 12, false, false, false, false, 0},
    {"FontAndSize", "\\f1\\fs20 Mono", "Courier New", 10, false, false, false, false, 0},
    {"Bold", "\\b Bold", "Arial", 12, true, false, false, false, 0},
    {"BoldOffAgain", "\\b\\b0 Not", "Arial", 12, false, false, false, false, 0},
    {"ItalicUnderline", "\\i\\ul\\fs17 Both", "Arial", 8.5, false, true, true, false, 0},
    {"UnderlineNone", "\\ul\\ulnone x", "Arial", 12, false, false, false, false, 0},
    {"StrikeOut", "\\strike Gone", "Arial", 12, false, false, false, true, 0},
    {"ColourTwo", "\\cf2 Green", "Arial", 12, false, false, false, false, qRgb(0, 128, 0)},
    {"ColourZeroIsAutomatic", "\\cf0 Auto", "Arial", 12, false, false, false, false, 0},
    {"GroupRestores", "{\\b\\cf1 x}Plain", "Arial", 12, false, false, false, false, 0},
    {"PlainResets", "\\b\\i\\fs40\\f1\\plain Reset", "Arial", 12, false, false, false, false, 0},
};

class CharacterFormatTest : public testcases::TestWithCase<CharacterCase>
{
};

CASE_TEST(CharacterFormatTest, ReadsTheFormat)
{
    const CharacterCase &row = GetParam();
    const RichDocument document = read(rtf(row.body));
    // GroupRestores: the first character is inside the group; check the last one instead.
    QTextCursor cursor(const_cast<QTextDocument *>(&document.body()));
    cursor.movePosition(QTextCursor::End);
    const QTextCharFormat format = cursor.charFormat();
    ASSERT_FALSE(format.fontFamilies().toStringList().isEmpty());
    EXPECT_EQ(format.fontFamilies().toStringList().first().toStdString(), row.family);
    EXPECT_DOUBLE_EQ(format.fontPointSize(), row.points);
    EXPECT_EQ(format.fontWeight() == QFont::Bold, row.bold);
    EXPECT_EQ(format.fontItalic(), row.italic);
    EXPECT_EQ(format.fontUnderline(), row.underline);
    EXPECT_EQ(format.fontStrikeOut(), row.strikeOut);
    if (row.color == 0)
        EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush));
    else
        EXPECT_EQ(format.foreground().color().rgb(), row.color);
}

INSTANTIATE_CASES(Rtf, CharacterFormatTest, characterCases,
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// Text: code pages, Unicode, escapes and what is skipped

struct TextCase
{
    const char *name;
    std::string bytes;
    QString text;
};

const TextCase textCases[] = {
    {"HexInWindows1252", rtf("caf\\'e9 \\'80"), QStringLiteral("café €")},
    // Code page 437: 0x82 is é, 0x9C the pound sign.
    {"HexInCodePage437", "{\\rtf1\\ansi\\ansicpg437 caf\\'82 \\'9c}", QStringLiteral("café £")},
    {"RawByteInCodePage", "{\\rtf1\\ansi\\ansicpg1252 caf\xe9}", QStringLiteral("café")},
    // The document's code page, then the character set of the font in use (Cyrillic 204, Central
    // European 238, Greek 161, Turkish 162, Hebrew 177, Arabic 178, Baltic 186, Vietnamese 163) or
    // its \cpg; the default (1) and symbol (2) sets keep the document's.
    {"HexInCodePage1251",
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Times New Roman;}}"
        "\\f0 \\'c8\\'e2\\'e0\\'ed\\'ee\\'e2\\'e0 \\'c0\\'ed\\'ed\\'e0}",
        QStringLiteral("Иванова Анна")},
    {"FontCharsetsOverTheDocuments",
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fswiss\\fcharset238 Arial "
        "CE;}"
        "{\\f2\\fcharset161 Arial Greek;}{\\f3\\fcharset162 Arial Tur;}{\\f4\\fcharset177 Arial Hebrew;}"
        "{\\f5\\fcharset178 Arial Arabic;}{\\f6\\fcharset186 Arial Baltic;}{\\f7\\fcharset163 Arial Viet;}"
        "{\\f8\\fcharset2 Symbol;}{\\f9\\fcharset1 Default;}{\\f10\\cpg1251 Cyr;}}"
        "\\f0 caf\\'e9 {\\f1 \\'a3\\'f3d\\'9f}{\\f2 \\'e1\\'e2}{\\f3 \\'fd\\'f0}{\\f4 \\'e0}{\\f5 \\'c7}{\\f6 \\'e0}"
        "{\\f7 \\'e0}{\\f8 \\'e9}{\\f9 \\'e9}{\\f10 \\'c8} \\'e9}",
        QStringLiteral("café ŁódźαβığאاąàééИ é")},
    {"HexInCodePage874", "{\\rtf1\\ansi\\ansicpg874 \\'a1\\'d2}", QStringLiteral("กา")},
    {"HexInCodePage866", "{\\rtf1\\ansi\\ansicpg866 \\'88\\'a2\\'a0\\'ad}", QStringLiteral("Иван")},
    {"HexInCodePage852", "{\\rtf1\\ansi\\ansicpg852 \\'a5\\'9f}", QStringLiteral("ąč")},
    {"FontNameInItsCharset", "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset204 \\'d2\\'e0\\'e9\\'ec\\'f1;}}\\f1 \\'c0}",
        QStringLiteral("А")},
    // A double-byte page is not read: its bytes read as Windows-1252.
    {"DoubleBytePageReadAsWindows1252", "{\\rtf1\\ansi\\ansicpg932 caf\\'e9}", QStringLiteral("café")},
    // \uc1: one stand-in after each \u is dropped, a \'xx stand-in counting as one.
    {"UnicodeSkipsOne", rtf("\\u8364?\\u937\\'3f!"), QStringLiteral("€Ω!")},
    {"UnicodeSkipsTwo", rtf("\\uc2\\u8364xy end"), QStringLiteral("€ end")},
    {"UnicodeSkipsNone", rtf("\\uc0\\u8364 x"), QStringLiteral("€x")},
    {"NegativeUnicode", rtf("\\u-3913?"), QString(QChar(0xF0B7))},
    {"UnknownWordIgnored", rtf("a\\foobar12 b"), QStringLiteral("ab")},
    {"IgnorableGroupSkipped", rtf("a{\\*\\unknowndest secret {nested} text}b"), QStringLiteral("ab")},
    {"UnknownGroupWithoutStarKeepsText", rtf("a{\\unknowndest kept}b"), QStringLiteral("akeptb")},
    {"StylesheetAndInfoSkipped", rtf("{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}x"), QStringLiteral("x")},
    {"Escapes", rtf("\\{\\}\\\\\\~\\tab\\emdash"), QStringLiteral("{}\\\u00A0\t\u2014")},
    {"LineBreaksInSourceIgnored", rtf("a\r\nb"), QStringLiteral("ab")},
    {"Paragraphs", rtf("one\\par two\\line three"), QStringLiteral("one\u2029two\u2028three")},
};

class TextTest : public testcases::TestWithCase<TextCase>
{
};

CASE_TEST(TextTest, DecodesTheText)
{
    const RichDocument document = read(GetParam().bytes);
    // Raw text: plain text would turn the no-break space into a blank.
    EXPECT_EQ(document.body().toRawText().toStdU16String(), GetParam().text.toStdU16String());
}

INSTANTIATE_CASES(
    Rtf, TextTest, textCases, [](const auto &testInfo) { return std::string(testInfo.param.name); });

// Paragraphs: horizontal margins in device units of 1/600 inch (1440 twips are 600), vertical
// spacing in Qt's layout pixels of 1/96 inch (1440 twips are 96).

struct ParagraphCase
{
    const char *name;
    const char *body;
    Qt::Alignment alignment;
    double left, right, indent, top, bottom;
};

const ParagraphCase paragraphCases[] = {
    {"Defaults", "x\\par", Qt::AlignLeft, 0, 0, 0, 0, 0},
    {"Centred", "\\qc x\\par", Qt::AlignHCenter, 0, 0, 0, 0, 0},
    {"RightAligned", "\\qr x\\par", Qt::AlignRight, 0, 0, 0, 0, 0},
    {"Justified", "\\qj x\\par", Qt::AlignJustify, 0, 0, 0, 0, 0},
    {"Indents", "\\li1440\\ri720\\fi-360 x\\par", Qt::AlignLeft, 600, 300, -150, 0, 0},
    {"Spacing", "\\sb240\\sa120 x\\par", Qt::AlignLeft, 0, 0, 0, 16, 8},
    // The properties in force at \par count, and \pard resets them.
    {"PardResets", "\\qc\\li1440\\pard x\\par", Qt::AlignLeft, 0, 0, 0, 0, 0},
    {"LastParagraphWithoutPar", "\\qr\\li2880 x", Qt::AlignRight, 1200, 0, 0, 0, 0},
};

class ParagraphFormatTest : public testcases::TestWithCase<ParagraphCase>
{
};

CASE_TEST(ParagraphFormatTest, ReadsTheFormat)
{
    const ParagraphCase &row = GetParam();
    const RichDocument document = read(rtf(row.body));
    const QTextBlockFormat format = document.body().begin().blockFormat();
    EXPECT_EQ(format.alignment() & Qt::AlignHorizontal_Mask, row.alignment);
    EXPECT_DOUBLE_EQ(format.leftMargin(), row.left);
    EXPECT_DOUBLE_EQ(format.rightMargin(), row.right);
    EXPECT_DOUBLE_EQ(format.textIndent(), row.indent);
    EXPECT_DOUBLE_EQ(format.topMargin(), row.top);
    EXPECT_DOUBLE_EQ(format.bottomMargin(), row.bottom);
}

INSTANTIATE_CASES(Rtf, ParagraphFormatTest, paragraphCases,
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(TabStopTest, ReadsPositionsAndAlignments)
{
    const RichDocument document = read(rtf("\\tx720\\tqr\\tx4320\\tqc\\tx5760\\tqdec\\tx7200 a\\tab b\\par"));
    // As read: laid out, a decimal stop with no point after it is a right one.
    const QList<QTextOption::Tab> tabs = richtext::asRead(document.body().begin().blockFormat()).tabPositions();
    ASSERT_EQ(tabs.size(), 4);
    // Layout pixels of 1/96 inch: 720 twips are half an inch, 48.
    const std::vector<std::pair<double, QTextOption::TabType>> expected = {{48, QTextOption::LeftTab},
        {288, QTextOption::RightTab}, {384, QTextOption::CenterTab}, {480, QTextOption::DelimiterTab}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(tabs[i].position, expected[static_cast<std::size_t>(i)].first) << i;
        EXPECT_EQ(tabs[i].type, expected[static_cast<std::size_t>(i)].second) << i;
    }
}

// Page geometry

struct PageCase
{
    const char *name;
    std::string bytes;
    richtext::PageSetup page;
};

const PageCase pageCases[] = {
    {"LetterWhenNoneGiven", rtf("x"), {}},
    {"DocumentPage", rtf("\\paperw11906\\paperh16838\\margl720\\margr720\\margt1080\\margb360 x"),
        {11906, 16838, 720, 1080, 720, 360, 720, 720}},
    {"HeaderAndFooterDistances", rtf("\\headery360\\footery540 x"), {12240, 15840, 1800, 1440, 1800, 1440, 360, 540}},
    {"SectionPage", rtf("\\pgwsxn14400\\pghsxn1440\\marglsxn0 x"), {14400, 1440, 0, 1440, 1800, 1440, 720, 720}},
};

class PageSetupTest : public testcases::TestWithCase<PageCase>
{
};

CASE_TEST(PageSetupTest, ReadsThePage)
{
    EXPECT_EQ(read(GetParam().bytes).pageSetup(), GetParam().page);
}

INSTANTIATE_CASES(
    Rtf, PageSetupTest, pageCases, [](const auto &testInfo) { return std::string(testInfo.param.name); });

// Structure: tables, bordered runs, pictures, page breaks, areas

std::vector<QTextTable *> tablesOf(const QTextDocument &document)
{
    std::vector<QTextTable *> tables;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables.push_back(table);
    }
    return tables;
}

QString cellText(QTextTable &table, int row, int column)
{
    const QTextTableCell cell = table.cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

TEST(TableTest, RowsBecomeATableWithTheirCellWidths)
{
    const RichDocument document = read(rtf("Before\\par"
                                           "\\trowd\\cellx1440\\cellx4320 \\intbl A1\\cell B1\\cell\\row"
                                           "\\trowd\\cellx1440\\cellx4320 \\intbl A2\\cell B2\\cell\\row"
                                           "\\pard After\\par"));
    const std::vector<QTextTable *> tables = tablesOf(document.body());
    ASSERT_EQ(tables.size(), 1U);
    QTextTable &table = *tables.front();
    EXPECT_EQ(table.rows(), 2);
    EXPECT_EQ(table.columns(), 2);
    EXPECT_EQ(cellText(table, 0, 0), QStringLiteral("A1"));
    EXPECT_EQ(cellText(table, 0, 1), QStringLiteral("B1"));
    EXPECT_EQ(cellText(table, 1, 0), QStringLiteral("A2"));
    EXPECT_EQ(cellText(table, 1, 1), QStringLiteral("B2"));
    // 1440 and 2880 twips wide: one and two inches, 96 and 192 layout pixels.
    const QList<QTextLength> widths = table.format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), 96);
    EXPECT_DOUBLE_EQ(widths[1].rawValue(), 192);
    EXPECT_TRUE(document.body().begin().text() == QStringLiteral("Before"));
    EXPECT_EQ(document.body().lastBlock().text(), QStringLiteral("After"));
}

// Rows are added to a table in batches, and those left over removed where the table ends: a table
// of many rows holds each row once and in order, however it ends or widens.
struct ManyRowsCase
{
    const char *name;
    int rows; // of two cells, "A<row>" and "B<row>"
    const char *after;
    int tableRows, tableColumns;
    const char *lastParagraph;
};

const ManyRowsCase manyRowsCases[] = {
    {"FollowedByAParagraph", 300, "\\pard After\\par", 300, 2, "After"},
    {"EndingTheDocument", 300, "", 300, 2, ""},
    {"ThenAWiderRow", 300,
        "\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl x\\cell y\\cell z\\cell\\row\\pard After\\par", 301, 3,
        "After"},
};

class ManyRowsTest : public testcases::TestWithCase<ManyRowsCase>
{
};

CASE_TEST(ManyRowsTest, EachRowIsReadOnceInOrder)
{
    const ManyRowsCase &row = GetParam();
    std::string body = "Before\\par\\trowd\\cellx1440\\cellx2880 ";
    for (int written = 0; written < row.rows; ++written) {
        const std::string number = std::to_string(written);
        body += "\\intbl A" + number + "\\cell B" + number + "\\cell\\row\n";
    }
    const RichDocument document = read(rtf(body + row.after));
    const std::vector<QTextTable *> tables = tablesOf(document.body());
    ASSERT_EQ(tables.size(), 1U);
    QTextTable &table = *tables.front();
    ASSERT_EQ(table.rows(), row.tableRows);
    ASSERT_EQ(table.columns(), row.tableColumns);
    for (int written = 0; written < row.rows; ++written) {
        const QString number = QString::number(written);
        ASSERT_EQ(cellText(table, written, 0), QStringLiteral("A") + number);
        ASSERT_EQ(cellText(table, written, 1), QStringLiteral("B") + number);
    }
    EXPECT_EQ(document.body().lastBlock().text(), QString::fromLatin1(row.lastParagraph));
}

INSTANTIATE_CASES(Rtf, ManyRowsTest, manyRowsCases,
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

struct BorderCase
{
    const char *name;
    const char *body;
    double top, left, bottom, right; // layout pixels of 1/96 inch
};

const BorderCase borderCases[] = {
    // 45 twips are 1/32 inch, 3 layout pixels.
    {"Box", "\\box\\brdrs\\brdrw45 x\\par", 3, 3, 3, 3},
    {"BottomRuleOnly", "\\brdrb\\brdrs\\brdrw45 x\\par", 0, 0, 3, 0},
    {"TopAndLeft", "\\brdrt\\brdrs\\brdrw45\\brdrl\\brdrs\\brdrw45 x\\par", 3, 3, 0, 0},
    // No width, or one thinner than a printer dot: one dot.
    {"NoWidth", "\\brdrt\\brdrs x\\par", 1, 0, 0, 0},
    {"Thin", "\\brdrt\\brdrs\\brdrw5 x\\par", 1, 0, 0, 0},
};

class BorderTest : public testcases::TestWithCase<BorderCase>
{
};

CASE_TEST(BorderTest, BorderedParagraphsShareOneFrame)
{
    const BorderCase &row = GetParam();
    const RichDocument document = read(rtf(std::string("Plain\\par ") + row.body + row.body + "\\pard Plain\\par"));
    const std::vector<QTextTable *> frames = tablesOf(document.body());
    ASSERT_EQ(frames.size(), 1U);
    QTextTable &frame = *frames.front();
    ASSERT_EQ(frame.rows(), 1);
    ASSERT_EQ(frame.columns(), 1);
    EXPECT_EQ(cellText(frame, 0, 0), QStringLiteral("x\u2029x"));
    const QTextTableCellFormat sides = frame.cellAt(0, 0).format().toTableCellFormat();
    EXPECT_DOUBLE_EQ(sides.topBorder(), row.top);
    EXPECT_DOUBLE_EQ(sides.leftBorder(), row.left);
    EXPECT_DOUBLE_EQ(sides.bottomBorder(), row.bottom);
    EXPECT_DOUBLE_EQ(sides.rightBorder(), row.right);
}

INSTANTIATE_CASES(
    Rtf, BorderTest, borderCases, [](const auto &testInfo) { return std::string(testInfo.param.name); });

struct PictureCase
{
    const char *name;
    std::string pict;
    int widthTwips, heightTwips;
    bool image, metafile;
};

const PictureCase pictureCases[] = {
    {"PngAtGoalSize",
        "\\pngblip\\picw20\\pich10\\picwgoal1440\\pichgoal720 "
            + rtftest::hex(rtftest::encoded(rtftest::twoColourImage(20, 10), "PNG")),
        1440, 720, true, false},
    // No goal: the bitmap's own pixels at 96 per inch, 15 twips each; then scaled by half.
    {"JpegScaled",
        "\\jpegblip\\picscalex50\\picscaley50 "
            + rtftest::hex(rtftest::encoded(rtftest::twoColourImage(96, 48), "JPEG")),
        720, 360, true, false},
    // Stored lying and tagged 6 as a phone stores a portrait photo: it stands, 48 x 96 pixels.
    {"JpegTurnedByItsExif",
        "\\jpegblip "
            + rtftest::hex(cameraphotos::withOrientationTag(
                cameraphotos::encoded(cameraphotos::markedPhoto({96, 48}), "JPEG"), 6)),
        720, 1440, true, false},
    // That photo with the goal size of its stored shape, 1 x 0.5 in, as a word processor that knows
    // nothing of EXIF writes it: standing, it fits that box as high as it is, 0.25 x 0.5 in.
    {"JpegTurnedByItsExifInsideAGoalOfItsStoredShape",
        "\\jpegblip\\picwgoal1440\\pichgoal720 "
            + rtftest::hex(cameraphotos::withOrientationTag(
                cameraphotos::encoded(cameraphotos::markedPhoto({96, 48}), "JPEG"), 6)),
        360, 720, true, false},
    // A goal box of another shape than the picture's: the picture fits inside it, as wide as it is.
    {"PngInsideASquareGoal",
        "\\pngblip\\picw20\\pich10\\picwgoal1440\\pichgoal1440 "
            + rtftest::hex(rtftest::encoded(rtftest::twoColourImage(20, 10), "PNG")),
        1440, 720, true, false},
    // 96 x 48 pixels at 192 x 96 dpi: each twice as high as wide, 96 x 96 at the width's resolution.
    {"JpegOfPixelsTwiceAsHigh",
        "\\jpegblip "
            + rtftest::hex(cameraphotos::withResolution(cameraphotos::markedPhoto({96, 48}), "JPEG", 192, 96)),
        1440, 1440, true, false},
    {"Dib", "\\dibitmap0\\picw2\\pich1\\picwgoal300\\pichgoal150 " + rtftest::hex(dibPicture()), 300, 150, true, false},
    // A metafile's \picw and \pich are 1/100 mm: 2540 is one inch.
    {"Emf", "\\emfblip\\picw2540\\pich1270 " + rtftest::hex(emfPicture()), 1440, 720, false, true},
    {"WmfIsAnEmptyFrame", "\\wmetafile8\\picwgoal720\\pichgoal720 0100090000", 720, 720, false, false},
    {"DamagedPngIsAnEmptyFrame", "\\pngblip\\picwgoal100\\pichgoal100 89504e47", 100, 100, false, false},
};

class PictureTest : public testcases::TestWithCase<PictureCase>
{
};

CASE_TEST(PictureTest, BecomesAnObjectOfItsSize)
{
    const PictureCase &row = GetParam();
    const RichDocument document =
        read(rtf("a{\\*\\shppict{\\pict" + row.pict + "}}{\\nonshppict{\\pict\\wmetafile8 00}}b"));
    ASSERT_EQ(document.body().toPlainText(), QStringLiteral("a\uFFFCb"));
    const QTextCharFormat format = firstCharacterFormat(document.body()).objectType() == richtext::PictureObjectType
        ? firstCharacterFormat(document.body())
        : [&] {
              QTextCursor cursor(const_cast<QTextDocument *>(&document.body()));
              cursor.setPosition(2);
              return cursor.charFormat();
          }();
    ASSERT_EQ(format.objectType(), richtext::PictureObjectType);
    EXPECT_EQ(format.intProperty(richtext::property::PictureWidthTwips), row.widthTwips);
    EXPECT_EQ(format.intProperty(richtext::property::PictureHeightTwips), row.heightTwips);
}

INSTANTIATE_CASES(
    Rtf, PictureTest, pictureCases, [](const auto &testInfo) { return std::string(testInfo.param.name); });

// A phone's portrait photo is decoded standing, its stored top left (dark) at the top right.
TEST(PictureContentTest, AJpegIsDecodedTurnedAsItsExifSays)
{
    QTextDocument body, header, footer;
    richtext::PictureList pictures;
    const std::string photo =
        cameraphotos::withOrientationTag(cameraphotos::encoded(cameraphotos::markedPhoto({400, 300}), "JPEG"), 6);
    (void)richtext::readRtf(
        rtf("{\\pict\\jpegblip " + rtftest::hex(photo) + "}"), "Test.db row 2", {body, header, footer, pictures});
    ASSERT_EQ(pictures.size(), 1U);
    ASSERT_EQ(pictures[0].image.size(), QSize(300, 400));
    EXPECT_LT(qGray(pictures[0].image.pixel(280, 20)), 80);
    EXPECT_GT(qGray(pictures[0].image.pixel(20, 20)), 180);
}

TEST(PictureContentTest, DecodesEachKind)
{
    QTextDocument body, header, footer;
    richtext::PictureList pictures;
    const std::string bytes = rtf("{\\pict\\dibitmap0 " + rtftest::hex(dibPicture()) + "}{\\pict\\emfblip "
        + rtftest::hex(emfPicture()) + "}{\\pict\\wmetafile8 0100}");
    (void)richtext::readRtf(bytes, "Test.db row 1", {body, header, footer, pictures});
    ASSERT_EQ(pictures.size(), 3U);
    // The DIB's one row, blue-green-red per pixel: 00 00 ff is red, ff 00 00 blue.
    ASSERT_EQ(pictures[0].image.size(), QSize(2, 1));
    EXPECT_EQ(pictures[0].image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(pictures[0].image.pixel(1, 0), qRgb(0, 0, 255));
    ASSERT_TRUE(pictures[1].metafile);
    EXPECT_EQ(pictures[1].metafile->header().bounds, QRect(0, 0, 5101, 6601));
    EXPECT_TRUE(pictures[2].image.isNull());
    EXPECT_FALSE(pictures[2].metafile);
}

TEST(AreaTest, HeaderAndFooterGoToTheirOwnDocuments)
{
    const RichDocument document =
        read(rtf("{\\header \\pard\\qc Head\\par}{\\footer \\pard Foot\\par}{\\headerl Left}Body\\par"));
    EXPECT_EQ(document.header().toPlainText(), QStringLiteral("Head"));
    EXPECT_EQ(document.header().begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(document.footer().toPlainText(), QStringLiteral("Foot"));
    EXPECT_EQ(document.body().toPlainText(), QStringLiteral("Body"));
}

TEST(PageBreakTest, StartsTheNextParagraphOnANewPage)
{
    const RichDocument document = read(rtf("One\\par\\page Two\\par Three\\pagebb\\par"));
    ASSERT_EQ(document.body().blockCount(), 3);
    EXPECT_EQ(document.body().findBlockByNumber(0).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
    EXPECT_EQ(
        document.body().findBlockByNumber(1).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(
        document.body().findBlockByNumber(2).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(document.pageCount(), 3);
}

TEST(NotRtfTest, LoadsAsAnEmptyDocumentAndSaysWhere)
{
    testing::internal::CaptureStderr();
    const RichDocument document = read("\x03WPDOC\x01\x02 binary");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(document.body().isEmpty());
    EXPECT_EQ(document.pageCount(), 1);
    EXPECT_EQ(document.pageSetup(), richtext::PageSetup{});
    EXPECT_NE(said.find("Test.db row 1"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
}

TEST(NotRtfTest, NoBytesAreAnEmptyDocumentWithoutComplaint)
{
    testing::internal::CaptureStderr();
    const RichDocument document = read("");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(document.body().isEmpty());
    EXPECT_EQ(document.pageCount(), 1);
}

TEST(DamagedRtfTest, KeepsWhatCanBeRead)
{
    // Cut short inside a group, an unbalanced close brace, a \bin longer than the rest.
    EXPECT_EQ(read(rtf("Kept\\par{\\b cut")).body().toPlainText(), QStringLiteral("Kept\ncut"));
    EXPECT_EQ(read("{\\rtf1 a}}}b").body().toPlainText(), QStringLiteral("a"));
    EXPECT_EQ(read("{\\rtf1 a{\\pict\\bin99999 xyz").body().toPlainText().left(1), QStringLiteral("a"));
}

} // namespace
