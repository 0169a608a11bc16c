// What reading and merging rich text cost, counted: the layouts Qt makes of a document and the
// separate edits it is built in. Qt lays a document with a page out again after each edit, and
// after each separate edit places its cursors within the lines of their paragraph (itemizing all
// of it) and finds the document's frames anew (walking all of it): either, once for every run or
// table, costs the square of the document's size.
#include "DrawnPages.h"
#include "RtfSamples.h"

#include <testcases/TestCases.h>

#include "RichDocumentPrivate.h"
#include "RtfReader.h"
#include "richtext/RichDocument.h"

#include <report/Canvas.h>
#include <report/Report.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using richtext::RichDocument;

// Counts the layouts Qt makes of a document: each ends with the layout's update.
class LayoutCounter
{
public:
    explicit LayoutCounter(QTextDocument &document)
    {
        QObject::connect(document.documentLayout(), &QAbstractTextDocumentLayout::update, [this] { ++m_layouts; });
    }

    int layouts() const { return m_layouts; }

private:
    int m_layouts = 0;
};

std::string tableAndParagraphs(int rows)
{
    std::string body = "{\\header \\pard Header\\par}{\\footer \\pard Footer\\par}\\pard Before\\par";
    for (int row = 0; row < rows; ++row)
        body += "\\trowd\\cellx1440\\cellx2880\\pard\\intbl A\\cell B\\cell\\row\n";
    for (int paragraph = 0; paragraph < rows; ++paragraph)
        body += "\\pard Paragraph {\\b " + std::to_string(paragraph) + "}\\par\n";
    return rtftest::rtf(body);
}

TEST(OneLayoutTest, ADocumentIsLaidOutOnlyOnceItHasItsPage)
{
    const auto body = richtext::newDocument();
    const auto header = richtext::newDocument();
    const auto footer = richtext::newDocument();
    richtext::PictureList pictures;
    const LayoutCounter bodyLayouts(*body);
    const LayoutCounter headerLayouts(*header);
    (void)richtext::readRtf(tableAndParagraphs(300), "Test.db row 1", {*body, *header, *footer, pictures});
    EXPECT_EQ(bodyLayouts.layouts(), 0);
    EXPECT_EQ(headerLayouts.layouts(), 0);
    ASSERT_EQ(body->rootFrame()->childFrames().size(), 1);
    ASSERT_EQ(qobject_cast<QTextTable *>(body->rootFrame()->childFrames().front())->rows(), 300);
    ASSERT_EQ(body->toPlainText().count(QStringLiteral("Paragraph")), 300);

    // Given its page, it is laid out; the counter sees it.
    body->setPageSize(QSizeF(5000, 6000));
    EXPECT_GT(body->pageCount(), 1);
    EXPECT_EQ(bodyLayouts.layouts(), 1);

    // Its copy, edited field by field as a merge does, is laid out no more than the document.
    const auto copy = richtext::copyOf(*body);
    const LayoutCounter copyLayouts(*copy);
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        if (block.text() == QStringLiteral("A"))
            QTextCursor(block).insertText(QStringLiteral("Merged "));
    }
    EXPECT_EQ(copyLayouts.layouts(), 0);
    EXPECT_EQ(copy->toPlainText().count(QStringLiteral("Merged A")), 300);
}

// Shapes of many runs and tables, each read in one edit of its document: runs toggling bold, merge
// fields and fonts of their own in one paragraph, and tables of one row each (rows whose cells
// differ are tables of their own).
struct ShapeCase
{
    const char *name;
    std::string (*rtf)(int count);
    int count; // runs in the paragraph, or tables
};

std::string boldRuns(int count)
{
    std::string body;
    for (int run = 0; run < count; run += 2)
        body += "\\b x\\b0 y";
    return rtftest::rtf("\\pard " + body + "\\par");
}

std::string fieldRuns(int count)
{
    std::string body;
    for (int run = 0; run < count; run += 2)
        body += "{\\field{\\*\\fldinst MERGEFIELD F" + std::to_string(run) + "}{\\fldrslt x}}y";
    return rtftest::rtf("\\pard " + body + "\\par");
}

std::string fontRuns(int count)
{
    std::string fonts;
    std::string body;
    for (int run = 0; run < count; ++run) {
        fonts += "{\\f" + std::to_string(run) + " Face" + std::to_string(run) + ";}";
        body += "\\f" + std::to_string(run) + " x";
    }
    return "{\\rtf1\\ansi{\\fonttbl" + fonts + "}\\pard " + body + "\\par}";
}

std::string separateTables(int count)
{
    std::string body;
    for (int table = 0; table < count; ++table)
        body += "\\trowd\\cellx1440\\cellx2880\\pard\\intbl A\\cell B\\cell\\row\\pard\\par\n";
    return rtftest::rtf(body);
}

