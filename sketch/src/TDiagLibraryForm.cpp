/*
 * Shows a library of diagrams grouped by category and lets the user maintain it, save into a
 * category or load a diagram, as LoadMode and SaveMode decide. FormShow purges outdated rows, then
 * FillLists rebuilds the category list and the grid from the two tables. The grid's entries own
 * the data; list items, grid items and m_categories hold plain pointers into them, so a refill
 * invalidates any entry reference still held. Commands run inside runCommand, change a table
 * through guarded steps and then refill the lists. The caller gets its answer through SelectedID,
 * DiagramName and the dialog result.
 */
#include "TDiagLibraryForm.h"

#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/Paths.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace sketch {

namespace {

constexpr const char *CategoriesTable = "DiagLibCat.db";
constexpr const char *DiagramsTable = "DiagLib.db";
// Passed to each guarded table call here, so failures in this form are reported under one message
// context.
constexpr core::ContextMessageId LibraryContext = core::GeneralDatabaseException;
// A library row of this version or older is purged when the library opens.
constexpr int OldestKeptVersion = 2;
// Must not fall below OldestKeptVersion, or a category added today would be purged the next time
// the form is shown. At 2 it just passes, because the purge takes versions strictly below 2.
constexpr int NewCategoryVersion = 2;
constexpr int SystemRow = 1;
// The user level that sees every user's categories.
constexpr int LibraryManagerLevel = 10;
constexpr int DiagramTextIndent = 2;

constexpr const char *ItemObjectError = "An error occurred while Loading the Item Object";
constexpr const char *CategoryObjectError = "An error occurred while Loading the Category Object";
constexpr const char *ItemError = "An error occurred while Loading the Item";
constexpr const char *TemplateError = "An error occurred while Locating Template";

constexpr const char *PickToSaveText = "Pick a category to save your drawing / diagram to...";
// Load mode picks a diagram out of a category: the hint must not speak of saving.
constexpr const char *PickToLoadText = "Pick a category to load your drawing / diagram from...";

// Marks a drag that began in this form's grid; eventFilter refuses drags over the category list
// that lack it.
const QString DragFormat = QStringLiteral("application/x-diagram-library-entry");

std::filesystem::path libraryFolder()
{
    return files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias));
}

// Points the table at the library folder and opens it. The guarded call returns true on failure,
// which is turned into an exception here, so code after this call can rely on an open table.
void openGuarded(db::Dataset &table, const char *tableName)
{
    table.setDatabaseName(libraryFolder());
    table.setTableName(tableName);
    if (core::OpenTableGuarded(&table, LibraryContext))
        core::RaiseGuardedFailure();
}

// Takes the result of a core guarded step, where true means the step failed. Wrapping each step in
// it stops a command at the first failure, before later steps work on a table in the wrong state.
void guarded(bool failed)
{
    if (failed)
        core::RaiseGuardedFailure();
}

// A name asked for in an input dialog that starts empty; none when it was cancelled.
std::optional<std::string> askName(const char *caption, const char *prompt)
{
    QInputDialog dialog;
    dialog.setObjectName(QStringLiteral("InputQuery"));
    dialog.setWindowTitle(QString::fromLatin1(caption));
    dialog.setLabelText(QString::fromLatin1(prompt));
    dialog.setTextValue(QString());
    // Cancelling gives nullopt, while accepting an empty field gives an empty string. Callers test
    // only for nullopt, so they tell the two apart.
    if (dialogs::showModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return text::fromQString(dialog.textValue());
}

// Yes is the preselected button. Any other result counts as a refusal.
bool confirmed(const std::string &question)
{
    return dialogs::showMessage(
               dialogs::Style::Confirmation, "Confirm", question, dialogs::Buttons::YesNo, dialogs::Button::Yes)
        == dialogs::Button::Yes;
}

void showError(std::string_view text)
{
    dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// Item data role under which list and grid items carry the address of their TIDObject. It lies
// above Qt::UserRole, so it cannot collide with Qt's own roles such as DisplayRole.
constexpr int EntryRole = Qt::UserRole + 1;

// Reads the entry address back from an item. The pointer is borrowed from m_gridEntries and is
// null when the index is invalid or its item carries no entry.
const TIDObject *entryOf(const QModelIndex &index)
{
    return static_cast<const TIDObject *>(index.data(EntryRole).value<const void *>());
}

// Category rows span the grid in the button face colour with their name centred; diagram rows
// are plain, their name just off the left edge.
class DiagramRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const TIDObject *entry = entryOf(index);
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        // A row without an entry is painted as a diagram row, so painting never dereferences null.
        const bool category = entry != nullptr && entry->IsCategory;
        QColor fill = option.palette.color(category ? QPalette::Button : QPalette::Base);
        QColor ink = option.palette.color(category ? QPalette::ButtonText : QPalette::Text);
        // Selection overrides both colours, so a selected category looks like a selected diagram
        // apart from its centred text.
        if (selected) {
            fill = option.palette.color(QPalette::Highlight);
            ink = option.palette.color(QPalette::HighlightedText);
        }
        // The painter is shared with the other cells, so the pen set below has to be undone by
        // restore before returning.
        painter->save();
        painter->fillRect(option.rect, fill);
        painter->setPen(ink);
        const QString name = index.data(Qt::DisplayRole).toString();
        if (category)
            painter->drawText(option.rect, Qt::AlignCenter | Qt::TextWordWrap, name);
        else
            painter->drawText(option.rect.adjusted(DiagramTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->restore();
    }
};

// Categories in the button face colour, each underlined by a black line.
class CategoryItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->save();
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Button));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        // The pen colours text as well as lines, so it turns black only after the name has been
        // drawn. The line lies on the bottom edge inside the item's own rectangle.
        painter->setPen(Qt::black);
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

