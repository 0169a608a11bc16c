#include "TForm_ScanDocPrint.h"

#include "AttachmentPages.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/ProgInfo.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <QDropEvent>
#include <QGridLayout>

namespace documents {

namespace {

constexpr char OptionsSection[] = "ScanDocPrint";
constexpr int LastOptionName = 200;
constexpr char NoMoreNames[] = "-1";

QPushButton *makeButton(const char *name, const char *hint, QWidget *parent)
{
    auto *button = new QPushButton(parent);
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

std::int32_t documentOf(const QListWidgetItem *item)
{
    return item->data(Qt::UserRole).value<TExtraData>().UniqueTransaction;
}

} // namespace

TForm_ScanDocPrint::TForm_ScanDocPrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
    , SrcLabel(makeLabel("SrcLabel", "Documents Available", this))
    , DstLabel(makeLabel("DstLabel", "Order of Printed Document", this))
    , noneLabel(makeLabel("noneLabel", "No Documents available for printing", this))
    , SrcList(makeList("SrcList", this))
    , DstList(makeList("DstList", this))
    , IncludeBtn(makeButton("IncludeBtn", "Add Selected Document(s) to Print List", this))
    , IncAllBtn(makeButton("IncAllBtn", "Add All Documents to Print List", this))
    , ExcludeBtn(makeButton("ExcludeBtn", "Remove Selected Document(s) from Print List", this))
    , ExAllBtn(makeButton("ExAllBtn", "Remove All Documents from Print List", this))
    , MoveUp(makeButton("MoveUp", "Move Selected Document up in the print order", this))
    , MoveDown(makeButton("MoveDown", "Move Selected Document down in the print order", this))
{
    setObjectName(QStringLiteral("Form_ScanDocPrint"));
    setWindowTitle(QStringLiteral("Printing Photos"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Options for Scanned Document Printing"), this), 0, 0, 1, 3);
    layout->addWidget(SrcLabel, 1, 0);
    layout->addWidget(DstLabel, 1, 2);
    layout->addWidget(SrcList, 2, 0, 6, 1);
    layout->addWidget(DstList, 2, 2, 6, 1);
    int row = 2;
    for (QPushButton *button : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn, MoveUp, MoveDown})
        layout->addWidget(button, row++, 1);
    layout->addWidget(noneLabel, row, 0, 1, 3);
    noneLabel->hide();

    connect(IncludeBtn, &QPushButton::clicked, this, &TForm_ScanDocPrint::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TForm_ScanDocPrint::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TForm_ScanDocPrint::ExcludeBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TForm_ScanDocPrint::ExcAllBtnClick);
    connect(MoveUp, &QPushButton::clicked, this, &TForm_ScanDocPrint::MoveUpClick);
    connect(MoveDown, &QPushButton::clicked, this, &TForm_ScanDocPrint::MoveDownClick);
    m_srcViewport = SrcList->viewport();
    m_dstViewport = DstList->viewport();
    SrcList->viewport()->installEventFilter(this);
    DstList->viewport()->installEventFilter(this);
    connect(SrcList, &QListWidget::itemDoubleClicked, this, &TForm_ScanDocPrint::SrcListDblClick);
    connect(DstList, &QListWidget::itemDoubleClicked, this, &TForm_ScanDocPrint::DstListDblClick);

    ScanDocTable.setDatabaseName(files::toPath(core::GetClaimFolder()));
    ScanDocTable.setTableName("ScnDoc.db");
    if (core::OpenTableGuarded(&ScanDocTable, core::GeneralDatabaseException))
        throw platform::DatabaseError("");
    listDocuments();
}

TForm_ScanDocPrint::~TForm_ScanDocPrint()
{
    // A destructor cannot raise: a failed close has shown its box already.
    static_cast<void>(core::CloseTableGuarded(&ScanDocTable, core::GeneralDatabaseException));
}

void TForm_ScanDocPrint::listDocuments()
{
    for (ScanDocTable.first(); !ScanDocTable.eof(); ScanDocTable.next()) {
        const std::int32_t id = ScanDocTable.fieldByName("UniqueTransaction").asInteger();
        if (id < 0)
            continue;
        auto *item = new QListWidgetItem(
            QString::fromStdString(text::toUtf8(ScanDocTable.fieldByName("Description").asString())), SrcList);
        item->setData(Qt::UserRole, QVariant::fromValue(TExtraData{id}));
    }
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

void TForm_ScanDocPrint::MoveSelected(QListWidget *FromList, QListWidget *ToItems)
{
    for (int index = 0; index < FromList->count();) {
        if (FromList->item(index)->isSelected()) {
            QListWidgetItem *item = FromList->takeItem(index);
            item->setSelected(false);
            ToItems->addItem(item);
        } else {
            ++index;
        }
    }
}

int TForm_ScanDocPrint::GetFirstSelection(QListWidget *List) const
{
    for (int index = 0; index < List->count(); ++index) {
        if (List->item(index)->isSelected())
            return index;
    }
    return -1;
}

void TForm_ScanDocPrint::SetItem(QListWidget *List, int Index)
{
    List->setFocus();
    if (List->count() > 0) {
        const int index = Index < 0 ? 0 : std::min(Index, List->count() - 1);
        List->clearSelection();
        List->setCurrentRow(index);
        List->item(index)->setSelected(true);
    }
    SetButtons();
}

void TForm_ScanDocPrint::SetButtons()
{
    const bool available = SrcList->count() > 0;
    const bool chosen = DstList->count() > 0;
    IncludeBtn->setEnabled(available);
    IncAllBtn->setEnabled(available);
    ExcludeBtn->setEnabled(chosen);
    ExAllBtn->setEnabled(chosen);
}

void TForm_ScanDocPrint::IncludeBtnClick()
{
    const int first = GetFirstSelection(SrcList);
    MoveSelected(SrcList, DstList);
    SetItem(SrcList, first);
}

void TForm_ScanDocPrint::ExcludeBtnClick()
{
    const int first = GetFirstSelection(DstList);
    MoveSelected(DstList, SrcList);
    SetItem(DstList, first);
}

void TForm_ScanDocPrint::SrcListDblClick()
{
    if (GetFirstSelection(SrcList) >= 0)
        IncludeBtnClick();
}

void TForm_ScanDocPrint::DstListDblClick()
{
    if (GetFirstSelection(DstList) >= 0)
        ExcludeBtnClick();
}

bool TForm_ScanDocPrint::SrcListDragOver(QObject *Source) const
{
    return Source == DstList;
}

bool TForm_ScanDocPrint::DstListDragOver(QObject *Source) const
{
    return Source == SrcList;
}

void TForm_ScanDocPrint::SrcListDragDrop(QObject *Source)
{
    if (SrcListDragOver(Source))
        ExcludeBtnClick();
}

void TForm_ScanDocPrint::DstListDragDrop(QObject *Source)
{
    if (DstListDragOver(Source))
        IncludeBtnClick();
}

bool TForm_ScanDocPrint::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool dragEvent = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
    // The viewports are compared by the pointers kept at construction: a list being destroyed still
    // sends its viewport's last events here.
    if (!dragEvent || (watched != m_srcViewport && watched != m_dstViewport))
        return printing::TForm_PLVPrint::eventFilter(watched, event);
    const bool onSource = watched == m_srcViewport;
    auto *drag = static_cast<QDropEvent *>(event);
    if (type != QEvent::Drop) {
        drag->setAccepted(onSource ? SrcListDragOver(drag->source()) : DstListDragOver(drag->source()));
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

void TForm_ScanDocPrint::moveAll(QListWidget *FromList, QListWidget *ToItems)
{
    while (FromList->count() > 0)
        ToItems->addItem(FromList->takeItem(0));
    SetItem(FromList, 0);
}

void TForm_ScanDocPrint::IncAllBtnClick()
{
    moveAll(SrcList, DstList);
}

void TForm_ScanDocPrint::ExcAllBtnClick()
{
    moveAll(DstList, SrcList);
}

void TForm_ScanDocPrint::MoveUpClick()
{
    const int row = DstList->currentRow();
    if (row <= 0)
        return;
    DstList->insertItem(row - 1, DstList->takeItem(row));
    DstList->clearSelection();
    DstList->setCurrentRow(row - 1);
}

void TForm_ScanDocPrint::MoveDownClick()
{
    const int row = DstList->currentRow();
    if (row < 0 || row >= DstList->count() - 1)
        return;
    DstList->insertItem(row + 1, DstList->takeItem(row));
    DstList->clearSelection();
    DstList->setCurrentRow(row + 1);
}

void TForm_ScanDocPrint::OpenTables()
{
    ScanDocTable.first();
}

void TForm_ScanDocPrint::PrintBody(report::Canvas &report)
{
    m_pageNumber = 1;
    report.resetDrawingTools();
    for (int index = 0; index < DstList->count(); ++index) {
        setPicturePageMargins(report);
        // A document deleted since it was listed prints nothing rather than another row.
        if (!ScanDocTable.locate("UniqueTransaction", {documentOf(DstList->item(index))}))
            continue;
        PrintScanDocHeader(report);
        printing::PrintStandardFooter(
            report, "page " + std::to_string(m_pageNumber), "ScanDoc-1/" + core::GetVersionText());
        ++m_pageNumber;
        PrintScanDocImages(report, 0);
        if (index + 1 < DstList->count())
            report.newPage();
    }
}

void TForm_ScanDocPrint::PrintScanDocImages(report::Canvas &report, double Top)
{
    const std::vector<QImage> frames = readPictureFrames(ScanDocTable.fieldByName("ImageData").asBytes());
    for (std::size_t frame = 0; frame < frames.size(); ++frame) {
        if (frame > 0) {
            report.newPage();
            setPicturePageMargins(report);
            PrintScanDocHeader(report);
        }
        printPicture(report, frames[frame], Top);
        if (frame > 0) {
            printing::PrintStandardFooter(
                report, "page " + std::to_string(m_pageNumber), "ScanDoc-1/" + core::GetVersionText());
            ++m_pageNumber;
        }
    }
}

void TForm_ScanDocPrint::PrintScanDocHeader(report::Canvas &report)
{
    printPolicyHeader(report, ScanDocTable.fieldByName("Description").asString());
}

void TForm_ScanDocPrint::SaveOptions(db::Field blobField)
{
    files::IniText options;
    for (int index = 0; index < DstList->count(); ++index)
        options.writeString(
            OptionsSection, "Name" + std::to_string(index), text::fromUtf8(DstList->item(index)->text().toStdString()));
    blobField.setBytes(options.bytes());
}

void TForm_ScanDocPrint::LoadOptions(db::Field blobField)
{
    const files::IniText options = files::IniText::parse(blobField.asBytes());
    for (int index = 0; index <= LastOptionName; ++index) {
        const std::string name = options.readString(OptionsSection, "Name" + std::to_string(index), NoMoreNames);
        if (name == NoMoreNames)
            break;
        const QString text = QString::fromStdString(text::toUtf8(name));
        for (int row = 0; row < SrcList->count(); ++row) {
            if (SrcList->item(row)->text() == text) {
                DstList->addItem(SrcList->takeItem(row));
                break;
            }
        }
    }
    SetButtons();
}

} // namespace documents
