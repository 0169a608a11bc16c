/*
 * Builds a maximized window that shows a report one page at a time and can print it or save it to
 * a file. The four page buttons all go through showPage, which keeps the index in range and
 * refreshes label, buttons and image together. Printing is left to the callback handed in by the
 * caller, while SaveBtnClick does the saving itself. The document is held by reference and only
 * read.
 */
#include "ReportPreview.h"

#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <report/Document.h>
#include <report/DocumentFile.h>
#include <text/Errors.h>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace printing {

namespace {

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *made = new QPushButton(caption, parent);
    made->setObjectName(name);
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter would
    // press the focused button instead of the default one, Close.
    made->setAutoDefault(false);
    return made;
}

} // namespace

ReportPreview::ReportPreview(const report::Document &document, const QString &title, Printing printing,
    std::function<void()> print, Saving saving, QWidget *parent)
    : QDialog(parent)
    , m_document(document)
    , m_print(std::move(print))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title);
    setWindowState(Qt::WindowMaximized);

    FirstPageBtn = button(QStringLiteral("FirstPageBtn"), QStringLiteral("First"), this);
    PriorPageBtn = button(QStringLiteral("PriorPageBtn"), QStringLiteral("Prior"), this);
    NextPageBtn = button(QStringLiteral("NextPageBtn"), QStringLiteral("Next"), this);
    LastPageBtn = button(QStringLiteral("LastPageBtn"), QStringLiteral("Last"), this);
    PrintBtn = button(QStringLiteral("PrintBtn"), QStringLiteral("&Print"), this);
    SaveBtn = button(QStringLiteral("SaveBtn"), QStringLiteral("&Save"), this);
    CloseBtn = button(QStringLiteral("CloseBtn"), QStringLiteral("&Close"), this);
    CloseBtn->setDefault(true);
    PageLabel = new QLabel(this);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    // The buttons are built in any case and only hidden, so the public pointers to them are valid
    // whatever the run allows.
    PrintBtn->setVisible(printing == Printing::Allowed);
    SaveBtn->setVisible(saving == Saving::Allowed);

    auto *buttons = new QHBoxLayout;
    for (QWidget *widget :
        {static_cast<QWidget *>(FirstPageBtn), static_cast<QWidget *>(PriorPageBtn),
            static_cast<QWidget *>(NextPageBtn), static_cast<QWidget *>(LastPageBtn), static_cast<QWidget *>(PageLabel),
            static_cast<QWidget *>(PrintBtn), static_cast<QWidget *>(SaveBtn), static_cast<QWidget *>(CloseBtn)})
        buttons->addWidget(widget);
    buttons->addStretch();

    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    PageImage = new QLabel;
    PageImage->setObjectName(QStringLiteral("PageImage"));
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(PageImage);
    scroll->setAlignment(Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(scroll, 1);

    connect(FirstPageBtn, &QPushButton::clicked, this, [this] { showPage(0); });
    // The step may leave the range, since showPage clamps the index.
    connect(PriorPageBtn, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(NextPageBtn, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(LastPageBtn, &QPushButton::clicked, this, [this] { showPage(m_document.pageCount() - 1); });
    connect(PrintBtn, &QPushButton::clicked, this, [this] { m_print(); });
    connect(SaveBtn, &QPushButton::clicked, this, &ReportPreview::SaveBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it uses the label, the image and the page buttons, which must all exist
    // by then.
    showPage(0);
}

void ReportPreview::showPage(int index)
{
    const int pageCount = m_document.pageCount();
    // Pages count from 0 here and from 1 in the label: with 5 pages, index 7 becomes 4 and shows
    // as "Page 5 of 5". The inner max keeps the upper bound at 0 for an empty document, because
    // std::clamp must not get a bound below its lower one.
    m_page = std::clamp(index, 0, std::max(pageCount - 1, 0));
    PageLabel->setText(QStringLiteral("Page %1 of %2").arg(pageCount == 0 ? 0 : m_page + 1).arg(pageCount));
    FirstPageBtn->setEnabled(m_page > 0);
    PriorPageBtn->setEnabled(m_page > 0);
    NextPageBtn->setEnabled(m_page + 1 < pageCount);
    LastPageBtn->setEnabled(m_page + 1 < pageCount);
    if (pageCount == 0)
        return;
    // At 100 per cent a page shows at its printed size on this screen.
    PageImage->setPixmap(QPixmap::fromImage(report::renderToImage(m_document, m_page, logicalDpiX())));
    // The scroll area does not resize its widget by default, so the label has to take the size of
    // the new pixmap itself.
    PageImage->adjustSize();
}

void ReportPreview::SaveBtnClick()
{
    QFileDialog dialog(this, QStringLiteral("Save Report"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Report Files (*.QXP)"));
    // A name typed without an extension gets this one: "march" is saved as "march.QXP".
    dialog.setDefaultSuffix(QStringLiteral("QXP"));
    if (dialogs::showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // A slot must not let an error escape into Qt's event handling.
    try {
        report::saveDocumentFile(m_document, dialog.selectedFiles().front().toStdString());
    } catch (const platform::Error &error) {
        dialogs::showMessage(dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
    }
}

} // namespace printing