QPushButton *makeButton(const char *name, const char *caption, QWidget *parent)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Builds a borderless row of controls and returns it for the caller to place in a layout. The
// controls are reparented to the panel, so showing or hiding the panel does the same for the whole
// group.
QWidget *buttonPanel(const char *name, std::initializer_list<QWidget *> controls, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *control : controls) {
        control->setParent(panel);
        layout->addWidget(control);
    }
    return panel;
}

} // namespace

TDiagLibraryForm::TDiagLibraryForm(QWidget *parent)
    : TPlovexTouchForm(parent)
{
    setObjectName(QStringLiteral("DiagLibraryForm"));
    setWindowTitle(QStringLiteral("Import / Export Diagram Library"));
    buildControls();
}

// The table is a member and is destroyed right after this body, whereas ViewDraw is a child widget
// that the QWidget base destructor deletes later still. Without the release here the sketch would
// outlive its table.
TDiagLibraryForm::~TDiagLibraryForm()
{
    // The view's sketch must let go of the table before it closes.
    ViewDraw->setDataSource(nullptr);
}

// Creates the controls, lays them out and then connects them, in that order, since layouts and
// connections need the finished widgets. Controls are first given the form as parent; those that
// belong to a panel are moved into it afterwards.
void TDiagLibraryForm::buildControls()
{
    lbCategories = new QListWidget(this);
    lbCategories->setObjectName(QStringLiteral("lbCategories"));
    lbCategories->setItemDelegate(new CategoryItemDelegate(lbCategories));
    // Qt delivers drag and drop events of a scrolling view to its viewport, so the viewport has to
    // accept drops too.
    lbCategories->setAcceptDrops(true);
    lbCategories->viewport()->setAcceptDrops(true);
    // One column and no rows yet: categories and diagrams share the column, and addGridRow appends
    // the rows.
    sgDiagrams = new QTableWidget(0, 1, this);
    sgDiagrams->setObjectName(QStringLiteral("sgDiagrams"));
    // The grid's heading is its caption: it goes with the grid when the grid is hidden.
    sgDiagrams->setHorizontalHeaderLabels({QStringLiteral("Diagrams")});
    sgDiagrams->horizontalHeader()->setStretchLastSection(true);
    sgDiagrams->verticalHeader()->hide();
    sgDiagrams->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgDiagrams->setSelectionMode(QAbstractItemView::SingleSelection);
    sgDiagrams->setItemDelegate(new DiagramRowDelegate(sgDiagrams));
    lblNoCategories = new QLabel(QStringLiteral("Create Categories to Organize Your Drawings and Diagrams..."), this);
    lblNoCategories->setObjectName(QStringLiteral("lblNoCategories"));
    lblPickCategory = new QLabel(QString::fromLatin1(PickToSaveText), this);
    lblPickCategory->setObjectName(QStringLiteral("lblPickCategory"));
    btnAddCategory = makeButton("btnAddCategory", "Add", this);
    btnRenameCategory = makeButton("btnRenameCategory", "Rename", this);
    btnDeleteCategory = makeButton("btnDeleteCategory", "Delete", this);
    btnRenameDiagram = makeButton("btnRenameDiagram", "Rename", this);
    btnDeleteDiagram = makeButton("btnDeleteDiagram", "Delete", this);
    pnlMaintain = buttonPanel("pnlMaintain", {btnRenameDiagram, btnDeleteDiagram}, this);
    btnLoad = makeButton("btnLoad", "Load", this);
    btnView = makeButton("btnView", "View", this);
    // An explicit hide survives the move into pnlLoad, so showing that panel does not bring this
    // button up.
    btnView->hide();
    btnLoadRename = makeButton("btnLoadRename", "Rename", this);
    btnLoadDelete = makeButton("btnLoadDelete", "Delete", this);
    pnlLoad = buttonPanel("pnlLoad", {btnLoad, btnView, btnLoadRename, btnLoadDelete}, this);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    btnSave = makeButton("btnSave", "Save", this);
    pnlSave = buttonPanel("pnlSave", {edName, btnSave}, this);
    btnCancel = makeButton("btnCancel", "Cancel", this);
    // "Help" stays without an action: the help files cannot be shown here.
    btnHelp = makeButton("btnHelp", "Help", this);
    imgPreview = new QLabel(this);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->hide();
    ViewDraw = new TQKDraw(this);
    ViewDraw->setObjectName(QStringLiteral("ViewDraw"));
    ViewDraw->setViewOnly(true);
    btnCloseView = makeButton("btnCloseView", "Close", this);
    pnlView = new QWidget(this);
    pnlView->setObjectName(QStringLiteral("pnlView"));
    auto *viewLayout = new QVBoxLayout(pnlView);
    ViewDraw->setParent(pnlView);
    btnCloseView->setParent(pnlView);
    viewLayout->addWidget(ViewDraw);
    viewLayout->addWidget(btnCloseView);
    pnlView->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNoCategories);
    layout->addWidget(lblPickCategory);
    auto *lists = new QHBoxLayout;
    auto *categoryColumn = new QVBoxLayout;
    lblCategories = new QLabel(QStringLiteral("Categories"), this);
    lblCategories->setObjectName(QStringLiteral("lblCategories"));
    lblCategories->setBuddy(lbCategories);
    categoryColumn->addWidget(lblCategories);
    categoryColumn->addWidget(lbCategories);
    categoryColumn->addWidget(buttonPanel("pnlCategory", {btnAddCategory, btnRenameCategory, btnDeleteCategory}, this));
    lists->addLayout(categoryColumn);
    lists->addWidget(sgDiagrams);
    lists->addWidget(imgPreview);
    layout->addLayout(lists);
    layout->addWidget(pnlView);
    layout->addWidget(pnlMaintain);
    layout->addWidget(pnlLoad);
    layout->addWidget(pnlSave);
    layout->addWidget(buttonPanel("pnlClose", {btnCancel, btnHelp}, this));

    // Ties a button to a member function without arguments. The maintain and load panels have
    // their own Rename and Delete buttons, which lead to the same two handlers.
    const auto command = [this](QPushButton *button, void (TDiagLibraryForm::*action)()) {
        connect(button, &QPushButton::clicked, this, action);
    };
    command(btnAddCategory, &TDiagLibraryForm::AddCategoryClick);
    command(btnRenameCategory, &TDiagLibraryForm::RenameCategoryClick);
    command(btnDeleteCategory, &TDiagLibraryForm::DeleteCategoryClick);
    command(btnRenameDiagram, &TDiagLibraryForm::RenameDiagramClick);
    command(btnDeleteDiagram, &TDiagLibraryForm::DeleteDiagramClick);
    command(btnLoadRename, &TDiagLibraryForm::RenameDiagramClick);
    command(btnLoadDelete, &TDiagLibraryForm::DeleteDiagramClick);
    command(btnSave, &TDiagLibraryForm::SaveClick);
    command(btnLoad, &TDiagLibraryForm::LoadClick);
    command(btnView, &TDiagLibraryForm::ViewClick);
    command(btnCloseView, &TDiagLibraryForm::CloseViewClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Dragging starts on the grid and ends on the list; both are there before either is watched.
    lbCategories->viewport()->installEventFilter(this);
    // Mouse events over the rows arrive at the viewport, not at the table widget itself, so that
    // is where the filter has to sit.
    sgDiagrams->viewport()->installEventFilter(this);
    // A click on the row that is already current changes no cell, so the click is handled apart
    // from currentCellChanged to bring the category list back in step.
    connect(sgDiagrams, &QTableWidget::cellClicked, this, [this](int row) { SelectGridRow(row); });
    // Covers changes of the current row made by keyboard or by code as well as by mouse. It runs
    // as a command because showing the preview reads the table and can raise. A row of -1 means
    // that nothing is current and disables the buttons.
    connect(sgDiagrams, &QTableWidget::currentCellChanged, this,
        [this](int row) { runCommand([this, row] { updateDiagramButtons(row >= 0 ? GridEntry(row) : nullptr); }); });
    // The list reports -1 when it loses its current row; passing that on would make SelectCategory
    // raise its error for a missing category.
    connect(lbCategories, &QListWidget::currentRowChanged, this, [this](int index) {
        if (index >= 0)
            SelectCategory(index);
    });
    connect(lbCategories, &QListWidget::itemDoubleClicked, this, [this] {
        // A system category keeps its name.
        if (btnRenameCategory->isEnabled())
            RenameCategoryClick();
    });
}

