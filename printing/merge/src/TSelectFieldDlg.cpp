/*
 * Runs a modal dialog in which the user picks one merge field out of a group, and hands back its
 * index, code and name. SelectMergeField opens the two tables, shows the dialog and reads the
 * answer from FieldTable's current record, so grids and datasets must stay in step. Moving in the
 * group grid refilters FieldTable and refills the field grid; moving in the field grid moves
 * FieldTable. Rows are matched to records by position alone. A double click on a field accepts it
 * by way of a posted event and a timer.
 */
#include "printing/TSelectFieldDlg.h"

#include "printing/MergeFields.h"
#include "printing/ReportBlocks.h"

#include <core/GuardedTables.h>
#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <dialogs/ModalForms.h>
#include <files/Paths.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace printing {

namespace {

constexpr std::string_view FieldTableName = "RPTFIELD.DB";
constexpr std::string_view GroupTableName = "RFGROUPS.DB";
// Holds only until a group is chosen, when GroupChanged replaces it. With no groups at all it
// stays in force and the field grid lists by it.
constexpr std::string_view FieldDesignFilter = "FieldKind < 10000";
constexpr std::string_view GroupFilter = "InKRV = True";
// The selection never offers the kind that only ever reads "error".
constexpr int ErrorFieldKind = 4;
constexpr int FieldNameDisplayWidth = 36;
constexpr int GroupNameDisplayWidth = 30;
constexpr char16_t RowIndicator = u'\u25BA';

// The field filter's lines must all hold; the filter syntax joins them with "and".
std::string allLinesHold(const std::vector<std::string> &lines)
{
    std::string filter;
    // The brackets keep an "or" inside one line from reaching into the next: "a" and "b" give
    // "(a)", a line break and "and (b)". An empty list gives an empty filter.
    for (const std::string &line : lines)
        filter += (filter.empty() ? "(" : "\r\nand (") + line + ")";
    return filter;
}

QTableWidget *makeGrid(const QString &name, const QString &title, int displayWidth, QWidget *parent)
{
    auto *grid = new QTableWidget(0, 1, parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels({title});
    grid->setColumnWidth(0, grid->fontMetrics().averageCharWidth() * displayWidth);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

void setIndicatorColor(QTableWidget *grid, Qt::GlobalColor color)
{
    QPalette palette = grid->verticalHeader()->palette();
    palette.setColor(QPalette::ButtonText, color);
    grid->verticalHeader()->setPalette(palette);
}

// Unmarked rows get an empty header item too, because QTableWidget shows the row number where
// there is none. The grid owns the items and deletes the one replaced. A current of -1 clears the
// mark.
void markCurrentRow(QTableWidget *grid, int current)
{
    for (int row = 0; row < grid->rowCount(); ++row) {
        grid->setVerticalHeaderItem(
            row, new QTableWidgetItem(row == current ? QString(QChar(RowIndicator)) : QString()));
    }
}

// The dataset's rows into the grid's one column.
void fillGrid(QTableWidget *grid, db::Dataset &table, std::string_view fieldName)
{
    // Clearing the rows can change the current cell; the block keeps GroupChanged and FieldChanged
    // from running while the rows are replaced.
    const QSignalBlocker quiet(grid);
    grid->setRowCount(0);
    for (table.first(); !table.eof(); table.next()) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        grid->setItem(row, 0, new QTableWidgetItem(text::toQString(table.fieldByName(fieldName).asString())));
    }
    // The walk ends past the last record; callers select row 0 next, so the dataset goes back to
    // match.
    table.first();
}

// Row numbers work as record offsets only while the dataset keeps the filter and order it had when
// fillGrid ran: row 2 is first() plus two steps, the third record. Callers keep negative rows out.
void followGrid(db::Dataset &table, int row)
{
    table.first();
    table.moveBy(row);
}

void openGuarded(db::Dataset &table)
{
    if (core::OpenTableGuarded(&table, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
}

void closeGuarded(db::Dataset &table)
{
    if (core::CloseTableGuarded(&table, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
}

} // namespace

TSelectFieldDlg::TSelectFieldDlg(QWidget *parent)
    : core::TPlovexTouchForm(parent)
{
    setObjectName(QStringLiteral("SelectFieldDlg"));
    setWindowTitle(QStringLiteral("Select Merge Field"));
    setSizeGripEnabled(false);

    const std::filesystem::path database = files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias));
    // The tables are only set up here; SelectMergeField opens them and sets the group filter.
    FieldTable.setDatabaseName(database);
    FieldTable.setTableName(FieldTableName);
    FieldTable.setFilter(FieldDesignFilter);
    FieldTable.setFiltered(true);
    GroupTable.setDatabaseName(database);
    GroupTable.setTableName(GroupTableName);

    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    HelpBtn = new QPushButton(QStringLiteral("Help"), TopPanel);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), TopPanel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setToolTip(QStringLiteral("Cancel All Changes To Data And Exit"));
    OKBtn = new QPushButton(QStringLiteral("Accept"), TopPanel);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setToolTip(QStringLiteral("Accept Current Data And Exit"));
    OKBtn->setDefault(true);
    auto *buttons = new QHBoxLayout(TopPanel);
    buttons->addWidget(HelpBtn);
    buttons->addStretch();
    buttons->addWidget(CancelBtn);
    buttons->addWidget(OKBtn);

    GroupGrid = makeGrid(QStringLiteral("GroupGrid"), QStringLiteral("Group Name"), GroupNameDisplayWidth, this);
    FieldGrid = makeGrid(QStringLiteral("FieldGrid"), QStringLiteral("Field Name"), FieldNameDisplayWidth, this);
    for (QTableWidget *grid : {GroupGrid, FieldGrid}) {
        grid->installEventFilter(this);
        setIndicatorColor(grid, Qt::black);
    }
    auto *groupColumn = new QVBoxLayout;
    groupColumn->addWidget(new QLabel(QStringLiteral("Available Field Groups"), this));
    groupColumn->addWidget(GroupGrid);
    auto *fieldColumn = new QVBoxLayout;
    fieldColumn->addWidget(new QLabel(QStringLiteral("Available Fields"), this));
    fieldColumn->addWidget(FieldGrid);
    auto *grids = new QHBoxLayout;
    grids->addLayout(groupColumn);
    grids->addLayout(fieldColumn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TopPanel);
    layout->addLayout(grids);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    AcceptTimer = new QTimer(this);
    AcceptTimer->setObjectName(QStringLiteral("AcceptTimer"));
    AcceptTimer->setInterval(AcceptDelayMs);
    AcceptTimer->setSingleShot(true);

    // The original's help files cannot be shown here: the button stays and does nothing.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(GroupGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { GroupChanged(row); });
    connect(FieldGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { FieldChanged(row); });
    connect(FieldGrid, &QTableWidget::cellDoubleClicked, this, &TSelectFieldDlg::FieldGridDblClick);
    connect(AcceptTimer, &QTimer::timeout, this, &TSelectFieldDlg::AcceptTimerTimer);

    HelpContext = GetHelpTopic("Report Merge Field KRV");
}

TSelectFieldDlg::~TSelectFieldDlg() = default;

// Needs both tables open and the group filter set. Selecting cell 0,0 fires currentCellChanged,
// since refilling left no current cell, and that runs GroupChanged(0). An empty grid sends no such
// signal, so GroupChanged is then called directly to list the fields.
void TSelectFieldDlg::FormShow()
{
    fillGrid(GroupGrid, GroupTable, "GroupName");
    if (GroupGrid->rowCount() > 0)
        GroupGrid->setCurrentCell(0, 0);
    else
        GroupChanged(-1);
}

void TSelectFieldDlg::GroupChanged(int row)
{
    markCurrentRow(GroupGrid, row);
    if (row >= 0) {
        followGrid(GroupTable, row);
        FieldTable.setFiltered(false);
        FieldTable.setFilter("");
        FieldTable.setFiltered(true);
        // For an FJPGroup of 7 the filter reads "(FJPGroup = 7)" and, on its second line, "and
        // ((InKRV = True) and (FieldKind <> 4) )". It replaces the design filter rather than
        // adding to it.
        FieldTable.setFilter(allLinesHold({"FJPGroup = " + GroupTable.fieldByName("FJPGroup").asString(),
            "(InKRV = True) and (FieldKind <> " + std::to_string(ErrorFieldKind) + ") "}));
        FieldTable.setFiltered(true);
    }
    listFields();
}

void TSelectFieldDlg::listFields()
{
    fillGrid(FieldGrid, FieldTable, "FieldName");
    // Selecting the first row runs FieldChanged(0), which puts FieldTable on it, so accepting at
    // once returns the first field listed.
    if (FieldGrid->rowCount() > 0)
        FieldGrid->setCurrentCell(0, 0);
    markCurrentRow(FieldGrid, FieldGrid->currentRow());
}

void TSelectFieldDlg::FieldChanged(int row)
{
    markCurrentRow(FieldGrid, row);
    if (row >= 0)
        followGrid(FieldTable, row);
}

// The first click has already made the row current, so FieldTable stands on it. Posting lets the
// grid finish handling the double click before event() starts the timer.
void TSelectFieldDlg::FieldGridDblClick()
{
    QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(AcceptFieldMessage)));
}

