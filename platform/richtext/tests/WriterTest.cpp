// Documents read from RTF, written and read again: the second reading is the first document.
#include "PictureSamples.h"
#include "RtfSamples.h"

#include <testcases/TestCases.h>

#include "Pictures.h"
#include "richtext/RichDocument.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using richtext::RichDocument;
using rtftest::dibPicture;
using rtftest::emfPicture;
using rtftest::rtf;

// Everything a reader gives a document, spelt out; a field's id is replaced by its rank in the
// area, the one thing that may differ between two readings.
class Dump
{
public:
    // Builds the whole text at once: the page's measures, then header, body and footer in a fixed
    // order, so two documents compare as two strings. A property that is not streamed here or in
    // the methods below plays no part in that comparison; a new one has to be added to be tested.
    explicit Dump(const RichDocument &document)
    {
        const richtext::PageSetup &page = document.pageSetup();
        m_out << "page " << page.width << 'x' << page.height << ' ' << page.marginLeft << ' ' << page.marginTop << ' '
              << page.marginRight << ' ' << page.marginBottom << ' ' << page.headerTop << ' ' << page.footerBottom
              << '\n';
        area("header", document.header());
        area("body", document.body());
        area("footer", document.footer());
    }

    std::string text() const { return m_out.str(); }

private:
    // The area's name goes in front of its contents, so text that moved from the header to the
    // body makes the dumps differ.
    void area(const char *name, const QTextDocument &document)
    {
        m_out << "[" << name << "]\n";
        // Ranks start at 0 again in each area; without this, a field more in the header would
        // shift the ranks of the body's fields too.
        m_fieldRanks.clear();
        frame(*document.rootFrame(), 1);
    }

    // The iterator stands either on a child frame or on a block. A table is a child frame and has
    // its own method; currentBlock() is asked for where there is no child frame. Depth sets the
    // indent, so that nesting shows in the dump.
    void frame(const QTextFrame &frame, int depth)
    {
        for (auto item = frame.begin(); !item.atEnd(); ++item) {
            // The local variable hides the method of the same name, hence this->table.
            if (auto *table = qobject_cast<QTextTable *>(item.currentFrame()))
                this->table(*table, depth);
            else if (item.currentFrame() == nullptr)
                block(item.currentBlock(), depth);
        }
    }

