#include "TForm_MTArea.h"

#include "TMagicStringGrid.h"

#include "sketch/RoundedSquares.h"

#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <core/RadioGroup.h>
#include <core/TXXMeasureDBEdit.h>
#include <db/Catalogue.h>
#include <dialogs/MessageBox.h>
#include <printing/ReportBlocks.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>
#include <optional>

namespace sketch {

namespace {

constexpr int InputFieldCount = 6;
constexpr double SquareFeetPerSquare = 100;
constexpr int LinesPerRow = 3;

// The grid's columns: shape, calculation, area.
constexpr int ShapeColumn = 0;
constexpr int CalculationColumn = 1;
constexpr int AreaColumn = 2;
// The least width of each column, as the form was designed; a wider text widens its column.
constexpr std::array<int, 3> ColumnWidths = {64, 251, 69};
// Fewer calculations in view than this is a list one scrolls line by line.
constexpr int LeastRowsShown = 5;

struct ShapeDescription
{
    const char *button;
    const char *gridName;
    std::vector<const char *> inputs;
};

const std::array<ShapeDescription, 6> Shapes = {{
    {"Rectangle", "Rectangle", {"Length", "Width"}},
    {"P - Gram", "P-Gram", {"Length", "Width"}},
    {"Trapezoid", "Trapezoid", {"Upper Base", "Lower Base", "Height"}},
    {"Triangle", "Triangle", {"Base", "Height"}},
    {"Circle", "Circle", {"Radius"}},
    {"Cone", "Cone", {"Diameter of Base", "Length of Slope"}},
}};

// The waste each roof type writes; "User defined" (0) writes none.
struct RoofKind
{
    const char *text;
    double waste;
};
const std::array<RoofKind, 10> RoofTypes = {{
    {"User defined", 0},
    {"Plain Gable (10%)", 10},
    {"Cut-up Gable (15%)", 15},
    {"Plain Hip (15%)", 15},
    {"Cut-up Hip (20%)", 20},
    {"Flat (10%)", 10},
    {"Plain Mansard (10%)", 10},
    {"Cut-up Mansard (15%)", 15},
    {"Plain Gambrel (10%)", 10},
    {"Cut-Up Gambrel (20%)", 20},
}};
constexpr int UserDefinedRoof = 0;

// "Round" items and the FontColor each stores.
constexpr std::array<const char *, 3> RoundCodes = {"2", RoundDown, RoundUp};
constexpr int RoundNone = 0;
constexpr int RoundDownItem = 1;
constexpr int RoundUpItem = 2;
// "Round To " items store their index.
constexpr std::array<const char *, 4> RoundToCodes = {RoundToQuarter, RoundToThird, RoundToHalf, RoundToFullSquare};
constexpr int FullSquareItem = 3;

constexpr std::string_view ClearQuestion = "This will clear all calculations, are you sure?";
constexpr std::string_view DeleteQuestion = "This will delete the currently selected calculation, are you sure?";

// Two decimals, no padding, as every number of the calculator is shown.
std::string F(double value)
{
    return core::FormatFixed(0, 2, value);
}

std::optional<double> numberIn(const std::string &text)
{
    try {
        return text::StrToFloat(text);
    } catch (const platform::ConvertError &) {
        return std::nullopt;
    }
}

bool askedYes(std::string_view question)
{
    return dialogs::showMessage(
               dialogs::Style::Warning, "Warning", question, dialogs::Buttons::YesNo, dialogs::Button::Yes)
        == dialogs::Button::Yes;
}

db::MemoryTableDefinition workRecordDefinition()
{
    const std::optional<db::TableDescription> roofs = db::describedTable("roofs.db");
    if (!roofs)
        throw platform::Error("The area calculator needs the description of the table roofs.db");
    return {roofs->fields, 0, {}};
}

// A stack of pages as tall as the page it shows: sized by its tallest page, a short page spread
// its rows over empty bands and took the room of the calculations below. As wide as the widest
// page, so that the window keeps its width from page to page.
class CurrentPageStack : public QStackedWidget
{
public:
    explicit CurrentPageStack(QWidget *parent)
        : QStackedWidget(parent)
    {
        connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
    }

