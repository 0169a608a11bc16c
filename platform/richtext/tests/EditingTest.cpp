// A document edited on screen: the editable copy and its way back, merge fields and pictures
// placed by the user, all surviving the document's RTF.
#include "Pictures.h"
#include "RtfSamples.h"

#include <testcases/TestCases.h>

#include "richtext/RichDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using richtext::RichDocument;
using rtftest::rtf;

// Takes documents through the steps of an editing session and checks what survives. A document is
// read from RTF or made empty, changed through a cursor on its body or on the copy from
// editableBody(), and handed back with setBody() if a copy was used. The result is then written
// with toRtf() and often read again, so that a change has to exist in the RTF and not just in
// memory. Edits on a copy don't reach the document before setBody(). The picture tests share one
// case type, which pairs a file's bytes with the format claimed for them.
RichDocument readFromHeader(const std::string &bytes)
{
    return RichDocument::fromRtf(bytes, "Header.db UserID 7");
}

TEST(EditableBodyTest, TakenBackUnchangedTheDocumentWritesTheSameRtf)
{
    const std::string original = rtf("\\pard\\li720\\fi-360\\ri1440 {\\b Indented} text\\par\\pard\\qc centred\\par");
    RichDocument document = readFromHeader(original);
    // The reference is the document's own output, as the writer need not repeat the original text
    // character for character.
    const std::string before = document.toRtf();
    // Both passes use the same document, so the second starts from the body that the first handed
    // back.
    for (const int zoom : {100, 250}) {
        // \li720 is 720 of 1440 twips to the inch, half an inch: 48 dots at 100 % and 120 at 250
        // %.
        const std::unique_ptr<QTextDocument> copy = document.editableBody(zoom);
        // On screen a half-inch indent is half an inch of the zoomed screen: 48 dots at 100 %.
        EXPECT_NEAR(copy->begin().blockFormat().leftMargin(), 0.5 * 96 * zoom / 100, 1e-6);
        // setBody() is given no zoom, yet the enlarged margins must not show up in the RTF.
        document.setBody(*copy);
        EXPECT_EQ(document.toRtf(), before);
    }
}

TEST(EditableBodyTest, AnEditMadeOnTheCopyReachesTheBody)
{
    RichDocument document = readFromHeader(rtf("first line\\par"));
    const std::unique_ptr<QTextDocument> copy = document.editableBody(100);
    QTextCursor cursor(copy.get());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" and more"));
    // The copy is separate: until setBody() the document still has its old text.
    EXPECT_EQ(document.body().toPlainText(), QStringLiteral("first line"));
    document.setBody(*copy);
    EXPECT_EQ(readFromHeader(document.toRtf()).body().toPlainText(), QStringLiteral("first line and more"));
}

TEST(InsertMergeFieldTest, TheFieldKeepsItsNameAndTextThroughRtf)
{
    RichDocument document = readFromHeader(rtf("Insured: \\par"));
    QTextCursor cursor(&document.body());
    cursor.movePosition(QTextCursor::EndOfBlock);
    richtext::insertMergeField(cursor, "INSLAST", "[[Insured Last Name]]");
    // The space takes an empty character format, so it is ordinary text between the fields. Both
    // have the same name and must still be listed as two.
    cursor.insertText(QStringLiteral(" "), QTextCharFormat());
    richtext::insertMergeField(cursor, "INSLAST", "[[Again]]");
    const std::vector<richtext::MergeField> expected{{"INSLAST", "[[Insured Last Name]]"}, {"INSLAST", "[[Again]]"}};
    EXPECT_EQ(document.mergeFields(), expected);
    EXPECT_EQ(readFromHeader(document.toRtf()).mergeFields(), expected);
}

// A case with inserted false leaves kindWord empty, since the test returns before it looks for the
// word.
struct PictureFileCase
{
    const char *name;
    richtext::PictureFormat format;
    std::string bytes;
    bool inserted;
    const char *kindWord;
};

// The lengths are given because the bytes contain zeros, at which a plain C string would end. The
// parts add up to 4 + 18 + 4 + 14 = 40 bytes, the 22 and 18 of the two headers.
std::string placeableMetafile()
{
    // The 22-byte placeable header (key D7 CD C6 9A), then an 18-byte metafile header.
    return std::string("\xD7\xCD\xC6\x9A", 4) + std::string(18, '\0') + std::string("\x01\x00\x09\x00", 4)
        + std::string(14, '\0');
}

// The last two rows must be refused: one holds PNG bytes under the JPEG format, the other has 4
// bytes where a metafile header takes 18.
const PictureFileCase pictureFileCases[] = {
    {"Jpeg", richtext::PictureFormat::Jpeg, rtftest::encoded(rtftest::twoColourImage(8, 4), "JPEG"), true,
        "\\jpegblip"},
    {"Bitmap", richtext::PictureFormat::Bitmap, rtftest::encoded(rtftest::twoColourImage(8, 4), "BMP"), true,
        "\\dibitmap0"},
    {"PlaceableMetafile", richtext::PictureFormat::WindowsMetafile, placeableMetafile(), true, "\\wmetafile8"},
    {"PngCalledJpeg", richtext::PictureFormat::Jpeg, rtftest::encoded(rtftest::twoColourImage(8, 4), "PNG"), false, ""},
    {"TruncatedMetafile", richtext::PictureFormat::WindowsMetafile, std::string("\x01\x00\x09\x00", 4), false, ""},
};

