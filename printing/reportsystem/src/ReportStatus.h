// Not API: the status window of a report run. It tells which page is being generated or printed,
// and its Cancel button stops the generation at the next page.
#pragma once

#include <QDialog>

#include <string_view>

class QLabel;
class QPushButton;

namespace printing {

class ReportStatus : public QDialog
{
    Q_OBJECT

public:
    explicit ReportStatus(const QString &title);

    // `pattern` holds "%p" where the page number goes. Lets the window repaint and take a click.
    void showProgress(std::string_view pattern, int page);
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }

    QLabel *StatusLabel;
    QPushButton *CancelBtn;

private:
    bool m_cancelled = false;
};

} // namespace printing
