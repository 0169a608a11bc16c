/*
 * Reads RTF in one pass and builds the Qt documents of a page's body, header and footer, together
 * with the page's measures and the list of pictures. A loop over the bytes splits them into
 * groups, control words and text; a stack of group states holds the properties in force, and the
 * state on top decides what a byte or word means and which document it goes to. Text is gathered
 * into runs and inserted before a brace or control word can change its format. A paragraph is
 * opened by its first content, which settles its table or border frame, and gets its block format
 * when it ends. Bitmaps are only noted on the way and decoded at the end, since they share one
 * allowance of pixels.
 */
#include "RtfReader.h"

#include "Frames.h"

#include <report/Bitmaps.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace richtext {

namespace {

constexpr int DefaultCodePage = 1252;
constexpr int DefaultHalfPoints = 24; // RTF's default size: 12 points
// RTF nests groups a few levels deep; beyond this, groups share their parent's state, so hostile
// input cannot make the reader hold a state per brace.
constexpr std::size_t MaximumGroupDepth = 512;
constexpr int MaximumFontHalfPoints = 3276; // Qt's largest point size, doubled
constexpr int MaximumCellsPerRow = 63; // Word's own limit
constexpr std::size_t MaximumTabStops = 64; // Word's own limit
// A table grows by a row for a few bytes of RTF; past this many cells further rows reuse the last,
// so that hostile input cannot make the reader hold far more than its own size.
constexpr int MaximumTableCells = 20000;
// The program's own editor gives a page, a margin or an indent at most 100 inches: larger lengths
// are damage, not intent. Cell edges kept within it add up, over a row's cells, to far less than
// an int holds.
constexpr int LargestTwips = 1440 * 100;

// Every length the reader takes from a document, in twips, kept within the largest page. Qt's layout
// keeps its positions in fixed point, 33 million device units at most (some 55,000 inches here): a
// border space or line height past it made the layout loop for ever or lose the text around it. A
// length of a page's size costs a page or two, one past it as many pages as it is long.
int lengthTwips(int value)
{
    // A negative length is kept as one: a hanging first line (\fi-360) and an exact line height
    // (\sl-240) are written that way. \li200000 comes out as 144000.
    return std::clamp(value, -LargestTwips, LargestTwips);
}

int sizeTwips(int value)
{
    // For lengths that have no meaning below nought, such as page sizes and border widths: -50
    // gives 0.
    return std::clamp(value, 0, LargestTwips);
}

// What the bytes of a group are for. A group inherits this from the one around it, and a change
// ends with the group that made it, which is how closeGroup knows that a picture or the font table
// is complete.
enum class Destination { Text, Skip, FontTable, ColorTable, Picture, FieldInstruction };
enum class Area { Body, Header, Footer };
enum class PictureKind { None, Png, Jpeg, Dib, Emf, Wmf, Other };

// \plain assigns an empty state, so the defaults here are what it puts back.
struct CharacterState
{
    // -1 until an \f is read: m_defaultFont then stands in, both for the family and for the code
    // page of the bytes.
    int font = -1;
    int halfPoints = DefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // An index into the colour table; 0 leaves the text in the default colour.
    int color = 0;
};

struct TabStopTwips
{
    int position = 0;
    QTextOption::TabType type = QTextOption::LeftTab;
};

// \pard assigns an empty state, so the defaults here are what it puts back. That includes inTable:
// after a \pard, a table's paragraph needs its \intbl again.
struct ParagraphState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    // In twips, and the sign counts: above 0 a least height, or a multiple of 240 to the line with
    // lineMultiple; below 0 an exact height; 0 leaves the line its own height.
    int lineSpacing = 0;
    bool lineMultiple = false;
    std::vector<TabStopTwips> tabs;
    // The kind of stop comes as a word before its \tx, so it waits here for that one stop.
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    unsigned borders = 0;
    int borderWidth = 0; // twips
    int borderSpace = 0; // twips between the border and the text
    bool inTable = false;
    bool pageBreakBefore = false;
};

// What a brace saves and restores. An opening brace copies the whole state and a closing one drops
// the copy, so a property set inside a group ends with it. A property that must outlast its group
// belongs in Reader instead.
struct GroupState
{
    Destination destination = Destination::Text;
    Area area = Area::Body;
    CharacterState characters;
    ParagraphState paragraph;
    int unicodeSkip = 1;
    // An index into m_fields, or -1 outside a field. Inner groups inherit it, and so the
    // instruction's group and the result's group, which lie side by side in the field's group,
    // find the same entry.
    int field = -1;
    bool fieldResult = false;
};

// The instruction is gathered byte by byte; the name is worked out from it once, when \fldrslt is
// read, so the instruction has to come before the result.
struct Field
{
    std::string instruction;
    QString mergeName;
};

struct PictureData
{
    PictureKind kind = PictureKind::None;
    std::string kindWord; // the control word as read, with its parameter
    std::string bytes;
    // The first hex digit of a byte whose second has not come yet, or -1. It lets a pair be split
    // by a line end or a blank.
    int nibble = -1;
    int width = 0; // \picw: pixels, or 1/100 mm for metafiles
    int height = 0;
    int goalWidth = 0; // twips
    int goalHeight = 0;
    int scaleX = 100; // percent
    int scaleY = 100;
};

struct RowDefinition
{
    // Right edges as \cellx gives them, counted from one common origin; they are not widths (see
    // tableFormat).
    std::vector<int> cellRights; // twips
    int gap = 0; // twips: half the space between cells
    bool bordered = false;
};

// Where text goes: a document and a cursor that walks it as it is built. A paragraph is opened by
// its first content, so that the frames and tables around it can be chosen from its properties.
struct Flow
{
    QTextDocument *document = nullptr;
    QTextCursor cursor;
    bool blockFresh = true; // the cursor's block is empty and belongs to no paragraph yet
    bool paragraphOpen = false;
    bool pageBreakPending = false;
    bool openParagraphBreaks = false; // the open paragraph starts a page
    QTextTable *borderBox = nullptr; // the one-cell table holding a bordered run
    unsigned boxBorders = 0;
    int boxWidth = 0;
    int boxSpace = 0;
    QTextTable *table = nullptr;
    int row = 0;
    int column = 0;
    // \row only sets this. The next row is made when content for it comes, so the last \row of a
    // table leaves no empty row behind.
    bool rowEnded = false;
    RowDefinition rowDefinition;
};

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Only for a character isHexDigit accepts: any other falls through to the last line and gives a
// meaningless number.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// The pictures of one document together, as they are held while it is printed: 512 MB at 4 bytes a
// pixel. Past it, a document's pictures are decoded at a lower resolution, all alike, down to 150
// pixels an inch, at which some sixty Letter pages covered with pictures fit.
constexpr std::int64_t DocumentPicturePixels = std::int64_t{1} << 27;

// A bitmap read but not yet decoded: the document's pictures are decoded together once all are
// known, so that they share the document's pixels alike.
struct PendingBitmap
{
    // An index and not a pointer, because the list goes on growing while the document is read, and
    // a vector may move its elements as it grows.
    std::size_t index; // into the document's pictures
    BitmapKind kind;
    QSizeF boxInches;
};

