/*
 * Draws one form as a report and keeps the drawing for the preview and the printer.
 * SetFormsDatabase opens the form and item tables, SetFormInstance picks the form, and RefreshForm
 * then loads the drawing tree and runs it once into a memory stream, which FilePrinter1Print
 * renders later. While a run draws, ActiveReport and the engine's current report both point at its
 * canvas. Prompts that name another field of the form are answered through FormFieldValue, which
 * searches the same tree.
 */
#include "formsprint/TFormProcessForm.h"

#include "TableGuards.h"

#include <engine/FormDrawing.h>
#include <engine/FormTables.h>

#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <report/Canvas.h>
#include <report/Report.h>
#include <text/Errors.h>

namespace formsprint {
namespace {

// A refresh runs once at a time, under the hourglass; both are given back on every path.
class RefreshGuard
{
public:
    explicit RefreshGuard(bool &refreshing)
        : m_refreshing(refreshing)
        , m_cursor(core::ShowHourglass())
    {
        // Set only after the hourglass is up; the destructor gives back the flag and the cursor
        // that ShowHourglass returned.
        m_refreshing = true;
    }
    ~RefreshGuard()
    {
        m_refreshing = false;
        core::SetScreenCursor(m_cursor);
    }
    RefreshGuard(const RefreshGuard &) = delete;
    RefreshGuard &operator=(const RefreshGuard &) = delete;

private:
    bool &m_refreshing;
    const Qt::CursorShape m_cursor;
};

} // namespace

bool FirstRefresh = false;

FormProcess::FormProcess()
{
    DBReportSystem1.setupTitle = "Report Setup";
    DBReportSystem1.statusTitle = "Report Status";
    DBReportSystem1.previewTitle = "Report Preview";
    DBReportSystem1.generatingStatus = "Generating page %p";
    DBReportSystem1.printingStatus = "Printing page %p";
    DBReportSystem1.events.print = [this](report::Canvas &report) { ReportSystem1Print(report); };
}

FormProcess::~FormProcess()
{
    // The interpreter, the form report and the preview may outlive this view under another owner:
    // none of them may keep pointing into it.
    if (language::hasInterpreter2())
        language::Interpreter2().SetFieldValueCallback({});
    // Only a report that belongs to this view is withdrawn; one set by another view stays current.
    if (ActiveReport != nullptr && engine::CurrentFormReport() == ActiveReport)
        engine::SetFormReport(nullptr);
    Root.reset();
    core::FlushTable(&FormsTable);
    core::FlushTable(&ItemsTable);
}

void FormProcess::SetFormsDatabase(const std::filesystem::path &DatabaseName)
{
    FormsTable.close();
    ItemsTable.close();
    reopenFormTable(FormsTable, DatabaseName, engine::FormTableName);
    reopenFormTable(ItemsTable, DatabaseName, engine::FormItemTableName);
}

// An Id that is not in the table leaves FormId at -1.
void FormProcess::SetFormInstance(std::int32_t Id)
{
    const std::string previousIndex = FormsTable.indexName();
    // The search by Id needs the table's default index, so the index in use is set aside and put
    // back before the result is acted on.
    FormsTable.setIndexName("");
    const bool found = FormsTable.findKey({Id});
    FormsTable.setIndexName(previousIndex);
    FormId = found ? Id : -1;
}

void FormProcess::RefreshForm()
{
    if (Refreshing)
        return;
    // Made after the check above, so a nested call returns without clearing the outer refresh's
    // flag.
    RefreshGuard guard(Refreshing);
    ShowProgress("Refresh 1");
    engine::SetFormPreview(nullptr);
    ShowProgress("Refresh 1a");
    // The fill-in and the editor post through cursors of their own: the tree is built from what they wrote.
    core::FlushTable(&ItemsTable);
    engine::LoadFormPage(Root, &ItemsTable, FormId);
    language::Interpreter2().SetFieldValueCallback(
        {[this](const std::string &name) { return FormFieldValue(name); }, language::FieldNameMatch::ExactCase});
    ShowProgress("Refresh 1f");
    // The in-memory run and the preview are synchronous: no earlier output can still be under way.
    ShowProgress("Refresh 2");
    ShowProgress("Refresh 3");
    report::ReportEvents events;
    events.print = [this](report::Canvas &report) { ReportFiler1Print(report); };
    MemoryStream = report::generateReport(events);
    // The run left ActiveReport on its own canvas, which must not be used once generateReport has
    // returned.
    ActiveReport = nullptr;
    ShowProgress("Refresh 4");
    // Saved before showReport replaces what is displayed, and restored after the new preview is
    // attached.
    saveViewPosition();
    ShowProgress("Refresh 4a");
    showReport();
    ShowProgress("Refresh 4b");
    attachPreview();
    ShowProgress("Refresh 4c");
    ShowProgress("Refresh 4d");
    engine::SetFormReport(ActiveReport);
    ShowProgress("Refresh 5");
    restoreViewPosition();
    ShowProgress("Refresh 7");
    // The flag is shared by all views, so the first refresh to find it set uses it up.
    if (FirstRefresh) {
        showFirstZoom();
        FirstRefresh = false;
    }
    ShowProgress("Refresh end");
}

void FormProcess::ReportFiler1Print(report::Canvas &report)
{
    ActiveReport = &report;
    engine::SetFormReport(&report);
    if (Root)
        Root->Print();
}

// Unlike the run into memory, this one withdraws its canvas itself when the drawing is done.
void FormProcess::ReportSystem1Print(report::Canvas &report)
{
    ActiveReport = &report;
    engine::SetFormReport(&report);
    if (Root)
        Root->Print();
    ActiveReport = nullptr;
    engine::SetFormReport(nullptr);
}

void FormProcess::FilePrinter1Print(QPrinter &printer) const
{
    report::renderToPrinter(MemoryStream, printer);
}

// An unknown name, or no tree yet, gives no value, while a name that belongs to another kind of
// item throws.
std::optional<std::string> FormProcess::FormFieldValue(const std::string &FieldName)
{
    engine::TDrawRoot *item = Root ? engine::FindDrawItemByName(Root.get(), FieldName) : nullptr;
    if (item == nullptr)
        return std::nullopt;
    auto *field = dynamic_cast<engine::TDynamicText *>(item);
    if (field == nullptr)
        throw platform::DatabaseError("Form field \"" + FieldName + "\" is not a dynamic text");
    return language::Interpreter2().EvaluateTemplate(field->Prompt.text(), field->Text.text());
}

void FormProcess::ShowProgress(std::string_view) {}

} // namespace formsprint
