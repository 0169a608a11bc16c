// The interactive screen as a person sees it: the source trees, the print list and the template
// grid as views over the screen's own lists, the template buttons, the popup items, Ctrl+Up and
// Ctrl+Down in the print list, dragging between the trees, and the layout. Each control calls the
// screen's method for its action; the views only show the lists and pass the user's choices on.
#include "printing/TForm_GPrint.h"

#include "Boxes.h"

#include <core/TcsFormPanel.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDropEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

#include <iostream>

namespace printing {

namespace {

// The optional buttons right of "Print" stand this far apart.
constexpr int ActionButtonGap = 3;
constexpr int SpeedButtonWidth = 44;
// The least room for the options of a print form; a larger form scrolls inside it.
constexpr int OptionPanelWidth = 330;
constexpr int OptionPanelHeight = 360;
constexpr int TreeWidth = 220;
constexpr int TemplateGridHeight = 120;
constexpr int TemplateIdRole = Qt::UserRole + 1;
// What a dragged node carries: the component name of its view, then its path of rows.
constexpr const char *DraggedNodeFormat = "application/x-gprint-node";
constexpr int ScreenWidth = 980;
constexpr int ScreenHeight = 700;
// A form laid out by hand asks for no size: its own is the one it was made with, kept here before
// the panel first fits it to itself.
constexpr const char *MadeSizeProperty = "madeSize";

QLabel *viewCaption(const char *text, QWidget *view, QWidget *parent)
{
    auto *caption = new QLabel(QString::fromLatin1(text), parent);
    caption->setBuddy(view);
    return caption;
}

void appendSourceNodes(QStandardItem &parent, const std::vector<SourceNode> &nodes)
{
    for (const SourceNode &node : nodes) {
        auto *item = new QStandardItem(text::toQString(node.text));
        item->setEditable(false);
        appendSourceNodes(*item, node.children);
        parent.appendRow(item);
    }
}

void fillSourceModel(QStandardItemModel &model, const std::vector<SourceNode> &nodes)
{
    model.clear();
    appendSourceNodes(*model.invisibleRootItem(), nodes);
}

// A list model whose dragged rows say which view they come from and where they sit in it, so
// that a drop finds the node in the screen's own lists.
class DraggedNodeModel : public QStandardItemModel
{
public:
    DraggedNodeModel(const char *viewName, QObject *parent)
        : QStandardItemModel(parent)
        , m_viewName(QLatin1String(viewName))
    {
    }

    QStringList mimeTypes() const override { return {QLatin1String(DraggedNodeFormat)}; }

    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        if (indexes.isEmpty())
            return nullptr;
        QStringList path{m_viewName};
        QModelIndex index = indexes.front();
        if (index.parent().isValid())
            path.push_back(QString::number(index.parent().row()));
        path.push_back(QString::number(index.row()));
        auto *data = new QMimeData;
        data->setData(QLatin1String(DraggedNodeFormat), path.join(QLatin1Char(' ')).toLatin1());
        return data;
    }

private:
    QString m_viewName;
};

// The view a dragged node comes from and its rows; none for anything else dropped.
struct DraggedNode
{
    QString viewName;
    std::vector<std::size_t> rows;
};

std::optional<DraggedNode> draggedNode(const QMimeData *data)
{
    if (!data || !data->hasFormat(QLatin1String(DraggedNodeFormat)))
        return std::nullopt;
    const QStringList parts = QString::fromLatin1(data->data(QLatin1String(DraggedNodeFormat))).split(QLatin1Char(' '));
    DraggedNode node{parts.front(), {}};
    for (qsizetype part = 1; part < parts.size(); ++part) {
        bool isNumber = false;
        const int row = parts[part].toInt(&isNumber);
        if (!isNumber || row < 0)
            return std::nullopt;
        node.rows.push_back(static_cast<std::size_t>(row));
    }
    if (node.rows.empty())
        return std::nullopt;
    return node;
}

// Whether the screen's lists are being shown: the views' signals are then not the user's.
class ShowingLists
{
public:
    explicit ShowingLists(bool &flag)
        : m_flag(flag)
        , m_before(flag)
    {
        m_flag = true;
    }
    ~ShowingLists() { m_flag = m_before; }
    ShowingLists(const ShowingLists &) = delete;
    ShowingLists &operator=(const ShowingLists &) = delete;

private:
    bool &m_flag;
    bool m_before;
};

} // namespace