class InsertPictureTest : public testcases::TestWithCase<PictureFileCase>
{
};

CASE_TEST(InsertPictureTest, StoresTheFileInItsRtfFormAtItsSize)
{
    RichDocument document;
    QTextCursor cursor(&document.body());
    EXPECT_EQ(
        document.insertPicture(cursor, GetParam().format, GetParam().bytes, QSize(3000, 1000)), GetParam().inserted);
    const std::string written = document.toRtf();
    // A refused picture leaves no trace, neither a placeholder character in the body nor a \pict
    // group in the RTF.
    if (!GetParam().inserted) {
        EXPECT_EQ(document.body().toPlainText(), QString());
        EXPECT_EQ(written.find("\\pict"), std::string::npos);
        return;
    }
    // An inserted picture is a single object replacement character in the text; its data and size
    // belong to that character's format.
    EXPECT_EQ(document.body().toPlainText(), QString(QChar::ObjectReplacementCharacter));
    EXPECT_NE(written.find(GetParam().kindWord), std::string::npos) << written.substr(0, 400);
    EXPECT_NE(written.find("\\picwgoal3000\\pichgoal1000"), std::string::npos);
}

INSTANTIATE_CASES(Files, InsertPictureTest, pictureFileCases,
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(InsertPictureTest, ABitmapIsStoredWithoutItsFileHeader)
{
    const std::string bmp = rtftest::encoded(rtftest::twoColourImage(8, 4), "BMP");
    RichDocument document;
    QTextCursor cursor(&document.body());
    ASSERT_TRUE(document.insertPicture(cursor, richtext::PictureFormat::Bitmap, bmp, QSize(3000, 1000)));
    std::string written = document.toRtf();
    // Line breaks are taken out so that the hex digits can be searched for as one run.
    std::erase(written, '\n');
    // A BMP file starts with a 14-byte file header, so the stored data has to begin at byte 14.
    // The closing brace shows that nothing follows it.
    EXPECT_NE(written.find("\\pichgoal1000" + rtftest::hex(bmp.substr(14)) + "}"), std::string::npos);
}

// A logo of 180 x 36 pixels placed into the editor's box of 3000 x 1000 twips shows inside it at its
// own proportions, 3000 x 600 twips (2.08 x 0.42 in: it was stretched to 2.08 x 0.69 in), as the
// document read again shows it; what is written, and written again after reading, keeps the box.
class InsertedPictureShapeTest : public testcases::TestWithCase<PictureFileCase>
{
};

CASE_TEST(InsertedPictureShapeTest, ShowsInItsOwnShapeAndKeepsItsBox)
{
    RichDocument document;
    std::unique_ptr<QTextDocument> edited = document.editableBody(100);
    // The cursor works on the editable copy, so the picture reaches the document only through
    // setBody() below.
    QTextCursor cursor(edited.get());
    ASSERT_TRUE(document.insertPicture(cursor, GetParam().format, GetParam().bytes, QSize(3000, 1000)));
    // The picture is the only content, so the first fragment of the first block is the picture's
    // own character.
    const auto shownTwips = [](const QTextDocument &shown) {
        const QTextCharFormat format = shown.begin().begin().fragment().charFormat();
        return QSize(format.intProperty(richtext::property::PictureWidthTwips),
            format.intProperty(richtext::property::PictureHeightTwips));
    };
    // The width is the tighter limit: 3000 / 180 is about 16.7 twips for a pixel and 1000 / 36
    // about 27.8. At 16.7 the 36 rows come to 600 twips.
    EXPECT_EQ(shownTwips(*edited), QSize(3000, 600));
    document.setBody(*edited);
    // The newline in the search ends the number, so a longer one that begins with 1000 does not
    // match.
    const auto keepsTheBox = [](const std::string &written) {
        return written.find("\\picw180\\pich36\\picwgoal3000\\pichgoal1000\n") != std::string::npos;
    };
    const std::string written = document.toRtf();
    EXPECT_TRUE(keepsTheBox(written)) << written.substr(0, 300);
    const RichDocument reopened = RichDocument::fromRtf(written, "Header.db row 7");
    EXPECT_EQ(shownTwips(reopened.body()), QSize(3000, 600));
    const std::string writtenAgain = reopened.toRtf();
    EXPECT_TRUE(keepsTheBox(writtenAgain)) << writtenAgain.substr(0, 300);
    RichDocument saved = RichDocument::fromRtf(written, "Header.db row 7");
    // An edit at 150 % that changes nothing must write the same RTF as a document that was read
    // and never edited.
    saved.setBody(*saved.editableBody(150));
    EXPECT_EQ(saved.toRtf(), writtenAgain);
}

INSTANTIATE_CASES(Logos, InsertedPictureShapeTest,
    testing::Values(
        PictureFileCase{"Jpeg", richtext::PictureFormat::Jpeg,
            rtftest::encoded(rtftest::twoColourImage(180, 36), "JPEG"), true, "\\jpegblip"},
        PictureFileCase{"Bitmap", richtext::PictureFormat::Bitmap,
            rtftest::encoded(rtftest::twoColourImage(180, 36), "BMP"), true, "\\dibitmap0"}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

} // namespace