    // Goes through the grid row by row, so a cell spanning several places would be written at each
    // of them. Each cell gives the widths of its four sides, then its paragraphs one level deeper.
    void table(QTextTable &table, int depth)
    {
        const QTextTableFormat format = table.format();
        m_out << std::string(depth, ' ') << "table " << table.rows() << 'x' << table.columns() << " border "
              << format.border() << " padding " << format.cellPadding() << " box "
              << format.boolProperty(richtext::property::BorderBox) << " widths";
        // The type goes with the value, because a fixed width of 50 and one of 50 per cent have
        // the same raw value.
        for (const QTextLength &width : format.columnWidthConstraints())
            m_out << ' ' << width.type() << ':' << width.rawValue();
        m_out << '\n';
        for (int row = 0; row < table.rows(); ++row) {
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                m_out << std::string(depth, ' ') << "cell " << row << ',' << column << " sides "
                      << cellFormat.topBorder() << ' ' << cellFormat.leftBorder() << ' ' << cellFormat.bottomBorder()
                      << ' ' << cellFormat.rightBorder() << '\n';
                // Starts at the cell's first block and stops at the first one beyond its last
                // position, which belongs to the next cell or to the text after the table. An
                // empty cell still has one block; a cell read from "b\par b2" gives two. The
                // validity check ends the walk at the end of the document.
                for (QTextBlock block = cell.firstCursorPosition().block();
                     block.isValid() && block.position() <= cell.lastPosition(); block = block.next())
                    this->block(block, depth + 1);
            }
        }
    }

    // Writes the paragraph's own format on one line, then its runs beneath. An empty paragraph has
    // no fragments, so that one line is all that shows it was kept.
    void block(const QTextBlock &block, int depth)
    {
        const QTextBlockFormat format = block.blockFormat();
        m_out << std::string(depth, ' ') << "block align " << format.alignment() << " indents " << format.leftMargin()
              << ' ' << format.rightMargin() << ' ' << format.textIndent() << " space " << format.topMargin() << ' '
              << format.bottomMargin() << " line " << format.lineHeightType() << ':' << format.lineHeight() << " break "
              << format.pageBreakPolicy() << " tabs";
        // Stops are written in the order the format holds them, so a reading that returned the
        // same stops in another order would count as different.
        for (const QTextOption::Tab &tab : format.tabPositions())
            m_out << ' ' << tab.position << ':' << tab.type;
        m_out << '\n';
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            run(fragment.fragment(), depth + 1);
    }

    // Defaults are spelt out: a run without a family counts as Times New Roman and one without a
    // size as 12 points, so a format that leaves them unsaid equals one that states them. Weight
    // is reduced to bold or not. A run without a foreground is "auto", which differs from an
    // explicit black.
    void run(const QTextFragment &run, int depth)
    {
        const QTextCharFormat format = run.charFormat();
        const QStringList families = format.fontFamilies().toStringList();
        m_out << std::string(depth, ' ') << '"' << run.text().toStdString() << "\" font "
              << (families.isEmpty() ? std::string("Times New Roman") : families.front().toStdString()) << ' '
              << (format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 12.0) << " b"
              << (format.fontWeight() > QFont::Normal) << " i" << format.fontItalic() << " u" << format.fontUnderline()
              << " s" << format.fontStrikeOut() << " colour "
              << (format.foreground().style() == Qt::NoBrush ? std::string("auto")
                                                             : format.foreground().color().name().toStdString());
        if (format.hasProperty(richtext::property::FieldId)) {
            const int id = format.intProperty(richtext::property::FieldId);
            // emplace adds the id with the number of ids met so far, or leaves the map alone and
            // returns the entry already there. Ids 7, 9, 7 thus become 0, 1, 0: the runs of one
            // field share a rank, and two adjacent fields stay apart.
            const auto rank = m_fieldRanks.emplace(id, static_cast<int>(m_fieldRanks.size())).first->second;
            m_out << " field " << rank << ' ' << format.stringProperty(richtext::property::FieldName).toStdString();
        }
        // Unlike a field's id, the picture's number is written as it is and must be the same in
        // both readings.
        if (format.objectType() == richtext::PictureObjectType) {
            m_out << " picture " << format.intProperty(richtext::property::PictureWidthTwips) << 'x'
                  << format.intProperty(richtext::property::PictureHeightTwips) << " #"
                  << format.intProperty(richtext::property::Picture);
        }
        m_out << '\n';
    }

    std::ostringstream m_out;
    // From a field's id to its rank by first appearance in the area being written.
    std::map<int, int> m_fieldRanks;
};

struct RoundTripCase
{
    // Becomes part of the test's name through the lambda given to INSTANTIATE_CASES; gtest takes
    // letters, digits and underscores there, and no name twice.
    const char *name;
    // A whole document, header included, unlike the body of a KeptParagraphCase.
    std::string rtf;
};