const ShapeCase shapeCases[] = {
    {"BoldRunsInOneParagraph", boldRuns, 2000},
    {"FieldsInOneParagraph", fieldRuns, 2000},
    {"FontsInOneParagraph", fontRuns, 500},
    {"SeparateTables", separateTables, 500},
};

class OneEditTest : public testcases::TestWithCase<ShapeCase>
{
};

int runsOf(const QTextDocument &document)
{
    int runs = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            ++runs;
    }
    return runs;
}

RichDocument merged(const RichDocument &document)
{
    return document.merged([](const std::string &, const std::string &) { return "merged"; }, Qt::black);
}

// Qt counts a document's separate edits in its revision: the many runs or tables of a shape are
// read in as few as two of them, and their fields merged likewise.
CASE_TEST(OneEditTest, ManyAreReadAndMergedInAsFewEditsAsTwo)
{
    const ShapeCase &shape = GetParam();
    const RichDocument two = RichDocument::fromRtf(shape.rtf(2), "Test.db row 1");
    const RichDocument many = RichDocument::fromRtf(shape.rtf(shape.count), "Test.db row 2");
    const bool tables = std::string(shape.name) == "SeparateTables";
    ASSERT_EQ(
        tables ? static_cast<int>(many.body().rootFrame()->childFrames().size()) : runsOf(many.body()), shape.count);
    EXPECT_EQ(many.body().revision(), two.body().revision());
    EXPECT_EQ(merged(many).body().revision(), merged(two).body().revision());
}

INSTANTIATE_CASES(Shapes, OneEditTest, shapeCases,
    [](const testing::TestParamInfo<ShapeCase> &row) { return std::string(row.param.name); });

// Qt shapes a paragraph anew each time it draws part of it, unless its layout keeps its shapes: a
// paragraph running over many pages keeps them once drawn, so that it is shaped once and not once
// for every page; a paragraph within a page keeps nothing.
TEST(LongParagraphTest, OnlyAParagraphTallerThanAPageKeepsItsShapes)
{
    std::string body = "\\pard Short before\\par\\pard ";
    for (int run = 0; run < 3000; ++run)
        body += run % 2 == 0 ? "\\b bold\\b0  " : "plain ";
    body += "\\par\\pard Short after\\par";
    const RichDocument document = RichDocument::fromRtf(rtftest::rtf(body), "Test.db row 1");
    ASSERT_GE(document.pageCount(), 3);
    (void)rtftest::drawnPages(document, QRectF(0, 0, 8.5, 11));
    std::vector<bool> kept;
    for (QTextBlock block = document.body().begin(); block.isValid(); block = block.next())
        kept.push_back(block.layout()->cacheEnabled());
    EXPECT_EQ(kept, (std::vector<bool>{false, true, false}));
}

} // namespace

namespace {

// A property whose every comparison is counted: set first on a format, it is compared whenever Qt
// compares that format's properties with another's, which its store of formats does only for
// formats whose hashes are equal.
struct ComparedProperty
{
    static inline int comparisons = 0;
    friend bool operator==(const ComparedProperty &, const ComparedProperty &)
    {
        ++comparisons;
        return true;
    }
};

} // namespace

Q_DECLARE_METATYPE(ComparedProperty)

namespace {

// Qt finds a run's format among the document's by its hash, then compares it with each format of
// the same hash. The runs of a document in many fonts, as read, hash apart: adding a run in each of
// their formats compares it with next to no other format, where hashing every font alike compared
// each with all the formats added before it.
TEST(FontFormatTest, RunsOfManyFontsHashApart)
{
    constexpr int Fonts = 300;
    RichDocument document = RichDocument::fromRtf(fontRuns(Fonts), "Fonts.db row 1");
    std::vector<QTextCharFormat> formats;
    for (QTextBlock block = document.body().begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            formats.push_back(fragment.fragment().charFormat());
    }
    ASSERT_EQ(static_cast<int>(formats.size()), Fonts);

    constexpr int Counted = QTextFormat::UserProperty + 1000;
    ComparedProperty::comparisons = 0;
    QTextCursor cursor(&document.body());
    cursor.movePosition(QTextCursor::End);
    for (const QTextCharFormat &format : formats) {
        QTextCharFormat counted;
        counted.setProperty(Counted, QVariant::fromValue(ComparedProperty{}));
        counted.merge(format);
        cursor.insertText(QStringLiteral("y"), counted);
    }
    EXPECT_LT(ComparedProperty::comparisons, Fonts);
    EXPECT_EQ(document.body().toPlainText().count(QLatin1Char('y')), Fonts);
}

} // namespace