    QSize sizeHint() const override { return currentPageHeight(&QWidget::sizeHint); }
    QSize minimumSizeHint() const override { return currentPageHeight(&QWidget::minimumSizeHint); }

private:
    QSize currentPageHeight(QSize (QWidget::*hint)() const) const
    {
        int widest = 0;
        for (int page = 0; page < count(); ++page)
            widest = std::max(widest, (widget(page)->*hint)().width());
        return {widest, currentWidget() != nullptr ? (currentWidget()->*hint)().height() : 0};
    }
};

QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

std::vector<std::string> MemoLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

std::string MemoText(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

TForm_MTArea::TForm_MTArea(QWidget *parent)
    : TPlovexTouchForm(parent)
    , Table_1(db::Dataset::inMemory(workRecordDefinition()))
{
    setObjectName(QStringLiteral("Form_MTArea"));
    setWindowTitle(QStringLiteral("Area Calculator"));
    // The work record lives in memory: a table in the claim folder would be shared by two users of
    // the claim and, left by a crash, shipped with the claim archive.
    Table_1.append();
    for (int field = 1; field <= InputFieldCount; ++field)
        Table_1.fieldByName("m" + std::to_string(field)).setAsFloat(0);
    Table_1.post();
    Table_1.edit();
    HelpContext = printing::GetHelpTopic("Area Calculator");

    auto *layout = new QVBoxLayout(this);
    auto *shapeRow = new QHBoxLayout;
    layout->addLayout(shapeRow);
    for (std::size_t i = 0; i < Shapes.size(); ++i) {
        ShapeButtons[i] = new QPushButton(QString::fromLatin1(Shapes[i].button), this);
        ShapeButtons[i]->setObjectName(QStringLiteral("BtnShape%1").arg(i + 1));
        shapeRow->addWidget(ShapeButtons[i]);
        connect(ShapeButtons[i], &QPushButton::clicked, this, [this, i] { ShapeClick(static_cast<Shape>(i)); });
    }
    buildShapePages();
    layout->addWidget(Notebook1);

    auto *addRow = new QHBoxLayout;
    BtnAdd = new QPushButton(QStringLiteral("Add +"), this);
    BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    BtnSubtract = new QPushButton(QStringLiteral("Subtract -"), this);
    BtnSubtract->setObjectName(QStringLiteral("BtnSubtract"));
    addRow->addWidget(BtnAdd);
    addRow->addWidget(BtnSubtract);
    layout->addLayout(addRow);
    connect(BtnAdd, &QPushButton::clicked, this, &TForm_MTArea::AddClick);
    connect(BtnSubtract, &QPushButton::clicked, this, &TForm_MTArea::SubtractClick);

    buildTotals();
    layout->addWidget(CBSquares);
    layout->addWidget(PageTotals);

    SGrid1 = new TMagicStringGrid(this);
    SGrid1->setObjectName(QStringLiteral("SGrid1"));
    SGrid1->setColCount(static_cast<int>(ColumnWidths.size()));
    SGrid1->setRowCount(1);
    for (std::size_t column = 0; column < ColumnWidths.size(); ++column)
        SGrid1->setColWidths(static_cast<int>(column), ColumnWidths[column]);
    SGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGrid1->setDefaultCellFormat({cfRight, cfVCenter, cfSingleLine, cfNoPrefix});
    // Without headings the first calculation's empty row looked like blank ones.
    SGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Shape"), QStringLiteral("Calculation"), QStringLiteral("Area")});
    SGrid1->horizontalHeader()->show();
    keepRowsInView();
    SGrid1->viewport()->installEventFilter(this);
    // The calculations take whatever height the window has to spare.
    layout->addWidget(SGrid1, 1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->hide();

    auto *buttonRow = new QHBoxLayout;
    const auto button = [&](const char *name, const char *caption) {
        auto *made = new QPushButton(QString::fromLatin1(caption), this);
        made->setObjectName(QString::fromLatin1(name));
        buttonRow->addWidget(made);
        return made;
    };
    BtnClear = button("BtnClear", "Clear");
    BtnDelete = button("BtnDelete", "Delete");
    BtnDone = button("BtnDone", "Done");
    BtnCancel = button("BtnCancel", "Cancel");
    BtnHelp = button("BtnHelp", "Help");
    layout->addLayout(buttonRow);
    connect(BtnClear, &QPushButton::clicked, this, &TForm_MTArea::ClearClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TForm_MTArea::DeleteClick);
    connect(BtnDone, &QPushButton::clicked, this, &TForm_MTArea::DoneClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // "Help" stays without an action: the help files cannot be shown here.
}

void TForm_MTArea::buildShapePages()
{
    Notebook1 = new CurrentPageStack(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    for (const ShapeDescription &shape : Shapes)
        Notebook1->addWidget(shapePage(shape.gridName, shape.inputs));
    // The gable roof inputs compute nothing, and no button shows them.
    Notebook1->addWidget(shapePage("GB", {"Run of Rafter", "Rise of Rafter", "Eave Overhang", "Length of Roof"}));
    auto *blank = new QWidget(Notebook1);
    blank->setObjectName(QStringLiteral("Blank"));
    Notebook1->addWidget(blank);
}

QWidget *TForm_MTArea::shapePage(const char *name, std::vector<const char *> inputCaptions)
{
    auto *page = new QWidget(Notebook1);
    page->setObjectName(QString::fromLatin1(name));
    auto *grid = new QGridLayout(page);
    std::vector<core::TXXMeasureDBEdit *> inputs;
    for (std::size_t i = 0; i < inputCaptions.size(); ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(inputCaptions[i]), page), static_cast<int>(i), 0);
        auto *input = new core::TXXMeasureDBEdit(page);
        input->setObjectName(QStringLiteral("%1_m%2").arg(QString::fromLatin1(name)).arg(i + 1));
        input->setDataSet(&Table_1);
        input->setDataField("m" + std::to_string(i + 1));
        input->DataChange();
        // The calculator button is as tall as the box and square: the box is made tall enough for
        // the button's caption.
        input->setFixedHeight(
            std::max(input->comboBox()->sizeHint().height(), input->calculatorButton()->sizeHint().width()));
        grid->addWidget(input, static_cast<int>(i), 1);
        inputs.push_back(input);
    }
    ShapeInputs.push_back(std::move(inputs));
    return page;
}

void TForm_MTArea::buildTotals()
{
    CBRoofType = new QComboBox(this);
    CBRoofType->setObjectName(QStringLiteral("CBRoofType"));
    for (const RoofKind &roof : RoofTypes)
        CBRoofType->addItem(QString::fromLatin1(roof.text));
    connect(CBRoofType, &QComboBox::activated, this, &TForm_MTArea::RoofTypeChange);

    CBSquares = new QCheckBox(QStringLiteral("Convert to Squares"), this);
    CBSquares->setObjectName(QStringLiteral("CBSquares"));
    connect(CBSquares, &QCheckBox::toggled, this, &TForm_MTArea::SquaresClick);

    PageTotals = new CurrentPageStack(this);
    PageTotals->setObjectName(QStringLiteral("PageTotals"));
    PageArea = new QWidget(PageTotals);
    PageArea->setObjectName(QStringLiteral("Area"));
    PageSquares = new QWidget(PageTotals);
    PageSquares->setObjectName(QStringLiteral("Squares"));
    PageTotals->addWidget(PageArea);
    PageTotals->addWidget(PageSquares);

    const auto captioned = [](QGridLayout *grid, int row, const char *caption, QWidget *value) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), value->parentWidget()), row, 0);
        grid->addWidget(value, row, 1);
    };
    const auto wasteEdit = [this](const char *name, QWidget *page) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { writeWaste(*edit); });
        return edit;
    };

    auto *area = new QGridLayout(PageArea);
    captioned(area, 0, "Roof Type :", CBRoofType);
    EWasteArea = wasteEdit("EWasteArea", PageArea);
    captioned(area, 1, "Waste % :", EWasteArea);
    LComputedArea = valueLabel("LComputedArea", PageArea);
    captioned(area, 2, "Computed Area :", LComputedArea);
    LEffectiveArea = valueLabel("LEffectiveArea", PageArea);
    captioned(area, 3, "Effective Area :", LEffectiveArea);

    auto *squares = new QGridLayout(PageSquares);
    EWasteSquares = wasteEdit("EWasteSquares", PageSquares);
    captioned(squares, 0, "Waste % :", EWasteSquares);
    LSquaresInPlace = valueLabel("LSquaresInPlace", PageSquares);
    captioned(squares, 1, "Squares-in-Place :", LSquaresInPlace);
    LSquaresWithWaste = valueLabel("LSquaresWithWaste", PageSquares);
    captioned(squares, 2, "Squares w/ Waste :", LSquaresWithWaste);
    LRoundedSquares = valueLabel("LRoundedSquares", PageSquares);
    captioned(squares, 3, "Rounded Squares :", LRoundedSquares);
    RGRoundTo = new core::RadioGroup(QStringLiteral("Round To "),
        {QStringLiteral("1/4 Bundle"), QStringLiteral("1/3 Bundle"), QStringLiteral("1/2 Bundle"),
            QStringLiteral("Full Square")},
        PageSquares);
    RGRoundTo->setObjectName(QStringLiteral("RGRoundTo"));
    RGRound = new core::RadioGroup(
        QStringLiteral("Round"), {QStringLiteral("None"), QStringLiteral("Down"), QStringLiteral("Up")}, PageSquares);
    RGRound->setObjectName(QStringLiteral("RGRound"));
    squares->addWidget(RGRoundTo, 4, 0);
    squares->addWidget(RGRound, 4, 1);
    connect(RGRoundTo, &core::RadioGroup::ItemIndexChanged, this, &TForm_MTArea::RoundToChange);
    connect(RGRound, &core::RadioGroup::ItemIndexChanged, this, &TForm_MTArea::RoundChange);
}