// Runs a command and turns a platform::Error into an error box, unless the guarded step has
// already shown one. The steps after the failing one are skipped, so a command that fails before
// its refill leaves the lists as they were.
template <typename Command> void TDiagLibraryForm::runCommand(Command &&command)
{
    // No error may leave a command into Qt's event loop. A guarded table step has shown its own
    // box before it raised.
    try {
        command();
    } catch (const platform::Error &error) {
        if (!core::ShownAlready(error))
            showError(error.what());
    }
}

// Prepares the form for the mode the caller set, so LoadMode, SaveMode and, for saving,
// DiagramName must be filled in beforehand. Table failures in the purge and the first fill are not
// caught here and reach the caller, since this method is not run through runCommand.
void TDiagLibraryForm::FormShow()
{
    // The purge comes before FillLists, so the lists never show a row that is about to be deleted.
    purgeOlderRows(DiagramsTable);
    purgeOlderRows(CategoriesTable);
    if (LoadMode) {
        setWindowTitle(QStringLiteral("Load Diagram from Library"));
        lblPickCategory->setText(QString::fromLatin1(PickToLoadText));
    } else if (SaveMode) {
        setWindowTitle(QStringLiteral("Save Diagram to Library"));
        edName->setText(text::toQString(DiagramName));
    } else {
        setWindowTitle(QStringLiteral("Maintain Diagram Library"));
    }
    FillLists();
    // With no categories, index 0 does not exist and SelectCategory would greet the user with an
    // error box.
    if (!m_categories.empty())
        SelectCategory(0);
    // SelectCategory updates these buttons too, but it is skipped for an empty library, where
    // Rename and Delete still have to be disabled.
    UpdateCategoryButtons();
    if (SaveMode && !m_categories.empty()) {
        edName->setFocus();
        edName->selectAll();
    }
    if (SaveMode)
        imgPreview->hide();
}

