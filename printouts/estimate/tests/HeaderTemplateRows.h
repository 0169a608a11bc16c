// A user's page-header template as the covers' tests store it, in the estimate's and the
// contractor's printouts alike.
#pragma once

#include "PictureArea.h"
#include "SpacedTemplateRows.h"

#include <PdfWords.h>

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <richtext/Editor.h>
#include <richtext/RichDocument.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace headertemplates {

// User `userId`'s row of Header.db in the claims folder holds `templateRtf`, beside an empty
// RPTFIELD.DB (no merge field is known).
inline void writeTemplateOfUser(
    const std::filesystem::path &folder, std::int32_t userId, const std::string &templateRtf)
{
    const nlohmann::json row = {{"UserID", userId},
        {"Contents", {{"base64", QByteArray::fromStdString(templateRtf).toBase64().toStdString()}}}};
    const nlohmann::json description = {{"tables",
        nlohmann::json::array({{{"file", "Header.db"}, {"rows", nlohmann::json::array({row})}},
            {{"file", "RPTFIELD.DB"}, {"rows", nlohmann::json::array()}}})}};
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    claimdb::buildDatabase(description, folder, folder, options);
}

// A template taller than the inch a cover keeps for its header, or an empty one (a user's new row).
struct TallTemplateCase
{
    const char *name;
    int heightInches; // 0: an empty template
};

// 6 inches, the 11 of an empty document's page, the page dialog's 100.
inline const TallTemplateCase tallTemplateCases[] = {
    {"Empty", 0}, {"SixInches", 6}, {"ElevenInches", 11}, {"HundredInches", 100}};

// Forty lines "Template line N" on a page of the case's height, no margins; empty for 0.
inline std::string tallTemplate(const TallTemplateCase &row)
{
    if (row.heightInches == 0)
        return {};
    std::string lines;
    for (int line = 1; line <= 40; ++line)
        lines += "Template line " + std::to_string(line) + "\\par ";
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw10440\\paperh" + std::to_string(row.heightInches * 1440)
        + "\\margl0\\margr0\\margt0\\margb0\\f0\\fs20 " + lines + "}";
}

// A template of two lines as its user types it: saved by the editor from the page it starts on (an
// empty document's Letter page, margins of one inch at the top and bottom), or with the page words
// a user's page dialog or another program wrote. Every one leaves its lines room within the inch.
struct TypedTemplateCase
{
    const char *name;
    const char *pageWords; // none: the editor's own save
};

inline const TypedTemplateCase typedTemplateCases[] = {
    {"TheEditorsOwnSave", nullptr},
    {"NoPageWords", ""},
    // The editor's hint followed: a page one inch high, its margins left at one inch.
    {"AnInchFilledByItsMargins", "\\paperh1440"},
    {"TwoInchesWithHalfInchMargins", "\\paperh2880\\margt720\\margb720"},
    {"NegativeTopMargin", "\\margt-720"},
    {"NegativeBottomMargin", "\\margb-720"},
    {"NoHeight", "\\paperh0"},
};

inline std::string typedTemplate(const TypedTemplateCase &row)
{
    if (row.pageWords != nullptr)
        return std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}") + row.pageWords
            + "\\f0\\fs20 Typed header one\\par Typed header two\\par}";
    richtext::RichDocument document;
    {
        richtext::Editor editor(document, richtext::TextArea::Body);
        editor.setFont("Arial", 10);
        editor.insertText("Typed header one");
        editor.endParagraph();
        editor.insertText("Typed header two");
        editor.endParagraph();
        editor.reformat();
    }
    return document.toRtf();
}

// The pages a user gives a template in the editor's Page dialog (twips): the sizes it offers with
// the margins of the page the editor starts from (1.25 in at the sides, 1 in at the top and bottom),
// and the margins a user following the one-inch hint sets.
struct TemplatePage
{
    const char *name;
    richtext::PageSetup page;
};