void TForm_GPrint::createScreenViews()
{
    m_sourceModel = new DraggedNodeModel("TV_Source", this);
    m_contractorModel = new DraggedNodeModel("TV_Contractor", this);
    m_destModel = new DraggedNodeModel("TV_Dest", this);
    m_templateModel = new QStandardItemModel(this);

    const auto tree = [this](const char *name, QStandardItemModel *model) {
        auto *view = new QTreeView(this);
        view->setObjectName(QLatin1String(name));
        view->setModel(model);
        view->setHeaderHidden(true);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        // A long caption scrolls sideways, whole, rather than being cut short.
        view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        view->header()->setStretchLastSection(false);
        // Nodes are dragged between the trees and inside the print list; the drop is the screen's
        // (dragEvent), and copies, so that no view takes a row out of itself.
        view->setDragDropMode(QAbstractItemView::DragDrop);
        view->setDefaultDropAction(Qt::CopyAction);
        view->viewport()->installEventFilter(this);
        return view;
    };
    SourceTreeView = tree("TV_Source", m_sourceModel);
    ContractorTreeView = tree("TV_Contractor", m_contractorModel);
    DestTreeView = tree("TV_Dest", m_destModel);
    DestTreeView->setRootIsDecorated(false);
    DestTreeView->installEventFilter(this);

    connect(SourceTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { sourceViewCurrentChanged(SourceTree::Source, current); });
    connect(ContractorTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { sourceViewCurrentChanged(SourceTree::Contractor, current); });
    connect(DestTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { destViewCurrentChanged(current); });
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(application, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });

    const auto action = [this](const char *name, const char *caption) {
        auto *item = new QAction(QString::fromLatin1(caption), this);
        item->setObjectName(QLatin1String(name));
        return item;
    };
    RemovePrintItem = action("RemovePrintItem", "Remove Print Item");
    MoveItemUp = action("MoveItemUp", "Move Item Up");
    MoveItemDown = action("MoveItemDown", "Move Item Down");
    AddPrintItem = action("AddPrintItem", "Add Print Item");
    DestTreeView->addActions({RemovePrintItem, MoveItemUp, MoveItemDown});
    SourceTreeView->addAction(AddPrintItem);
    ContractorTreeView->addAction(AddPrintItem);
    connect(RemovePrintItem, &QAction::triggered, this, [this] { RemovePrintItemClick(); });
    connect(MoveItemUp, &QAction::triggered, this, [this] { MoveUpClick(); });
    connect(MoveItemDown, &QAction::triggered, this, [this] { MoveDownClick(); });
    connect(AddPrintItem, &QAction::triggered, this, [this] { IncludeBtnClick(); });

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_templateModel->setHorizontalHeaderLabels({QStringLiteral("Description")});
    DBGrid1->setModel(m_templateModel);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { templateGridCurrentChanged(current); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { templateClick(&TForm_GPrint::RecallTemplateClick); });

    const auto button = [this](const char *name, const char *caption, void (TForm_GPrint::*click)()) {
        auto *control = new QPushButton(QString::fromLatin1(caption), this);
        control->setObjectName(QLatin1String(name));
        connect(control, &QPushButton::clicked, this, [this, click] { templateClick(click); });
        return control;
    };
    TemplateStoreBtn = button("TemplateStoreBtn", "Store", &TForm_GPrint::StoreTemplateClick);
    TemplateRecallBtn = button("TemplateRecallBtn", "Recall", &TForm_GPrint::RecallTemplateClick);
    TemplateDeleteBtn = button("TemplateDeleteBtn", "Delete", &TForm_GPrint::DeleteTemplateClick);
    TemplateNewBtn = button("TemplateNewBtn", "New", &TForm_GPrint::NewTemplateClick);
}