// Walks a whole table and deletes rows whose VersionID is below OldestKeptVersion: versions 0 and
// 1 go, version 2 stays. It applies to the rows of all users, not just the current one.
void TDiagLibraryForm::purgeOlderRows(const char *tableName)
{
    db::Dataset table;
    openGuarded(table, tableName);
    table.first();
    // The cursor is advanced only past rows that are kept. After a deletion the loop counts on the
    // following row having become current; calling next there as well would skip one row
    // unchecked.
    while (!table.eof()) {
        // An empty version counts as none at all.
        if (table.fieldByName("VersionID").asInteger() < OldestKeptVersion)
            guarded(core::DeleteRecordGuarded(&table, LibraryContext));
        else
            table.next();
    }
    guarded(core::CloseTableGuarded(&table, LibraryContext));
}

// Reads the categories the current user may see, sorted by name. The results are plain copies, so
// the table can be closed before they are used; FillLists turns them into the entries the form
// keeps.
std::vector<TIDObject> TDiagLibraryForm::categoryRows()
{
    db::Dataset table;
    openGuarded(table, CategoriesTable);
    std::vector<TIDObject> categories;
    for (table.first(); !table.eof(); table.next()) {
        // A user whose level is exactly LibraryManagerLevel sees all categories; anyone else sees
        // just those stored under their own user ID.
        if (core::CurrentUserLevel != LibraryManagerLevel
            && table.fieldByName("UserID").asInteger() != core::CurrentUserID)
            continue;
        TIDObject category;
        category.ID = table.fieldByName("Unique").asInteger();
        category.IsCategory = true;
        category.Name = table.fieldByName("Name").asString();
        category.IsSystem = table.fieldByName("SystemCategory").asInteger() == SystemRow;
        categories.push_back(std::move(category));
    }
    guarded(core::CloseTableGuarded(&table, LibraryContext));
    // The stable sort keeps categories whose names compare equal in table order, so they do not
    // swap places between refills.
    std::stable_sort(categories.begin(), categories.end(),
        [](const TIDObject &a, const TIDObject &b) { return text::CompareText(a.Name, b.Name) < 0; });
    return categories;
}

// Empties both views before the entries they point to are freed, so no item is left holding a dead
// address. Signals are blocked because the change handlers would otherwise look up entries in the
// middle of the clearing.
void TDiagLibraryForm::clearLists()
{
    const QSignalBlocker listQuiet(lbCategories);
    const QSignalBlocker gridQuiet(sgDiagrams);
    lbCategories->clear();
    m_categories.clear();
    sgDiagrams->setRowCount(0);
    m_gridEntries.clear();
}

