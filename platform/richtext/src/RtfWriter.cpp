/*
 * Turns the body, header and footer documents, the page geometry and the pictures into one RTF
 * string. A Writer writes the three text flows first, because writing a run is what enters its
 * face and colour into the tables, and those tables must stand before the text in the output. Each
 * flow is walked block by block and table by table down to single runs, which become RTF groups of
 * their own. A border change, when given, replaces the border words of the body paragraphs it
 * touches while they are written, so the documents themselves are only read.
 */
#include "RtfWriter.h"

#include "Frames.h"
#include "PageFit.h"
#include "Pictures.h"
#include "Rows.h"

#include <text/Encoding.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>
#include <map>
#include <variant>
#include <vector>

namespace richtext {

namespace {

constexpr double TwipsPerLayoutPixel = 1 / LayoutPixelsPerTwip;
constexpr double TwipsPerDeviceUnit = 1 / DeviceUnitsPerTwip;
// An inch is 2540 hundredths of a millimetre, so an inch's worth of twips converts to exactly
// 2540.
constexpr double HundredthMillimetresPerTwip = 2540.0 / TwipsPerInch;
// The face text without a face of its own is shown in (the documents' default, RTF's too).
constexpr const char *DefaultFace = "Times New Roman";
constexpr int HexBytesPerLine = 64;

int twipsOfLayoutPixels(double pixels)
{
    return static_cast<int>(std::lround(pixels * TwipsPerLayoutPixel));
}

int twipsOfDeviceUnits(double units)
{
    return static_cast<int>(std::lround(units * TwipsPerDeviceUnit));
}

// Puts no delimiter after the digits. What the caller appends must end the number: a backslash, a
// brace, a semicolon, a space or a newline. A digit appended directly would be read as part of the
// value.
std::string number(const char *word, long long value)
{
    return std::string("\\") + word + std::to_string(value);
}

// Unicode characters Windows-1252 holds, with their bytes; the document's text is written in it.
const std::map<char16_t, unsigned char> &windows1252Bytes()
{
    // Built on the first call and kept for the life of the process. Each byte of the upper half is
    // decoded by itself, and one that does not give exactly one UTF-16 unit is left out. ASCII
    // needs no entry, as escapedCharacter() handles it before looking here.
    static const std::map<char16_t, unsigned char> bytes = [] {
        std::map<char16_t, unsigned char> table;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const QString character = text::toQString(std::string(1, static_cast<char>(byte)));
            if (character.size() == 1)
                table.emplace(character[0].unicode(), static_cast<unsigned char>(byte));
        }
        return table;
    }();
    return bytes;
}

std::string escapedCharacter(QChar character)
{
    static const char digits[] = "0123456789abcdef";
    const char16_t code = character.unicode();
    // These have a meaning of their own in RTF or a control word of their own, so they must be
    // caught before the plain ASCII and byte table cases below. The space after "\\tab" and
    // "\\line" ends the word and is not shown as text.
    switch (code) {
    case u'\\':
    case u'{':
    case u'}':
        return std::string("\\") + static_cast<char>(code);
    case u'\t':
        return "\\tab ";
    case 0x2028:
        return "\\line ";
    case 0x00A0:
        return "\\~";
    case 0x2011:
        return "\\_";
    default:
        break;
    }
    // Control characters other than the tab have no text form here and are dropped.
    if (code < 0x20)
        return {};
    if (code < 0x80)
        return std::string(1, static_cast<char>(code));
    const auto &table = windows1252Bytes();
    if (const auto found = table.find(code); found != table.end())
        return std::string("\\'") + digits[found->second >> 4] + digits[found->second & 0xF];
    // \u takes a signed 16-bit number; "?" stands in for readers that know no Unicode.
    return number("u", static_cast<std::int16_t>(code)) + "?";
}

std::string escapedText(const QString &characters)
{
    std::string result;
    for (const QChar character : characters)
        result += escapedCharacter(character);
    return result;
}

// Names in the font table and in field instructions: the bytes as they stand, RTF's own three
// characters escaped.
std::string escapedName(const QString &name)
{
    std::string result;
    for (const QChar character : name) {
        // A semicolon ends an entry of the font table, so one inside a name would cut the entry
        // short.
        if (character == QLatin1Char(';'))
            continue;
        result += escapedCharacter(character);
    }
    return result;
}

class Writer
{
public:
    Writer(const RtfSources &document, const std::optional<BorderChange> &borderChange)
        : m_document(document)
        , m_borderChange(borderChange)
    {
        // Claims index 0 for the default face before any run can register another one, since
        // \deff0 in write() points at entry 0.
        fontIndex(QString::fromLatin1(DefaultFace));
    }