void TForm_MTArea::keepRowsInView()
{
    // Rows of one line are fitted no taller than the default. A calculation too long for the grid
    // brings a scroll bar under the rows: it takes no row away.
    SGrid1->setMinimumHeight(SGrid1->horizontalHeader()->sizeHint().height()
        + LeastRowsShown * SGrid1->DefaultRowHeight() + SGrid1->horizontalScrollBar()->sizeHint().height()
        + 2 * SGrid1->frameWidth());
}

void TForm_MTArea::fitColumns()
{
    // The calculation column takes the room the others leave: no empty band beside the last one.
    std::array<int, ColumnWidths.size()> widths{};
    int total = 0;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        const int index = static_cast<int>(column);
        int width = std::max(ColumnWidths[column], SGrid1->horizontalHeader()->sectionSizeHint(index));
        for (int row = 0; row < SGrid1->RowCount(); ++row)
            width = std::max(width, SGrid1->CellTextWidth(index, row));
        widths[column] = width;
        total += width;
    }
    widths[CalculationColumn] += std::max(0, SGrid1->viewport()->width() - total);
    for (std::size_t column = 0; column < widths.size(); ++column)
        SGrid1->setColWidths(static_cast<int>(column), widths[column]);
}

bool TForm_MTArea::eventFilter(QObject *watched, QEvent *event)
{
    // The touch form watches its controls from the start, before the grid is made.
    if (SGrid1 != nullptr && watched == SGrid1->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return TPlovexTouchForm::eventFilter(watched, event);
}

void TForm_MTArea::setRecordSource(db::Dataset &diagram)
{
    m_diagram = &diagram;
}

int TForm_MTArea::RoofType() const
{
    return CBRoofType->currentIndex();
}

void TForm_MTArea::setRoofType(int index)
{
    // Only a pick by the user writes the waste: the roof type shown on opening keeps what the
    // record holds.
    CBRoofType->setCurrentIndex(index >= 0 && index < CBRoofType->count() ? index : UserDefinedRoof);
}

std::vector<std::string> TForm_MTArea::memoLines() const
{
    if (Memo1->document()->isEmpty())
        return {};
    return MemoLines(text::fromQString(Memo1->toPlainText()));
}

void TForm_MTArea::setMemoLines(const std::vector<std::string> &lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? "\n" : "") + lines[i];
    // A last line left empty would vanish from a plain join: its line end keeps it.
    if (!lines.empty() && lines.back().empty())
        text += "\n";
    Memo1->setPlainText(text::toQString(text));
}