// One reader reads one document, once: read() moves m_at forward and nothing sets it back. The
// bytes, the origin and the targets are held by view or reference and have to outlive it.
class Reader
{
public:
    Reader(std::string_view bytes, std::string_view origin, const RtfTargets &targets)
        : m_bytes(bytes)
        , m_origin(origin)
        , m_targets(targets)
    {
        m_flows[0].document = &targets.body;
        m_flows[1].document = &targets.header;
        m_flows[2].document = &targets.footer;
        for (Flow &flow : m_flows)
            flow.cursor = QTextCursor(flow.document);
        // Loads the table of the default page before the first byte: characters() falls back on it
        // with at(), which throws where the entry is absent.
        setCodePage(DefaultCodePage);
    }

    PageSetup read()
    {
        // Ends at the brace that closes the outermost group, so bytes after it are not read.
        // Without that brace the loop runs to the end of the input, and the steps after it finish
        // what is still open.
        while (m_at < m_bytes.size()) {
            const char c = m_bytes[m_at];
            if (c == '{') {
                ++m_at;
                openGroup();
            } else if (c == '}') {
                ++m_at;
                closeGroup();
                if (m_groups.empty() && m_extraDepth == 0)
                    break;
            } else if (c == '\\') {
                ++m_at;
                readControl();
            } else {
                readTextRun();
            }
        }
        // Needed for input that breaks off: its last text is still pending and its paragraphs are
        // still open. After a complete document there is no pending text, and a flow already
        // finished passes through finishFlow unchanged.
        flushText();
        for (Flow &flow : m_flows)
            finishFlow(flow, state().paragraph);
        // Only now are the bitmaps' number and boxes known, on which their common resolution
        // depends.
        decodeBitmaps();
        return m_page;
    }

private:
    // The reference is good until a group is opened or closed, as that changes the vector it may
    // point into. m_topState serves words that stand outside any group.
    GroupState &state() { return m_groups.empty() ? m_topState : m_groups.back(); }
    Flow &flow() { return m_flows[static_cast<std::size_t>(state().area)]; }

    // Groups

    void openGroup()
    {
        // The pending text was read under the outer state and has to be inserted while that state
        // is still the current one.
        flushText();
        m_skip = 0;
        if (m_groups.size() >= MaximumGroupDepth) {
            // The brace is only counted, so that its partner can be matched. With 600 braces open
            // there are 512 states and a count of 88; the first 88 closing braces bring the count
            // to 0, and the next one takes a state away.
            ++m_extraDepth;
            return;
        }
        // The argument may be the vector's own last element; push_back copes with that even when
        // it has to move its storage.
        m_groups.push_back(state());
    }

    void closeGroup()
    {
        flushText();
        m_skip = 0;
        if (m_extraDepth > 0) {
            --m_extraDepth;
            return;
        }
        if (m_groups.empty())
            return;
        // A copy, because pop_back destroys the element, and because the steps below need both
        // states: the closed group's here and the surrounding one from state().
        const GroupState closing = m_groups.back();
        m_groups.pop_back();
        // A group nested in a picture or a font table has the same destination as its parent, so
        // closing it finishes nothing; the group that set the destination does.
        const bool destinationEnds = closing.destination != state().destination;
        if (destinationEnds && closing.destination == Destination::Picture)
            insertPicture(closing);
        if (destinationEnds && closing.destination == Destination::FontTable)
            finishFontName();
        // A header's or footer's text ends with the group that switched to it, the body's with the
        // outermost group. The last paragraph may lack its \par, so the closed group's paragraph
        // properties are passed on; state() no longer has them.
        if (closing.area != state().area || m_groups.empty())
            finishFlow(m_flows[static_cast<std::size_t>(closing.area)], closing.paragraph);
    }

    // Tokens