void TForm_GPrint::layOutScreen()
{
    auto *sources = new QVBoxLayout;
    sources->addWidget(viewCaption("Available Print Items", SourceTreeView, this));
    sources->addWidget(SourceTreeView, 3);
    sources->addWidget(viewCaption("Additional Print Items", ContractorTreeView, this));
    sources->addWidget(ContractorTreeView, 2);
    SourceTreeView->setMinimumWidth(TreeWidth);
    ContractorTreeView->setMinimumWidth(TreeWidth);

    auto *speedButtons = new QVBoxLayout;
    speedButtons->addStretch(1);
    for (QPushButton *speed : {IncludeBtn, ExcludeBtn}) {
        speed->setFixedWidth(SpeedButtonWidth);
        speedButtons->addWidget(speed);
    }
    speedButtons->addSpacing(SpeedButtonWidth / 2);
    for (QPushButton *speed : {MoveUp, MoveDown}) {
        speed->setFixedWidth(SpeedButtonWidth);
        speedButtons->addWidget(speed);
    }
    speedButtons->addStretch(1);

    // Two by two, so that the four fit under a list no wider than a source tree.
    auto *templateButtons = new QGridLayout;
    templateButtons->addWidget(TemplateNewBtn, 0, 0);
    templateButtons->addWidget(TemplateStoreBtn, 0, 1);
    templateButtons->addWidget(TemplateRecallBtn, 1, 0);
    templateButtons->addWidget(TemplateDeleteBtn, 1, 1);
    auto *selected = new QVBoxLayout;
    selected->addWidget(viewCaption("Selected Print Items", DestTreeView, this));
    selected->addWidget(DestTreeView, 1);
    selected->addWidget(viewCaption("Print Group Templates", DBGrid1, this));
    DBGrid1->setFixedHeight(TemplateGridHeight);
    selected->addWidget(DBGrid1);
    selected->addLayout(templateButtons);
    DestTreeView->setMinimumWidth(TreeWidth);

    // The chosen form keeps its own size and scrolls when the room is smaller: no choice widens
    // the column, moves the trees and buttons beside it or resizes the window. The room asks for
    // nothing from its content, so that the columns share the window the same way whatever is shown.
    OptionScroll = new QScrollArea(this);
    OptionScroll->setObjectName(QStringLiteral("OptionScroll"));
    OptionScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    OptionScroll->setWidget(OptionFP);
    OptionScroll->setWidgetResizable(true);
    OptionScroll->setMinimumSize(OptionPanelWidth, OptionPanelHeight);
    OptionScroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Another entry's options are read from their top left.
    connect(OptionFP, &core::TcsFormPanel::OnAfterFormChanged, this, [this] {
        OptionScroll->horizontalScrollBar()->setValue(0);
        OptionScroll->verticalScrollBar()->setValue(0);
    });
    auto *options = new QVBoxLayout;
    options->addWidget(viewCaption("Print Options", OptionFP, this));
    options->addWidget(OptionScroll, 1);

    auto *lists = new QHBoxLayout;
    lists->addLayout(sources, 1);
    lists->addLayout(speedButtons);
    lists->addLayout(selected, 1);
    lists->addLayout(options, 2);

    // "Print", then whichever of the optional buttons are shown, in this order and this far apart.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(ActionButtonGap);
    for (QPushButton *action : {BitBtn_Print, Btn_Flood, BTN_NXE, BitBtn1, BtnBrisklet})
        actions->addWidget(action);
    auto *buttons = new QHBoxLayout;
    buttons->addLayout(actions);
    buttons->addStretch(1);
    for (QPushButton *other : {BitBtn2, BitBtn3, BitBtn4, BitBtn5})
        buttons->addWidget(other);
    buttons->addStretch(1);
    buttons->addWidget(BB_Help);
    buttons->addWidget(BB_Done);

    // The entry's name in the panel never widens the window.
    GeneratingPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *screen = new QVBoxLayout(this);
    // The layout does not fix the window's least size itself: the unattended run shows the same
    // window, where a platform without a display has no size hints to take. The interactive
    // screen fixes it (fitScreenToLayout).
    screen->setSizeConstraint(QLayout::SetNoConstraint);
    screen->addLayout(lists, 1);
    screen->addWidget(GeneratingPanel);
    screen->addLayout(buttons);
    // Room for a claim's whole source list on the smallest display the screen is made for.
    resize(ScreenWidth, ScreenHeight);
}

QTreeView *TForm_GPrint::sourceView(SourceTree tree) const
{
    return tree == SourceTree::Source ? SourceTreeView : ContractorTreeView;
}