db::Field TForm_MTArea::diagramField(std::string_view name)
{
    return m_diagram->fieldByName(name);
}

void TForm_MTArea::FormShow()
{
    core::DisableCloseButton(this);
    db::Field roundTo = diagramField("FontSize");
    int roundToItem = FullSquareItem;
    for (int item = 0; item < FullSquareItem; ++item) {
        if (roundTo.asString() == RoundToCodes[item])
            roundToItem = item;
    }
    if (roundToItem == FullSquareItem)
        roundTo.setAsString(RoundToFullSquare);
    RGRoundTo->setItemIndex(roundToItem);

    db::Field round = diagramField("FontColor");
    int roundItem = RoundNone;
    if (round.asString() == RoundDown)
        roundItem = RoundDownItem;
    else if (round.asString() == RoundUp)
        roundItem = RoundUpItem;
    else
        round.setAsString(RoundCodes[RoundNone]);
    RGRound->setItemIndex(roundItem);
    RGRoundTo->setEnabled(roundItem != RoundNone);

    CBSquares->setChecked(diagramField("Fl/Sq").asBoolean());
    PageTotals->setCurrentWidget(CBSquares->isChecked() ? PageSquares : PageArea);
    rebuildFromMemo();
    refreshTotals();
    BtnCancel->hide();
    ShapeClick(Shape::Rectangle);
}

