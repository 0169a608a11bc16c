// The standard claim block written into a report's rich-text header, from the block tests' claims
// database (fixtures of printing/blocks): the lines with and without a claimant, the address
// choice, the cuts, the plain layout's tab stops and the logo layout's table.
#include "printing/StandardHeader.h"

#include "../../blocks/tests/BlocksFixture.h"

#include <core/ClaimTables.h>
#include <richtext/Editor.h>
#include <richtext/RichDocument.h>

#include <QDate>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using richtext::RichDocument;

std::string today()
{
    return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
}

std::vector<std::string> blockTexts(const QTextDocument &document)
{
    std::vector<std::string> texts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        texts.push_back(block.text().toStdString());
    return texts;
}

class StandardHeaderTest : public blockstest::BlocksFixture
{
protected:
    void SetUp() override
    {
        BlocksFixture::SetUp();
        m_report = db::Dataset::inMemory({{{"PLOVEX Standard Header", paradox::FieldType::Logical, 1}}, 0, {}});
        m_report.append();
        m_report.fieldByName("PLOVEX Standard Header").setAsBoolean(true);
        m_report.post();
    }

    // The block written at the start of an empty document's header.
    void insert(RichDocument &document)
    {
        richtext::Editor editor(document, richtext::TextArea::Header);
        printing::InsertStandardHeader(document, editor, m_report);
    }

    // The plain layout's text lines: between the spacer line above them and the one below.
    std::vector<std::string> plainLines(RichDocument &document)
    {
        insert(document);
        const std::vector<std::string> blocks = blockTexts(document.header());
        const auto above = std::find(blocks.begin(), blocks.end(), "\t");
        const auto below = above == blocks.end() ? blocks.end() : std::find(above + 1, blocks.end(), "\t");
        EXPECT_NE(below, blocks.end());
        if (below == blocks.end())
            return {};
        // Below the box: the empty line at size 10.
        EXPECT_NE(std::find(below + 1, blocks.end(), "\t"), blocks.end());
        return {above + 1, below};
    }

    void setClaimField(const char *name, const std::string &value)
    {
        core::ClaimTable->edit();
        core::ClaimTable->fieldByName(name).setAsString(value);
        core::ClaimTable->post();
    }

    db::Dataset m_report;
};

TEST_F(StandardHeaderTest, SixLinesWithoutAClaimant)
{
    openClaim(1);
    RichDocument document;
    const std::vector<std::string> expected{" INSURED\t: John Q. Smith\tDATE OF REPORT\t: " + today(),
        " LOCATION\t: 12 Harbor Road\tDATE OF LOSS\t: 03/15/2024", " \t: Mobile, AL 36602\tPOLICY NUMBER\t: FL-100200",
        " COMPANY\t: Coastal Mutual\tCLAIM NUMBER\t: CLM-2024-17", " \t: 400 Bay Street\tOUR FILE NUMBER\t: F0017",
        " \t: Mobile, AL 36601\tADJUSTER NAME\t: Ana Reyes"};
    EXPECT_EQ(plainLines(document), expected);
}

// A claimant adds a line; the date of loss is null, the loss address has no city, the phone book
// has no adjuster and the carrier's address reads as empty (a non-breaking space).
TEST_F(StandardHeaderTest, SevenLinesWithAClaimant)
{
    openClaim(2);
    RichDocument document;
    const std::vector<std::string> expected{" INSURED\t: Mark Doe\tDATE OF REPORT\t: " + today(),
        " CLAIMANT\t: Mary E. Doe\tDATE OF LOSS\t: ", " LOCATION\t: 7 Pine Street\tPOLICY NUMBER\t: ",
        " \t: \tCLAIM NUMBER\t: ", " COMPANY\t: Delta Casualty\tOUR FILE NUMBER\t: Caf\u00e9-2",
        " \t: \tADJUSTER NAME\t: ", " \t: Biloxi, MS 39530"};
    EXPECT_EQ(plainLines(document), expected);
}

TEST_F(StandardHeaderTest, TheAdjusterChoiceNamesTheAdjusterFromTheClaimAndAddressesFromThePhoneBook)
{
    setUserOptions({"Header-Choice-Address=2"});
    openClaim(1);
    RichDocument document;
    const std::vector<std::string> lines = plainLines(document);
    ASSERT_EQ(lines.size(), 6U);
    EXPECT_EQ(lines[3], " COMPANY\t: Ana Reyes\tCLAIM NUMBER\t: CLM-2024-17");
    EXPECT_EQ(lines[4], " \t: PO Box 77\tOUR FILE NUMBER\t: F0017");
    EXPECT_EQ(lines[5], " \t: Daphne, AL 36526\tADJUSTER NAME\t: Ana Reyes");
}

