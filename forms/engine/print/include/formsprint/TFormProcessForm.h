// The page view of one claim form instance: it loads the instance's item tree from the form
// tables, prints the tree into a report held in memory and, on a display, shows that report's page
// in a scroll area the caller provides, with the input fields outlined; a left click on an input
// field opens the one-field editor, a right click the zoom menu. It also answers the interpreter's
// questions for the values of its form's other fields. FormProcess is the part that needs no
// widget; TFormProcessForm adds the view. Main thread only.
#pragma once

#include <engine/TDrawRect.h>

#include <printing/TDBReportSystem.h>

#include <db/Dataset.h>
#include <language/Interpreter2.h>
#include <report/Document.h>

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QMenu;
class QPrinter;
class QScrollArea;

namespace report {
class Canvas;
}

namespace formsprint {

// Set when a page view is made; the first refresh after that shows the page at its width.
extern bool FirstRefresh;

class FormProcess
{
public:
    // Holds the shared interpreter from here to the destructor.
    FormProcess();
    // Flushes both tables; the hold on the shared interpreter ends.
    virtual ~FormProcess();
    FormProcess(const FormProcess &) = delete;
    FormProcess &operator=(const FormProcess &) = delete;

    // Reopens FORM.DB and FORMITEM.DB in the claim folder. Raises platform::DatabaseError (after
    // the guarded step's box) when one does not open.
    void SetFormsDatabase(const std::filesystem::path &DatabaseName);
    // FormId := the id when FORM.DB holds it, else -1.
    void SetFormInstance(std::int32_t Id);
    // Loads the tree and prints it into the memory stream; ignored while a refresh runs. A form whose
    // rows do not start with the page and its margins raises platform::DamagedInputError.
    void RefreshForm();

    // The print event of the in-memory report: the tree prints on it.
    void ReportFiler1Print(report::Canvas &report);
    // The print event of DBReportSystem1: the tree prints on the system's report, after which the
    // in-memory report is the active one again.
    void ReportSystem1Print(report::Canvas &report);
    // Prints the memory stream's pages on a printer the caller has set up.
    void FilePrinter1Print(QPrinter &printer) const;

    // The interpreter's field-value callback: the template of the dynamic text named FieldName
    // (exact case), evaluated against its own answers; nothing when no item has that name. An item
    // of another kind by that name raises platform::DatabaseError naming it.
    std::optional<std::string> FormFieldValue(const std::string &FieldName);

    std::unique_ptr<engine::TDrawPage> Root;
    std::int32_t FormId = -1;
    bool Refreshing = false;
    // The report the tree is printing on while a run is inside its print event; none otherwise.
    report::Canvas *ActiveReport = nullptr;
    db::Dataset FormsTable;
    db::Dataset ItemsTable;
    printing::TDBReportSystem DBReportSystem1;
    // What the in-memory report run wrote last: the pages the preview and the printer read.
    report::Document MemoryStream;

protected:
    virtual void ShowProgress(std::string_view text);
    // The steps of a refresh that belong to the view; nothing without one.
    virtual void saveViewPosition() {}
    // The memory stream's page shown at the zoom.
    virtual void showReport() {}
    // The items draw their outlines on the shown page; clicks on it go to PreviewMouseDown.
    virtual void attachPreview() {}
    virtual void restoreViewPosition() {}
    virtual void showFirstZoom() {}

private:
    language::Interpreter2Owner m_interpreter;
};

// What the view shows: the page image at the zoom, and where a click on it goes.
class FormPreviewImage;

class TFormProcessForm : public QWidget, public FormProcess
{
    Q_OBJECT

public:
    // The view, its preview placed in ScrollBox. REQUIRES: ScrollBox outlives the view.
    static std::unique_ptr<TFormProcessForm> CreateInScrollBox(QWidget *Owner, QScrollArea *ScrollBox);
    ~TFormProcessForm() override;

    QScrollArea *GetScrollBox() const { return m_scrollBox; }
    double GetZoom() const;
    // The zooms at which the scroll area shows a whole page, or the page's width.
    double FullPageZoom() const;
    double PageWidthZoom() const;
    // Redraws the page at the zoom (percent) with the tree's outlines on it.
    void SetZoom(double zoomPercent);
    // Inside the page image, pixels.
    void PreviewMouseDown(Qt::MouseButton Button, int X, int Y);
    void ShowProgress(std::string_view text) override;

    QLabel *Label1 = nullptr;
    FormPreviewImage *FilePreview1 = nullptr;
    QMenu *FormViewPopupMenu = nullptr;

private:
    TFormProcessForm(QWidget *owner, QScrollArea *scrollBox);
    void saveViewPosition() override;
    void showReport() override;
    void attachPreview() override;
    void restoreViewPosition() override;
    void showFirstZoom() override;

    QScrollArea *m_scrollBox = nullptr;
    engine::FormPreview m_preview;
    int m_savedHorizontal = 0;
    int m_savedVertical = 0;
};

} // namespace formsprint