    std::string write()
    {
        std::string areas;
        if (!isEmpty(m_document.header))
            areas += "{\\header " + area(m_document.header) + "}\n";
        if (!isEmpty(m_document.footer))
            areas += "{\\footer " + area(m_document.footer) + "}\n";
        areas += area(m_document.body);
        return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1" + fontTable() + colorTable() + "\n" + pageWords() + "\n" + areas
            + "}";
    }

private:
    static bool isEmpty(const QTextDocument &document)
    {
        // A QTextDocument without text still counts one character, its final paragraph separator.
        return document.characterCount() <= 1 && document.rootFrame()->childFrames().isEmpty();
    }

    int bodyWidthTwips() const
    {
        const PageSetup &page = m_document.page;
        // Kept at 1 or more, so margins wider than the page cannot give table columns a zero or
        // negative width to share.
        return std::max(1, page.width - page.marginLeft - page.marginRight);
    }

    // Tables of the document's header

    int fontIndex(const QString &face)
    {
        const auto found = m_fonts.find(face);
        if (found != m_fonts.end())
            return found->second;
        // The index is the face's place in m_fontOrder, which fontTable() writes in that order.
        // Entries are therefore only ever appended; reordering would break the \f numbers already
        // written into the text.
        const int index = static_cast<int>(m_fontOrder.size());
        m_fonts.emplace(face, index);
        m_fontOrder.push_back(face);
        return index;
    }

    int colorIndex(const QColor &color)
    {
        // rgb() leaves out the alpha value, so colours that differ only in transparency share one
        // entry.
        const QRgb rgb = color.rgb();
        const auto found = m_colors.find(rgb);
        if (found != m_colors.end())
            return found->second;
        // Pushed before the size is taken, so the first colour gets index 1, the second 2. This
        // matches colorTable(), whose lone ";" takes up entry 0.
        m_colorOrder.push_back(rgb);
        // Entry 0 is the automatic colour.
        const int index = static_cast<int>(m_colorOrder.size());
        m_colors.emplace(rgb, index);
        return index;
    }

    std::string fontTable() const
    {
        std::string table = "{\\fonttbl";
        for (std::size_t index = 0; index < m_fontOrder.size(); ++index)
            table += "{" + number("f", static_cast<long long>(index)) + " " + escapedName(m_fontOrder[index]) + ";}";
        return table + "}";
    }

    std::string colorTable() const
    {
        std::string table = "{\\colortbl ;";
        for (const QRgb rgb : m_colorOrder)
            table += number("red", qRed(rgb)) + number("green", qGreen(rgb)) + number("blue", qBlue(rgb)) + ";";
        return table + "}";
    }

    std::string pageWords() const
    {
        const PageSetup &page = m_document.page;
        return number("paperw", page.width) + number("paperh", page.height) + number("margl", page.marginLeft)
            + number("margr", page.marginRight) + number("margt", page.marginTop) + number("margb", page.marginBottom)
            + number("headery", page.headerTop) + number("footery", page.footerBottom) + defaultTabWord();
    }

