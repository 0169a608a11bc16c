#include "TForm_FormsPrint.h"

#include "TableGuards.h"
#include "formsprint/FillInForm.h"
#include "formsprint/FormsPrintKinds.h"

#include <engine/FormDrawing.h>
#include <engine/FormTables.h>
#include <values/FormFieldValues.h>

#include <core/ClaimTables.h>
#include <core/Coverages.h>
#include <core/GuardedTables.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <text/Errors.h>

#include <QLabel>
#include <QScrollArea>

namespace formsprint {
namespace {

// Far enough right of the form that the page view never shows on it.
constexpr int OutOfSightOffset = 200; // pixels

std::filesystem::path claimFolder()
{
    return files::toPath(core::GetClaimFolder());
}

void closeFormTable(db::Dataset &table)
{
    if (table.isEditing())
        table.cancel();
    engine::RequireGuardedStep(core::CloseTableGuarded(&table, engine::FormTableContext));
}

// The form report points at the job's report only while the tree prints on it.
class FormReportDuringPrint
{
public:
    explicit FormReportDuringPrint(report::Canvas &report) { engine::SetFormReport(&report); }
    ~FormReportDuringPrint() { engine::SetFormReport(nullptr); }
    FormReportDuringPrint(const FormReportDuringPrint &) = delete;
    FormReportDuringPrint &operator=(const FormReportDuringPrint &) = delete;
};

} // namespace

TForm_FormsPrint::TForm_FormsPrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
{
    setObjectName(QStringLiteral("Form_FormsPrint"));
    setWindowTitle(QStringLiteral("Form_FormsPrint"));
    resize(400, 300);
    auto *label = new QLabel(QStringLiteral("No Options for Form Printing"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(8, 8, 384, 20);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setToolTip(QStringLiteral("Click in blue box to edit form field."));
    ScrollBox1->setGeometry(8, 36, 384, 256);
    ScrollBox1->hide();
}

TForm_FormsPrint::~TForm_FormsPrint() = default;

void TForm_FormsPrint::OpenTables()
{
    BuildFailed = false;
    ScrollBox1->move(width() + OutOfSightOffset, ScrollBox1->y());
    ScrollBox1->show();

    const std::filesystem::path folder = claimFolder();
    reopenFormTable(FieldItemTable, folder, engine::FormItemTableName);
    FieldItemTable.setRange({SourceID}, {SourceID});
    reopenFormTable(FormTable, folder, engine::FormTableName);
    FormTable.setRange({SourceID}, {SourceID});

    core::RecalculateClaimCoverages();

    FormProcessForm = TFormProcessForm::CreateInScrollBox(nullptr, ScrollBox1);
    FormProcessForm->SetFormsDatabase(folder);
    FormProcessForm->SetFormInstance(SourceID);

    if (!isLocked())
        fillIn();
    buildTree();
}

bool TForm_FormsPrint::isLocked()
{
    FormTable.first();
    return !FormTable.eof() && FormTable.fieldByName("LockForm").asBoolean();
}

void TForm_FormsPrint::fillIn()
{
    // An instance FORM.DB lacks has no row to hold in edit; its items are filled all the same.
    const bool hasRow = !FormTable.eof();
    if (hasRow)
        editFormRow(FormTable);
    FillInFormInstance(claimFolder(), SourceID, EditedAnswers::Keep, values::GetFormFieldValue);
    if (hasRow)
        postFormRow(FormTable);
}

void TForm_FormsPrint::buildTree()
{
    try {
        FormProcessForm->RefreshForm();
    } catch (const platform::Error &error) {
        // The job goes on without this form, but a damaged form must never leave as a silent blank.
        BuildFailed = true;
        dialogs::showMessage(dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
    }
}

void TForm_FormsPrint::PrintBody(report::Canvas &report)
{
    if (BuildFailed || !FormProcessForm || !FormProcessForm->Root)
        return;
    FormReportDuringPrint printing(report);
    FormProcessForm->Root->Print();
}

void TForm_FormsPrint::PrintPageFooter(report::Canvas &) {}

void TForm_FormsPrint::PrintPageHeader(report::Canvas &) {}

void TForm_FormsPrint::CloseTables()
{
    // Freed at the end of this call whatever fails before: with it goes its hold on the interpreter.
    const std::unique_ptr<TFormProcessForm> pageView = std::move(FormProcessForm);
    ScrollBox1->hide();
    const ClosedOnExit itemsClosed(FieldItemTable);
    const ClosedOnExit formClosed(FormTable);
    closeFormTable(FieldItemTable);
    closeFormTable(FormTable);
}

void RegisterFormsPrintKinds(printing::TPrintFormFactory &factory)
{
    factory.registerPrintKind(
        FormsPrintKind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_FormsPrint>(); });
}

} // namespace formsprint