    void readControl()
    {
        if (m_at >= m_bytes.size())
            return;
        const char c = m_bytes[m_at];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_at;
            readControlSymbol(c);
            return;
        }
        // A control word is letters, then an optional number, then one optional blank that belongs
        // to the word and is not text. Letters past the 32nd are left to be read as what follows.
        const std::size_t start = m_at;
        constexpr std::size_t MaximumWordLength = 32;
        while (m_at < m_bytes.size() && m_at - start < MaximumWordLength
            && std::isalpha(static_cast<unsigned char>(m_bytes[m_at])))
            ++m_at;
        const std::string_view word = m_bytes.substr(start, m_at - start);
        std::optional<int> parameter = readParameter();
        if (m_at < m_bytes.size() && m_bytes[m_at] == ' ')
            ++m_at;
        if (consumeSkipped())
            return;
        // The word may change the format, the area or the paragraph, so text before it goes in
        // first: in "a\b b" the first letter is inserted while bold is still off.
        flushText();
        readWord(word, parameter);
    }

    std::optional<int> readParameter()
    {
        bool negative = false;
        if (m_at < m_bytes.size() && m_bytes[m_at] == '-') {
            negative = true;
            ++m_at;
        }
        std::int64_t value = 0;
        std::size_t digits = 0;
        while (m_at < m_bytes.size() && std::isdigit(static_cast<unsigned char>(m_bytes[m_at]))) {
            // Digits go on being consumed but no longer counted in, so the 64-bit value cannot
            // overflow. \li99999999999 reaches 9999999999 at its tenth digit, skips the eleventh,
            // is cut to 2147483647 below and ends as 144000 twips.
            if (value < std::numeric_limits<int>::max())
                value = value * 10 + (m_bytes[m_at] - '0');
            ++m_at;
            ++digits;
        }
        // No digits means no parameter, which differs from 0: \b turns bold on and \b0 turns it
        // off.
        if (digits == 0)
            return std::nullopt;
        value = std::min<std::int64_t>(value, std::numeric_limits<int>::max());
        return static_cast<int>(negative ? -value : value);
    }

    void readControlSymbol(char c)
    {
        if (c == '\'') {
            readHexCharacter();
            return;
        }
        if (consumeSkipped())
            return;
        switch (c) {
        case '*':
            // Remembered until the next control word, which takes it: the group is skipped if that
            // word is not known to readDestination.
            m_ignorableDestination = true;
            break;
        case '\\':
        case '{':
        case '}':
            addText(QString(QLatin1Char(c)));
            break;
        case '~':
            addText(QString(QChar(0x00A0)));
            break;
        case '_':
            addText(QString(QChar(0x2011)));
            break;
        // A backslash before a line end means \par. Of a CR LF pair only the CR arrives here;
        // readTextRun drops the LF, so the pair ends one paragraph and not two.
        case '\r':
        case '\n':
            flushText();
            endParagraph();
            break;
        case '\t':
            addText(QStringLiteral("\t"));
            break;
        default:
            break;
        }
    }

    void readHexCharacter()
    {
        if (m_at + 2 > m_bytes.size() || !isHexDigit(m_bytes[m_at]) || !isHexDigit(m_bytes[m_at + 1])) {
            consumeSkipped();
            return;
        }
        // \'e9 gives 14 * 16 + 9 = 233, a byte that still has to go through a code page.
        const int value = hexValue(m_bytes[m_at]) * 16 + hexValue(m_bytes[m_at + 1]);
        m_at += 2;
        if (consumeSkipped())
            return;
        addByte(static_cast<unsigned char>(value));
    }

    void readTextRun()
    {
        while (m_at < m_bytes.size()) {
            const char c = m_bytes[m_at];
            if (c == '{' || c == '}' || c == '\\')
                return;
            ++m_at;
            if (c == '\r' || c == '\n')
                continue;
            if (consumeSkipped())
                continue;
            addByte(static_cast<unsigned char>(c));
        }
    }

    // A \u character's stand-ins: each byte, \'xx or control word counts one.
    bool consumeSkipped()
    {
        if (m_skip <= 0)
            return false;
        --m_skip;
        return true;
    }

    void addByte(unsigned char byte)
    {
        // One byte, already free of RTF's own syntax, handed on by destination. Just the font
        // names and the text go through a code page: the picture's digits and the field's
        // instruction are kept as bytes.
        switch (state().destination) {
        case Destination::Picture:
            addPictureDigit(static_cast<char>(byte));
            return;
        case Destination::FontTable:
            if (byte == ';')
                finishFontName();
            else if (byte >= ' ')
                m_fontName += characters(fontCodePage(m_fontId))[byte];
            return;
        case Destination::ColorTable:
            // The components come as control words, so of the bytes in a colour table only the
            // semicolon that ends an entry matters.
            if (byte == ';')
                finishColor();
            return;
        case Destination::FieldInstruction:
            // The field index is valid here: readDestination skips an instruction found outside a
            // field, and nested groups inherit the index together with the destination.
            m_fields[static_cast<std::size_t>(state().field)].instruction += static_cast<char>(byte);
            return;
        case Destination::Skip:
            return;
        case Destination::Text:
            if (byte >= ' ')
                m_pending += characters(textCodePage())[byte];
            return;
        }
    }

    // For characters already known as Unicode, which must not pass through a code page. Outside
    // text and font names they are dropped.
    void addText(const QString &characters)
    {
        if (state().destination == Destination::Text)
            m_pending += characters;
        else if (state().destination == Destination::FontTable)
            m_fontName += characters;
    }

    void flushText()
    {
        // No text, no paragraph: an empty group or a run of control words opens nothing.
        if (m_pending.isEmpty())
            return;
        // The run has one format, because braces and control words flush before they change the
        // state. Gathering it spares the cursor an insertion for each byte.
        const QString characters = std::exchange(m_pending, QString());
        openParagraph();
        flow().cursor.insertText(characters, characterFormat());
    }

    // Control words

    void readWord(std::string_view word, std::optional<int> parameter)
    {
        // Taken and cleared at once, so that \* applies to a single word.
        const bool ignorable = std::exchange(m_ignorableDestination, false);
        const int value = parameter.value_or(0);
        const bool on = !parameter || *parameter != 0;
        // Has to come first: within a skipped group it claims the word, so nothing in there can
        // change fonts, paragraphs or tables.
        if (readDestination(word, ignorable))
            return;
        if (state().destination == Destination::Skip)
            return;
        if (state().destination == Destination::Picture) {
            readPictureWord(word, parameter);
            return;
        }
        if (state().destination == Destination::ColorTable) {
            readColorWord(word, value);
            return;
        }
        if (word == "bin") {
            skipBinary(value);
            return;
        }
        if (word == "u") {
            addText(QString(QChar(static_cast<char16_t>(value < 0 ? value + 65536 : value))));
            m_skip = state().unicodeSkip;
            return;
        }
        if (word == "uc") {
            state().unicodeSkip = std::max(0, value);
            return;
        }
        // \f comes first in an entry and names the font that the following character set, code
        // page and name belong to. Where both \fcharset and \cpg name a readable page, the later
        // one holds.
        if (state().destination == Destination::FontTable) {
            if (word == "f")
                m_fontId = value;
            else if (word == "fcharset")
                setFontCodePage(codePageOfCharset(value));
            else if (word == "cpg")
                setFontCodePage(value);
            return;
        }
        if (readDocumentWord(word, value) || readCharacterWord(word, value, on) || readParagraphWord(word, value)
            || readTableWord(word, value) || readSpecialCharacter(word))
            return;
    }

    // Returns whether `word` opened a destination; an ignorable one not read here is skipped.
    bool readDestination(std::string_view word, bool ignorable)
    {
        // Also holds the destinations that are read: the font and colour tables, pictures and
        // field instructions. \nonshppict is skipped because it repeats, for older readers, the
        // picture a \shppict group holds; reading both would show it twice. Headers and footers of
        // left and first pages are skipped, as there is one document for each.
        static const std::map<std::string_view, Destination> skipped = {{"stylesheet", Destination::Skip},
            {"info", Destination::Skip}, {"listtable", Destination::Skip}, {"listoverridetable", Destination::Skip},
            {"revtbl", Destination::Skip}, {"rsidtbl", Destination::Skip}, {"footnote", Destination::Skip},
            {"headerl", Destination::Skip}, {"headerf", Destination::Skip}, {"footerl", Destination::Skip},
            {"footerf", Destination::Skip}, {"nonshppict", Destination::Skip}, {"objdata", Destination::Skip},
            {"pn", Destination::Skip}, {"xe", Destination::Skip}, {"tc", Destination::Skip},
            {"fonttbl", Destination::FontTable}, {"colortbl", Destination::ColorTable}, {"pict", Destination::Picture},
            {"fldinst", Destination::FieldInstruction}};
        GroupState &current = state();
        if (current.destination == Destination::Skip)
            return true;
        if (const auto found = skipped.find(word); found != skipped.end()) {
            current.destination = found->second;
            // A fresh start, so that no size or digit of an earlier picture is carried into this
            // one.
            if (found->second == Destination::Picture)
                m_picture = PictureData{};
            if (found->second == Destination::FieldInstruction && current.field < 0)
                current.destination = Destination::Skip;
            return true;
        }
        // Each field gets an entry of its own, also one nested in another's result: the outer
        // index comes back when the inner group closes.
        if (word == "field") {
            m_fields.push_back({});
            current.field = static_cast<int>(m_fields.size()) - 1;
            current.fieldResult = false;
            return true;
        }
        if (word == "fldrslt") {
            if (current.field >= 0) {
                Field &field = m_fields[static_cast<std::size_t>(current.field)];
                field.mergeName = mergeFieldName(field.instruction);
                current.fieldResult = true;
            }
            return true;
        }
        if (word == "header" || word == "headerr" || word == "footer" || word == "footerr") {
            current.area = word.substr(0, 6) == "header" ? Area::Header : Area::Footer;
            // The header or footer starts from plain paragraph properties, not from those of the
            // body's paragraph it is written into. The body's own return when the group closes.
            current.paragraph = {};
            return true;
        }
        // Usually written \*\shppict, so it has to be recognised before the test for ignorable
        // words, which would skip the picture inside.
        if (word == "shppict")
            return true;
        if (ignorable) {
            current.destination = Destination::Skip;
            return true;
        }
        return false;
    }

    bool readDocumentWord(std::string_view word, int value)
    {
        // Document and section words write the same members, so the last one read holds for the
        // whole document. A negative length leaves the earlier value standing.
        static const std::map<std::string_view, int PageSetup::*> lengths = {{"paperw", &PageSetup::width},
            {"paperh", &PageSetup::height}, {"pgwsxn", &PageSetup::width}, {"pghsxn", &PageSetup::height},
            {"margl", &PageSetup::marginLeft}, {"margr", &PageSetup::marginRight}, {"margt", &PageSetup::marginTop},
            {"margb", &PageSetup::marginBottom}, {"marglsxn", &PageSetup::marginLeft},
            {"margrsxn", &PageSetup::marginRight}, {"margtsxn", &PageSetup::marginTop},
            {"margbsxn", &PageSetup::marginBottom}, {"headery", &PageSetup::headerTop},
            {"footery", &PageSetup::footerBottom}};
        if (const auto found = lengths.find(word); found != lengths.end()) {
            if (value >= 0)
                m_page.*(found->second) = sizeTwips(value);
            return true;
        }
        if (word == "deftab") {
            // A distance of nought would make no stops: RTF's own half inch stands.
            if (value > 0) {
                for (QTextDocument *document : {&m_targets.body, &m_targets.header, &m_targets.footer})
                    setDefaultTabTwips(*document, sizeTwips(value));
            }
            return true;
        }
        if (word == "ansicpg") {
            setCodePage(value);
            return true;
        }
        if (word == "pc" || word == "pca") {
            setCodePage(word == "pc" ? 437 : 850);
            return true;
        }
        if (word == "deff") {
            m_defaultFont = value;
            return true;
        }
        return false;
    }

    bool readCharacterWord(std::string_view word, int value, bool on)
    {
        CharacterState &characters = state().characters;
        if (word == "plain") {
            characters = {};
        } else if (word == "f") {
            characters.font = value;
        } else if (word == "fs") {
            // At least half a point, as \fs0 or an \fs without a number would otherwise ask for
            // text of no size.
            characters.halfPoints = std::clamp(value, 1, MaximumFontHalfPoints);
        } else if (word == "b") {
            characters.bold = on;
        } else if (word == "i") {
            characters.italic = on;
        } else if (word == "ul") {
            characters.underline = on;
        } else if (word == "ulnone") {
            characters.underline = false;
        } else if (word == "strike") {
            characters.strikeOut = on;
        } else if (word == "cf") {
            characters.color = value;
        } else {
            return false;
        }
        return true;
    }

    bool readParagraphWord(std::string_view word, int value)
    {
        ParagraphState &paragraph = state().paragraph;
        if (word == "pard") {
            paragraph = {};
        } else if (word == "par") {
            endParagraph();
        } else if (word == "page") {
            // Ends a paragraph only where one has begun: a \page straight after a \par adds no
            // empty paragraph. The break itself waits for the next paragraph to be opened, which
            // takes it for itself alone.
            if (flow().paragraphOpen || !m_pending.isEmpty())
                endParagraph();
            flow().pageBreakPending = true;
        } else if (word == "pagebb") {
            // Unlike \page's break, this belongs to the paragraph properties: it applies to the
            // paragraphs that follow too, until a \pard.
            paragraph.pageBreakBefore = true;
        } else if (word == "ql") {
            paragraph.alignment = Qt::AlignLeft;
        } else if (word == "qr") {
            paragraph.alignment = Qt::AlignRight;
        } else if (word == "qc") {
            paragraph.alignment = Qt::AlignHCenter;
        } else if (word == "qj") {
            paragraph.alignment = Qt::AlignJustify;
        } else if (word == "li") {
            paragraph.leftIndent = lengthTwips(value);
        } else if (word == "ri") {
            paragraph.rightIndent = lengthTwips(value);
        } else if (word == "fi") {
            paragraph.firstIndent = lengthTwips(value);
        } else if (word == "sb") {
            paragraph.spaceBefore = lengthTwips(value);
        } else if (word == "sa") {
            paragraph.spaceAfter = lengthTwips(value);
        } else if (word == "sl") {
            paragraph.lineSpacing = lengthTwips(value);
        } else if (word == "slmult") {
            paragraph.lineMultiple = value != 0;
        } else if (word == "tqr" || word == "tqc" || word == "tqdec") {
            paragraph.nextTabType = word == "tqr" ? QTextOption::RightTab
                : word == "tqc"                   ? QTextOption::CenterTab
                                                  : QTextOption::DelimiterTab;
        } else if (word == "tx") {
            // The kind is used up by one stop: \tqr\tx9000\tx10000 gives a right stop at 9000 and
            // a left one at 10000. It is used up also when the stop is one too many and dropped.
            const QTextOption::TabType type = std::exchange(paragraph.nextTabType, QTextOption::LeftTab);
            if (paragraph.tabs.size() < MaximumTabStops)
                paragraph.tabs.push_back({lengthTwips(value), type});
        } else {
            return readBorderWord(word, value);
        }
        return true;
    }

    // A side word comes first and the words describing its line follow. m_lastSide and
    // m_borderOfCell remember which side, and whether of a paragraph or of a table's cells, the
    // later words speak of: \brdrt\brdrnone sets the top side and takes it away again.
    bool readBorderWord(std::string_view word, int value)
    {
        ParagraphState &paragraph = state().paragraph;
        static const std::map<std::string_view, unsigned> sides = {
            {"brdrt", TopSide}, {"brdrl", LeftSide}, {"brdrb", BottomSide}, {"brdrr", RightSide}, {"box", AllSides}};
        if (const auto found = sides.find(word); found != sides.end()) {
            paragraph.borders |= found->second;
            m_lastSide = found->second;
            m_borderOfCell = false;
        } else if (word == "clbrdrt" || word == "clbrdrl" || word == "clbrdrb" || word == "clbrdrr" || word == "trbrdrt"
            || word == "trbrdrl" || word == "trbrdrb" || word == "trbrdrr") {
            flow().rowDefinition.bordered = true;
            m_borderOfCell = true;
        } else if (word == "brdrnone" || word == "brdrnil") {
            if (m_borderOfCell)
                flow().rowDefinition.bordered = false;
            else
                paragraph.borders &= ~m_lastSide;
        } else if (word == "brdrw") {
            if (!m_borderOfCell)
                paragraph.borderWidth = sizeTwips(value);
        } else if (word == "brsp") {
            paragraph.borderSpace = sizeTwips(value);
        } else {
            return false;
        }
        return true;
    }

    bool readTableWord(std::string_view word, int value)
    {
        Flow &current = flow();
        if (word == "trowd") {
            // The definition is used when the row's first content comes, so it has to stand before
            // that. It stays in force for later rows until another \trowd.
            current.rowDefinition = {};
        } else if (word == "cellx") {
            if (current.rowDefinition.cellRights.size() < MaximumCellsPerRow)
                current.rowDefinition.cellRights.push_back(lengthTwips(value));
        } else if (word == "trgaph") {
            current.rowDefinition.gap = sizeTwips(value);
        } else if (word == "intbl") {
            state().paragraph.inTable = true;
        } else if (word == "cell") {
            endCell();
        } else if (word == "row") {
            endRow();
        } else {
            return false;
        }
        return true;
    }

    bool readSpecialCharacter(std::string_view word)
    {
        static const std::map<std::string_view, char16_t> characters = {{"tab", u'\t'}, {"line", 0x2028},
            {"emdash", 0x2014}, {"endash", 0x2013}, {"bullet", 0x2022}, {"lquote", 0x2018}, {"rquote", 0x2019},
            {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002}};
        const auto found = characters.find(word);
        if (found == characters.end())
            return false;
        addText(QString(QChar(found->second)));
        return true;
    }

    void skipBinary(int count)
    {
        // The bytes are raw and may contain braces or backslashes, so they must be stepped over
        // without being parsed. A negative count becomes 0, and one too large ends at the input's
        // end. readControl has already consumed the blank after the number.
        const std::size_t length =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(0, count)), m_bytes.size() - m_at);
        if (state().destination == Destination::Picture)
            m_picture.bytes.append(m_bytes.substr(m_at, length));
        m_at += length;
    }

    // Tables of the header

    // The document's code page: the single-byte pages the text layer reads; others (the double-byte
    // Asian pages among them) read as Windows-1252.
    void setCodePage(int codePage) { m_codePage = isReadable(codePage) ? codePage : DefaultCodePage; }

    // A font's character set, as \fcharset gives it, names the code page of its text; 0 when the
    // document's own applies (the default and symbol sets, and sets of the double-byte pages).
    static int codePageOfCharset(int charset)
    {
        static const std::map<int, int> codePages = {{0, 1252}, {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
            {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250}, {254, 437}};
        const auto found = codePages.find(charset);
        return found == codePages.end() ? 0 : found->second;
    }

    void setFontCodePage(int codePage)
    {
        // The 0 of codePageOfCharset and the pages that cannot be read fail here; the font gets no
        // entry and its text uses the document's page.
        if (m_fontId >= 0 && isReadable(codePage))
            m_fontCodePages[m_fontId] = codePage;
    }

    int fontCodePage(int font) const
    {
        const auto found = m_fontCodePages.find(font);
        return found == m_fontCodePages.end() ? m_codePage : found->second;
    }

    // The text's bytes are in the code page of the font in use, else the document's.
    int textCodePage()
    {
        const int font = state().characters.font;
        return fontCodePage(font >= 0 ? font : m_defaultFont);
    }

    // Answers and also loads: a page that passes has its table in m_tables from then on.
    // setCodePage and setFontCodePage store a page only after this, so that characters() finds it.
    bool isReadable(int codePage) { return codePage > 0 && (m_tables.contains(codePage) || addTable(codePage)); }

    bool addTable(int codePage)
    {
        const auto characters = text::codePageCharacters(codePage);
        if (!characters)
            return false;
        // The map keeps its elements in place when others are added, so m_lastTable stays good.
        std::array<QChar, 256> &table = m_tables[codePage];
        for (std::size_t byte = 0; byte < table.size(); ++byte)
            table[byte] = QChar((*characters)[byte]);
        return true;
    }

    const std::array<QChar, 256> &characters(int codePage)
    {
        // Called for each byte of text, so the last table is kept and the map searched only when
        // the page changes. m_lastCodePage starts at 0, which is never a readable page, so the
        // first call does search.
        if (codePage != m_lastCodePage) {
            const auto found = m_tables.find(codePage);
            m_lastTable = found != m_tables.end() ? &found->second : &m_tables.at(DefaultCodePage);
            m_lastCodePage = codePage;
        }
        return *m_lastTable;
    }

    void finishFontName()
    {
        // Called at the semicolon and again when the table closes, for a last name without one.
        // After a semicolon the name is empty and the second call changes nothing.
        const QString name = m_fontName.trimmed();
        m_fontName.clear();
        if (m_fontId >= 0 && !name.isEmpty())
            m_fonts[m_fontId] = name;
    }

    void readColorWord(std::string_view word, int value)
    {
        const int component = std::clamp(value, 0, 255);
        if (word == "red")
            m_red = component;
        else if (word == "green")
            m_green = component;
        else if (word == "blue")
            m_blue = component;
        else
            return;
        m_colorGiven = true;
    }

    void finishColor()
    {
        // An entry without components is the automatic colour: text in it draws in the default.
        m_colors.push_back(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
        m_red = m_green = m_blue = 0;
        m_colorGiven = false;
    }

    static QString mergeFieldName(const std::string &instruction)
    {
        const QStringList words = QString::fromLatin1(instruction.data(), static_cast<qsizetype>(instruction.size()))
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Any other kind of field has no name, and its result goes in as ordinary text.
        if (words.size() < 2 || words[0].compare(QStringLiteral("MERGEFIELD"), Qt::CaseInsensitive) != 0)
            return {};
        QString name = words[1];
        if (name.startsWith(QLatin1Char('"'))) {
            // A quoted name may hold blanks.
            const QString rest = QString::fromLatin1(instruction.data(), static_cast<qsizetype>(instruction.size()));
            // Splitting at blanks has cut a quoted name apart, so it is taken from the whole
            // instruction instead: MERGEFIELD "First Name" splits into three words, and this gives
            // First Name. Without a closing quote the name runs to the end.
            const qsizetype open = rest.indexOf(QLatin1Char('"'));
            const qsizetype close = rest.indexOf(QLatin1Char('"'), open + 1);
            name = close < 0 ? rest.mid(open + 1) : rest.mid(open + 1, close - open - 1);
        }
        return name;
    }

    // Formats

    QTextCharFormat characterFormat() const
    {
        // The same choice as state(), which cannot be called from a const method.
        const GroupState &current = m_groups.empty() ? m_topState : m_groups.back();
        const CharacterState &characters = current.characters;
        QTextCharFormat format;
        // A font the table does not name leaves the family unset.
        const auto font = m_fonts.find(characters.font >= 0 ? characters.font : m_defaultFont);
        if (font != m_fonts.end())
            setFontFamily(format, font->second);
        format.setFontPointSize(characters.halfPoints / 2.0);
        format.setFontWeight(characters.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(characters.italic);
        format.setFontUnderline(characters.underline);
        format.setFontStrikeOut(characters.strikeOut);
        // Index 0 and numbers outside the table set no colour; neither does an automatic entry,
        // which is an invalid QColor.
        if (characters.color > 0 && static_cast<std::size_t>(characters.color) < m_colors.size()
            && m_colors[static_cast<std::size_t>(characters.color)].isValid())
            format.setForeground(m_colors[static_cast<std::size_t>(characters.color)]);
        if (current.fieldResult && current.field >= 0) {
            const QString &name = m_fields[static_cast<std::size_t>(current.field)].mergeName;
            if (!name.isEmpty()) {
                format.setProperty(property::FieldName, name);
                // The number keeps apart two results of the same name that stand next to each
                // other: without it their formats would be equal and they would read as one.
                format.setProperty(property::FieldId, current.field);
            }
        }
        return format;
    }

    QTextBlockFormat blockFormat(const ParagraphState &paragraph, bool pageBreak) const
    {
        QTextBlockFormat format;
        format.setAlignment(paragraph.alignment);
        format.setLeftMargin(deviceUnits(paragraph.leftIndent));
        format.setRightMargin(deviceUnits(paragraph.rightIndent));
        format.setTextIndent(deviceUnits(paragraph.firstIndent));
        format.setTopMargin(layoutPixels(paragraph.spaceBefore));
        format.setBottomMargin(layoutPixels(paragraph.spaceAfter));
        // A negative spacing is an exact height, whatever \slmult says: as a multiple it gave a line
        // no height, drawn over the ones before.
        if (paragraph.lineSpacing > 0 && paragraph.lineMultiple)
            format.setLineHeight(paragraph.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (paragraph.lineSpacing > 0)
            format.setLineHeight(layoutPixels(paragraph.lineSpacing), QTextBlockFormat::MinimumHeight);
        else if (paragraph.lineSpacing < 0)
            format.setLineHeight(layoutPixels(-paragraph.lineSpacing), QTextBlockFormat::FixedHeight);
        QList<QTextOption::Tab> tabs;
        for (const TabStopTwips &tab : paragraph.tabs)
            tabs.append(QTextOption::Tab(layoutPixels(tab.position), tab.type));
        format.setTabPositions(tabs);
        if (pageBreak || paragraph.pageBreakBefore)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        return format;
    }

    // Paragraphs, bordered runs and tables

    void openParagraph()
    {
        // The order matters. The table or border frame is entered or left first, as that moves the
        // cursor and may supply an empty block; only where it has not is a new block inserted.
        // Inserting one regardless would leave an empty paragraph at the head of each frame and
        // cell.
        Flow &current = flow();
        if (current.paragraphOpen)
            return;
        const ParagraphState &paragraph = state().paragraph;
        if (paragraph.inTable)
            enterTableCell(current);
        else
            leaveTable(current);
        if (!paragraph.inTable)
            chooseBorderBox(current, paragraph);
        if (!current.blockFresh)
            current.cursor.insertBlock();
        current.blockFresh = false;
        current.paragraphOpen = true;
        current.openParagraphBreaks = std::exchange(current.pageBreakPending, false);
        // Merged: a cell's first block carries the cell's own format (its borders) in the same place.
        current.cursor.mergeBlockCharFormat(characterFormat());
    }

    void endParagraph()
    {
        flushText();
        Flow &current = flow();
        // A \par without content still makes a paragraph, an empty one.
        if (!current.paragraphOpen)
            openParagraph();
        // RTF gives a paragraph the properties in force at its end, so the block format is set
        // here. Its table or border frame was chosen when it opened and is not changed by a word
        // that came later in it.
        current.cursor.setBlockFormat(blockFormat(state().paragraph, current.openParagraphBreaks));
        current.paragraphOpen = false;
    }

    void finishFlow(Flow &target, const ParagraphState &paragraph)
    {
        // Done even when no paragraph is open: a flow may end just after a \row, with rows added
        // in advance still in the table.
        removeSpareRows(target);
        if (!target.paragraphOpen)
            return;
        // The last paragraph needs no \par; its properties are the ones in force at the end.
        target.cursor.setBlockFormat(blockFormat(paragraph, target.openParagraphBreaks));
        target.paragraphOpen = false;
    }

    static void collapseBlockBefore(Flow &target)
    {
        // Only a block that no paragraph owns is collapsed; otherwise it holds a paragraph's text
        // and has to be left alone.
        if (target.blockFresh)
            collapseBlock(target.cursor);
    }

    void chooseBorderBox(Flow &target, const ParagraphState &paragraph)
    {
        const bool wanted = paragraph.borders != 0;
        // Paragraphs share a frame only when their borders are the same in every part.
        const bool sameBox = target.borderBox != nullptr && target.boxBorders == paragraph.borders
            && target.boxWidth == paragraph.borderWidth && target.boxSpace == paragraph.borderSpace;
        // The old box is left before another is inserted, so that boxes follow one another and do
        // not nest. An unbordered paragraph also ends the box.
        if (target.borderBox != nullptr && !sameBox)
            leaveFrame(target, target.borderBox);
        if (!wanted || sameBox)
            return;
        collapseBlockBefore(target);
        target.borderBox =
            insertBorderBox(target.cursor, paragraph.borders, paragraph.borderWidth, paragraph.borderSpace);
        target.boxBorders = paragraph.borders;
        target.boxWidth = paragraph.borderWidth;
        target.boxSpace = paragraph.borderSpace;
        target.blockFresh = true;
    }

    // Takes the caller's pointer by reference and clears it, so the flow cannot go on using a
    // frame the cursor has left. The block the cursor comes to is free for the next paragraph. The
    // qualified call reaches the function of the same name outside the class.
    static void leaveFrame(Flow &target, QTextTable *&frame)
    {
        richtext::leaveFrame(target.cursor, *frame);
        target.blockFresh = true;
        frame = nullptr;
    }

    static void leaveTable(Flow &target)
    {
        if (target.table == nullptr)
            return;
        // While the table and its row number are still at hand; afterwards the unused rows could
        // not be found.
        removeSpareRows(target);
        leaveFrame(target, target.table);
    }

    void enterTableCell(Flow &target)
    {
        if (target.borderBox != nullptr)
            leaveFrame(target, target.borderBox);
        // At least one column, for \intbl text that has no \cellx before it.
        const int wanted = std::max<int>(1, static_cast<int>(target.rowDefinition.cellRights.size()));
        if (target.table == nullptr) {
            collapseBlockBefore(target);
            // The format, with its column widths, comes from the first row's definition; later
            // rows can add columns but do not change it.
            target.table = target.cursor.insertTable(1, wanted, tableFormat(target.rowDefinition));
            target.row = 0;
            target.column = 0;
            target.rowEnded = false;
        } else if (target.rowEnded) {
            startRow(target);
        } else if (target.column >= target.table->columns()) {
            // More cells in this row than its definition gave.
            widenTable(target, target.column + 1);
            target.column = std::min(target.column, target.table->columns() - 1);
        } else {
            // The cursor is already in the right cell: endCell moved it there, or this is a
            // further paragraph in the same cell.
            return;
        }
        widenTable(target, wanted);
        // Last, when the row and column are settled and the cells exist.
        moveToCell(target);
    }

    // Rows are added in batches as large as the table, and those left unused are removed when the
    // table is left: each insertion of cells makes Qt find the document's frames and the table's
    // grid anew, so that adding the rows one by one would cost the square of their number.
    static void startRow(Flow &target)
    {
        QTextTable &table = *target.table;
        target.column = 0;
        target.rowEnded = false;
        // The table doubles: 1, 2, 4, 8 rows and so on. With 4 columns it stops at 20000 / 4 =
        // 5000; after that the row number stays where it is.
        if (target.row + 1 == table.rows()) {
            const int room = MaximumTableCells / table.columns() - table.rows();
            if (room <= 0)
                return;
            table.appendRows(std::min(table.rows(), room));
        }
        ++target.row;
    }

    static void removeSpareRows(Flow &target)
    {
        if (target.table == nullptr)
            return;
        // After five rows the table has 8 and the row number is 4, so 8 - 5 = 3 are spare. Calling
        // this twice does no harm: the second time none are spare.
        const int spare = target.table->rows() - (target.row + 1);
        if (spare > 0)
            target.table->removeRows(target.row + 1, spare);
    }

    static void widenTable(Flow &target, int columns)
    {
        QTextTable &table = *target.table;
        if (columns <= table.columns())
            return;
        // Spare rows would take cells of their own.
        removeSpareRows(target);
        // Counted after the spare rows have gone, so only rows in use weigh against the limit. If
        // the wider table would exceed it, the table keeps its width and the caller has to stay
        // within the columns there are.
        if (table.rows() * columns <= MaximumTableCells)
            table.appendColumns(columns - table.columns());
    }

    static QTextTableFormat tableFormat(const RowDefinition &definition)
    {
        QTextTableFormat format;
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(layoutPixels(definition.gap));
        format.setBorder(definition.bordered ? 1.0 : 0.0);
        format.setBorderBrush(Qt::black);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        QList<QTextLength> widths;
        int left = 0;
        for (const int right : definition.cellRights) {
            // A width is the distance from the previous edge: \cellx2000\cellx5000 gives columns
            // of 2000 and 3000 twips. An edge that lies left of the one before gives a width of 0.
            widths.append(QTextLength(QTextLength::FixedLength, layoutPixels(std::max(0, right - left))));
            left = right;
        }
        format.setColumnWidthConstraints(widths);
        return format;
    }

    static void moveToCell(Flow &target)
    {
        target.cursor = target.table->cellAt(target.row, target.column).firstCursorPosition();
        target.blockFresh = true;
    }

    void endCell()
    {
        flushText();
        // Unconditional, so that an empty cell also gets its paragraph with the properties in
        // force.
        endParagraph();
        Flow &current = flow();
        // No table is open when the paragraph was not marked \intbl; \cell then just ends the
        // paragraph.
        if (current.table == nullptr)
            return;
        // Cells beyond a row's limit run on in its last cell.
        if (current.column + 1 >= MaximumCellsPerRow)
            return;
        ++current.column;
        // A cell past the table's last column is added by the content that needs it.
        if (current.column < current.table->columns())
            moveToCell(current);
    }

    void endRow()
    {
        flushText();
        Flow &current = flow();
        // Only text after the row's last \cell leaves a paragraph open here. Ending one regardless
        // would add an empty paragraph to a cell.
        if (current.paragraphOpen)
            endParagraph();
        if (current.table != nullptr)
            current.rowEnded = true;
    }

    // Pictures

    void readPictureWord(std::string_view word, std::optional<int> parameter)
    {
        const int value = parameter.value_or(0);
        static const std::map<std::string_view, PictureKind> kinds = {{"pngblip", PictureKind::Png},
            {"jpegblip", PictureKind::Jpeg}, {"dibitmap", PictureKind::Dib}, {"emfblip", PictureKind::Emf},
            {"wmetafile", PictureKind::Wmf}, {"macpict", PictureKind::Other}, {"wbitmap", PictureKind::Other},
            {"pmmetafile", PictureKind::Other}};
        if (const auto found = kinds.find(word); found != kinds.end()) {
            m_picture.kind = found->second;
            m_picture.kindWord = std::string(word) + (parameter ? std::to_string(*parameter) : std::string());
        } else if (word == "picw")
            m_picture.width = value;
        else if (word == "pich")
            m_picture.height = value;
        else if (word == "picwgoal")
            m_picture.goalWidth = value;
        else if (word == "pichgoal")
            m_picture.goalHeight = value;
        else if (word == "picscalex")
            m_picture.scaleX = value;
        else if (word == "picscaley")
            m_picture.scaleY = value;
        else if (word == "bin")
            skipBinary(value);
    }

    void addPictureDigit(char c)
    {
        // Blanks and other characters between the digits are passed over, without disturbing a
        // half-read byte.
        if (!isHexDigit(c))
            return;
        if (m_picture.nibble < 0) {
            m_picture.nibble = hexValue(c);
            return;
        }
        // The digits 8 and 9 give 8 * 16 + 9 = 137.
        m_picture.bytes += static_cast<char>(m_picture.nibble * 16 + hexValue(c));
        m_picture.nibble = -1;
    }

    // The box a picture is shown in on the page, in twips: its goal size scaled, or its own size (a
    // bitmap's pixels as it shows, `shown`).
    static QSize pictureBoxTwips(const PictureData &data, QSizeF shown)
    {
        constexpr double TwipsPerHundredthMillimetre = TwipsPerInch / 2540.0;
        constexpr double TwipsPerScreenPixel = TwipsPerInch / 96.0;
        const bool isMetafile = data.kind == PictureKind::Emf || data.kind == PictureKind::Wmf;
        double width = data.goalWidth;
        double height = data.goalHeight;
        // Without a goal size, a metafile's own size is in hundredths of a millimetre, 2540 to the
        // inch, and a bitmap's in screen pixels, 96 to the inch. \picw is used for a bitmap only
        // when its data did not tell its size.
        if (width <= 0)
            width = isMetafile     ? data.width * TwipsPerHundredthMillimetre
                : !shown.isValid() ? data.width * TwipsPerScreenPixel
                                   : shown.width() * TwipsPerScreenPixel;
        if (height <= 0)
            height = isMetafile    ? data.height * TwipsPerHundredthMillimetre
                : !shown.isValid() ? data.height * TwipsPerScreenPixel
                                   : shown.height() * TwipsPerScreenPixel;
        const auto clamp = [&](double twips, int scale) {
            // Worked out as a double and clamped before the conversion, as a huge \picw or scale
            // would not fit an int. 2000 twips at 50 percent give 1000; a negative scale gives 0.
            return static_cast<int>(
                std::clamp(twips * std::max(0, scale) / 100.0, 0.0, static_cast<double>(LargestTwips)));
        };
        return {clamp(width, data.scaleX), clamp(height, data.scaleY)};
    }

    static std::optional<BitmapKind> bitmapKindOf(PictureKind kind)
    {
        switch (kind) {
        case PictureKind::Png:
            return BitmapKind::Png;
        case PictureKind::Jpeg:
            return BitmapKind::Jpeg;
        case PictureKind::Dib:
            return BitmapKind::Dib;
        default:
            return std::nullopt;
        }
    }

    // The pixels the document's bitmaps hold when decoded at `dotsPerInch` of their boxes.
    std::int64_t bitmapPixelsAt(double dotsPerInch) const
    {
        std::int64_t pixels = 0;
        for (const PendingBitmap &bitmap : m_bitmaps) {
            // Adds up the sizes the pictures would be decoded at, without decoding them, so that
            // it can be asked for several resolutions.
            pixels += report::pixelCount(
                bitmapDecoding(bitmap.kind, m_targets.pictures[bitmap.index].bytes, bitmap.boxInches, dotsPerInch)
                    .size);
        }
        return pixels;
    }

    // The resolution the document's bitmaps are decoded at: the full one where they fit what one
    // document's pictures may hold, else as high as they do.
    double bitmapDotsPerInch() const
    {
        return report::sharedPictureDotsPerInch(report::PictureDotsPerInch,
            [this](double dotsPerInch) { return bitmapPixelsAt(dotsPerInch) <= DocumentPicturePixels; });
    }

    void decodeBitmaps()
    {
        if (m_bitmaps.empty())
            return;
        const double dotsPerInch = bitmapDotsPerInch();
        report::PixelBudget document(DocumentPicturePixels);
        report::PixelBudget jpegBlocks(report::documentJpegBlocksBeyondData(m_bytes.size()));
        bool pastDocumentReported = false;
        // A picture passed over below keeps its place in the list, with its bytes and a null
        // image: the text refers to pictures by index, and removing one would shift those after
        // it.
        for (const PendingBitmap &bitmap : m_bitmaps) {
            Picture &picture = m_targets.pictures[bitmap.index];
            const std::size_t number = bitmap.index + 1;
            const BitmapDecoding decoding = bitmapDecoding(bitmap.kind, picture.bytes, bitmap.boxInches, dotsPerInch);
            if (!decoding.refusal.empty()) {
                std::cerr << m_origin << ": picture " << number << " is drawn as an empty frame: " << decoding.refusal
                          << '\n';
                continue;
            }
            if (!decoding.size.isValid()) {
                std::cerr << m_origin << ": picture " << number
                          << " cannot be decoded and is drawn as an empty frame\n";
                continue;
            }
            // Only asked here, and spent further down once the pixels have been granted too, so
            // that a picture left out for its pixels uses up none of the JPEG allowance.
            if (!jpegBlocks.fits(decoding.blocksBeyondData)) {
                std::cerr << m_origin << ": picture " << number
                          << " is drawn as an empty frame: libjpeg would go through " << decoding.blocksBeyondData
                          << " blocks of 8 x 8 samples more than its coded data holds at a bit a block, past what the "
                             "JPEGs of a document of "
                          << m_bytes.size() << " bytes may (" << jpegBlocks.limit() << ")\n";
                continue;
            }
            // What the decoder holds beside the picture on the way is bounded for each picture; the
            // document holds the pictures themselves.
            if (!document.spend(decoding.size)) {
                // Reported once, for the first such picture. The loop still goes on, since a
                // smaller picture later may fit what is left.
                if (!std::exchange(pastDocumentReported, true))
                    std::cerr << m_origin << ": picture " << number << " (" << decoding.size.width() << " x "
                              << decoding.size.height()
                              << " pixels) is past what the pictures of one document may hold, even at "
                              << report::SmallestPictureDotsPerInch
                              << " pixels an inch of their boxes; it and any after it that do not fit are drawn as "
                                 "empty frames\n";
                continue;
            }
            (void)jpegBlocks.spend(decoding.blocksBeyondData);
            DecodedPicture decoded = decodeBitmap(bitmap.kind, picture.bytes, decoding);
            picture.image = std::move(decoded.image);
            if (picture.image.isNull())
                std::cerr << m_origin << ": picture " << number
                          << " cannot be decoded and is drawn as an empty frame: " << decoded.refusal << '\n';
        }
    }

    void insertPicture(const GroupState &closing)
    {
        // Runs after the picture's group is closed, so state() is that of the text around it.
        // Nothing is inserted where that is not text, or where the group had itself changed area.
        if (closing.area != state().area || state().destination != Destination::Text)
            return;
        // Moves the data out, so that the reader does not go on holding the bytes.
        const PictureData data = std::exchange(m_picture, PictureData{});
        const std::optional<BitmapKind> bitmap = bitmapKindOf(data.kind);
        const QSizeF shown = bitmap ? bitmapProportions(*bitmap, data.bytes) : QSizeF();
        const QSize box = pictureBoxTwips(data, shown);
        const QSize size = pictureShownTwips(box, shown);
        const int width = size.width();
        const int height = size.height();
        Picture picture;
        switch (data.kind) {
        case PictureKind::Png:
        case PictureKind::Jpeg:
        case PictureKind::Dib:
            // The picture is appended to the list further down, so the list's present size is the
            // index it will get.
            m_bitmaps.push_back({m_targets.pictures.size(), *bitmap,
                QSizeF(static_cast<double>(width) / TwipsPerInch, static_cast<double>(height) / TwipsPerInch)});
            break;
        case PictureKind::Emf:
            // A damaged metafile is reported and leaves the pointer null; the rest of the document
            // is still read.
            try {
                picture.metafile = std::make_shared<const metafile::EmfFile>(
                    metafile::EmfFile::fromBytes(data.bytes, std::string(m_origin) + " picture"));
            } catch (const platform::DamagedInputError &error) {
                std::cerr << error.what() << '\n';
            }
            break;
        case PictureKind::Wmf:
            std::cerr << m_origin << ": a Windows metafile picture is drawn as an empty frame (only EMF is read)\n";
            break;
        case PictureKind::None:
        case PictureKind::Other:
            std::cerr << m_origin << ": a picture of a kind not read here is drawn as an empty frame\n";
            break;
        }
        // Kept for every kind, also those that are not drawn, so that the picture remains in the
        // list as it was read.
        picture.kindWord = data.kindWord;
        picture.bytes = data.bytes;
        m_targets.pictures.push_back(std::move(picture));
        QTextCharFormat format = characterFormat();
        format.setObjectType(PictureObjectType);
        // The picture is in the list by now, so its index is the size less one.
        format.setProperty(property::Picture, static_cast<int>(m_targets.pictures.size()) - 1);
        format.setProperty(property::PictureWidthTwips, width);
        format.setProperty(property::PictureHeightTwips, height);
        format.setProperty(property::PictureBoxWidthTwips, box.width());
        format.setProperty(property::PictureBoxHeightTwips, box.height());
        // A picture can be a paragraph's first content, just as text can.
        openParagraph();
        // One object replacement character stands for the picture; Qt finds what draws it by the
        // object type in its format.
        flow().cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }

    std::string_view m_bytes;
    std::string_view m_origin;
    const RtfTargets &m_targets;
    // The next byte to read; at most m_bytes.size(), which skipBinary relies on when it subtracts.
    std::size_t m_at = 0;
    std::array<Flow, 3> m_flows;
    GroupState m_topState;
    std::vector<GroupState> m_groups;
    std::size_t m_extraDepth = 0;
    int m_skip = 0;
    bool m_ignorableDestination = false;
    QString m_pending;

    PageSetup m_page;
    int m_codePage = DefaultCodePage;
    // Characters of the bytes of each code page met, and the code page fonts name by their
    // character set (\fcharset) or code page (\cpg).
    std::map<int, std::array<QChar, 256>> m_tables;
    int m_lastCodePage = 0;
    const std::array<QChar, 256> *m_lastTable = nullptr;
    std::map<int, int> m_fontCodePages;
    std::map<int, QString> m_fonts;
    int m_defaultFont = 0;
    int m_fontId = -1;
    QString m_fontName;
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;
    std::vector<Field> m_fields;
    PictureData m_picture;
    std::vector<PendingBitmap> m_bitmaps;
    // The side \brdrnone takes away again.
    unsigned m_lastSide = 0;
    bool m_borderOfCell = false;
};

} // namespace

bool isRtf(std::string_view bytes)
{
    // substr accepts input shorter than five bytes, which then simply compares unequal.
    return bytes.substr(0, 5) == "{\\rtf";
}

PageSetup readRtf(std::string_view bytes, std::string_view origin, const RtfTargets &targets)
{
    // The three edits are made before the reader and end after it has returned, in reverse order,
    // so that they span the whole of the reading.
    const OneEdit body(targets.body);
    const OneEdit header(targets.header);
    const OneEdit footer(targets.footer);
    return Reader(bytes, origin, targets).read();
}

} // namespace richtext