std::optional<SourcePath> TForm_GPrint::sourcePathOf(SourceTree tree, const QModelIndex &index) const
{
    if (!index.isValid())
        return std::nullopt;
    SourcePath path{tree, {}};
    if (index.parent().isValid())
        path.indexes.push_back(static_cast<std::size_t>(index.parent().row()));
    path.indexes.push_back(static_cast<std::size_t>(index.row()));
    return path;
}

void TForm_GPrint::sourceViewCurrentChanged(SourceTree tree, const QModelIndex &current)
{
    // Only the focused tree's choice counts: what the other one shows is not selected.
    if (!m_showingLists && sourceView(tree)->hasFocus())
        selectSourceNode(sourcePathOf(tree, current));
}

void TForm_GPrint::focusMoved(QWidget *now)
{
    // Focus that leaves the screen (a message box, a popup menu) comes back to where it was.
    if (m_showingLists || !now || !isAncestorOf(now))
        return;
    if (now == SourceTreeView)
        selectSourceNode(sourcePathOf(SourceTree::Source, SourceTreeView->currentIndex()));
    else if (now == ContractorTreeView)
        selectSourceNode(sourcePathOf(SourceTree::Contractor, ContractorTreeView->currentIndex()));
    else
        selectSourceNode(std::nullopt);
}

void TForm_GPrint::destViewCurrentChanged(const QModelIndex &current)
{
    if (m_showingLists)
        return;
    selectPrintEntry(
        current.isValid() ? std::optional<std::size_t>(static_cast<std::size_t>(current.row())) : std::nullopt);
}

void TForm_GPrint::templateGridCurrentChanged(const QModelIndex &current)
{
    if (m_showingLists || !current.isValid())
        return;
    const QModelIndex row = current.siblingAtColumn(0);
    selectTemplate(PrintTemplate{row.data(TemplateIdRole).toInt(), text::fromQString(row.data().toString())});
}

bool TForm_GPrint::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        for (QTreeView *view : {SourceTreeView, ContractorTreeView, DestTreeView}) {
            if (view && watched == view->viewport())
                return dragEvent(view, static_cast<QDropEvent *>(event));
        }
    }
    if (type == QEvent::LayoutRequest && OptionFP && watched == OptionFP->form())
        fitOptionPanel();
    if (watched == DestTreeView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            if (key->key() == Qt::Key_Up)
                MoveUpClick();
            else
                MoveDownClick();
            return true;
        }
    }
    return core::TPlovexTouchForm::eventFilter(watched, event);
}