    std::string defaultTabWord() const
    {
        const int twips = defaultTabTwips(m_document.body);
        return twips == DefaultTabTwips ? std::string() : number("deftab", twips);
    }

    // The flow of one area

    std::string area(const QTextDocument &document)
    {
        std::string result;
        // Told by address, not by content: the body must be passed as the very object in
        // m_document. borderWordsOf() relies on this flag, because the positions of a border
        // change count in the body and would hit unrelated text in the header or footer.
        m_inBody = &document == &m_document.body;
        const QTextFrame *root = document.rootFrame();
        // Gathered into a list first so that a block can look at the item after it: an empty
        // collapsed paragraph is skipped only when a frame comes next.
        std::vector<std::variant<QTextBlock, QTextFrame *>> items;
        for (auto item = root->begin(); !item.atEnd(); ++item) {
            if (item.currentFrame() != nullptr)
                items.emplace_back(item.currentFrame());
            else
                items.emplace_back(item.currentBlock());
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (const auto *block = std::get_if<QTextBlock>(&items[i])) {
                const bool frameFollows = i + 1 < items.size() && std::holds_alternative<QTextFrame *>(items[i + 1]);
                if (!(frameFollows && isCollapsed(*block)))
                    result += paragraph(*block, ParagraphPlace::Flow, borderWordsOf(*block, {})) + paragraphEnd(*block);
                continue;
            }
            auto *table = qobject_cast<QTextTable *>(std::get<QTextFrame *>(items[i]));
            if (table == nullptr)
                continue;
            // A table marked as a border box stands for paragraphs with a border, so it is written
            // as those paragraphs and not as table rows.
            result += table->format().boolProperty(property::BorderBox) ? borderBox(*table) : this->table(*table);
        }
        return result;
    }

    // The empty paragraph a frame leaves before it when it starts a flow: the reader makes it again.
    static bool isCollapsed(const QTextBlock &block)
    {
        const QTextBlockFormat format = block.blockFormat();
        return block.length() == 1 && format.lineHeightType() == QTextBlockFormat::FixedHeight
            && format.lineHeight() == 0;
    }

    enum class ParagraphPlace { Flow, Cell };

    std::string borderBox(QTextTable &box)
    {
        const QTextTableCell cell = box.cellAt(0, 0);
        const std::string words = borderWords(borderOfBox(box));
        std::string result;
        // next() walks on through the whole document, past the end of the cell, so the loop has to
        // stop by position.
        for (QTextBlock block = cell.firstCursorPosition().block(); block.isValid(); block = block.next()) {
            if (block.position() >= cell.lastPosition() + 1)
                break;
            result += paragraph(block, ParagraphPlace::Flow, borderWordsOf(block, words)) + paragraphEnd(block);
        }
        return result;
    }

    // The words of a paragraph outside tables: its own border's, or the changed one's.
    std::string borderWordsOf(const QTextBlock &block, const std::string &ownWords) const
    {
        // The result for a row of a paragraph is not used: paragraph() writes border words only
        // before the first row, which is why that row has to answer for the rest.
        if (!m_inBody || !m_borderChange)
            return ownWords;
        // A paragraph's border is its rows' too.
        int end = block.position() + block.length() - 1;
        // Stretches the end over the rows that follow, so a change touching only the third row
        // still reaches the words before the first.
        for (QTextBlock row = block.next(); isLineRow(row); row = row.next())
            end = row.position() + row.length() - 1;
        // Both ends count. A block at position 10 with length 5 ends at 14, its separator: a
        // change starting at 14 touches it, one starting at 15 does not.
        if (end < m_borderChange->from || block.position() > m_borderChange->to)
            return ownWords;
        return borderWords(m_borderChange->border);
    }