// Rebuilds list and grid from the tables. Each category is followed by its own diagrams: a first
// category with two diagrams takes rows 0 to 2, and the next category starts at row 3. All earlier
// entry pointers and references are dead afterwards, so callers copy the IDs they need later. No
// row is selected here and the grid's signals are blocked, so callers must select a row or update
// the buttons themselves.
void TDiagLibraryForm::FillLists()
{
    clearLists();
    const std::vector<TIDObject> categories = categoryRows();
    if (categories.empty()) {
        lblNoCategories->show();
        lblPickCategory->hide();
        sgDiagrams->hide();
        // Without categories there is nothing to save to, load from or maintain, so all three mode
        // panels go; the category buttons stay so that a first one can be added.
        showModeButtons(false);
        return;
    }
    lblNoCategories->hide();
    lblPickCategory->show();
    showModeButtons(true);
    // In save mode the grid is hidden but still filled, because categoryHasDiagrams reads its rows
    // to decide whether a category may be deleted.
    sgDiagrams->setVisible(!SaveMode);

    db::Dataset diagrams;
    openGuarded(diagrams, DiagramsTable);
    const QSignalBlocker listQuiet(lbCategories);
    const QSignalBlocker gridQuiet(sgDiagrams);
    for (const TIDObject &row : categories) {
        auto category = std::make_unique<TIDObject>(row);
        // The capitals exist only in the entry and on screen; the table keeps the name as it was
        // typed.
        category->Name = text::UpperCase(row.Name);
        // The count is taken before the row is added, so it is the row the category itself is
        // about to get.
        category->ParentRow = sgDiagrams->rowCount();
        // The address stays valid after the move into addGridRow, because only the owning pointer
        // moves, not the object.
        const TIDObject *categoryEntry = category.get();
        auto *item = new QListWidgetItem(text::toQString(category->Name), lbCategories);
        item->setData(EntryRole, QVariant::fromValue(static_cast<const void *>(categoryEntry)));
        m_categories.push_back(categoryEntry);
        addGridRow(std::move(category));
        // The diagram table is read through once for each category. Diagrams keep their table
        // order within a category, and a diagram whose category is not among the visible ones gets
        // no row.
        for (diagrams.first(); !diagrams.eof(); diagrams.next()) {
            if (diagrams.fieldByName("Category").asInteger() != categoryEntry->ID)
                continue;
            auto diagram = std::make_unique<TIDObject>();
            diagram->ID = diagrams.fieldByName("Unique").asInteger();
            diagram->Parent = categoryEntry;
            diagram->Name = diagrams.fieldByName("Name").asString();
            diagram->IsSystem = diagrams.fieldByName("SystemDiagram").asInteger() == SystemRow;
            addGridRow(std::move(diagram));
        }
    }
    guarded(core::CloseTableGuarded(&diagrams, LibraryContext));
}

// Appends one row and takes ownership of its entry. One entry is stored per row, so an index into
// m_gridEntries equals the grid row, which is what GridEntry's range check relies on.
void TDiagLibraryForm::addGridRow(std::unique_ptr<TIDObject> entry)
{
    const int row = sgDiagrams->rowCount();
    sgDiagrams->setRowCount(row + 1);
    auto *item = new QTableWidgetItem(text::toQString(entry->Name));
    item->setData(EntryRole, QVariant::fromValue(static_cast<const void *>(entry.get())));
    sgDiagrams->setItem(row, 0, item);
    m_gridEntries.push_back(std::move(entry));
}

// Shows at most one of the three panels. Load mode wins if both modes are set, and the maintain
// panel appears when neither is.
void TDiagLibraryForm::showModeButtons(bool shown)
{
    pnlMaintain->setVisible(shown && !LoadMode && !SaveMode);
    pnlLoad->setVisible(shown && LoadMode);
    pnlSave->setVisible(shown && SaveMode && !LoadMode);
}

// Returns null for a row outside the grid, including the -1 Qt gives when no row is current, so
// currentRow can be passed in unchecked.
const TIDObject *TDiagLibraryForm::GridEntry(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_gridEntries.size()))
        return nullptr;
    return entryOf(sgDiagrams->model()->index(row, 0));
}

const TIDObject *TDiagLibraryForm::CategoryEntry(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_categories.size()))
        return nullptr;
    return m_categories[static_cast<std::size_t>(index)];
}

// The current grid entry, category or diagram, for commands that cannot go on without one. It
// raises instead of returning null, and the reference is good only until the next FillLists.
const TIDObject &TDiagLibraryForm::selectedEntry() const
{
    const TIDObject *entry = GridEntry(sgDiagrams->currentRow());
    if (entry == nullptr)
        throw platform::Error(ItemObjectError);
    return *entry;
}

const TIDObject &TDiagLibraryForm::selectedCategory() const
{
    const TIDObject *category = CategoryEntry(lbCategories->currentRow());
    if (category == nullptr)
        throw platform::Error(CategoryObjectError);
    return *category;
}

const TIDObject *TDiagLibraryForm::categoryOf(const TIDObject &entry) const
{
    return entry.IsCategory ? &entry : entry.Parent;
}

// Relies on the grid order, where a category's diagrams directly follow it. For a category in row
// 3, a diagram in row 4 means yes; another category there, or no row 4 at all, means no.
bool TDiagLibraryForm::categoryHasDiagrams(const TIDObject &category) const
{
    const TIDObject *next = GridEntry(category.ParentRow + 1);
    return next != nullptr && !next->IsCategory;
}

// Makes the clicked row current and marks the category it belongs to in the list. Setting the cell
// triggers the grid's own change handler, which updates the diagram buttons and the preview.
void TDiagLibraryForm::SelectGridRow(int row)
{
    runCommand([this, row] {
        sgDiagrams->setCurrentCell(row, 0);
        const TIDObject *entry = GridEntry(row);
        if (entry == nullptr)
            throw platform::Error(ItemObjectError);
        const TIDObject *category = categoryOf(*entry);
        const auto at = std::find(m_categories.begin(), m_categories.end(), category);
        {
            // The grid row stays as clicked: only the list follows.
            const QSignalBlocker listQuiet(lbCategories);
            lbCategories->setCurrentRow(at != m_categories.end() ? static_cast<int>(at - m_categories.begin()) : -1);
        }
        UpdateCategoryButtons();
    });
}