void TSelectFieldDlg::AcceptTimerTimer()
{
    AcceptTimer->stop();
    done(QDialog::Accepted);
}

void TSelectFieldDlg::showEvent(QShowEvent *event)
{
    core::TPlovexTouchForm::showEvent(event);
    core::DisableCloseButton(this);
}

bool TSelectFieldDlg::event(QEvent *event)
{
    if (event->type() == static_cast<QEvent::Type>(AcceptFieldMessage)) {
        // The timer is single-shot; a second message before it fires restarts the delay, and the
        // dialog is still accepted once.
        AcceptTimer->start();
        return true;
    }
    return core::TPlovexTouchForm::event(event);
}

bool TSelectFieldDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == GroupGrid || watched == FieldGrid) {
        auto *grid = static_cast<QTableWidget *>(watched);
        if (event->type() == QEvent::FocusIn)
            setIndicatorColor(grid, Qt::yellow);
        else if (event->type() == QEvent::FocusOut)
            setIndicatorColor(grid, Qt::black);
    }
    return core::TPlovexTouchForm::eventFilter(watched, event);
}

std::optional<MergeFieldChoice> SelectMergeField()
{
    std::optional<MergeFieldChoice> choice;
    {
        // The enclosing block ends the dialog's life before processEvents runs below, and
        // unique_ptr destroys it also when opening a table raises.
        auto dialog = std::make_unique<TSelectFieldDlg>();
        openGuarded(dialog->FieldTable);
        openGuarded(dialog->GroupTable);
        dialog->GroupTable.setFilter(GroupFilter);
        dialog->GroupTable.setFiltered(true);
        dialog->FormShow();
        if (dialogs::showModal(*dialog) == QDialog::Accepted) {
            // The values are taken while the table is open and still on the chosen record.
            // Cancelling leaves choice empty.
            db::Dataset &field = dialog->FieldTable;
            choice = MergeFieldChoice{static_cast<std::int16_t>(field.fieldByName("UniqueIndex").asInteger()),
                field.fieldByName("FieldCode").asString(), field.fieldByName("FieldName").asString()};
        }
        closeGuarded(dialog->FieldTable);
        closeGuarded(dialog->GroupTable);
    }
    QCoreApplication::processEvents();
    return choice;
}

} // namespace printing
