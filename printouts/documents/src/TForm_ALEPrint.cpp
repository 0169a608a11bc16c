/*
 * Prints one estimate's living-expense worksheet from the claim folder's tables through two nested
 * report shells. OpenTables finds the estimate row, puts it and the claim row in edit, may take a
 * coverage out of use and recomputes the totals; it has to succeed before PrintBody runs. While
 * printing, the outer shell walks the categories and the inner one the items, both on the form's
 * own cursors, with m_categoryFound carrying the answer from one step to the next. The totals
 * block reads the fields RecalcALETotals has just written into the edited row. CloseTables then
 * posts or cancels those edits and puts the coverage back in use.
 */
#include "TForm_ALEPrint.h"

#include "PrintoutHelpers.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/CoverageInUse.h>
#include <core/Coverages.h>
#include <core/EmptyTemplates.h>
#include <core/GuardedTables.h>
#include <core/ProgInfo.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/MemoBuffer.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <QLabel>
#include <QVBoxLayout>

#include <filesystem>
#include <iostream>

namespace documents {

namespace {

constexpr char AleEstimateFile[] = "Estimate.db";
constexpr char CategoriesFile[] = "ALECATS.DB";
constexpr char ItemsFile[] = "ALEITEMS.DB";
// openAdvances also names this table by the pattern "ALEAdvances.*" when it has it made, so the
// two spellings must be changed together.
constexpr char AdvancesFile[] = "ALEAdvances.db";
constexpr char AleCoverageFile[] = "coverage.db";
constexpr char AleHelpScreen[] = "ALE Overview";

constexpr double TitleDrop = 0.4; // inches below the top margin
constexpr double FactsDrop = 0.8; // inches below the top margin
constexpr double FactLabelWidth = 2.5; // inches
constexpr double FactColonWidth = 0.1; // inches
constexpr double FigureWidth = 1.5; // inches
constexpr double AdvanceFirstWidth = 1.0; // inches
constexpr double SignatureInset = 0.01; // inches
constexpr int AleCellMargin = 2; // hundredths of an inch
constexpr int FactValueMargin = 10; // hundredths of an inch
constexpr int ItemTitleMargin = 20; // hundredths of an inch
constexpr int AleHeadingShade = 10; // percent
// The totals block's own lines besides the optional ones and the notes: the bold lines, the gap
// above the notes and the signature line below them.
constexpr int TotalsBaseLines = 5;
// Added to the lines counted above and to the height of the notes when printTotals decides whether
// the block still fits on the page.
constexpr int TotalsFixedLines = 9;
// printSignatureLine feeds lines until no more than this many are left, which puts the signature
// at the foot of the page.
constexpr int LinesKeptForSignature = 2;

using report::BoxLine;
using report::Justify;

// Decimal text of an id, for building the filter expressions, which take strings.
std::string idText(std::int32_t id)
{
    return std::to_string(id);
}

// CloseTables must give the coverage back and release the rows whatever fails on its way.
class CloseTablesGuard
{
public:
    // Takes the work to do at the end of the scope; it runs on a normal return and on an exception
    // alike.
    explicit CloseTablesGuard(std::function<void()> finish)
        : m_finish(std::move(finish))
    {
    }
    ~CloseTablesGuard()
    {
        // This often runs while another failure is already on its way out of CloseTables. An error
        // leaving a destructor then would end the process, so it is only reported to the error
        // stream.
        try {
            m_finish();
        } catch (const platform::Error &error) {
            std::cerr << "A.L.E. worksheet: releasing its tables failed: " << error.what() << '\n';
        }
    }
    // A copy would run the same finishing step a second time.
    CloseTablesGuard(const CloseTablesGuard &) = delete;
    CloseTablesGuard &operator=(const CloseTablesGuard &) = delete;

private:
    std::function<void()> m_finish;
};

} // namespace

// Builds the options panel, which holds no more than a label, and wires the two shells to the
// methods below. The callbacks capture this form and share its cursors, so they count on
// OpenTables having run.
TForm_ALEPrint::TForm_ALEPrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
{
    setObjectName(QStringLiteral("Form_ALEPrint"));
    setWindowTitle(QStringLiteral("A.L.E.Worksheet"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("No Options for ALE Estimate Printing"), this));

    ReportShell1.detail = &DetailShell1;
    // A category whose items run over a page gets its bar again; ReportShell1RowPrint is then told
    // it is a reprint and adds "(Continued)".
    ReportShell1.reprintMasterRow = true;
    // The heading row is a blank line and the bar: both stay on one page.
    ReportShell1.rowSection.minimumLines = 2;
    // The order matters: ReportShell1ReportBefore looks for the first printable category and sets
    // m_categoryFound, which decides here whether the title and the facts are printed at all.
    ReportShell1.bodyBefore = [this](report::Canvas &report) {
        ReportShell1ReportBefore(report);
        if (m_categoryFound)
            ReportShell1GroupBeforeFirst(report);
    };
    // With no printable category left there is no row to print; m_categoryFound was settled by the
    // search before it.
    ReportShell1.rowBefore = [this](report::Canvas &) { return m_categoryFound; };
    ReportShell1.rowPrint = [this](report::Canvas &report, report::RowPrint print) {
        ReportShell1RowPrint(report, print);
    };
    // The answer says whether another category with printable items follows.
    ReportShell1.groupAfter = [this](report::Canvas &report) { return ReportShell1GroupAfter(report); };
    ReportShell1.groupAfterLast = [this](report::Canvas &report) { ReportShell1GroupAfterLast(report); };
    ReportShell1.bodyAfter = [this](report::Canvas &report) { ReportShell1ReportAfter(report); };
    // The item cursor already stands on the category's first printable item, placed there by
    // findCategoryWithItems, so reaching the end means there is nothing to print.
    DetailShell1.rowBefore = [this](report::Canvas &) { return !TblAleItems.eof(); };
    DetailShell1.rowPrint = [this](report::Canvas &report, report::RowPrint) { DetailShell1RowPrint(report); };
    DetailShell1.rowAfter = [this](report::Canvas &report) { return DetailShell1RowAfter(report); };
}

TForm_ALEPrint::~TForm_ALEPrint() = default;

// Opens the tables and brings the estimate into the state the worksheet prints. A failing step
// throws and leaves the rest undone; the flags set along the way tell CloseTables how far it got.
// The estimate row must be found before the coverage, the advances and the totals, since all three
// read or write its fields.
void TForm_ALEPrint::OpenTables()
{
    // Clears what an earlier opening left behind, so that page numbers start at 1 and CloseTables
    // does not undo work of a previous round.
    m_pageCounter = 1;
    m_claimInEdit = false;
    m_estimateInEdit = false;
    m_totalsComplete = false;
    m_coverageNotInUse.reset();
    m_coverageNote.reset();
    // Rows a killed run left not in use come back before this run marks its own.
    core::RestoreCoveragesOfDeadRuns();
    // The title, the facts and the date in the page header are read from this shared table, so it
    // has to stand on the same estimate as TblALE.
    if (core::EstimateTable && core::EstimateTable->isActive())
        core::EstimateTable->findKey({SourceID});
    m_claimFolder = core::GetClaimFolder();
    m_estimateId = SourceID;

    const std::filesystem::path folder = files::toPath(m_claimFolder);
    TblALE.setDatabaseName(folder);
    TblALE.setTableName(AleEstimateFile);
    TblAleCats.setDatabaseName(folder);
    TblAleCats.setTableName(CategoriesFile);
    TblAleItems.setDatabaseName(folder);
    TblAleItems.setTableName(ItemsFile);
    raiseOnFailure(core::OpenTableGuarded(&TblALE, core::GeneralDatabaseException));
    raiseOnFailure(core::OpenTableGuarded(&TblAleCats, core::GeneralDatabaseException));
    raiseOnFailure(core::OpenTableGuarded(&TblAleItems, core::GeneralDatabaseException));
    // The coverage table is taken from the folder of the open estimate table and from the claim
    // folder only when that table is not open.
    const bool estimateOpen = core::EstimateTable && core::EstimateTable->isActive();
    CoverageTable.setDatabaseName(estimateOpen ? core::EstimateTable->databaseName() : folder);
    CoverageTable.setTableName(AleCoverageFile);
    raiseOnFailure(core::OpenTableGuarded(&CoverageTable, core::GeneralDatabaseException));

    // Totals, coverage flag and advance seed belong to this estimate alone: without its row the
    // entry ends before anything is edited or created.
    if (!TblALE.findKey({m_estimateId})) {
        const std::string text = text::Format("Can not find ALE %d", {m_estimateId});
        dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
        throw core::GuardedStepFailed(text);
    }
    raiseOnFailure(core::EditTableGuarded(core::ClaimTable.get(), core::GeneralDatabaseException));
    // Set only after the edit succeeded, so that closing posts or cancels an edit this form began
    // and leaves another's alone.
    m_claimInEdit = true;
    raiseOnFailure(core::EditTableGuarded(&TblALE, core::GeneralDatabaseException));
    m_estimateInEdit = true;

    // Done while CoverageTable has no filter yet, because the coverage being looked up may still
    // be in use and would not satisfy the filter set next.
    if (TblALE.fieldByName("ApplyCoverage").asBoolean())
        markCoverageNotInUse();

    // From here the table shows the coverages not in use. The one just marked satisfies the
    // condition too.
    CoverageTable.setFilter("inuse = false");
    CoverageTable.setFiltered(true);
    TblAleCats.first();
    // With no categories at all the items are filtered on category 0. Items without costs stay in,
    // since this is not the printing filter.
    filterItems(TblAleCats.eof() ? 0 : TblAleCats.fieldByName("catid").asInteger(), false);

    // Seeding a new advances table reads Payment from TblALE, so the estimate row must already be
    // current.
    openAdvances();
    Tbl_AleAdvances.setFilter("EstID = " + idText(m_estimateId));
    Tbl_AleAdvances.setFiltered(true);

    HelpContext = printing::GetHelpTopic(AleHelpScreen);
    // Writes into TblALE, which has to be in edit by now. The flag follows only after the whole
    // sum is done: if reading the items throws, it stays false and closing cancels the row instead
    // of posting half a result.
    RecalcALETotals();
    m_totalsComplete = true;
}

// Takes the estimate's coverage out of use while the form is open. If the coverage row no longer
// exists, the estimate's ApplyCoverage is switched off in the edited row and nothing else is
// touched.
void TForm_ALEPrint::markCoverageNotInUse()
{
    const std::int32_t coverage = TblALE.fieldByName("coverage").asInteger();
    if (!CoverageTable.findKey({coverage})) {
        TblALE.fieldByName("ApplyCoverage").setAsBoolean(false);
        return;
    }
    // Noted and on disk before the row changes: should this run be killed before it gives the row
    // back, a later run does.
    m_coverageNote.emplace(CoverageTable.databaseName(), coverage);
    raiseOnFailure(core::EditTableGuarded(&CoverageTable, core::GeneralDatabaseException));
    CoverageTable.fieldByName("InUse").setAsBoolean(false);
    raiseOnFailure(core::PostTableGuarded(&CoverageTable, core::GeneralDatabaseException));
    // Remembered only once the change is posted, so restoreCoverage acts on a row that really was
    // altered.
    m_coverageNotInUse = coverage;
}

// Called back from openAdvances while the advances table is being made. A Payment of 500 becomes
// one row of 500 for this estimate, dated by m_clock; a Payment of 0 or less leaves the new table
// without a row.
void TForm_ALEPrint::seedAdvances(db::Dataset &advances)
{
    const double payment = TblALE.fieldByName("Payment").asFloat();
    if (payment <= 0)
        return;
    raiseOnFailure(core::InsertTableGuarded(&advances, core::GeneralDatabaseException));
    advances.fieldByName("EstID").setAsInteger(m_estimateId);
    advances.fieldByName("AdvDate").setAsDateTime(m_clock());
    advances.fieldByName("Description").setAsString("Previous Advance");
    advances.fieldByName("Amount").setAsFloat(payment);
    raiseOnFailure(core::PostTableGuarded(&advances, core::GeneralDatabaseException));
}

// To be called once the coverage row is in use again or is found to be gone. Before that the note
// must stay, as it is what lets a later run give the row back. Without a note this does nothing.
void TForm_ALEPrint::releaseCoverageNote()
{
    if (m_coverageNote)
        m_coverageNote->release();
    m_coverageNote.reset();
}

// Has the claim's advances table made from an empty one where needed, with seedAdvances filling in
// the first row, and then opens it. The caller sets the estimate filter afterwards.
void TForm_ALEPrint::openAdvances()
{
    const std::filesystem::path folder = files::toPath(m_claimFolder);
    Tbl_AleAdvances.setDatabaseName(folder);
    Tbl_AleAdvances.setTableName(AdvancesFile);
    // The advance goes in only while the table is made, before it takes its name: a kill leaves
    // no table, which the next run makes, or the seeded one. A table that exists is never seeded
    // again, whatever rows a user took out of it.
    if (!core::CopyEmptyClaimComponent(
            m_claimFolder, "ALEAdvances.*", [this](db::Dataset &advances) { seedAdvances(advances); }))
        core::RaiseGuardedFailure();
    raiseOnFailure(core::OpenTableGuarded(&Tbl_AleAdvances, core::GeneralDatabaseException));
}

// Sums all items of the estimate, whatever their category, and leaves the results in TblALE's
// edited row without posting them. Items of actual 900, normal 600 and actual 300, normal 100 give
// RCV 1200, Nonrecoverable 700 and ACV 500.
void TForm_ALEPrint::RecalcALETotals()
{
    // A separate read-only cursor leaves the filter and position of TblAleItems as they are, which
    // the caller has set up just before.
    db::Dataset items;
    items.setDatabaseName(TblAleItems.databaseName());
    items.setTableName(ItemsFile);
    items.setOpenMode(db::OpenMode::ReadOnly);
    items.open();
    items.setFilter("(Estid = " + idText(m_estimateId) + ")");
    items.setFiltered(true);
    double actual = 0;
    double normal = 0;
    for (items.first(); !items.eof(); items.next()) {
        actual += items.fieldByName("actual").asFloat();
        normal += items.fieldByName("normal").asFloat();
    }
    items.close();
    TblALE.fieldByName("RCV").setAsFloat(actual);
    TblALE.fieldByName("Nonrecoverable").setAsFloat(normal);
    // May go below 0 when the normal costs exceed the actual ones; the printed total is held at 0
    // by printTotals instead.
    TblALE.fieldByName("ACV").setAsFloat(actual - normal);
}

// Tries the orderly close, which raises on the first failure. The guard then runs in either case:
// after a full success it mostly finds closed tables and nothing to restore, after a failure it
// drops open edits and gives the coverage back.
void TForm_ALEPrint::CloseTables()
{
    // The rows go first: a row the form still holds in edit would lock out the coverage's restore.
    const CloseTablesGuard guard([this] {
        releaseRows();
        restoreCoverage();
    });
    closeTablesInOrder();
}

// Posts the claim and the estimate, closes the item, category and advance tables, then settles the
// coverage. TblALE and CoverageTable close last because the coverage step still reads and writes
// both.
void TForm_ALEPrint::closeTablesInOrder()
{
    if (m_claimInEdit) {
        raiseOnFailure(core::PostTableGuarded(core::ClaimTable.get(), core::GeneralDatabaseException));
        // Cleared at once, so that a failure further down does not make releaseRows treat the
        // posted claim row as still in edit.
        m_claimInEdit = false;
    }
    // Totals that were not all summed must not replace the stored ones.
    if (m_totalsComplete)
        raiseOnFailure(core::PostTableGuarded(&TblALE, core::GeneralDatabaseException));
    else if (TblALE.isActive() && TblALE.isEditing())
        raiseOnFailure(core::CancelTableGuarded(&TblALE, core::GeneralDatabaseException));
    raiseOnFailure(core::PostTableGuarded(&TblAleItems, core::GeneralDatabaseException));
    raiseOnFailure(core::CloseTableGuarded(&TblAleItems, core::GeneralDatabaseException));
    raiseOnFailure(core::CloseTableGuarded(&TblAleCats, core::GeneralDatabaseException));
    raiseOnFailure(core::CloseTableGuarded(&Tbl_AleAdvances, core::GeneralDatabaseException));

    // Only the estimate's own row: before OpenTables reached it, TblALE stands on another one.
    if (m_estimateInEdit && TblALE.fieldByName("ApplyCoverage").asBoolean()) {
        // The coverage id is read afresh from the estimate. Should it differ from the one
        // OpenTables marked, this puts the present one in use and m_coverageNotInUse keeps the
        // earlier one for restoreCoverage.
        const std::int32_t coverage = TblALE.fieldByName("coverage").asInteger();
        if (CoverageTable.isActive() && CoverageTable.findKey({coverage})) {
            raiseOnFailure(core::EditTableGuarded(&CoverageTable, core::GeneralDatabaseException));
            CoverageTable.fieldByName("InUse").setAsBoolean(true);
            raiseOnFailure(core::PostTableGuarded(&CoverageTable, core::GeneralDatabaseException));
            if (m_coverageNotInUse == coverage) {
                // Forgetting the mark and releasing the note come only after the post: a failure
                // before this point leaves both for the guard's second attempt.
                m_coverageNotInUse.reset();
                releaseCoverageNote();
            }
        } else {
            // The coverage cannot be found, so the estimate must stop claiming to apply it. The
            // row was posted further up and has to go into edit again for this.
            raiseOnFailure(core::EditTableGuarded(&TblALE, core::GeneralDatabaseException));
            TblALE.fieldByName("ApplyCoverage").setAsBoolean(false);
            raiseOnFailure(core::PostTableGuarded(&TblALE, core::GeneralDatabaseException));
        }
    }
    // The estimate row has been dealt with; the tables it depended on can now close.
    m_estimateInEdit = false;
    raiseOnFailure(core::CloseTableGuarded(&TblALE, core::GeneralDatabaseException));
    raiseOnFailure(core::CloseTableGuarded(&CoverageTable, core::GeneralDatabaseException));
}

// The second attempt at giving the coverage back, run by the guard after releaseRows. It does
// nothing when closeTablesInOrder already managed it. Failures are not raised here; they leave the
// note in place, so a later run can still restore the row.
void TForm_ALEPrint::restoreCoverage()
{
    if (!m_coverageNotInUse)
        return;
    const std::int32_t coverage = *m_coverageNotInUse;
    // Emptied before the attempt, so that a repeated close does not try the same row again.
    m_coverageNotInUse.reset();
    // A cursor of its own: the form's is closed by now.
    db::Dataset coverages;
    coverages.setDatabaseName(CoverageTable.databaseName());
    coverages.setTableName(AleCoverageFile);
    if (core::OpenTableGuarded(&coverages, core::GeneralDatabaseException))
        return;
    // A row that is gone has nothing to be put back in use, so the note has served its purpose.
    if (!coverages.findKey({coverage})) {
        releaseCoverageNote();
    } else if (!core::EditTableGuarded(&coverages, core::GeneralDatabaseException)) {
        // The guarded calls answer true on failure, so this runs only when the edit was granted,
        // and the note goes only when the post went through too.
        coverages.fieldByName("InUse").setAsBoolean(true);
        if (!core::PostTableGuarded(&coverages, core::GeneralDatabaseException))
            releaseCoverageNote();
    }
    core::CloseTableGuarded(&coverages, core::GeneralDatabaseException);
}

// Drops whatever is still in edit and closes the form's five tables. The claim table is shared
// with the rest of the program: its edit is cancelled only if this form began it, and the table
// stays open.
void TForm_ALEPrint::releaseRows()
{
    // What is still in edit here was not posted on purpose: a close must not post it after all.
    if (m_claimInEdit && core::ClaimTable && core::ClaimTable->isEditing())
        core::CancelTableGuarded(core::ClaimTable.get(), core::GeneralDatabaseException);
    m_claimInEdit = false;
    // The results are ignored on purpose of the loop: one table that fails to cancel or close must
    // not keep the others from being released.
    for (db::Dataset *table : {&TblALE, &TblAleItems, &TblAleCats, &Tbl_AleAdvances, &CoverageTable}) {
        if (table->isActive() && table->isEditing())
            core::CancelTableGuarded(table, core::GeneralDatabaseException);
        core::CloseTableGuarded(table, core::GeneralDatabaseException);
    }
}

// Narrows the items to one category of this estimate and goes to the first match, so that eof()
// right afterwards means the category has none. Category 3 of estimate 12 gives "(catid = 3) and
// (Estid = 12)".
void TForm_ALEPrint::filterItems(std::int32_t categoryId, bool printing)
{
    std::string filter = "(catid = " + idText(categoryId) + ") and (Estid = " + idText(m_estimateId) + ")";
    // For printing, an item stays in if either cost differs from 0: normal 0 with actual 50
    // prints, 0 with 0 does not.
    if (printing)
        filter += " and ((Normal <> 0.0) or (actual <> 0.0))";
    TblAleItems.setFilter(filter);
    TblAleItems.setFiltered(true);
    TblAleItems.first();
}

// Searches from the current category onwards, that one included, and stops at the first with a
// printable item. On true both cursors are ready for printing; on false the categories are at
// their end. Callers wanting the next category must step past the current one first.
bool TForm_ALEPrint::findCategoryWithItems()
{
    for (; !TblAleCats.eof(); TblAleCats.next()) {
        filterItems(TblAleCats.fieldByName("catid").asInteger(), true);
        if (!TblAleItems.eof())
            return true;
    }
    return false;
}

// Width between the side margins in inches: a page 8.5 wide with margins of 0.5 gives 7.5. It is
// right only after PrintPageHeader has set the margins.
double TForm_ALEPrint::printableWidth(const report::Canvas &report) const
{
    return report.pageWidth() - report.marginLeft() - report.marginRight();
}

void TForm_ALEPrint::PrintPageHeader(report::Canvas &report)
{
    printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
    printing::PrintInsuredAdjusterBlock(report, printing::GetDateOfEstimate(core::EstimateTable.get()));
    printing::PrintStandardFooter(report, "Page: " + std::to_string(m_pageCounter), "ALE-1/" + core::GetVersionText());
    // Raised after the footer is printed, so the first page after OpenTables carries 1 and the
    // next one 2.
    ++m_pageCounter;
    report.home();
}

// Resets the drawing tools and sets a solid black pen and white brush, so that nothing left by an
// earlier printout shows, then hands control to the outer shell.
void TForm_ALEPrint::PrintBody(report::Canvas &report)
{
    report.resetDrawingTools();
    report.setPen({Qt::black, report::PenStyle::Solid, 1.0, report::PenMode::Copy});
    report.setBrush({Qt::white, report::BrushStyle::Solid, {}});
    ReportShell1.execute(report);
}

// Bookmarks both cursors before the printing moves them; ReportShell1ReportAfter puts them back.
// The search then leaves the cursors on the first category to print.
void TForm_ALEPrint::ReportShell1ReportBefore(report::Canvas &)
{
    m_categoryMark = TblAleCats.bookmark();
    m_itemMark = TblAleItems.bookmark();
    TblAleCats.first();
    m_categoryFound = findCategoryWithItems();
}

// Prints the title and the estimate's facts once, above the first category. A fact whose text is
// empty or whose amount is not above 0 is left out with its whole line. The values come from the
// shared estimate table, which must be open.
void TForm_ALEPrint::ReportShell1GroupBeforeFirst(report::Canvas &report)
{
    db::Dataset &estimate = *core::EstimateTable;
    report.setFont("Arial", 20);
    report.setBold(true);
    report.gotoXY(report.marginLeft(), report.marginTop() + TitleDrop);
    report.printCenter(estimate.fieldByName("Description").asString(), report.pageWidth() / 2);

    report.setFont("Arial", 10);
    report.setBold(false);
    report.gotoXY(report.marginLeft(), report.marginTop() + FactsDrop);
    // Label, colon and value side by side; the value takes what is left, so a printable width of
    // 7.5 gives 2.5, 0.1 and 4.9 inches.
    report.setTabs(report::TabSet()
                       .addAt(report.marginLeft(), FactLabelWidth, Justify::Left, BoxLine::None, AleCellMargin)
                       .add(FactColonWidth, Justify::Left, BoxLine::None, AleCellMargin)
                       .add(printableWidth(report) - (FactLabelWidth + FactColonWidth), Justify::Left, BoxLine::None,
                           FactValueMargin));
    const auto fact = [&report](std::string_view label, const std::string &value) {
        report.printTab(label);
        report.printTab(":");
        report.printTab(value);
        report.newLine();
    };
    const auto amountFact = [&report](std::string_view label, double amount) {
        report.printTab(label);
        report.printTab(":");
        report.printFigure(money(amount));
        report.newLine();
    };
    const auto textOf = [&estimate](std::string_view field) { return estimate.fieldByName(field).asString(); };
    const auto amountOf = [&estimate](std::string_view field) { return estimate.fieldByName(field).asFloat(); };

    if (amountOf("InsuredIncome") > 0)
        amountFact("Insured Annual Income", amountOf("InsuredIncome"));
    if (!textOf("Residents").empty())
        fact("Family Members Residing at Location", textOf("Residents"));
    if (amountOf("costofrepairs") > 0)
        amountFact("Estimated Cost of Repairs to Risk", amountOf("costofrepairs"));
    if (!textOf("timetorepair").empty())
        fact("Estimate Time to Restore Risk", textOf("timetorepair"));
    if (!textOf("timeagreedwith").empty())
        fact("Time To Repair Agreed With", textOf("timeagreedwith"));
    // Basis and source explain the rental value, so they appear only along with it, and then even
    // if they are blank.
    if (amountOf("monthlyfrv") > 0) {
        amountFact("Monthly Fair Rental Value", amountOf("monthlyfrv"));
        fact("Basis of Fair Rental Value", textOf("frvbasis"));
        fact("Source of Fair Rental Value", textOf("frvsource"));
    }
    report.newLine();
}

// Prints a blank line and the category's shaded bar, the two lines ReportShell1 is told to keep
// together.
void TForm_ALEPrint::ReportShell1RowPrint(report::Canvas &report, report::RowPrint print)
{
    const double width = printableWidth(report);
    const BoxLine topBottom = BoxLine::Top | BoxLine::Bottom;
    // The outer cells carry the left and right lines and all three the top and bottom ones, so
    // that together they read as one box. With 7.5 inches the cells are 4.5, 1.5 and 1.5 wide.
    report.setTabs(report::TabSet()
                       .addAt(report.marginLeft(), width - 2 * FigureWidth, Justify::Left, BoxLine::Left | topBottom,
                           AleCellMargin, AleHeadingShade)
                       .add(FigureWidth, Justify::Center, topBottom, AleCellMargin, AleHeadingShade)
                       .add(FigureWidth, Justify::Center, BoxLine::Right | topBottom, AleCellMargin, AleHeadingShade));
    report.newLine();
    report.setBold(true);
    // A category's tails ("Housing") keep off the bar's bottom line.
    report.setRoomUnderText(report::RuledRowRoom);
    std::string category = TblAleCats.fieldByName("category").asString();
    if (print == report::RowPrint::Reprint)
        category += " (Continued)";
    report.printTab(category);
    report.printTab("NORMAL");
    report.printTab("ACTUAL");
    report.setBold(false);
    report.newLine();
    report.setRoomUnderText(0);
}

// Uses the same column widths as the category's bar, so the figures stand under NORMAL and ACTUAL.
// The title is set in further than the category name.
void TForm_ALEPrint::DetailShell1RowPrint(report::Canvas &report)
{
    report.setTabs(report::TabSet()
                       .addAt(report.marginLeft(), printableWidth(report) - 2 * FigureWidth, Justify::Left,
                           BoxLine::None, ItemTitleMargin)
                       .add(FigureWidth, Justify::Right, BoxLine::None, AleCellMargin)
                       .add(FigureWidth, Justify::Right, BoxLine::None, AleCellMargin));
    report.printTab(TblAleItems.fieldByName("Title").asString());
    report.printFigure(money(TblAleItems.fieldByName("normal").asFloat()));
    report.printFigure(money(TblAleItems.fieldByName("actual").asFloat()));
    report.newLine();
}

// Steps to the next item and tells the inner shell whether there is one.
bool TForm_ALEPrint::DetailShell1RowAfter(report::Canvas &)
{
    // The printing filter leaves out the items whose normal and actual costs are both 0.
    TblAleItems.next();
    return !TblAleItems.eof();
}

bool TForm_ALEPrint::ReportShell1GroupAfter(report::Canvas &)
{
    // Needed before the search, which begins at the current row: without this step it would find
    // the category just printed again and the report would not end.
    TblAleCats.next();
    m_categoryFound = findCategoryWithItems();
    return m_categoryFound;
}

// Runs after the last category. Without advances their bar is left out as well; the totals follow
// in either case.
void TForm_ALEPrint::ReportShell1GroupAfterLast(report::Canvas &report)
{
    if (!Tbl_AleAdvances.isEmpty())
        printAdvances(report);
    printTotals(report);
}

// Puts the form's cursors back where ReportShell1ReportBefore found them. The category goes first,
// since the item filter is built from it.
void TForm_ALEPrint::ReportShell1ReportAfter(report::Canvas &)
{
    if (m_categoryMark.isValid())
        TblAleCats.gotoBookmark(m_categoryMark);
    else
        TblAleCats.first();
    // Back to the filter without the cost condition, because the marked item may be one the
    // printing filter hides.
    filterItems(TblAleCats.eof() ? 0 : TblAleCats.fieldByName("catid").asInteger(), false);
    if (m_itemMark.isValid())
        TblAleItems.gotoBookmark(m_itemMark);
    m_categoryMark = {};
    m_itemMark = {};
}

void TForm_ALEPrint::printAdvances(report::Canvas &report)
{
    const double width = printableWidth(report);
    // The description takes the rest of the line: with 7.5 inches that is 7.5 - (1.0 + 3.0) = 3.5.
    const double descriptionWidth = width - (AdvanceFirstWidth + 2 * FigureWidth);
    const BoxLine topBottom = BoxLine::Top | BoxLine::Bottom;
    report.setTabs(report::TabSet()
                       .addAt(report.marginLeft(), AdvanceFirstWidth, Justify::Left, BoxLine::Left | topBottom,
                           AleCellMargin, AleHeadingShade)
                       .add(FigureWidth, Justify::Center, topBottom, AleCellMargin, AleHeadingShade)
                       .add(descriptionWidth, Justify::Center, topBottom, AleCellMargin, AleHeadingShade)
                       .add(FigureWidth, Justify::Center, BoxLine::Right | topBottom, AleCellMargin, AleHeadingShade));
    report.newLine();
    report.setBold(true);
    // As the categories' bars.
    report.setRoomUnderText(report::RuledRowRoom);
    report.printTab("Advances");
    report.printTab("DATE");
    report.printTab("DESCRIPTION");
    report.printTab("AMOUNT");
    report.setBold(false);
    report.newLine();
    report.setRoomUnderText(0);

    report.setTabs(report::TabSet()
                       .addAt(report.marginLeft(), AdvanceFirstWidth, Justify::Right, BoxLine::None, AleCellMargin)
                       .add(FigureWidth, Justify::Center, BoxLine::None, AleCellMargin)
                       .add(descriptionWidth, Justify::Left, BoxLine::None, AleCellMargin)
                       .add(FigureWidth, Justify::Right, BoxLine::None, AleCellMargin));
    for (Tbl_AleAdvances.first(); !Tbl_AleAdvances.eof(); Tbl_AleAdvances.next()) {
        // An empty cell keeps the rows clear of the column under the word "Advances".
        report.printTab("");
        report.printTab(Tbl_AleAdvances.fieldByName("AdvDate").asString());
        report.printTab(Tbl_AleAdvances.fieldByName("Description").asString());
        // Advances reduce the claim, so the amount is printed with a minus sign in front while the
        // stored value stays positive.
        report.printFigure(text::Format("-%m", {Tbl_AleAdvances.fieldByName("Amount").asFloat()}));
        report.newLine();
    }
    report.newLine();
}

std::string TForm_ALEPrint::notesText()
{
    return printing::ReadMemoText(TblALE, "notes");
}

// Prints the totals, the notes and the signature line as one block. The space needed is worked out
// first, so that the block moves to a new page as a whole rather than breaking in the middle.
void TForm_ALEPrint::printTotals(report::Canvas &report)
{
    const core::CoverageLimitAndDeductible terms = core::GetCoverageLimitAndDeductible();
    const double width = printableWidth(report);
    const double labelWidth = width - 2 * FigureWidth;

    // The memo gets its left and right limits before it is measured, because the number of its
    // lines depends on the width.
    report::MemoBuffer notes(notesText());
    notes.setPrintStart(report.marginLeft() + AleCellMargin / 100.0);
    notes.setPrintEnd(report.marginLeft() + width - AleCellMargin / 100.0);
    const int noteLines = report.memoLines(notes);

    const double rcv = TblALE.fieldByName("RCV").asFloat();
    const double normal = TblALE.fieldByName("Nonrecoverable").asFloat();
    const double payment = TblALE.fieldByName("Payment").asFloat();
    // The optional lines are counted under the same conditions that print them below. With a
    // deductible, a payment and three lines of notes this comes to 5 + 1 + 1 + 3 + 9 = 19.
    int linesNeeded = terms.deductible > 0 ? TotalsBaseLines + 1 : TotalsBaseLines;
    if (m_excessOverLimit > 0)
        ++linesNeeded;
    if (payment > 0)
        ++linesNeeded;
    linesNeeded += noteLines + TotalsFixedLines;
    if (report.linesLeft() < linesNeeded)
        report.newPage();

    report.setTabs(report::TabSet()
                       .addAt(report.marginLeft(), labelWidth, Justify::Right, BoxLine::None, AleCellMargin)
                       .add(FigureWidth, Justify::Right, BoxLine::None, AleCellMargin)
                       .add(FigureWidth, Justify::Right, BoxLine::None, AleCellMargin));
    report.setBold(true);
    report.newLine();
    bool firstLine = true;
    const auto line = [&report, &firstLine](
                          std::string_view label, const std::string &middle, const std::string &right) {
        // The feed comes before every line but the first, so the last line is still open when the
        // calls end and is finished by the newLine() after the claim amount.
        if (!firstLine)
            report.newLine();
        firstLine = false;
        report.printTab(label);
        report.printFigure(middle);
        report.printFigure(right);
    };
    line("Normal vs. Actual Expense Totals:", money(normal), money(rcv));
    line("Deduct Normal Expenses:", "", money(-normal));
    // Normal expenses above the actual ones give no negative expense. RCV 1200 and normal 700
    // leave 500; a deductible of 100 and a payment of 250 then bring the claim to 150.
    double total = std::max(rcv - normal, 0.0);
    line("Additional Living Expense Total:", "", money(total));
    if (terms.deductible > 0) {
        line("Less Deductible:", "", money(-terms.deductible));
        total -= terms.deductible;
    }
    if (m_excessOverLimit > 0)
        line("Less Excess Over Limit of Coverage:", "", money(-m_excessOverLimit));
    // The deduction is the estimate's own Payment field; the rows of the advances table are not
    // summed here.
    if (payment > 0) {
        line("Less Previously Paid Advances:", "", money(-payment));
        total -= payment;
    }
    // Deductions larger than the expense show as 0: 500 less 100 less 600 would be -200.
    line("A.L.E. Claim Amount:", "", money(std::max(total, 0.0)));
    report.setBold(false);
    report.newLine();

    // The frame around the notes can be drawn only when their end is known, so its top is kept
    // from here.
    const double notesTop = report.y();
    report.newLine();
    report.newLine();
    if (noteLines > 0) {
        report.setFontColor(Qt::black);
        // The frame is drawn over text already printed; a clear brush leaves that text visible.
        report.setBrush({Qt::white, report::BrushStyle::Clear, {}});
        report.printMemo(notes, 0, report::MemoTabs::Without);
        report.newLine();
        // Keeps the text position across the drawing, so the signature line carries on below the
        // notes.
        report.pushPosition();
        report.rectangle(report.marginLeft(), notesTop, report.pageWidth() - report.marginRight(), report.y());
        report.popPosition();
    }
    printSignatureLine(report);
}

// Feeds down to the foot of the page and prints both blanks on one line. If two lines or fewer are
// left already, it prints at once.
void TForm_ALEPrint::printSignatureLine(report::Canvas &report)
{
    while (report.linesLeft() > LinesKeptForSignature)
        report.newLine();
    report.printLeft("ADJUSTER: ___________________________________", report.marginLeft() + SignatureInset);
    report.printRight("DATE: ___________________", report.pageWidth() - report.marginRight() - SignatureInset);
}

} // namespace documents
