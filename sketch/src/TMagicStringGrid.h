// A string grid that draws each cell's text with its own alignment and wrapping, grows rows to fit
// wrapped text and can stretch chosen columns when it is resized. A cell may carry a TMgCellFormat
// with a font and format of its own. The area calculator's list of calculations is one.
#pragma once

#include <QFont>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <initializer_list>
#include <optional>
#include <string>

namespace sketch {

enum class TMgCellFormats {
    cfBottom,
    cfCenter,
    cfExtLeading,
    cfLeft,
    cfNoPrefix,
    cfRight,
    cfSingleLine,
    cfTop,
    cfVCenter,
    cfWordWrap
};
using enum TMgCellFormats;

class TMgCellFormatSet
{
public:
    TMgCellFormatSet() = default;
    TMgCellFormatSet(std::initializer_list<TMgCellFormats> members);

    [[nodiscard]] bool contains(TMgCellFormats member) const;
    friend bool operator==(const TMgCellFormatSet &, const TMgCellFormatSet &) = default;

private:
    unsigned m_bits = 0;
};

// Qt's alignment and text flags of a format set: what the cell's text is drawn and measured with.
[[nodiscard]] int CellDrawFlags(const TMgCellFormatSet &format);

// A cell's own format. The caller owns it and attaches it with setObjects; the grid only reads it.
class TMgCellFormat
{
public:
    TMgCellFormat(TMgCellFormatSet format, std::optional<QFont> font, int value);

    TMgCellFormatSet Format;
    // None keeps the grid's font.
    std::optional<QFont> Font;
    // Kept for the caller; the grid does not use it.
    int Value = 0;
};

class TMagicStringGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit TMagicStringGrid(QWidget *parent = nullptr);

    // The string grid's shape: cells addressed column first, rows and columns counted from the top
    // left; the first FixedRows rows and FixedCols columns are fixed (headings).
    int ColCount() const { return columnCount(); }
    void setColCount(int count);
    int RowCount() const { return rowCount(); }
    void setRowCount(int count);
    int FixedRows = 0;
    int FixedCols = 0;
    int ColWidths(int column) const { return columnWidth(column); }
    void setColWidths(int column, int width) { setColumnWidth(column, width); }
    int RowHeights(int row) const { return rowHeight(row); }
    int DefaultRowHeight() const;
    void setDefaultRowHeight(int height);

    // cp1252 texts. Setting one fits its row when AutoFormat is on; a text typed into the cell
    // editor fits its row when the editor closes.
    std::string Cells(int column, int row) const;
    void setCells(int column, int row, const std::string &text);
    const TMgCellFormat *Objects(int column, int row) const;
    void setObjects(int column, int row, const TMgCellFormat *format);

    TMgCellFormatSet DefaultCellFormat() const { return m_defaultCellFormat; }
    TMgCellFormatSet DefaultRowFormat() const { return m_defaultRowFormat; }
    TMgCellFormatSet DefaultColFormat() const { return m_defaultColFormat; }
    // Each setter fits every row.
    void setDefaultCellFormat(TMgCellFormatSet format);
    void setDefaultRowFormat(TMgCellFormatSet format);
    void setDefaultColFormat(TMgCellFormatSet format);
    // Column numbers separated by anything that is not a digit: "0,2".
    std::string ResizableColumns;
    bool AutoFormat = false;
    // Off, the base grid draws every cell.
    bool DefaultDrawing = true;
    // Whether the focused cell is drawn selected; whole-row selection always draws it so.
    bool DrawFocusSelected = false;

    struct CellDrawing
    {
        int flags;
        QFont font;
    };
    // The cell's format object decides when it has one (its font only when it has a font);
    // otherwise the fixed row, fixed column or cell default, with the grid's font.
    [[nodiscard]] CellDrawing GetCellDrawFlags(int column, int row) const;
    // The tallest text of the row, measured with its flags in a box as wide as its column, plus 4;
    // the default height when every cell is empty. Not while a cell editor is open.
    void FitRowHeight(int row);
    void FitAllRows();
    // The column width that shows the cell's text on one line whole: the text in the cell's font,
    // its insets and the grid line.
    [[nodiscard]] int CellTextWidth(int column, int row) const;
    [[nodiscard]] bool IsResizableColumn(int column) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class MagicCellDelegate;
    [[nodiscard]] bool isEditorOpen() const { return state() == QAbstractItemView::EditingState; }
    [[nodiscard]] bool isFixedCell(int column, int row) const;
    [[nodiscard]] bool drawsFocusSelected() const;
    void stretchResizableColumns();

    TMgCellFormatSet m_defaultCellFormat;
    TMgCellFormatSet m_defaultRowFormat;
    TMgCellFormatSet m_defaultColFormat;
    bool m_stretching = false;
};

// The cell drawing: the text inset by 2 pixels with the cell's flags and font, on the window colour
// or, for a selected cell of a grid that draws it selected, in the highlight colours.
class MagicCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit MagicCellDelegate(TMagicStringGrid &grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TMagicStringGrid &m_grid;
};

} // namespace sketch
