// Merge fields read from \field groups, and a merge through a callback on a copy.
#include "RtfSamples.h"

#include "richtext/RichDocument.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <vector>

namespace {

using richtext::MergeField;
using richtext::RichDocument;

// Both arguments go into the group as raw RTF, so a backslash meant for the instruction must
// itself be escaped, while a control word such as \b in the result acts as formatting.
std::string field(const std::string &instruction, const std::string &result)
{
    return "{\\field{\\*\\fldinst {" + instruction + "}}{\\fldrslt {" + result + "}}}";
}

// The instructions vary on purpose: padded with spaces, followed by a switch, a quoted name with a
// space in it, and a PAGE field that is no merge field. The tests below depend on this exact text,
// down to character positions.
const std::string letter = rtftest::rtf("{\\header Re: " + field(" MERGEFIELD ClaimNumber ", "[[Claim Number]]")
    + "\\par}Dear " + field("MERGEFIELD  InsuredName \\\\* MERGEFORMAT", "\\b [[Insured]]") + ","
    + field("MERGEFIELD \"Loss Date\"", "[[Loss Date]]") + "\\par" + field(" PAGE ", "1") + " "
    + field("MERGEFIELD TAG12", "\\'abTag\\'bb") + "\\par}");

TEST(MergeFieldTest, ReadsNamesAndTextsFromMergeFieldGroups)
{
    const RichDocument document = RichDocument::fromRtf(letter, "Header.db row 7");
    // Other fields (PAGE) show their result as plain text.
    const std::vector<MergeField> expected = {{"ClaimNumber", "[[Claim Number]]"}, {"InsuredName", "[[Insured]]"},
        {"Loss Date", "[[Loss Date]]"}, {"TAG12", "\xabTag\xbb"}};
    // The header's field comes before the body's. Names and texts are byte strings, one byte per
    // accented character or guillemet, whereas the body's plain text is Unicode.
    EXPECT_EQ(document.mergeFields(), expected);
    EXPECT_EQ(document.body().toPlainText(), QStringLiteral("Dear [[Insured]],[[Loss Date]]\n1 \u00abTag\u00bb"));
}

TEST(MergeFieldTest, NeighbouringFieldsOfOneNameStayApart)
{
    // With nothing between the two groups, telling fields apart by name alone would join them into
    // one field showing "xy".
    const RichDocument document =
        RichDocument::fromRtf(rtftest::rtf(field("MERGEFIELD A", "x") + field("MERGEFIELD A", "y")), "t");
    const std::vector<MergeField> expected = {{"A", "x"}, {"A", "y"}};
    EXPECT_EQ(document.mergeFields(), expected);
}

TEST(MergeTest, FillsACopyAndLeavesTheDocument)
{
    const RichDocument document = RichDocument::fromRtf(letter, "Header.db row 7");
    std::vector<MergeField> asked;
    const RichDocument merged = document.merged(
        [&](const std::string &name, const std::string &current) {
            asked.push_back({name, current});
            return name == "InsuredName" ? std::string("Ren\xe9 Smith") : "<" + name + ">";
        },
        Qt::black);

    // Asked once per field, with the text it showed.
    EXPECT_EQ(asked.size(), 4U);
    // Searched for rather than indexed, so the order in which the callback is asked stays free.
    EXPECT_NE(std::find(asked.begin(), asked.end(), MergeField{"InsuredName", "[[Insured]]"}), asked.end());
    EXPECT_EQ(merged.body().toPlainText(), QStringLiteral("Dear Ren\u00e9 Smith,<Loss Date>\n1 <TAG12>"));
    EXPECT_EQ(merged.header().toPlainText(), QStringLiteral("Re: <ClaimNumber>"));
    // Still fields of the same names, now showing the values.
    const std::vector<MergeField> expected = {{"ClaimNumber", "<ClaimNumber>"}, {"InsuredName", "Ren\xe9 Smith"},
        {"Loss Date", "<Loss Date>"}, {"TAG12", "<TAG12>"}};
    EXPECT_EQ(merged.mergeFields(), expected);
    // The original keeps its fields and texts.
    EXPECT_EQ(document.mergeFields()[1], (MergeField{"InsuredName", "[[Insured]]"}));
    EXPECT_EQ(document.body().toPlainText(), QStringLiteral("Dear [[Insured]],[[Loss Date]]\n1 \u00abTag\u00bb"));
    EXPECT_EQ(merged.pageSetup(), document.pageSetup());
}

TEST(MergeTest, MergedTextTakesTheFieldColourAndKeepsItsFormat)
{
    const RichDocument document = RichDocument::fromRtf(letter, "Header.db row 7");
    const RichDocument merged =
        document.merged([](const std::string &, const std::string &) { return "V"; }, QColor(Qt::red));
    // QTextCursor takes a non-const document; the cursor here only reads.
    QTextCursor cursor(const_cast<QTextDocument *>(&merged.body()));
    // A cursor reports the format of the character before it. "Dear " fills positions 0 to 4 and
    // "V" follows at 5, so 6 yields the format of "V" and 5 would yield that of the space.
    cursor.setPosition(6); // inside "V" after "Dear "
    const QTextCharFormat format = cursor.charFormat();
    EXPECT_EQ(format.foreground().color(), QColor(Qt::red));
    // The bold comes from the \b inside the field's old result, so it shows that the new text
    // inherits the format of the text it replaces.
    EXPECT_EQ(format.fontWeight(), QFont::Bold);
    EXPECT_EQ(merged.body().firstBlock().text(), QStringLiteral("Dear V,V"));
}

// Stars right after a field go, in every area; a star anywhere else, or after another character
// or a paragraph end, stays. The field keeps its text and its name.
TEST(MarkerStarTest, RemovesOnlyTheStarsThatDirectlyFollowAField)
{
    // Unlike a merge, the removal edits this document itself, so it is not const.
    RichDocument document = RichDocument::fromRtf(
        rtftest::rtf("{\\header " + field("MERGEFIELD A", "a") + "**x*\\par}* " + field("MERGEFIELD B", "*b") + "***, "
            + field("MERGEFIELD C", "c") + " *" + field("MERGEFIELD D", "d") + "\\par *\\par" + field("MERGEFIELD E", "e")
            + field("MERGEFIELD F", "f") + "*{\\b *}z"),
        "t");
    // Two stars go after A, three after B and two after F, the last of them in a bold run of its
    // own. The star inside B's result stays, as do those after "x", after a space and at the start
    // of a paragraph.
    EXPECT_EQ(document.removeStarsAfterFields(), 7);
    EXPECT_EQ(document.header().toPlainText(), QStringLiteral("ax*"));
    EXPECT_EQ(document.body().toPlainText(), QStringLiteral("* *b, c *d\n*\nefz"));
    const std::vector<MergeField> expected = {
        {"A", "a"}, {"B", "*b"}, {"C", "c"}, {"D", "d"}, {"E", "e"}, {"F", "f"}};
    EXPECT_EQ(document.mergeFields(), expected);
    // A second pass finds nothing left to remove.
    EXPECT_EQ(document.removeStarsAfterFields(), 0);
}

} // namespace