    static std::string borderWords(const ParagraphBorder &border)
    {
        // No sides means no words. A border change without sides therefore removes the border, as
        // \pard has already cleared any earlier one.
        if (!border.sides)
            return {};
        const std::pair<ParagraphSide, const char *> sides[] = {{ParagraphSide::Top, "\\brdrt"},
            {ParagraphSide::Left, "\\brdrl"}, {ParagraphSide::Bottom, "\\brdrb"}, {ParagraphSide::Right, "\\brdrr"}};
        std::string words;
        for (const auto &[side, word] : sides) {
            if (border.sides.testFlag(side))
                words += std::string(word) + "\\brdrs";
        }
        return words + number("brdrw", border.widthTwips) + number("brsp", border.spaceTwips);
    }

    std::string rowDefinition(const QTextTable &table)
    {
        const QTextTableFormat format = asRead(table.format());
        const QList<QTextLength> widths = format.columnWidthConstraints();
        const int columns = table.columns();
        std::string result = "\\trowd" + number("trgaph", twipsOfLayoutPixels(format.cellPadding()));
        const bool bordered = format.border() > 0;
        // \cellx takes the right edge of a cell, not its width, so the widths are summed. With a
        // body 9000 twips wide, columns of 50 and 25 percent give \cellx4500 and \cellx6750.
        int right = 0;
        for (int column = 0; column < columns; ++column) {
            // A column without a constraint gets a default QTextLength, which is of variable
            // length, and so takes an equal share of the body width: 3000 twips for one of three
            // columns in a body of 9000.
            const QTextLength width = column < widths.size() ? widths[column] : QTextLength();
            switch (width.type()) {
            case QTextLength::FixedLength:
                right += twipsOfLayoutPixels(width.rawValue());
                break;
            case QTextLength::PercentageLength:
                right += static_cast<int>(std::lround(bodyWidthTwips() * width.rawValue() / 100));
                break;
            case QTextLength::VariableLength:
                right += bodyWidthTwips() / std::max(1, columns);
                break;
            }
            if (bordered)
                result += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs";
            result += number("cellx", right);
        }
        return result + "\n";
    }

    std::string table(QTextTable &table)
    {
        std::string result;
        const std::string definition = rowDefinition(table);
        for (int row = 0; row < table.rows(); ++row) {
            // Repeated before each row, because in RTF the cell edges belong to the row and not to
            // the table.
            result += definition;
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                // cellAt() returns the same cell for each grid place it spans. Its text is written
                // only at its top left place, or it would appear several times.
                if (cell.row() != row || cell.column() != column)
                    continue;
                std::string cellText;
                for (QTextBlock block = cell.firstCursorPosition().block(); block.isValid(); block = block.next()) {
                    if (block.position() > cell.lastPosition())
                        break;
                    // The break goes between blocks, not after each one: \cell ends the last
                    // paragraph, and a \par before it would add an empty one.
                    if (!cellText.empty())
                        cellText += isLineRow(block) ? "\\line " : "\\par\n";
                    cellText += paragraph(block, ParagraphPlace::Cell, {});
                }
                result += cellText + "\\cell\n";
            }
            result += "\\row\n";
        }
        return result;
    }

    // A row of a paragraph ends with the line break it was read with, the paragraph with its mark.
    static std::string paragraphEnd(const QTextBlock &block) { return isLineRow(block.next()) ? "\\line " : "\\par\n"; }

