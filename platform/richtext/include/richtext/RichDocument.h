// Rich-text documents as users keep them in the claim tables (page-header templates, narrative
// reports): read from RTF into a QTextDocument, with named merge fields, a page model in twips and
// pages drawn onto the report canvas. Layout is measured on the report engine's own measuring
// device, so rich text breaks its lines as the canvas's text does, on every output.
#pragma once

#include <QColor>
#include <QFlags>
#include <QRectF>
#include <QSize>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace report {
class Canvas;
}

namespace richtext {

constexpr int TwipsPerInch = 1440;

// Page geometry in twips. RTF's own defaults: a Letter page, margins of 1.25 inch left and right
// and one inch at the top and bottom, header and footer half an inch from the paper's edge.
struct PageSetup
{
    int width = 12240;
    int height = 15840;
    int marginLeft = 1800;
    int marginTop = 1440;
    int marginRight = 1800;
    int marginBottom = 1440;
    int headerTop = 720; // paper's top edge to the header's top
    int footerBottom = 720; // paper's bottom edge to the footer's bottom

    bool operator==(const PageSetup &) const = default;
};

// A merge field: its name is the field code the document names it by; its text is what the
// document shows in its place (Windows-1252, a character it lacks read as "?").
struct MergeField
{
    std::string name;
    std::string text;

    bool operator==(const MergeField &) const = default;
};

enum class ParagraphSide : unsigned { Top = 0x1, Left = 0x2, Bottom = 0x4, Right = 0x8 };
Q_DECLARE_FLAGS(ParagraphSides, ParagraphSide)
Q_DECLARE_OPERATORS_FOR_FLAGS(ParagraphSides)

// The border of a paragraph, as RTF gives it (\brdrt, \brdrl, \brdrb, \brdrr, \brdrw, \brsp):
// neighbouring paragraphs of the same border share one frame. No side is no border.
struct ParagraphBorder
{
    ParagraphSides sides;
    int widthTwips = 0; // of the line; a line thinner than a printer dot draws one dot
    int spaceTwips = 0; // between the line and the text

    bool operator==(const ParagraphBorder &) const = default;
};

// The border of the paragraph `block` is (no sides outside a bordered run, and in a table).
[[nodiscard]] ParagraphBorder paragraphBorder(const QTextBlock &block);

// Pictures a user may place into a document: the Windows bitmap (a .BMP file), the Windows
// metafile (drawn as an empty frame: only enhanced metafiles are read) and JPEG.
enum class PictureFormat { Bitmap, WindowsMetafile, Jpeg };

// Inserts a merge field named `name` showing `text` (Windows-1252) at the cursor; what the cursor
// writes next is no part of it.
void insertMergeField(QTextCursor &cursor, const std::string &name, const std::string &text);

// Gives the text of one merge field from its name and the text it shows now (Windows-1252).
using MergeCallback = std::function<std::string(const std::string &name, const std::string &currentText)>;

class RichDocument
{
public:
    // An empty document on a Letter page.
    RichDocument();
    ~RichDocument();
    RichDocument(RichDocument &&) noexcept;
    RichDocument &operator=(RichDocument &&) noexcept;
    RichDocument(const RichDocument &) = delete;
    RichDocument &operator=(const RichDocument &) = delete;

    // Reads RTF; `origin` names where the bytes came from (table and row) in the one stderr line
    // written for bytes that are no RTF (which load as an empty document), for pictures that
    // cannot be drawn, and for the first picture past what the document's or a page's pictures may
    // decode (drawn as an empty frame). No bytes are an empty document. Damaged RTF never raises:
    // what can be read is kept. Pictures are decoded no larger than their boxes show them.
    [[nodiscard]] static RichDocument fromRtf(std::string_view bytes, std::string_view origin);

    // The document as RTF, written so that fromRtf reads it back as this document: page, areas,
    // formats, bordered runs, tables, merge fields and pictures (each in the form it was read in).
    [[nodiscard]] std::string toRtf() const;

    const PageSetup &pageSetup() const;
    // A caller's page overrides the document's own.
    void setPageSetup(const PageSetup &page);

    // The body, and the header and footer areas (empty documents when the RTF has none).
    QTextDocument &body();
    const QTextDocument &body() const;
    const QTextDocument &header() const;
    const QTextDocument &footer() const;

    // Every merge field of the header, the body and the footer, in that order.
    [[nodiscard]] std::vector<MergeField> mergeFields() const;
    // A copy of this document whose merge fields show what `fill` gives them, drawn in
    // `fieldTextColor`; they stay merge fields of the same names. This document is not changed.
    [[nodiscard]] RichDocument merged(const MergeCallback &fill, const QColor &fieldTextColor) const;
    // Removes the "*" characters that directly follow a merge field, in every area: templates mark
    // their fields with them and they must never print. Returns how many were removed.
    int removeStarsAfterFields();

    // Editing on screen. A copy of the body laid out for a screen at `zoomPercent` (its pictures
    // drawn, paragraph indents scaled to it); setBody takes such a copy back as the body.
    [[nodiscard]] std::unique_ptr<QTextDocument> editableBody(int zoomPercent) const;
    void setBody(const QTextDocument &edited);
    // A picture from a file's bytes at the cursor (in the body or in an editable copy), in a box of
    // `size` twips: a bitmap is shown inside it at its own proportions, as the document read again
    // shows it, and the box is what is written back. Returns false, inserting nothing, when the
    // bytes are no picture of `format`.
    [[nodiscard]] bool insertPicture(QTextCursor &cursor, PictureFormat format, std::string bytes, QSize size);
    // Gives the body's paragraphs from position `from` to `to` the border (no sides: none);
    // paragraphs in tables keep theirs. The frames around the paragraphs are made anew, so
    // positions move: the result is where `from` is afterwards.
    [[nodiscard]] int setParagraphBorder(int from, int to, const ParagraphBorder &border);

    [[nodiscard]] int pageCount() const;
    // Draws page `pageIndex` (from 0) with its header and footer at 100 %, the paper's top-left
    // corner at `inches`'s, clipped to `inches`; text stays text. A header or footer reaching past
    // its margin pushes the body away from it, on every page and in the page count alike.
    void drawPage(report::Canvas &canvas, int pageIndex, const QRectF &inches) const;

private:
    friend class Editor;
    struct Private;
    explicit RichDocument(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace richtext
