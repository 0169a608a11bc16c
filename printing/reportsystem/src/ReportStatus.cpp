/*
 * Shows the progress of a report run in a small window and notes a click on Cancel. The click only
 * sets a flag; the run has to ask isCancelled after showProgress, which is where clicks get
 * delivered.
 */
#include "ReportStatus.h"

#include <text/Encoding.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace printing {

ReportStatus::ReportStatus(const QString &title)
{
    setObjectName(QStringLiteral("ReportStatus"));
    setWindowTitle(title);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StatusLabel);
    layout->addWidget(CancelBtn, 0, Qt::AlignHCenter);
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        CancelBtn->setEnabled(false);
    });
    show();
}

void ReportStatus::showProgress(std::string_view pattern, int page)
{
    std::string status(pattern);
    // Only the first "%p" is replaced, so "Page %p" with page 3 reads "Page 3"; a pattern without
    // one is shown unchanged.
    if (const std::size_t at = status.find("%p"); at != std::string::npos)
        status.replace(at, 2, std::to_string(page));
    StatusLabel->setText(text::toQString(status));
    // The run holds the main thread: only here can the window repaint and its Cancel be clicked.
    QCoreApplication::processEvents();
}

} // namespace printing