void TForm_MTArea::rebuildFromMemo()
{
    const std::vector<std::string> lines = memoLines();
    const int rows = static_cast<int>((lines.size() + LinesPerRow - 1) / LinesPerRow);
    clearCalculations();
    SGrid1->setRowCount(std::max(rows, 1));
    for (int row = 0; row < rows; ++row) {
        const std::size_t first = static_cast<std::size_t>(row) * LinesPerRow;
        for (int column = 0; column < LinesPerRow; ++column) {
            if (first + column < lines.size())
                SGrid1->setCells(column, row, lines[first + column]);
        }
        // A row cut short (the memo was edited elsewhere) shows what it has and counts nothing.
        if (first + AreaColumn >= lines.size())
            continue;
        if (const std::optional<double> area = numberIn(lines[first + AreaColumn]))
            m_total += core::RoundDecimals(2, *area);
    }
    fitColumns();
}

void TForm_MTArea::ShapeClick(Shape shape)
{
    m_shape = shape;
    Notebook1->setCurrentIndex(static_cast<int>(shape));
    focusFirstInput();
}

void TForm_MTArea::focusFirstInput()
{
    ShapeInputs[static_cast<std::size_t>(m_shape)].front()->FocusEditBox();
}

void TForm_MTArea::AddClick()
{
    addRow(Sign::Add);
}

void TForm_MTArea::SubtractClick()
{
    addRow(Sign::Subtract);
}

void TForm_MTArea::addRow(Sign sign)
{
    if (!SGrid1->Cells(ShapeColumn, 0).empty())
        SGrid1->setRowCount(SGrid1->RowCount() + 1);
    const int row = SGrid1->RowCount() - 1;
    const double m1 = Table_1.fieldByName("m1").asFloat();
    const double m2 = Table_1.fieldByName("m2").asFloat();
    const double m3 = Table_1.fieldByName("m3").asFloat();
    const double waste = diagramField("Waste").asFloat();

    double area = 0;
    std::string calculation;
    switch (m_shape) {
    case Shape::Rectangle:
    case Shape::ParallelGram:
        area = m1 * m2;
        calculation = "(" + F(m1) + " X " + F(m2) + ")";
        break;
    case Shape::Trapezoid:
        area = m1 * m3 + ((m2 - m1) / 2) * m3;
        calculation = "((" + F(m1) + " X " + F(m3) + ")+(((" + F(m2) + " - " + F(m1) + ") / 2.0) X" + F(m3) + "))";
        break;
    case Shape::Triangle:
        area = m1 * m2 / 2;
        calculation = "((" + F(m1) + " X " + F(m2) + ") / 2.0)";
        break;
    case Shape::Circle:
        area = m1 * m1 * std::numbers::pi;
        calculation = "(3.14 X " + F(m1) + " X " + F(m1) + ")";
        break;
    case Shape::Cone:
        area = m1 * std::numbers::pi * (m2 / 2);
        calculation = "(3.14 X " + F(m1) + "X (" + F(m2) + " / 2.0))";
        break;
    }
    const double rounded = core::RoundDecimals(2, area);
    SGrid1->setCells(ShapeColumn, row, Shapes[static_cast<std::size_t>(m_shape)].gridName);
    SGrid1->setCells(CalculationColumn, row, calculation);
    SGrid1->setCells(AreaColumn, row, F(sign == Sign::Add ? rounded : -rounded));
    m_total += sign == Sign::Add ? rounded : -rounded;
    fitColumns();
    clearInputs();
    refreshTotals(waste);
    focusFirstInput();
}

