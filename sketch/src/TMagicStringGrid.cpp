/*
 * Extends a table widget with formats per cell, rows that grow to fit their text and chosen
 * columns that stretch to fill the width. GetCellDrawFlags picks the flags and font of a cell for
 * both FitRowHeight and the delegate's paint, so measuring and drawing use the same ones. A widget
 * resize stretches columns, and each changed width refits the rows through the header's
 * sectionResized signal. Format objects are kept as bare pointers on the items and are not deleted
 * here, so they must outlive their use by the grid.
 */
#include "TMagicStringGrid.h"

#include <text/Encoding.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sketch {

namespace {

// The text sits this far inside its cell on every side; a fitted row adds it above and below.
constexpr int TextInset = 2;
// A resizable column is never stretched below this width.
constexpr int MinimumStretchedWidth = 20;
// What the grid's border and lines take from its width before the columns share it.
constexpr int BorderAllowance = 5;
// The height of the box that text is measured in, large enough that only the column width limits
// how the text wraps.
constexpr int TallBox = 1 << 20;

// Where a cell's format object is kept on its item.
constexpr int CellFormatRole = Qt::UserRole + 1;

// Enumerator n takes bit n, so the enum's values must stay below the number of bits in an
// unsigned.
unsigned bitOf(TMgCellFormats member)
{
    return 1u << static_cast<unsigned>(member);
}

} // namespace

TMgCellFormatSet::TMgCellFormatSet(std::initializer_list<TMgCellFormats> members)
{
    for (TMgCellFormats member : members)
        m_bits |= bitOf(member);
}

bool TMgCellFormatSet::contains(TMgCellFormats member) const
{
    return (m_bits & bitOf(member)) != 0;
}

// The flags are combined as given, with no check for contradicting members. An empty set yields
// just Qt::TextShowMnemonic.
int CellDrawFlags(const TMgCellFormatSet &format)
{
    // Left and top are where text goes anyway. Qt always spaces wrapped lines by the font's
    // leading, which is what the external-leading flag asks for, so it adds nothing here.
    int flags = 0;
    if (format.contains(cfBottom))
        flags |= Qt::AlignBottom;
    if (format.contains(cfCenter))
        flags |= Qt::AlignHCenter;
    if (format.contains(cfRight))
        flags |= Qt::AlignRight;
    if (format.contains(cfVCenter))
        flags |= Qt::AlignVCenter;
    if (format.contains(cfSingleLine))
        flags |= Qt::TextSingleLine;
    if (format.contains(cfWordWrap))
        flags |= Qt::TextWordWrap;
    // Without the flag an "&" underlines the next character, as menu captions show it.
    if (!format.contains(cfNoPrefix))
        flags |= Qt::TextShowMnemonic;
    return flags;
}

// A missing font stays missing: GetCellDrawFlags puts in the grid's font at each use, so a later
// change of that font still reaches the cell.
TMgCellFormat::TMgCellFormat(TMgCellFormatSet format, std::optional<QFont> font, int value)
    : Format(format)
    , Font(std::move(font))
    , Value(value)
{
}

TMagicStringGrid::TMagicStringGrid(QWidget *parent)
    : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Without this Qt holds rows to the style's minimum height, and a row fitted to a small font
    // would come out too tall.
    verticalHeader()->setMinimumSectionSize(1);
    setItemDelegate(new MagicCellDelegate(*this));
    // A new column width can change where text wraps in each row, so all rows are fitted again.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { FitAllRows(); });
    // FitRowHeight does nothing while an editor is open, so the edited row is fitted on closing.
    // The connection has to follow setItemDelegate, since it is made on the delegate in use at
    // that moment. Without a current cell the row is -1 and is skipped.
    connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        if (currentRow() >= 0)
            FitRowHeight(currentRow());
    });
}

void TMagicStringGrid::setColCount(int count)
{
    setColumnCount(count);
}

void TMagicStringGrid::setRowCount(int count)
{
    QTableWidget::setRowCount(count);
}

int TMagicStringGrid::DefaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void TMagicStringGrid::setDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
}