const RoundTripCase roundTripCases[] = {
    {"CharacterFormats",
        rtf("\\f1\\fs20 Courier {\\b bold}{\\i italic}{\\ul under}{\\strike struck}{\\cf1 red}{\\cf3\\b blue}"
            "{\\f0\\fs31 odd half points}")},
    {"EscapesAndCodePage",
        rtf("braces \\{ \\} and \\\\ backslash\\tab tab\\line line\\~nbsp \\'e9t\\'e9 \\'80 \\emdash  "
            "\\u8364? \\u1046? \\u-3913? end")},
    {"ParagraphFormats",
        rtf("\\pard\\qc\\li720\\ri360\\fi-360\\sb120\\sa240 centred\\par\\pard\\qr\\sl360\\slmult1 right\\par"
            "\\pard\\qj\\sl-300 exact\\par\\pard\\sl280\\slmult0 at least\\par\\pard\\tqr\\tx5040\\tqc\\tx2880"
            "\\tx720\\tqdec\\tx7000 tabs\\par\\pard plain")},
    {"EmptyParagraphsAndTrailingMark", rtf("first\\par\\par\\par last\\par")},
    {"EmptyDocument", rtf("")},
    {"BorderedRunBetweenPlainLines",
        rtf("before\\par\\pard\\box\\brdrs\\brdrw30\\brsp60 one\\par two\\par\\pard\\brdrt\\brdrs\\brdrb\\brdrs"
            "\\brdrw15 other sides\\par\\pard after")},
    {"BorderedRunFirstAndLast", rtf("\\pard\\box\\brdrs\\brdrw15 only boxed\\par")},
    {"Table",
        rtf("\\trowd\\trgaph108\\clbrdrt\\brdrs\\cellx2000\\cellx5000\\intbl a\\cell b\\par b2\\cell\\row"
            "\\intbl c\\cell\\cell\\row\\pard after")},
    {"TableFirstWithoutBorders",
        rtf("\\trowd\\cellx1440\\cellx2880\\cellx4320\\intbl {\\b x}\\cell y\\cell z\\cell\\row\\pard")},
    {"MergeFields",
        rtf("Dear {\\field{\\*\\fldinst MERGEFIELD INSNAME}{\\fldrslt {\\b [[Insured]]}}}*,"
            "{\\field{\\*\\fldinst {MERGEFIELD \"Loss Date\" }}{\\fldrslt [[Loss}{\\fldrslt \\i  Date]]}}"
            "{\\field{\\*\\fldinst MERGEFIELD TAG12}{\\fldrslt [[Tag]]}}{\\field{\\*\\fldinst MERGEFIELD TAG13}"
            "{\\fldrslt [[Next]]}}\\par{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}")},
    {"Pictures",
        rtf("{\\pict\\pngblip\\picw20\\pich10\\picwgoal1440\\pichgoal720 "
            + rtftest::hex(rtftest::encoded(rtftest::twoColourImage(20, 10), "PNG")) + "}{\\pict\\jpegblip "
            + rtftest::hex(rtftest::encoded(rtftest::twoColourImage(96, 48), "JPEG"))
            + "}\\par{\\pict\\dibitmap0\\picw2\\pich1\\picwgoal300\\pichgoal150 " + rtftest::hex(dibPicture())
            + "}{\\pict\\emfblip\\picw2540\\pich1270 " + rtftest::hex(emfPicture())
            + "}{\\pict\\wmetafile8\\picwgoal720\\pichgoal720 0100090000}")},
    {"HeaderFooterAndPage",
        rtf("\\paperw7200\\paperh1440\\margl100\\margr200\\margt300\\margb400\\headery50\\footery60"
            "{\\header \\pard\\qc {\\b Head} line\\par}{\\footer \\pard foot\\par}body\\page next page")},
    {"PageBreakBefore", rtf("one\\par\\pard\\pagebb two")},
};

class RoundTripTest : public testcases::TestWithCase<RoundTripCase>
{
};

// Reads, writes and reads again, then compares the two readings through Dump, not the RTF with the
// case's own text: the writer may word things differently as long as the document is the same.
CASE_TEST(RoundTripTest, ReadsBackAsTheSameDocument)
{
    const RichDocument first = RichDocument::fromRtf(GetParam().rtf, "Original.db row 1");
    const std::string written = first.toRtf();
    const RichDocument second = RichDocument::fromRtf(written, "Written.db row 1");
    EXPECT_EQ(Dump(second).text(), Dump(first).text()) << written;
    // Writing is a fixed point: what was written once is written again byte for byte.
    EXPECT_EQ(second.toRtf(), written);
}

INSTANTIATE_CASES(Rtf, RoundTripTest, roundTripCases,
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// A template written on a Cyrillic system: read in its code page, and written back so that every
// reader gets the same letters, as \u escapes of the characters (И is 1048), never as its bytes
// under a Windows-1252 header.
TEST(RoundTripCodePageTest, TextOfAnotherCodePageIsWrittenAsItsCharacters)
{
    // Byte c8 is И in code page 1251 but È in 1252, so a reader that ignored the code page would
    // fail the first check below.
    const std::string stored = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Times New Roman;}}"
                               "\\f0 \\'c8\\'e2\\'e0\\'ed\\'ee\\'e2\\'e0 \\'c0\\'ed\\'ed\\'e0\\par}";
    const RichDocument first = RichDocument::fromRtf(stored, "Header.db row 1");
    ASSERT_EQ(first.body().toPlainText(), QStringLiteral("Иванова Анна"));
    const std::string written = first.toRtf();
    EXPECT_NE(written.find("\\u1048?"), std::string::npos) << written;
    // Finding the escape is not enough: the old byte must be gone as well, or a reader could get
    // the letter twice.
    EXPECT_EQ(written.find("\\'c8"), std::string::npos) << written;
    EXPECT_EQ(RichDocument::fromRtf(written, "Written.db row 1").body().toPlainText(), QStringLiteral("Иванова Анна"));
}