void TForm_MTArea::clearInputs()
{
    for (int field = 1; field <= InputFieldCount; ++field)
        Table_1.fieldByName("m" + std::to_string(field)).setAsFloat(0);
    // The edits hear of no change to their record: they are told.
    for (const auto &page : ShapeInputs) {
        for (core::TXXMeasureDBEdit *input : page)
            input->DataChange();
    }
}

void TForm_MTArea::refreshTotals()
{
    refreshTotals(diagramField("Waste").asFloat());
}

void TForm_MTArea::refreshTotals(double waste)
{
    const double squares = m_total / SquareFeetPerSquare;
    LComputedArea->setText(text::toQString(F(m_total)));
    LEffectiveArea->setText(text::toQString(F(m_total + m_total * waste / 100)));
    LSquaresInPlace->setText(text::toQString(F(squares)));
    LSquaresWithWaste->setText(text::toQString(F(waste * squares / 100 + squares)));
    LRoundedSquares->setText(text::toQString(F(GetRoundedSquares(*m_diagram, m_total, waste))));
    showWaste();
}

void TForm_MTArea::showWaste()
{
    const QString waste = text::toQString(text::FloatToStr(diagramField("Waste").asFloat()));
    EWasteArea->setText(waste);
    EWasteSquares->setText(waste);
}

void TForm_MTArea::writeWaste(const QLineEdit &edit)
{
    if (m_diagram == nullptr)
        return;
    try {
        diagramField("Waste").setAsFloat(text::StrToFloat(text::fromQString(edit.text())));
    } catch (const platform::ConvertError &error) {
        dialogs::showMessage(dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
    }
    refreshTotals();
}

void TForm_MTArea::RoofTypeChange(int index)
{
    if (index > UserDefinedRoof && index < static_cast<int>(RoofTypes.size()))
        diagramField("Waste").setAsFloat(RoofTypes[static_cast<std::size_t>(index)].waste);
    refreshTotals();
}

void TForm_MTArea::RoundChange(int index)
{
    if (m_diagram == nullptr || index < 0)
        return;
    diagramField("FontColor").setAsString(RoundCodes[static_cast<std::size_t>(index)]);
    RGRoundTo->setEnabled(index != RoundNone);
    refreshTotals();
}

void TForm_MTArea::RoundToChange(int index)
{
    if (m_diagram == nullptr || index < 0)
        return;
    diagramField("FontSize").setAsString(RoundToCodes[static_cast<std::size_t>(index)]);
    refreshTotals();
}

void TForm_MTArea::SquaresClick(bool checked)
{
    if (m_diagram == nullptr)
        return;
    diagramField("Fl/Sq").setAsBoolean(checked);
    PageTotals->setCurrentWidget(checked ? PageSquares : PageArea);
}

void TForm_MTArea::clearCalculations()
{
    SGrid1->clearContents();
    SGrid1->setRowCount(1);
    m_total = 0;
    fitColumns();
}

void TForm_MTArea::ClearClick()
{
    if (!askedYes(ClearQuestion))
        return;
    Memo1->clear();
    clearCalculations();
    refreshTotals();
}

void TForm_MTArea::DeleteClick()
{
    if (!askedYes(DeleteQuestion))
        return;
    if (SGrid1->RowCount() <= 1) {
        Memo1->clear();
        clearCalculations();
    } else {
        const int row = std::max(SGrid1->currentRow(), 0);
        if (const std::optional<double> area = numberIn(SGrid1->Cells(AreaColumn, row)))
            m_total -= *area;
        SGrid1->removeRow(row);
        fitColumns();
    }
    refreshTotals();
}

void TForm_MTArea::DoneClick()
{
    std::vector<std::string> lines;
    for (int row = 0; row < SGrid1->RowCount(); ++row) {
        for (int column = 0; column < LinesPerRow; ++column)
            lines.push_back(SGrid1->Cells(column, row));
    }
    setMemoLines(lines);
    accept();
}

} // namespace sketch