TEST_F(StandardHeaderTest, CutsLongValues)
{
    openClaim(1);
    setClaimField("Primary Ins Last Name", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    setClaimField("UsersClaimName", "123456789012345678901234567890");
    RichDocument document;
    const std::vector<std::string> lines = plainLines(document);
    ASSERT_EQ(lines.size(), 6U);
    // "John Q. " and the first 28 letters: 36 characters.
    EXPECT_EQ(lines[0], " INSURED\t: John Q. ABCDEFGHIJKLMNOPQRSTUVWXYZab\tDATE OF REPORT\t: " + today());
    EXPECT_EQ(lines[3], " COMPANY\t: Coastal Mutual\tCLAIM NUMBER\t: 123456789012345678901");
}

TEST_F(StandardHeaderTest, PlainLayoutTabStopsAndBorders)
{
    openClaim(1);
    RichDocument document;
    insert(document);
    // Text width 8.5 - 2 x 1.25 = 6 inches: stops at 0.85, 2.8 and 4.2 inches, in the document's
    // layout unit (Qt's 96 to the inch).
    QTextBlock line = document.header().begin();
    while (line.isValid() && !line.text().startsWith(QStringLiteral(" INSURED")))
        line = line.next();
    ASSERT_TRUE(line.isValid());
    const QList<QTextOption::Tab> tabs = line.blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 3);
    EXPECT_NEAR(tabs[0].position, 0.85 * 96, 0.01);
    EXPECT_NEAR(tabs[1].position, 2.8 * 96, 0.01);
    EXPECT_NEAR(tabs[2].position, 4.2 * 96, 0.01);
    EXPECT_EQ(line.charFormat().foreground().color(), QColor(Qt::black));
    // The bordered run sits in one frame of its own.
    EXPECT_NE(QTextCursor(line).currentFrame(), document.header().rootFrame());
}

TEST_F(StandardHeaderTest, LogoLayoutIsATableRowWithThePictureBesideTheLines)
{
    openClaim(1);
    core::CompanyLogo = blockstest::testLogo();
    RichDocument document;
    insert(document);
    QTextTable *table = nullptr;
    for (QTextFrame *frame : document.header().rootFrame()->childFrames()) {
        if (auto *found = qobject_cast<QTextTable *>(frame))
            table = found;
    }
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columns(), 2);
    // Text width 8640 twips: round(1584 x 254 / 8640) = 47 of 254 units, the rest 207.
    const QVector<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    EXPECT_NEAR(widths[0].rawValue(), 100.0 * 47 / 254, 1e-6);
    EXPECT_NEAR(widths[1].rawValue(), 100.0 * 207 / 254, 1e-6);
    QTextCursor right = table->cellAt(0, 1).firstCursorPosition();
    right.setPosition(table->cellAt(0, 1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    const std::string text = right.selectedText().toStdString();
    EXPECT_NE(text.find(" INSURED\t: John Q. Smith\tDATE OF REPORT"), std::string::npos) << text;
    EXPECT_NE(text.find(" \t: Mobile, AL 36601\tADJUSTER NAME\t: Ana Reyes"), std::string::npos) << text;
}

TEST_F(StandardHeaderTest, LogoLayoutCutsTheLeftValuesTo26)
{
    openClaim(1);
    setClaimField("Primary Ins Last Name", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    core::CompanyLogo = blockstest::testLogo();
    RichDocument document;
    insert(document);
    const std::string text = document.header().toPlainText().toStdString();
    // "John Q. " and the first 18 letters: 26 characters.
    EXPECT_NE(text.find(" INSURED\t: John Q. ABCDEFGHIJKLMNOPQR\tDATE OF REPORT"), std::string::npos) << text;
}

TEST_F(StandardHeaderTest, WithoutTheFlagTheDocumentStaysAsItWas)
{
    openClaim(1);
    m_report.edit();
    m_report.fieldByName("PLOVEX Standard Header").setAsBoolean(false);
    m_report.post();
    RichDocument document = RichDocument::fromRtf("{\\rtf1 {\\header Page head\\par}Body\\par}", "t");
    const QString header = document.header().toHtml();
    const QString body = document.body().toHtml();
    insert(document);
    EXPECT_EQ(document.header().toHtml(), header);
    EXPECT_EQ(document.body().toHtml(), body);
}

} // namespace
