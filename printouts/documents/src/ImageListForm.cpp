/*
 * Runs a print form's two lists: SrcList holds what can still be picked, DstList what will print,
 * in its order. An item is always in just one of them, because buttons, double clicks, drops and
 * the stored order all move the item itself and never copy it. A move of the selection goes
 * through MoveSelected and then SetItem, which puts the selection back and refreshes the buttons.
 * A derived form first adds its rows, then calls showWhetherAnythingIsListed, and only then
 * loadOrder, which takes rows out of SrcList.
 */
#include "ImageListForm.h"

#include <text/Encoding.h>

#include <QDropEvent>
#include <QGridLayout>

namespace documents {

namespace {

// The last index tried, itself included: loading reads Name0 to Name200, 201 names at most.
constexpr int LastOptionName = 200;
// Passed as the default for a missing key, so reading it back marks the end of the stored order.
constexpr char NoMoreNames[] = "-1";

// The speed buttons show the print screen's signs for the same moves; the hint says the rest.
QPushButton *makeButton(const char *name, const char *sign, const char *hint, QWidget *parent)
{
    auto *button = new QPushButton(QLatin1String(sign), parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(QLatin1String(hint));
    return button;
}

QLabel *makeLabel(const char *name, const char *caption, QWidget *parent)
{
    auto *label = new QLabel(QLatin1String(caption), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QListWidget *makeList(const char *name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    return list;
}

} // namespace

// Every widget gets the form as its parent, so Qt deletes them with it and the destructor has
// nothing to free.
ImageListForm::ImageListForm(const ImageListTexts &texts, QWidget *parent)
    : printing::TForm_PLVPrint(parent)
    , SrcLabel(makeLabel("SrcLabel", texts.available, this))
    , DstLabel(makeLabel("DstLabel", texts.ordered, this))
    , noneLabel(makeLabel("noneLabel", texts.none, this))
    , SrcList(makeList("SrcList", this))
    , DstList(makeList("DstList", this))
    , IncludeBtn(makeButton("IncludeBtn", ">", texts.include, this))
    , IncAllBtn(makeButton("IncAllBtn", ">>", texts.includeAll, this))
    , ExcludeBtn(makeButton("ExcludeBtn", "<", texts.exclude, this))
    , ExAllBtn(makeButton("ExAllBtn", "<<", texts.excludeAll, this))
    , MoveUp(makeButton("MoveUp", "Up", texts.moveUp, this))
    , MoveDown(makeButton("MoveDown", "Down", texts.moveDown, this))
{
    auto *layout = new QGridLayout(this);
    layout->addWidget(SrcLabel, 1, 0);
    layout->addWidget(DstLabel, 1, 2);
    // Each list spans six grid rows, 2 to 7, one for each button between them; the loop leaves
    // `row` at 8 for noneLabel. Another button needs a larger span.
    layout->addWidget(SrcList, 2, 0, 6, 1);
    layout->addWidget(DstList, 2, 2, 6, 1);
    int row = 2;
    for (QPushButton *button : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn, MoveUp, MoveDown})
        layout->addWidget(button, row++, 1);
    layout->addWidget(noneLabel, row, 0, 1, 3);
    noneLabel->hide();
    // DstList starts empty, so there is nothing to exclude until SetButtons finds an item in it.
    ExcludeBtn->setEnabled(false);
    ExAllBtn->setEnabled(false);

    connect(IncludeBtn, &QPushButton::clicked, this, &ImageListForm::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &ImageListForm::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &ImageListForm::ExcludeBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &ImageListForm::ExcAllBtnClick);
    connect(MoveUp, &QPushButton::clicked, this, &ImageListForm::MoveUpClick);
    connect(MoveDown, &QPushButton::clicked, this, &ImageListForm::MoveDownClick);
    m_srcViewport = SrcList->viewport();
    m_dstViewport = DstList->viewport();
    // Qt delivers an item view's drag and drop events to its viewport, so a filter on the list
    // itself would not see them.
    SrcList->viewport()->installEventFilter(this);
    DstList->viewport()->installEventFilter(this);
    connect(SrcList, &QListWidget::itemDoubleClicked, this, &ImageListForm::SrcListDblClick);
    connect(DstList, &QListWidget::itemDoubleClicked, this, &ImageListForm::DstListDblClick);
}

ImageListForm::~ImageListForm() = default;

void ImageListForm::addAvailable(std::int32_t id, const std::string &description)
{
    // Constructing the item with SrcList as its parent appends it there and makes the list its
    // owner.
    auto *item = new QListWidgetItem(QString::fromStdString(text::toUtf8(description)), SrcList);
    item->setData(Qt::UserRole, QVariant::fromValue(TExtraData{id}));
}

void ImageListForm::showWhetherAnythingIsListed()
{
    // Only SrcList is counted, so this has to run before loadOrder: a stored order that names
    // every row empties SrcList and would look like having no rows at all.
    if (SrcList->count() > 0) {
        SetButtons();
        return;
    }
    for (QPushButton *button : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn, MoveUp, MoveDown})
        button->setEnabled(false);
    SrcLabel->hide();
    DstLabel->hide();
    noneLabel->show();
}

std::int32_t ImageListForm::rowOf(const QListWidgetItem *item)
{
    return item->data(Qt::UserRole).value<TExtraData>().UniqueTransaction;
}

void ImageListForm::MoveSelected(QListWidget *FromList, QListWidget *ToItems)
{
    // The index stays put after a take because the next item slides into its place. With B and C
    // selected in A, B, C, D, both are taken at index 1, and they arrive in ToItems in that order.
    for (int index = 0; index < FromList->count();) {
        if (FromList->item(index)->isSelected()) {
            // takeItem gives up ownership, and addItem passes it to the other list; an item left
            // between the two would leak.
            QListWidgetItem *item = FromList->takeItem(index);
            item->setSelected(false);
            ToItems->addItem(item);
        } else {
            ++index;
        }
    }
}

int ImageListForm::GetFirstSelection(QListWidget *List) const
{
    for (int index = 0; index < List->count(); ++index) {
        if (List->item(index)->isSelected())
            return index;
    }
    return -1;
}

void ImageListForm::SetItem(QListWidget *List, int Index)
{
    List->setFocus();
    if (List->count() > 0) {
        // Keeps the selection near where it was: with rows 3 and 4 of five moved away, Index 3
        // becomes 2, the last row left. The -1 of GetFirstSelection becomes row 0.
        const int index = Index < 0 ? 0 : std::min(Index, List->count() - 1);
        List->clearSelection();
        List->setCurrentRow(index);
        List->item(index)->setSelected(true);
    }
    SetButtons();
}

// MoveUp and MoveDown are left alone here, since their handlers return by themselves when the row
// cannot move.
void ImageListForm::SetButtons()
{
    const bool available = SrcList->count() > 0;
    const bool chosen = DstList->count() > 0;
    IncludeBtn->setEnabled(available);
    IncAllBtn->setEnabled(available);
    ExcludeBtn->setEnabled(chosen);
    ExAllBtn->setEnabled(chosen);
}

void ImageListForm::IncludeBtnClick()
{
    // Read before the move, which takes the selected rows out of the list; afterwards their
    // position could no longer be found.
    const int first = GetFirstSelection(SrcList);
    MoveSelected(SrcList, DstList);
    SetItem(SrcList, first);
}

void ImageListForm::ExcludeBtnClick()
{
    const int first = GetFirstSelection(DstList);
    MoveSelected(DstList, SrcList);
    SetItem(DstList, first);
}

void ImageListForm::SrcListDblClick()
{
    // Without this check a double click with nothing selected would move nothing, yet SetItem
    // would still select the first row.
    if (GetFirstSelection(SrcList) >= 0)
        IncludeBtnClick();
}

void ImageListForm::DstListDblClick()
{
    if (GetFirstSelection(DstList) >= 0)
        ExcludeBtnClick();
}

bool ImageListForm::SrcListDragOver(QObject *Source) const
{
    // Refuses a drag that began in SrcList itself, so dragging cannot reorder a list.
    return Source == DstList;
}

bool ImageListForm::DstListDragOver(QObject *Source) const
{
    return Source == SrcList;
}

void ImageListForm::SrcListDragDrop(QObject *Source)
{
    // A drop acts like the button: the whole selection of the other list moves and is appended at
    // the end, wherever it was dropped.
    if (SrcListDragOver(Source))
        ExcludeBtnClick();
}

void ImageListForm::DstListDragDrop(QObject *Source)
{
    if (DstListDragOver(Source))
        IncludeBtnClick();
}

bool ImageListForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool dragEvent = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
    // The viewports are compared by the pointers kept at construction: a list being destroyed still
    // sends its viewport's last events here.
    if (!dragEvent || (watched != m_srcViewport && watched != m_dstViewport))
        return printing::TForm_PLVPrint::eventFilter(watched, event);
    const bool onSource = watched == m_srcViewport;
    // The cast holds for all three types, as Qt derives its drag enter and drag move events from
    // QDropEvent.
    auto *drag = static_cast<QDropEvent *>(event);
    if (type != QEvent::Drop) {
        drag->setAccepted(onSource ? SrcListDragOver(drag->source()) : DstListDragOver(drag->source()));
        // Returning true keeps the event from the list, whose own drop handling would insert the
        // dragged items a second time.
        return true;
    }
    if (onSource)
        SrcListDragDrop(drag->source());
    else
        DstListDragDrop(drag->source());
    // The items have moved already: the source list must not remove anything more.
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    return true;
}

void ImageListForm::moveAll(QListWidget *FromList, QListWidget *ToItems)
{
    // Taking row 0 each time keeps the order, and the items follow those already in ToItems.
    while (FromList->count() > 0)
        ToItems->addItem(FromList->takeItem(0));
    selectAfterMovingAll(FromList, ToItems);
}

void ImageListForm::selectAfterMovingAll(QListWidget *FromList, QListWidget *)
{
    // After moveAll FromList is empty, so SetItem selects nothing and only sets the focus and
    // refreshes the buttons. An override has to see to the buttons itself.
    SetItem(FromList, 0);
}

void ImageListForm::IncAllBtnClick()
{
    moveAll(SrcList, DstList);
}

void ImageListForm::ExcAllBtnClick()
{
    moveAll(DstList, SrcList);
}

void ImageListForm::MoveUpClick()
{
    const int row = DstList->currentRow();
    // Covers both the first row and -1, no current row.
    if (row <= 0)
        return;
    DstList->insertItem(row - 1, DstList->takeItem(row));
    DstList->clearSelection();
    DstList->setCurrentRow(row - 1);
}

void ImageListForm::MoveDownClick()
{
    const int row = DstList->currentRow();
    if (row < 0 || row >= DstList->count() - 1)
        return;
    // The take closes the gap before the insert, so row + 1 is the place after the old neighbour:
    // moving A in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
    DstList->insertItem(row + 1, DstList->takeItem(row));
    DstList->clearSelection();
    DstList->setCurrentRow(row + 1);
}

void ImageListForm::saveOrder(files::IniText &options, const char *section) const
{
    // Stores the shown descriptions, not the row keys, converted back from the UTF-8 that Qt works
    // with.
    for (int index = 0; index < DstList->count(); ++index)
        options.writeString(
            section, "Name" + std::to_string(index), text::fromUtf8(DstList->item(index)->text().toStdString()));
}

void ImageListForm::loadOrder(const files::IniText &options, const char *section)
{
    for (int index = 0; index <= LastOptionName; ++index) {
        const std::string name = options.readString(section, "Name" + std::to_string(index), NoMoreNames);
        if (name == NoMoreNames)
            break;
        const QString text = QString::fromStdString(text::toUtf8(name));
        for (int row = 0; row < SrcList->count(); ++row) {
            // A name that matches no remaining row is skipped and the next one is tried. Of rows
            // with equal descriptions each stored name takes the first still in SrcList, so a name
            // stored twice moves two of them.
            if (SrcList->item(row)->text() == text) {
                DstList->addItem(SrcList->takeItem(row));
                break;
            }
        }
    }
    SetButtons();
}

} // namespace documents