std::string TMagicStringGrid::Cells(int column, int row) const
{
    // The arguments here are column first, while QTableWidget takes the row first. A cell that has
    // no item yet reads as an empty string.
    const QTableWidgetItem *cell = item(row, column);
    return cell != nullptr ? text::fromQString(cell->text()) : std::string();
}

void TMagicStringGrid::setCells(int column, int row, const std::string &text)
{
    QTableWidgetItem *cell = item(row, column);
    if (cell == nullptr) {
        cell = new QTableWidgetItem;
        // The table takes ownership of the new item.
        setItem(row, column, cell);
    }
    cell->setText(text::toQString(text));
    if (AutoFormat)
        FitRowHeight(row);
}

const TMgCellFormat *TMagicStringGrid::Objects(int column, int row) const
{
    const QTableWidgetItem *cell = item(row, column);
    if (cell == nullptr)
        return nullptr;
    // An item without a stored format gives a null pointer, which sends GetCellDrawFlags to the
    // defaults.
    return static_cast<const TMgCellFormat *>(cell->data(CellFormatRole).value<const void *>());
}

void TMagicStringGrid::setObjects(int column, int row, const TMgCellFormat *format)
{
    QTableWidgetItem *cell = item(row, column);
    if (cell == nullptr) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
    }
    // The value must be stored as exactly const void *, the type Objects asks for when reading it.
    // The row is not refitted here, so a format set after the text affects the height only at the
    // next fit.
    cell->setData(CellFormatRole, QVariant::fromValue(static_cast<const void *>(format)));
}

void TMagicStringGrid::setDefaultCellFormat(TMgCellFormatSet format)
{
    m_defaultCellFormat = format;
    FitAllRows();
}

void TMagicStringGrid::setDefaultRowFormat(TMgCellFormatSet format)
{
    m_defaultRowFormat = format;
    FitAllRows();
}

void TMagicStringGrid::setDefaultColFormat(TMgCellFormatSet format)
{
    m_defaultColFormat = format;
    FitAllRows();
}

TMagicStringGrid::CellDrawing TMagicStringGrid::GetCellDrawFlags(int column, int row) const
{
    // A cell's own format wins even in a fixed row or column. Otherwise a fixed row goes before a
    // fixed column: with one of each, cell (0, 0) takes the row format.
    if (const TMgCellFormat *own = Objects(column, row))
        return {CellDrawFlags(own->Format), own->Font.value_or(font())};
    TMgCellFormatSet format = m_defaultCellFormat;
    if (row < FixedRows)
        format = m_defaultRowFormat;
    else if (column < FixedCols)
        format = m_defaultColFormat;
    return {CellDrawFlags(format), font()};
}

void TMagicStringGrid::FitRowHeight(int row)
{
    if (isEditorOpen())
        return;
    int tallest = 0;
    for (int column = 0; column < columnCount(); ++column) {
        const QString text = item(row, column) != nullptr ? item(row, column)->text() : QString();
        // Empty cells do not count, so a row with no text at all falls back to the default height
        // below.
        if (text.isEmpty())
            continue;
        const CellDrawing drawing = GetCellDrawFlags(column, row);
        const QRect box(0, 0, columnWidth(column), TallBox);
        tallest = std::max(tallest, QFontMetrics(drawing.font).boundingRect(box, drawing.flags, text).height());
    }
    // A tallest text of 30 pixels gives a row of 30 + 2 * 2 = 34.
    setRowHeight(row, tallest > 0 ? tallest + 2 * TextInset : DefaultRowHeight());
}

void TMagicStringGrid::FitAllRows()
{
    for (int row = 0; row < rowCount(); ++row)
        FitRowHeight(row);
}

int TMagicStringGrid::CellTextWidth(int column, int row) const
{
    const QTableWidgetItem *cell = item(row, column);
    if (cell == nullptr || cell->text().isEmpty())
        return 0;
    const int gridLine = showGrid() ? 1 : 0;
    // A text of 40 pixels needs 40 + 4 + 1 = 45 with the grid lines shown.
    return QFontMetrics(GetCellDrawFlags(column, row).font).horizontalAdvance(cell->text()) + 2 * TextInset + gridLine;
}