    // One paragraph: its properties, then its runs, without the mark that ends it. A row of a
    // paragraph is the paragraph's text: its properties are those written before its first row.
    std::string paragraph(const QTextBlock &block, ParagraphPlace place, const std::string &borderWords)
    {
        std::string result;
        // \pard resets the paragraph's properties, so it stands once, before the first row. Later
        // rows follow a \line and keep what is in force.
        if (!isLineRow(block)) {
            result = "\\pard";
            if (place == ParagraphPlace::Cell)
                result += "\\intbl";
            result += paragraphWords(asRead(block.blockFormat())) + borderWords + " ";
        }
        // The field group now open, -1 for none. Neighbouring runs with the same id share one
        // group: for ids -1, 7, 7, 8 a group opens at the second run, and at the fourth it closes
        // and a new one opens. The two braces close the result and the field around it.
        int field = -1;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment run = fragment.fragment();
            const QTextCharFormat format = run.charFormat();
            const int runField = format.hasProperty(property::FieldId) ? format.intProperty(property::FieldId) : -1;
            if (runField != field && field >= 0)
                result += "}}";
            if (runField != field && runField >= 0)
                result += "{\\field{\\*\\fldinst MERGEFIELD " + fieldName(format.stringProperty(property::FieldName))
                    + "}{\\fldrslt ";
            field = runField;
            result += this->run(run);
        }
        // A field may reach the end of the block. Closing it here keeps the braces balanced within
        // each paragraph.
        if (field >= 0)
            result += "}}";
        return result;
    }

    static std::string fieldName(const QString &name)
    {
        const std::string escaped = escapedName(name);
        // Field instructions are split at spaces, so First Name has to be written as "First Name"
        // to stay one name.
        if (name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('"')))
            return "\"" + escaped + "\"";
        return escaped;
    }

    static std::string paragraphWords(const QTextBlockFormat &format)
    {
        std::string words;
        // Left alignment gets no word, since it is what \pard sets.
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignRight)
            words += "\\qr";
        else if (alignment & Qt::AlignHCenter)
            words += "\\qc";
        else if (alignment & Qt::AlignJustify)
            words += "\\qj";
        // Zero is left out, as \pard has already set these lengths to it.
        const auto addLength = [&](const char *word, int twips) {
            if (twips != 0)
                words += number(word, twips);
        };
        // The side margins and the indent are held in device units, the space above and below in
        // layout pixels. Mixing up the two conversions would scale the lengths wrongly.
        addLength("li", twipsOfDeviceUnits(format.leftMargin()));
        addLength("ri", twipsOfDeviceUnits(format.rightMargin()));
        addLength("fi", twipsOfDeviceUnits(format.textIndent()));
        addLength("sb", twipsOfLayoutPixels(format.topMargin()));
        addLength("sa", twipsOfLayoutPixels(format.bottomMargin()));
        // The sign and \slmult carry the meaning of \sl. Proportional heights count 240 to a
        // single line, so 150 percent gives \sl360\slmult1. With \slmult0 a positive value is a
        // least height and a negative one an exact height. The other height types write nothing.
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            words += number("sl", std::lround(format.lineHeight() * 240 / 100)) + "\\slmult1";
            break;
        case QTextBlockFormat::MinimumHeight:
            words += number("sl", twipsOfLayoutPixels(format.lineHeight())) + "\\slmult0";
            break;
        case QTextBlockFormat::FixedHeight:
            words += number("sl", -twipsOfLayoutPixels(format.lineHeight())) + "\\slmult0";
            break;
        default:
            break;
        }
        // The alignment word must come before the \tx it applies to; a \tx without one is a left
        // tab.
        for (const QTextOption::Tab &tab : format.tabPositions()) {
            if (tab.type == QTextOption::RightTab)
                words += "\\tqr";
            else if (tab.type == QTextOption::CenterTab)
                words += "\\tqc";
            else if (tab.type == QTextOption::DelimiterTab)
                words += "\\tqdec";
            words += number("tx", twipsOfLayoutPixels(tab.position));
        }
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            words += "\\pagebb";
        return words;
    }

    std::string characterWords(const QTextCharFormat &format)
    {
        // \plain clears the character properties, so only what the format sets has to follow. A
        // run without a face, for instance, gets no \f and falls back to the default font.
        std::string words = "\\plain";
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty())
            words += number("f", fontIndex(families.front()));
        // \fs counts half points: 10.5 points is written as \fs21.
        if (format.hasProperty(QTextFormat::FontPointSize))
            words += number("fs", std::lround(asRead(format).fontPointSize() * 2));
        // RTF has only bold or not bold, so any weight above normal, such as demi-bold, becomes
        // \b.
        if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() > QFont::Normal)
            words += "\\b";
        if (format.fontItalic())
            words += "\\i";
        if (format.fontUnderline())
            words += "\\ul";
        if (format.fontStrikeOut())
            words += "\\strike";
        if (format.foreground().style() != Qt::NoBrush)
            words += number("cf", colorIndex(format.foreground().color()));
        // The space ends the last control word. Without it, text starting with "1" after \fs24
        // would read as \fs241.
        return words + " ";
    }

    std::string run(const QTextFragment &run)
    {
        const QTextCharFormat format = run.charFormat();
        if (format.objectType() == PictureObjectType) {
            std::string pictures;
            // Qt joins neighbouring characters of equal format into one fragment, so the same
            // picture placed twice in a row arrives as one run of length 2 and must be written
            // twice.
            for (qsizetype i = 0; i < run.length(); ++i)
                pictures += picture(format);
            return "{" + characterWords(format) + pictures + "}";
        }
        return "{" + characterWords(format) + escapedText(run.text()) + "}";
    }

    std::string picture(const QTextCharFormat &format) const
    {
        const int index = format.intProperty(property::Picture);
        const PictureList &pictures = m_document.pictures;
        // An index outside the list writes no picture; the run's group remains, with its character
        // words only.
        if (index < 0 || static_cast<std::size_t>(index) >= pictures.size())
            return {};
        const Picture &picture = pictures[static_cast<std::size_t>(index)];
        // The box as the document gave it: the picture is shown inside it at its own proportions.
        const bool hasBox = format.hasProperty(property::PictureBoxWidthTwips);
        const int width = format.intProperty(hasBox ? property::PictureBoxWidthTwips : property::PictureWidthTwips);
        const int height = format.intProperty(hasBox ? property::PictureBoxHeightTwips : property::PictureHeightTwips);
        std::string result = "{\\pict";
        if (!picture.kindWord.empty())
            result += "\\" + picture.kindWord;
        // Bitmaps give their size in pixels, metafiles in hundredths of a millimetre.
        const bool isBitmap = !picture.image.isNull();
        result += number("picw", isBitmap ? picture.image.width() : std::lround(width * HundredthMillimetresPerTwip))
            + number("pich", isBitmap ? picture.image.height() : std::lround(height * HundredthMillimetresPerTwip))
            + number("picwgoal", width) + number("pichgoal", height);
        static const char digits[] = "0123456789abcdef";
        for (std::size_t i = 0; i < picture.bytes.size(); ++i) {
            // Also true for the first byte, and that newline is needed: it ends the number of
            // \pichgoal, which would otherwise swallow the first hex digits.
            if (i % HexBytesPerLine == 0)
                result += '\n';
            // Made unsigned before the shift, as a negative char would give an index outside the
            // digits.
            const auto byte = static_cast<unsigned char>(picture.bytes[i]);
            result += digits[byte >> 4];
            result += digits[byte & 0xF];
        }
        return result + "}";
    }

    // Both are references, so what the caller passed must outlive the Writer.
    const RtfSources &m_document;
    const std::optional<BorderChange> &m_borderChange;
    bool m_inBody = false;
    // The map finds an index quickly and the vector keeps the order of entry. The two grow
    // together, here and in the colour pair below.
    std::map<QString, int> m_fonts;
    std::vector<QString> m_fontOrder;
    std::map<QRgb, int> m_colors;
    std::vector<QRgb> m_colorOrder;
};

} // namespace

std::string writeRtf(const RtfSources &document, const std::optional<BorderChange> &borderChange)
{
    // A new Writer for each call starts with empty tables, so no face or colour carries over from
    // an earlier document.
    return Writer(document, borderChange).write();
}

} // namespace richtext