// Selects a category in the list and brings its part of the grid to the top, then makes its first
// diagram current, or the category row itself when it has none. For a category in row 3 with
// diagrams, that is row 4.
void TDiagLibraryForm::SelectCategory(int index)
{
    runCommand([this, index] {
        const TIDObject *category = CategoryEntry(index);
        if (category == nullptr)
            throw platform::Error(CategoryObjectError);
        {
            // Changing the row would otherwise call this method again through currentRowChanged.
            const QSignalBlocker listQuiet(lbCategories);
            lbCategories->setCurrentRow(index);
        }
        sgDiagrams->scrollToItem(sgDiagrams->item(category->ParentRow, 0), QAbstractItemView::PositionAtTop);
        sgDiagrams->setCurrentCell(categoryHasDiagrams(*category) ? category->ParentRow + 1 : category->ParentRow, 0);
        UpdateCategoryButtons();
    });
}

// Finds a category again after a refill. Its index may have changed, since a new name can sort
// elsewhere, but its ID has not. If the ID is not found, the selection is left alone.
void TDiagLibraryForm::selectCategoryByID(std::int32_t categoryID)
{
    for (std::size_t i = 0; i < m_categories.size(); ++i) {
        if (m_categories[i]->ID == categoryID) {
            SelectCategory(static_cast<int>(i));
            return;
        }
    }
}

// System categories can be neither renamed nor deleted. Others can be deleted only while empty,
// which keeps diagrams from being left behind without a category.
void TDiagLibraryForm::UpdateCategoryButtons()
{
    const TIDObject *category = CategoryEntry(lbCategories->currentRow());
    // When changeable is true the category is known to exist, so the dereference for the Delete
    // button below is never reached with null.
    const bool changeable = category != nullptr && !category->IsSystem;
    btnRenameCategory->setEnabled(changeable);
    btnDeleteCategory->setEnabled(changeable && !categoryHasDiagrams(*category));
}

// Sets the diagram buttons and the preview for the given entry; null or a category turns them all
// off. System diagrams can still be loaded and viewed, but not renamed or deleted. It can raise,
// since the preview is read from the table, so callers run it inside runCommand.
void TDiagLibraryForm::updateDiagramButtons(const TIDObject *entry)
{
    const bool diagram = entry != nullptr && !entry->IsCategory;
    const bool changeable = diagram && !entry->IsSystem;
    for (QPushButton *button : {btnRenameDiagram, btnDeleteDiagram, btnLoadRename, btnLoadDelete})
        button->setEnabled(changeable);
    btnLoad->setEnabled(diagram);
    btnView->setEnabled(diagram);
    if (diagram && !SaveMode)
        showPreview(*entry);
    else
        imgPreview->hide();
}

void TDiagLibraryForm::showPreview(const TIDObject &diagram)
{
    db::Dataset table;
    openAt(table, DiagramsTable, diagram.ID, ItemError);
    // The bytes are copied out before the table is closed, so decoding does not depend on the open
    // row.
    const std::string picture = table.fieldByName("ImageData").asBytes();
    guarded(core::CloseTableGuarded(&table, LibraryContext));
    QPixmap preview;
    // A diagram with no picture, or with one Qt cannot decode, hides the label so that the
    // previous diagram's picture does not stay up. It is not treated as an error.
    if (picture.empty()
        || !preview.loadFromData(reinterpret_cast<const uchar *>(picture.data()), static_cast<uint>(picture.size()))) {
        imgPreview->hide();
        return;
    }
    imgPreview->setPixmap(preview);
    imgPreview->show();
}

// Opens a table and places it on the row with the given ID, raising notFoundText if there is none,
// for instance because it has been deleted since the lists were filled. The table stays open on
// that row, and closing it is up to the caller.
void TDiagLibraryForm::openAt(db::Dataset &table, const char *tableName, std::int32_t unique, const char *notFoundText)
{
    openGuarded(table, tableName);
    if (!table.locate("Unique", {db::Value(unique)}))
        throw platform::Error(notFoundText);
}

void TDiagLibraryForm::AddCategoryClick()
{
    runCommand([this] {
        const std::optional<std::string> name = askName("Add New Category", "Enter a Name for a New Category");
        if (!name)
            return;
        db::Dataset table;
        openGuarded(table, CategoriesTable);
        // The fields may be set only between appending and posting; the post is what writes the
        // new row.
        guarded(core::AppendTableGuarded(&table, LibraryContext));
        table.fieldByName("Name").setAsString(*name);
        // categoryRows filters by this owner, so without it the new category would not show up for
        // an ordinary user.
        table.fieldByName("UserID").setAsInteger(core::CurrentUserID);
        table.fieldByName("VersionID").setAsInteger(NewCategoryVersion);
        guarded(core::PostTableGuarded(&table, LibraryContext));
        guarded(core::CloseTableGuarded(&table, LibraryContext));
        FillLists();
        if (!m_categories.empty())
            SelectCategory(0);
    });
}

