// Not API: the preview window of the report system. It shows a finished report page by page at its
// printed size, and where the report system allows, prints it or saves it as a report file.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace report {
class Document;
}

namespace printing {

class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    enum class Printing { Allowed, NotAllowed };
    enum class Saving { Allowed, NotAllowed };

    // `print` sends the report to the printer. The document outlives the preview.
    ReportPreview(const report::Document &document, const QString &title, Printing printing,
        std::function<void()> print, Saving saving, QWidget *parent = nullptr);

    int currentPage() const { return m_page; }
    void showPage(int index);

    QLabel *PageImage;
    QLabel *PageLabel;
    QPushButton *FirstPageBtn;
    QPushButton *PriorPageBtn;
    QPushButton *NextPageBtn;
    QPushButton *LastPageBtn;
    QPushButton *PrintBtn;
    QPushButton *SaveBtn;
    QPushButton *CloseBtn;

public slots:
    void SaveBtnClick();

private:
    const report::Document &m_document;
    std::function<void()> m_print;
    int m_page = 0;
};

} // namespace printing