using spacedtemplates::spacedPage;

inline const TemplatePage templatePages[] = {
    {"Letter", spacedPage(12240, 15840, 1800, 1440)},
    {"Legal", spacedPage(12240, 20160, 1800, 1440)},
    {"A4", spacedPage(11906, 16838, 1800, 1440)},
    {"Landscape", spacedPage(15840, 12240, 1800, 1440)},
    {"LetterNoMargins", spacedPage(12240, 15840, 0, 0)},
    {"InchNoMargins", spacedPage(12240, 1440, 0, 0)},
    {"InchQuarterInchMargins", spacedPage(12240, 1440, 360, 360)},
};

// What a user types into the editor, at its writing font (Arial 10), through the editor's commands.
struct TemplateTyping
{
    richtext::RichDocument &document;
    QTextCursor cursor;

    void type(const std::string &text, double points = 10, QFont::Weight weight = QFont::Normal)
    {
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("Arial")});
        format.setFontPointSize(points);
        format.setFontWeight(weight);
        cursor.insertText(QString::fromStdString(text), format);
    }

    void endParagraph() { cursor.insertBlock(); }

    // Insert Graphic: a red bitmap placed at 3000 x 1000 twips.
    void insertLogo()
    {
        QImage red(300, 100, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "BMP");
        (void)document.insertPicture(cursor, richtext::PictureFormat::Bitmap, bmp.toStdString(), QSize(3000, 1000));
    }

    // Merge Field: the field showing its name, then the marker the editor types after it.
    void insertField(const std::string &code)
    {
        richtext::insertMergeField(cursor, code, "[[" + code + "]]");
        cursor.insertText(QStringLiteral("*"));
    }

    // Table Prefs: the editor's table, a cell's text typed into it.
    void insertTable(const std::vector<std::vector<std::string>> &cells)
    {
        QTextTableFormat format;
        format.setBorder(1);
        format.setCellPadding(2);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QTextTable *table =
            cursor.insertTable(static_cast<int>(cells.size()), static_cast<int>(cells[0].size()), format);
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                cursor = table->cellAt(row, column).firstCursorPosition();
                type(cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
            }
        }
        cursor = table->lastCursorPosition();
        cursor.movePosition(QTextCursor::NextCharacter);
    }
};

// A template's content, with the words each of its lines prints. Every word is one no cover prints
// of its own, or a merge field RPTFIELD.DB does not know, printed as "<invalid code: ...>".
struct TemplateContent
{
    const char *name;
    void (*write)(TemplateTyping &typing);
    std::vector<std::vector<std::string>> lines;
    bool wraps = false; // one line wider than the band: its words print on the lines they fill
    bool logo = false;
};

inline std::vector<std::string> numberedLine(int line)
{
    const std::string number = std::to_string(line);
    return {"TPL" + number + "A", "TPL" + number + "B", "TPL" + number + "C"};
}