void TDiagLibraryForm::RenameCategoryClick()
{
    runCommand([this] {
        // The ID is copied because the refill below destroys the entry, and it is needed
        // afterwards to select the category again. Reading it first also raises the
        // missing-selection error before a name is asked for.
        const std::int32_t categoryID = selectedCategory().ID;
        const std::optional<std::string> name = askName("Rename Category", "Enter a New Name for the Category");
        if (!name)
            return;
        db::Dataset table;
        openAt(table, CategoriesTable, categoryID, ItemError);
        guarded(core::EditTableGuarded(&table, LibraryContext));
        table.fieldByName("Name").setAsString(*name);
        guarded(core::PostTableGuarded(&table, LibraryContext));
        guarded(core::CloseTableGuarded(&table, LibraryContext));
        FillLists();
        selectCategoryByID(categoryID);
    });
}

void TDiagLibraryForm::DeleteCategoryClick()
{
    runCommand([this] {
        const TIDObject &category = selectedCategory();
        // The Delete button is disabled for system categories; this check keeps the rule even if
        // the method is called another way.
        if (category.IsSystem) {
            showError("You cannot delete a SYSTEM category.");
            return;
        }
        if (!confirmed("Delete Category:" + category.Name + "?"))
            return;
        db::Dataset table;
        openAt(table, CategoriesTable, category.ID, ItemError);
        guarded(core::DeleteRecordGuarded(&table, LibraryContext));
        guarded(core::CloseTableGuarded(&table, LibraryContext));
        // The category reference taken above is dead from here on.
        FillLists();
        if (!m_categories.empty())
            SelectCategory(0);
        // Needed when the last category has just been deleted: SelectCategory is then skipped and
        // would not disable Rename and Delete.
        UpdateCategoryButtons();
    });
}

void TDiagLibraryForm::RenameDiagramClick()
{
    runCommand([this] {
        const TIDObject &diagram = selectedEntry();
        if (diagram.IsCategory)
            return;
        const std::int32_t diagramID = diagram.ID;
        const std::int32_t categoryID = diagram.Parent->ID;
        const std::optional<std::string> name = askName("Rename Diagram", "Enter a new name for the Diagram");
        if (!name)
            return;
        db::Dataset table;
        openGuarded(table, DiagramsTable);
        // Both keys must match, so the rename stops with an error if the diagram has been moved to
        // another category since the lists were filled.
        if (!table.locate("Category;Unique", {db::Value(categoryID), db::Value(diagramID)}))
            throw platform::Error(ItemError);
        guarded(core::EditTableGuarded(&table, LibraryContext));
        table.fieldByName("Name").setAsString(*name);
        guarded(core::PostTableGuarded(&table, LibraryContext));
        guarded(core::CloseTableGuarded(&table, LibraryContext));
        FillLists();
        // The refill blocked the grid's signals, so the buttons and preview still reflect the old
        // selection until they are reset here.
        updateDiagramButtons(nullptr);
        UpdateCategoryButtons();
    });
}

void TDiagLibraryForm::DeleteDiagramClick()
{
    runCommand([this] {
        const TIDObject &diagram = selectedEntry();
        if (diagram.IsCategory)
            return;
        if (!confirmed("Delete Diagram:" + diagram.Name + "?"))
            return;
        db::Dataset table;
        openAt(table, DiagramsTable, diagram.ID, ItemError);
        guarded(core::DeleteRecordGuarded(&table, LibraryContext));
        guarded(core::CloseTableGuarded(&table, LibraryContext));
        FillLists();
        updateDiagramButtons(nullptr);
        UpdateCategoryButtons();
    });
}

// System diagrams stay where they are, and categories themselves cannot be dragged.
bool TDiagLibraryForm::CanDragSelected() const
{
    const TIDObject *entry = GridEntry(sgDiagrams->currentRow());
    return entry != nullptr && !entry->IsCategory && !entry->IsSystem;
}

// Tells whether the current diagram may move to the given category. Empty space below the list
// gives index -1 and is refused, as is the category the diagram is already in. Comparing addresses
// is enough because Parent and m_categories come from the same fill.
bool TDiagLibraryForm::CanDropOn(int categoryIndex) const
{
    const TIDObject *target = CategoryEntry(categoryIndex);
    if (!CanDragSelected() || target == nullptr)
        return false;
    return GridEntry(sgDiagrams->currentRow())->Parent != target;
}

// Moves the current diagram by rewriting its Category field. The diagram is taken from the grid's
// current row, not from the dragged data, so that row must not change during a drag.
void TDiagLibraryForm::DropOnCategory(int categoryIndex)
{
    runCommand([this, categoryIndex] {
        if (!CanDropOn(categoryIndex))
            return;
        // The target ID and the diagram's ID are both read before FillLists frees the entries they
        // come from.
        const std::int32_t targetID = CategoryEntry(categoryIndex)->ID;
        db::Dataset table;
        openAt(table, DiagramsTable, selectedEntry().ID, ItemError);
        guarded(core::EditTableGuarded(&table, LibraryContext));
        table.fieldByName("Category").setAsInteger(targetID);
        guarded(core::PostTableGuarded(&table, LibraryContext));
        guarded(core::CloseTableGuarded(&table, LibraryContext));
        FillLists();
        updateDiagramButtons(nullptr);
        UpdateCategoryButtons();
    });
}