bool TForm_GPrint::dragEvent(QTreeView *target, QDropEvent *event)
{
    const std::optional<DraggedNode> node = draggedNode(event->mimeData());
    const bool fromPrintList = node && node->viewName == DestTreeView->objectName();
    const bool fromSource =
        node && (node->viewName == SourceTreeView->objectName() || node->viewName == ContractorTreeView->objectName());
    // Source nodes go to the print list; entries of the list go back to a tree or change places.
    if (!(target == DestTreeView ? fromPrintList || fromSource : fromPrintList)) {
        event->ignore();
        return true;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (event->type() != QEvent::Drop)
        return true;
    if (target != DestTreeView) {
        dropOnSourceTree(node->rows.front());
        return true;
    }
    const QModelIndex under = DestTreeView->indexAt(event->position().toPoint());
    if (fromPrintList) {
        if (under.isValid())
            dropInsidePrintList(node->rows.front(), static_cast<std::size_t>(under.row()));
        return true;
    }
    const SourceTree tree =
        node->viewName == SourceTreeView->objectName() ? SourceTree::Source : SourceTree::Contractor;
    dropOnPrintList(
        SourcePath{tree, node->rows}, under.isValid() ? static_cast<std::size_t>(under.row()) : m_dest.size());
    return true;
}

void TForm_GPrint::showSourceTrees()
{
    const ShowingLists showing(m_showingLists);
    fillSourceModel(*m_sourceModel, m_source);
    fillSourceModel(*m_contractorModel, m_contractor);
    for (QTreeView *view : {SourceTreeView, ContractorTreeView}) {
        view->expandAll();
        view->scrollToTop();
    }
    showSourceSelection();
}

void TForm_GPrint::showSourceSelection()
{
    if (!m_sourceSelection || !SourceTreeView)
        return;
    const ShowingLists showing(m_showingLists);
    QTreeView *view = sourceView(m_sourceSelection->tree);
    QModelIndex index;
    for (const std::size_t row : m_sourceSelection->indexes)
        index = view->model()->index(static_cast<int>(row), 0, index);
    if (index.isValid()) {
        view->setCurrentIndex(index);
        view->scrollTo(index);
    }
}

void TForm_GPrint::showPrintList()
{
    if (!m_destModel)
        return;
    {
        const ShowingLists showing(m_showingLists);
        m_destModel->setRowCount(0);
        for (const PrintEntry &entry : m_dest) {
            auto *item = new QStandardItem(text::toQString(entry.text));
            item->setEditable(false);
            m_destModel->appendRow(item);
        }
    }
    showSelectedEntry();
}

void TForm_GPrint::showSelectedEntry()
{
    if (!DestTreeView)
        return;
    const ShowingLists showing(m_showingLists);
    if (m_selectedEntry && static_cast<int>(*m_selectedEntry) < m_destModel->rowCount()) {
        const QModelIndex index = m_destModel->index(static_cast<int>(*m_selectedEntry), 0);
        DestTreeView->setCurrentIndex(index);
        DestTreeView->scrollTo(index);
    } else {
        DestTreeView->selectionModel()->clear();
    }
    fitOptionPanel();
}

void TForm_GPrint::embedOptions(QWidget *form)
{
    if (form && !form->property(MadeSizeProperty).isValid())
        form->setProperty(MadeSizeProperty, form->size());
    OptionFP->SetForm(form);
}

void TForm_GPrint::fitOptionPanel()
{
    if (!OptionScroll)
        return;
    QWidget *form = OptionFP->form();
    // Without a form the empty panel fills the room, as it did before one was chosen.
    OptionScroll->setWidgetResizable(!form);
    if (!form)
        return;
    // A form shown or hidden control changes the size it asks for: the panel follows it.
    form->installEventFilter(this);
    QSize own = form->sizeHint();
    if (!own.isValid())
        own = form->property(MadeSizeProperty).toSize();
    own = own.expandedTo(form->minimumSizeHint()).expandedTo(form->minimumSize()).boundedTo(form->maximumSize());
    const int frame = 2 * OptionFP->frameWidth();
    OptionFP->resize(own + QSize(frame, frame));
}

void TForm_GPrint::fitScreenToLayout()
{
    if (CommandLineMode || OutputFolderMode || !layout())
        return;
    // The window stays on its screen: a window manager's frame around it included, it is never made
    // larger than the screen's free area, and it never resizes itself to what is chosen in it.
    QSize room(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const QScreen *display = screen())
        room = display->availableGeometry().size() - (frameGeometry().size() - size());
    const QSize least = layout()->totalMinimumSize().boundedTo(room);
    setMinimumSize(least);
    if (isMaximized() || isFullScreen())
        return;
    const QSize fitting = size().expandedTo(least).boundedTo(room);
    if (fitting != size())
        resize(fitting);
}

void TForm_GPrint::showTemplates()
{
    if (!m_templateModel)
        return;
    std::vector<PrintTemplate> templates;
    try {
        templates = PrintTemplates();
    } catch (const platform::Error &error) {
        // A claims database without the template tables shows an empty grid.
        std::cerr << "Print group templates: " << error.what() << '\n';
    }
    int chosenRow = templates.empty() ? -1 : 0;
    {
        const ShowingLists showing(m_showingLists);
        m_templateModel->setRowCount(0);
        for (const PrintTemplate &entry : templates) {
            auto *item = new QStandardItem(text::toQString(entry.Description));
            item->setEditable(false);
            item->setData(entry.PGTID, TemplateIdRole);
            if (m_template && m_template->PGTID == entry.PGTID)
                chosenRow = m_templateModel->rowCount();
            m_templateModel->appendRow(item);
        }
    }
    // The grid's current row is the template the buttons act on, as a table's cursor always
    // stands on a row.
    if (chosenRow >= 0)
        DBGrid1->setCurrentIndex(m_templateModel->index(chosenRow, 0));
    else
        selectTemplate(std::nullopt);
}

void TForm_GPrint::templateClick(void (TForm_GPrint::*click)())
{
    try {
        (this->*click)();
    } catch (const platform::Error &error) {
        if (!core::ShownAlready(error))
            showError(error.what());
    }
    showTemplates();
}

} // namespace printing