inline std::string joined(const std::vector<std::string> &words)
{
    std::string text;
    for (const std::string &word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

template <int Lines> void typeLines(TemplateTyping &typing)
{
    for (int line = 1; line <= Lines; ++line) {
        typing.type(joined(numberedLine(line)));
        typing.endParagraph();
    }
}

template <int Lines> std::vector<std::vector<std::string>> numberedLines()
{
    std::vector<std::vector<std::string>> lines;
    for (int line = 1; line <= Lines; ++line)
        lines.push_back(numberedLine(line));
    return lines;
}

inline std::vector<std::string> wideLine()
{
    std::vector<std::string> words;
    for (int word = 1; word <= 30; ++word)
        words.push_back((word < 10 ? "W0" : "W") + std::to_string(word));
    words.push_back("TPL1A");
    return words;
}

inline const TemplateContent templateContents[] = {
    {"TwoLines", typeLines<2>, numberedLines<2>()},
    {"ThreeLines", typeLines<3>, numberedLines<3>()},
    {"FourLines", typeLines<4>, numberedLines<4>()},
    {"FiveLines", typeLines<5>, numberedLines<5>()},
    // A name in 16 points, bold, centred, over two lines of address.
    {"Letterhead",
        [](TemplateTyping &typing) {
            typing.type("TPL1A TPL1B", 16, QFont::Bold);
            QTextBlockFormat centred;
            centred.setAlignment(Qt::AlignHCenter);
            typing.cursor.mergeBlockFormat(centred);
            typing.endParagraph();
            typing.cursor.setBlockFormat(QTextBlockFormat());
            typing.type("TPL2A TPL2B TPL2C");
            typing.endParagraph();
            typing.type("TPL3A TPL3B TPL3C");
            typing.endParagraph();
        },
        {{"TPL1A", "TPL1B"}, numberedLine(2), numberedLine(3)}},
    // Insert Graphic places its picture 0.69 in high: above a line, and beside one.
    {"LogoAboveText",
        [](TemplateTyping &typing) {
            typing.insertLogo();
            typing.endParagraph();
            typeLines<1>(typing);
        },
        numberedLines<1>(), false, true},
    {"LogoBesideText",
        [](TemplateTyping &typing) {
            typing.insertLogo();
            typeLines<1>(typing);
        },
        numberedLines<1>(), false, true},
    {"Table",
        [](TemplateTyping &typing) {
            typing.insertTable({{"TPL1A", "TPL1B"}, {"TPL2A", "TPL2B"}});
        },
        {{"TPL1A", "TPL1B"}, {"TPL2A", "TPL2B"}}},
    {"MergeFields",
        [](TemplateTyping &typing) {
            typing.type("TPL1A ");
            typing.insertField("TPL1F");
            typing.endParagraph();
            typing.type("TPL2A ");
            typing.insertField("TPL2F");
            typing.endParagraph();
        },
        {{"TPL1A", "<invalid", "code:", "\"[[TPL1F]]\">"}, {"TPL2A", "<invalid", "code:", "\"[[TPL2F]]\">"}}},
    {"WideLine",
        [](TemplateTyping &typing) {
            typing.type(joined(wideLine()));
            typing.endParagraph();
        },
        {wideLine()}, true},
};

// The template as the editor saves it: typed into the editor's copy of an empty document, its page
// set by the Page dialog.
inline std::string editorsTemplate(const TemplatePage &page, const TemplateContent &content)
{
    richtext::RichDocument document;
    std::unique_ptr<QTextDocument> edited = document.editableBody(100);
    TemplateTyping typing{document, QTextCursor(edited.get())};
    content.write(typing);
    document.setBody(*edited);
    document.setPageSetup(page.page);
    return document.toRtf();
}

// gtest names a row by these rather than by its bytes.
inline void PrintTo(const TemplatePage &page, std::ostream *out)
{
    *out << page.name;
}

inline void PrintTo(const TemplateContent &content, std::ostream *out)
{
    *out << content.name;
}

// The cover's band for its header, 7.25 in centred on Letter paper, in inches.
inline constexpr double BandLeft = 0.625;
inline constexpr double BandRight = 7.875;

// Every word of `content` prints on the cover's first page as often as the template has it, each
// line on a line of its own in its order, within the band and above `sectionsTop` (inches).
inline void expectPrintedWhole(
    const std::vector<readback::PdfWord> &words, const TemplateContent &content, double sectionsTop)
{
    constexpr double Tolerance = 0.01; // inches: poppler's boxes round
    std::map<std::string, int> expected;
    for (const std::vector<std::string> &line : content.lines) {
        for (const std::string &word : line)
            ++expected[word];
    }
    std::vector<std::string> printed;
    for (const readback::PdfWord &word : words) {
        if (word.page != 1 || !expected.contains(word.text))
            continue;
        printed.push_back(word.text);
        EXPECT_GE(word.left, BandLeft - Tolerance) << word.text;
        EXPECT_LE(word.right, BandRight + Tolerance) << word.text;
        EXPECT_GT(word.top, 0) << word.text;
        EXPECT_LT(word.bottom, sectionsTop) << word.text;
    }
    for (const auto &[word, count] : expected)
        EXPECT_EQ(std::count(printed.begin(), printed.end(), word), count) << word;
    if (content.wraps) {
        EXPECT_EQ(printed, content.lines[0]);
        return;
    }
    for (const std::vector<std::string> &line : content.lines) {
        const readback::PdfWord *first = readback::firstWordReading(words, 1, line[0]);
        if (first == nullptr)
            continue;
        std::vector<std::string> onLine;
        for (const readback::PdfWord &word : readback::wordsOnLine(words, *first, 0, 8.5))
            onLine.push_back(word.text);
        EXPECT_EQ(onLine, line);
    }
}

// Inches from the paper's top to the first of `sectionTitles` on the cover's first page; 11 where
// none is found.
inline double sectionsTopOf(
    const std::vector<readback::PdfWord> &words, std::initializer_list<const char *> sectionTitles)
{
    double sectionsTop = 11;
    for (const char *title : sectionTitles) {
        if (const readback::PdfWord *word = readback::firstWordReading(words, 1, title))
            sectionsTop = std::min(sectionsTop, word->top);
    }
    return sectionsTop;
}

// The cover's first page, its words and its rendering at picturearea::PictureDpi, holds the whole
// of `content` above the first of `sectionTitles` found on it: every word and line, and the logo
// (3000 x 1000 twips) within the band.
inline void expectCoverHoldsTemplate(const std::vector<readback::PdfWord> &words, const QImage &page,
    const TemplateContent &content, std::initializer_list<const char *> sectionTitles)
{
    using picturearea::PictureDpi;
    const double sectionsTop = sectionsTopOf(words, sectionTitles);
    ASSERT_LT(sectionsTop, 11);
    expectPrintedWhole(words, content, sectionsTop);
    const QRect logo = picturearea::redArea(page);
    EXPECT_EQ(logo.isEmpty(), !content.logo);
    if (content.logo) {
        EXPECT_NEAR(logo.width(), 3000.0 / 1440 * PictureDpi, 2);
        EXPECT_NEAR(logo.height(), 1000.0 / 1440 * PictureDpi, 2);
        EXPECT_GE(logo.left(), BandLeft * PictureDpi - 1);
        EXPECT_LT(logo.bottom(), sectionsTop * PictureDpi);
    }
}

// The cover's first page holds the lines of `row` that fit the inch, each whole on a line of its
// own within the band above the first of `sectionTitles`, and none of the lines past it; what the
// printing said (`messages`) is the one message of text cut at the inch where lines are cut, and
// nothing where every line prints.
inline void expectSpacedLinesPrinted(const std::vector<readback::PdfWord> &words, const std::string &messages,
    const spacedtemplates::SpacingCase &row, std::initializer_list<const char *> sectionTitles)
{
    const double sectionsTop = sectionsTopOf(words, sectionTitles);
    ASSERT_LT(sectionsTop, 11);
    std::vector<std::vector<std::string>> fitting;
    for (int line = 1; line <= row.printedLines; ++line)
        fitting.push_back(numberedLine(line));
    expectPrintedWhole(words, TemplateContent{row.name, nullptr, fitting}, sectionsTop);
    for (int line = row.printedLines + 1; line <= row.lines; ++line)
        EXPECT_EQ(readback::firstWordReading(words, 1, spacedtemplates::firstWordOfLine(line)), nullptr) << line;
    if (row.printedLines < row.lines) {
        EXPECT_EQ(messages,
            "Header.db UserID 7: the header template's text runs past the inch a page keeps for its header: drawn cut "
            "to 1.00 in\n");
    } else {
        EXPECT_EQ(messages, "");
    }
}

} // namespace headertemplates
