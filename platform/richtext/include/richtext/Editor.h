// Writing into a rich-text document from code, as a printout writes a claim's standard header into
// a report: text in a font, size and colour, paragraphs with tab stops and borders, a table row of
// two cells, pictures. Lengths are in twips unless their names say otherwise.
#pragma once

#include <QColor>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QImage;
class QTextCursor;

namespace richtext {

class RichDocument;

enum class TextArea { Header, Body, Footer };
enum class ParagraphBorders { Off, AllSides };

class Editor
{
public:
    // Writes at `position` of the area's text (0: its start). The document outlives the editor.
    Editor(RichDocument &document, TextArea area, int position = 0);
    ~Editor();
    Editor(const Editor &) = delete;
    Editor &operator=(const Editor &) = delete;

    // Text that follows: the face, its size in points, normal style.
    void setFont(const std::string &name, double points);
    void setTextColor(const QColor &color);
    // Left-aligned stops, measured from the left margin, for the paragraphs that follow.
    void setTabStops(const std::vector<int> &twips);
    // Switching borders on starts a bordered run: the paragraphs that follow share one frame.
    void setParagraphBorders(ParagraphBorders borders, int widthTwips);
    // Windows-1252 text; a "\t" moves to the next tab stop.
    void insertText(std::string_view text);
    void endParagraph();

    // A row of two cells whose widths share the text width in the given proportion; the writing
    // goes on in the left cell until nextCell(), then in the right until endTableRow().
    void beginTableRow(int leftShare, int rightShare);
    void nextCell();
    void endTableRow();

    void insertPicture(const QImage &image, double widthInches, double heightInches);

    // Back to the document's default font and colour, no tab stops, no borders.
    void resetAttributes();
    // Lays the document out again, so that page counts and drawing see what was written.
    void reformat();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace richtext