// Reads the list as runs of digits with anything else between them: "1,3;12" names columns 1, 3
// and 12. Whole numbers are compared, so "12" does not match column 2. The casts to unsigned char
// are needed because std::isdigit is undefined for negative values other than EOF.
bool TMagicStringGrid::IsResizableColumn(int column) const
{
    std::size_t at = 0;
    while (at < ResizableColumns.size()) {
        if (!std::isdigit(static_cast<unsigned char>(ResizableColumns[at]))) {
            ++at;
            continue;
        }
        int number = 0;
        while (at < ResizableColumns.size() && std::isdigit(static_cast<unsigned char>(ResizableColumns[at]))) {
            number = number * 10 + (ResizableColumns[at] - '0');
            ++at;
        }
        if (number == column)
            return true;
    }
    return false;
}

void TMagicStringGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    stretchResizableColumns();
}

void TMagicStringGrid::stretchResizableColumns()
{
    int resizable = 0;
    int resizableCount = 0;
    int others = 0;
    for (int column = 0; column < columnCount(); ++column) {
        if (IsResizableColumn(column)) {
            resizable += columnWidth(column);
            ++resizableCount;
        } else {
            others += columnWidth(column);
        }
    }
    // With a width of 405 and 200 taken by the other columns, 405 - 5 - 200 leaves 200; resizable
    // columns of 60 and 40 then get the factor 2 and become 120 and 80.
    const int space = width() - BorderAllowance - others;
    // The first test also prevents a division by zero. The second compares totals: three resizable
    // columns need more than 60 pixels of space, or the widths stay as they are.
    if (resizable == 0 || resizableCount * MinimumStretchedWidth >= space)
        return;
    const double factor = static_cast<double>(space) / resizable;
    if (factor == 1.0)
        return;
    for (int column = 0; column < columnCount(); ++column) {
        // Each column is rounded by itself, so the sum can miss the space slightly: three columns
        // of 33 sharing 100 stay at 33 and fill 99.
        if (IsResizableColumn(column))
            setColumnWidth(column, static_cast<int>(std::lround(columnWidth(column) * factor)));
    }
}

bool TMagicStringGrid::isFixedCell(int column, int row) const
{
    return row < FixedRows || column < FixedCols;
}

// Selecting by whole rows counts as a wish for the highlight, even with DrawFocusSelected off.
bool TMagicStringGrid::drawsFocusSelected() const
{
    return DrawFocusSelected || selectionBehavior() == QAbstractItemView::SelectRows;
}

MagicCellDelegate::MagicCellDelegate(TMagicStringGrid &grid)
    : QStyledItemDelegate(&grid)
    , m_grid(grid)
{
}

void MagicCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int column = index.column();
    const int row = index.row();
    // With DefaultDrawing off or an editor open, Qt's standard painting is used, and the cell
    // formats play no part.
    if (!m_grid.DefaultDrawing || m_grid.isEditorOpen()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const TMagicStringGrid::CellDrawing drawing = m_grid.GetCellDrawFlags(column, row);
    const QRect textRect = option.rect.adjusted(TextInset, TextInset, -TextInset, -TextInset);
    const QPalette &colours = option.palette;
    QColor textColour = colours.color(QPalette::Text);
    // Fixed cells are tested first, so a selected one keeps its button colours.
    if (m_grid.isFixedCell(column, row)) {
        painter->fillRect(option.rect, colours.color(QPalette::Button));
        textColour = colours.color(QPalette::ButtonText);
    } else if ((option.state & QStyle::State_Selected) && m_grid.drawsFocusSelected()) {
        painter->fillRect(option.rect, colours.color(QPalette::Highlight));
        textColour = colours.color(QPalette::HighlightedText);
    } else {
        painter->fillRect(option.rect, colours.color(QPalette::Base));
    }
    // The painter is shared with the view's other cells, so the font and pen set here must be
    // undone afterwards.
    painter->save();
    painter->setFont(drawing.font);
    painter->setPen(textColour);
    painter->drawText(textRect, drawing.flags, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace sketch