// Counts overlapping matches too, since the search resumes one character after the last hit: "aa"
// is found twice in "aaa". The cases below end their words with a space or a line break where a
// longer word could match, as \par would in \pard.
std::size_t occurrences(const std::string &text, const std::string &word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

// What the document holds is written back whatever its layout makes of it: every tab stop of a
// paragraph of any number of tabs (one of many is laid out at the default stops), and each row of a
// paragraph (laid out as a paragraph of its own) after the line break it was read with.
struct KeptParagraphCase
{
    const char *name;
    // Wrapped by rtf() in the test, so it holds no header of its own.
    std::string body;
    std::vector<std::pair<std::string, std::size_t>> words; // each written so many times
};

std::string tabs(int count)
{
    std::string text;
    for (int tab = 0; tab < count; ++tab)
        text += "\\tab x";
    return text;
}

// Distinct stops in ascending order: stops(3) is \tx100\tx107\tx114, and the last of 64 stands at
// 100 + 7 x 63 = 541. No space follows, so the caller adds the one that ends the control word.
std::string stops(int count)
{
    std::string text;
    for (int stop = 0; stop < count; ++stop)
        text += "\\tx" + std::to_string(100 + 7 * stop);
    return text;
}

// The counts tell one paragraph from several. Three rows must give two \line and a single \fi360,
// \sb120 and \sa240; rows written as separate paragraphs would repeat them. The two "\par\n" are
// the rows' paragraph and "after". In the cell case \tx720 is expected twice because the second
// cell, without a \pard of its own, keeps the first one's stops.
const KeptParagraphCase keptParagraphCases[] = {
    {"ThirtyThreeTabs", "\\pard\\tx720\\tx4320 " + tabs(33) + "\\par", {{"\\tx720\\tx4320 ", 1}, {"\\tab ", 33}}},
    {"SixtyFourStopsAndFiveHundredFiftyTabs", "\\pard" + stops(64) + " " + tabs(550) + "\\par",
        {{stops(64) + " ", 1}, {"\\tab ", 550}}},
    {"RowsWithSpacingAndIndent",
        "\\pard\\fi360\\sb120\\sa240\\tx2000\\tqr\\tx8000 A1\\tab B1\\tab C1\\line A2\\tab B2\\tab C2\\line A3\\tab B3"
        "\\tab C3\\par\\pard after",
        {{"\\line ", 2}, {"\\fi360", 1}, {"\\sb120", 1}, {"\\sa240", 1}, {"\\tqr\\tx8000", 1}, {"\\par\n", 2}}},
    {"RowsInACell",
        "\\trowd\\cellx4000\\cellx8000\\pard\\intbl\\tx720 a\\tab b\\line c\\tab d\\cell e\\cell\\row\\pard after",
        {{"\\line ", 1}, {"\\tx720", 2}, {"\\cell\n", 2}}},
    {"RowsInABorderedRun", "\\pard\\box\\brdrs\\brdrw15\\tx720 a\\tab b\\line c\\tab d\\par\\pard after",
        {{"\\line ", 1}, {"\\tx720", 1}, {"\\brdrw15", 1}}},
};

class KeptParagraphTest : public testcases::TestWithCase<KeptParagraphCase>
{
};

// The counts are checked against the case's own words because the dumps can't show everything: a
// stop dropped in the first reading would be missing from both, and they would still agree.
CASE_TEST(KeptParagraphTest, IsWrittenBackAsRead)
{
    const RichDocument first = RichDocument::fromRtf(rtf(GetParam().body), "Original.db row 1");
    const std::string written = first.toRtf();
    for (const auto &[word, count] : GetParam().words)
        EXPECT_EQ(occurrences(written, word), count) << word << " in\n" << written;
    const RichDocument second = RichDocument::fromRtf(written, "Written.db row 1");
    EXPECT_EQ(Dump(second).text(), Dump(first).text()) << written;
    EXPECT_EQ(second.toRtf(), written);
}

INSTANTIATE_CASES(Rtf, KeptParagraphTest, keptParagraphCases,
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// A cell's right edge past any page is damage: it is kept within a hundred inches, so that the
// row's edges, written back, add up without overflow and every cell keeps its text.
TEST(RoundTripDamageTest, ATableWiderThanAnyPageIsWrittenWithEveryCell)
{
    // The second edge is too large for a 64-bit integer, and the third lies left of the one before
    // it.
    const RichDocument first = RichDocument::fromRtf(
        rtf("\\trowd\\cellx2000\\cellx605555555555555555555\\cellx1000\\cellx3000\\intbl a\\cell b\\cell c\\cell "
            "d\\cell\\row\\pard after"),
        "Original.db row 2");
    const std::string written = first.toRtf();
    // 100 inches x 1440 twips = 144000. The backslash after it starts the next control word, so a
    // longer number with the same beginning does not match.
    EXPECT_NE(written.find("\\cellx144000\\"), std::string::npos) << written;
    const std::string text = Dump(RichDocument::fromRtf(written, "Written.db row 2")).text();
    // Dump puts a run's text in quotes, so "a" with its quotes matches a run of just that letter
    // and not the a in "table".
    for (const char *cell : {"\"a\"", "\"b\"", "\"c\"", "\"d\"", "\"after\""})
        EXPECT_NE(text.find(cell), std::string::npos) << cell << " in\n" << text;
}

// A font taller than the page is laid out no taller than the body, and written back at its size as
// read: 1,600 points, \\fs3200.
TEST(RoundTripDamageTest, AFontTallerThanThePageIsWrittenAtItsSize)
{
    const RichDocument first = RichDocument::fromRtf(rtf("{\\fs3200 Big}\\par after"), "Original.db row 3");
    // The first run of the first block is "Big"; its format holds the reduced size, so the size
    // that was read has to reach the writer some other way.
    EXPECT_LT(first.body().begin().begin().fragment().charFormat().fontPointSize(), 1600);
    const std::string written = first.toRtf();
    EXPECT_NE(written.find("\\fs3200 Big"), std::string::npos) << written;
}

// Lets a picture's hex be found as one string even where the writer breaks it into lines. The text
// is taken by value and so can be changed in place.
std::string withoutLineBreaks(std::string text)
{
    std::erase(text, '\n');
    return text;
}

TEST(RoundTripPictureTest, WritesEveryPictureInTheFormItWasStoredIn)
{
    const std::string png = rtftest::hex(rtftest::encoded(rtftest::twoColourImage(20, 10), "PNG"));
    const std::string dib = rtftest::hex(dibPicture());
    const std::string emf = rtftest::hex(emfPicture());
    // A Windows metafile cannot be drawn here: its bytes must survive all the same.
    const std::string wmf = "0100090000";
    // The four pictures stand side by side in one paragraph, and the bitmap gives no size at all.
    const RichDocument document =
        RichDocument::fromRtf(rtf("{\\pict\\pngblip\\picwgoal1440\\pichgoal720 " + png + "}{\\pict\\dibitmap0 " + dib
                                  + "}{\\pict\\emfblip\\picw2540\\pich1270 " + emf
                                  + "}{\\pict\\wmetafile8\\picwgoal720\\pichgoal720 " + wmf + "}"),
            "Original.db row 1");
    const std::string written = withoutLineBreaks(document.toRtf());
    // Each literal decays to const char *, so the four pairs have one type, as the braced list
    // requires.
    for (const auto &[word, bytes] : {std::pair{"\\pngblip", png}, std::pair{"\\dibitmap0", dib},
             std::pair{"\\emfblip", emf}, std::pair{"\\wmetafile8", wmf}}) {
        const std::size_t at = written.find(word);
        ASSERT_NE(at, std::string::npos) << word;
        // The search starts at the format's word, so the bytes must follow it. They are compared
        // as lower-case hex, the form rtftest::hex gives, which the writer therefore has to use
        // too.
        EXPECT_NE(written.find(bytes, at), std::string::npos) << word;
    }
}

} // namespace