// The caller must have checked CanDragSelected, because the current entry is dereferenced without
// a test.
void TDiagLibraryForm::startDrag()
{
    auto *drag = new QDrag(sgDiagrams);
    auto *dragged = new QMimeData;
    dragged->setData(DragFormat, QByteArray::number(GridEntry(sgDiagrams->currentRow())->ID));
    drag->setMimeData(dragged);
    // This call returns only when the drag is over. A drop on the list is handled while it runs
    // and may refill the grid, so no entry may be used after it.
    drag->exec(Qt::MoveAction);
}

// Adds dragging from the grid and dropping on the list to the touch form's own filter. Returning
// true ends the handling of an event, so the view does not also act on it; everything else goes on
// to the base class.
bool TDiagLibraryForm::eventFilter(QObject *watched, QEvent *event)
{
    // The touch form watches every control from its making on, before the lists exist.
    if (sgDiagrams == nullptr || lbCategories == nullptr)
        return TPlovexTouchForm::eventFilter(watched, event);
    if (watched == sgDiagrams->viewport()) {
        // Only the position is noted; the press passes on so that the grid can still select the
        // row.
        if (event->type() == QEvent::MouseButtonPress)
            m_dragStart = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (event->type() == QEvent::MouseMove) {
            const auto *move = static_cast<QMouseEvent *>(event);
            const bool dragged =
                (move->position().toPoint() - m_dragStart).manhattanLength() >= QApplication::startDragDistance();
            // The drag must have begun on the current row, since that is the diagram that will be
            // moved. The distance test keeps a shaky click from becoming a drag: with a start
            // distance of 10, a move of 6 across and 5 down adds up to 11 and counts.
            if ((move->buttons() & Qt::LeftButton) && dragged
                && sgDiagrams->rowAt(m_dragStart.y()) == sgDiagrams->currentRow() && CanDragSelected()) {
                startDrag();
                return true;
            }
        }
    } else if (watched == lbCategories->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Qt's drag-enter event derives from its drag-move event, so one cast serves both
            // types.
            auto *over = static_cast<QDragMoveEvent *>(event);
            const int index = lbCategories->indexAt(over->position().toPoint()).row();
            if (over->mimeData()->hasFormat(DragFormat) && CanDropOn(index))
                over->acceptProposedAction();
            else
                over->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            const int index = lbCategories->indexAt(drop->position().toPoint()).row();
            // The target is tested again at the drop, because the pointer may have reached another
            // item since the last move event.
            if (drop->mimeData()->hasFormat(DragFormat) && CanDropOn(index)) {
                drop->acceptProposedAction();
                DropOnCategory(index);
            }
            return true;
        }
    }
    return TPlovexTouchForm::eventFilter(watched, event);
}

// Hands back the chosen category's ID and the typed name. With no category selected an error is
// shown and the dialog stays open.
void TDiagLibraryForm::SaveClick()
{
    runCommand([this] {
        SelectedID = selectedCategory().ID;
        DiagramName = text::fromQString(edName->text());
        done(ResultYes);
    });
}

void TDiagLibraryForm::LoadClick()
{
    runCommand([this] {
        const TIDObject &entry = selectedEntry();
        if (entry.IsCategory) {
            showError("Cannot load a category into current diagram.  Please select a \r\n"
                      "diagram template to load into current diagram.");
            return;
        }
        // In load mode SelectedID is a diagram's ID, whereas after a save it is a category's, so
        // the caller has to read it according to the mode.
        SelectedID = entry.ID;
        done(ResultYes);
    });
}

void TDiagLibraryForm::ViewClick()
{
    runCommand([this] {
        const TIDObject &entry = selectedEntry();
        if (entry.IsCategory)
            return;
        // Opened before anything is hidden, so a missing row leaves the lists on screen. The table
        // is a member because ViewDraw goes on using it after this method returns.
        openAt(m_viewTable, DiagramsTable, entry.ID, TemplateError);
        lbCategories->hide();
        lblCategories->hide();
        sgDiagrams->hide();
        pnlView->show();
        ViewDraw->setDataSource(&m_viewTable, AutoEdit::Off);
        ViewDraw->setDataField("DiagramBlob");
        // Called last, when both the table and the field are set, so that the sketch picks up the
        // row it has been given.
        ViewDraw->DataChange();
    });
}

void TDiagLibraryForm::CloseViewClick()
{
    runCommand([this] {
        // The sketch lets go of the table before it is closed, as in the destructor.
        ViewDraw->setDataSource(nullptr);
        pnlView->hide();
        lbCategories->show();
        lblCategories->show();
        sgDiagrams->setVisible(!SaveMode);
        // Closing comes last, so the lists are back on screen even if this step raises.
        guarded(core::CloseTableGuarded(&m_viewTable, LibraryContext));
    });
}

// Frees the entries while the form object may live on; FormShow fills the lists again on the next
// opening.
void TDiagLibraryForm::FormClose()
{
    clearLists();
}

} // namespace sketch
