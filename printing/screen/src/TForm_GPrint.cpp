/*
 * Finds out what a claim has to print, builds a source list from it and prints entries of that
 * list to PDF through one report system. FormShow scans the claim first, because the list builders
 * read the scan's flags, and then takes the command line, output folder or interactive path. On
 * the command line the source list goes to an unattended run, which works the print list through
 * RunList. During a report, the event handlers pass control from one entry's form to the next by
 * way of CurrentIndex, CurrentForm and BodyPrinted. Failures along the way are remembered by
 * setting m_everythingStored to false.
 */
#include "printing/TForm_GPrint.h"

#include "printing/APdf.h"
#include "printing/PdfOutput.h"
#include "printing/ReportBlocks.h"
#include "printing/TDBReportSystem.h"

#include "Boxes.h"
#include "PrintKinds.h"
#include "UploadList.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <core/TcsFormPanel.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/Report.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QShowEvent>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <iostream>
#include <optional>
#include <utility>

namespace printing {

namespace fs = std::filesystem;

namespace {

// A total has to be greater than this to count: 0.01 makes an estimate non-empty, while a
// floating-point residue of 0.0004 does not.
constexpr double EmptyEstimateLimit = 0.001;
constexpr const char *EstimateTotals[] = {"RCV", "ADD_RCV", "ST_RCV"};

// Enclosure kind codes of the claim tables, as the tree's kind nodes carry them.
enum EnclosureCode {
    PhotosEnclosure = 1,
    BuildingEnclosure = 2,
    ReportsEnclosure = 3,
    FormsEnclosure = 4,
    ValuationsEnclosure = 6,
    DiagramsEnclosure = 7,
    ApsEnclosure = 8,
    ContentsEnclosure = 9,
    AleEnclosure = 10,
};

// The text is compared in upper case and the dot belongs to the match, so "roof.Pdf" passes while
// "roofpdf" and "roof.jpg" do not.
bool hasAttachmentExtension(std::string_view description)
{
    const std::string upper = text::UpperCase(description);
    for (const std::string_view extension : {".PDF", ".TIF", ".TIFF", ".PNG"}) {
        if (upper.size() >= extension.size() && upper.ends_with(extension))
            return true;
    }
    return false;
}

// A claim table opened on the claim folder with the guarded operations; closed on every path.
class ClaimFolderTable
{
public:
    explicit ClaimFolderTable(std::string_view tableName)
    {
        m_table.setDatabaseName(files::toPath(core::GetClaimFolder()));
        m_table.setTableName(tableName);
    }
    // A table that was not opened is left alone, so a caller may test exists() and drop the object
    // without ever opening it.
    ~ClaimFolderTable()
    {
        if (m_table.isActive())
            core::CloseTableGuarded(&m_table, core::GeneralDatabaseException);
    }
    ClaimFolderTable(const ClaimFolderTable &) = delete;
    ClaimFolderTable &operator=(const ClaimFolderTable &) = delete;

    bool exists() const { return fs::exists(files::resolvePath(m_table.databaseName(), m_table.tableName())); }
    // The returned reference points into this object and must not be used after it is gone. An
    // empty filter leaves all rows visible.
    db::Dataset &open(std::string_view filter = {})
    {
        check(core::OpenTableGuarded(&m_table, core::GeneralDatabaseException));
        if (!filter.empty()) {
            m_table.setFilter(filter);
            m_table.setFiltered(true);
        }
        // The cursor is placed after the filter is switched on, so reading starts at the first row
        // that matches.
        m_table.first();
        return m_table;
    }

private:
    db::Dataset m_table;
};

// The screen's print forms keep their tables open only while their part of a report runs: a form
// opened for an entry is closed on every path, also when the entry fails.
class OpenFormGuard
{
public:
    explicit OpenFormGuard(std::function<void()> close)
        : m_close(std::move(close))
    {
    }
    ~OpenFormGuard()
    {
        // A destructor is noexcept by default, so an exception leaving it would end the program,
        // and it may run while another exception is already under way.
        try {
            m_close();
        } catch (const std::exception &error) {
            std::cerr << "Closing the print form's tables failed: " << error.what() << '\n';
        }
    }
    OpenFormGuard(const OpenFormGuard &) = delete;
    OpenFormGuard &operator=(const OpenFormGuard &) = delete;

private:
    std::function<void()> m_close;
};

// Options of concrete print forms, reached by component name.
class FormOptions
{
public:
    explicit FormOptions(TForm_PLVPrint &form)
        : m_form(form)
    {
    }

    void setChecked(const char *name, bool checked) { setProperty(name, "checked", checked); }
    void setItemIndex(const char *name, int index) { setProperty(name, "ItemIndex", index); }
    // A disabled control keeps the check mark it has.
    void checkWhenEnabled(const char *name)
    {
        if (QObject *control = find(name, "enabled"); control && control->property("enabled").toBool())
            setChecked(name, true);
    }
    // An empty result means that the form has no such control, which a caller can tell apart from
    // an unchecked one.
    std::optional<bool> isChecked(const char *name)
    {
        if (QObject *control = find(name, "checked"))
            return control->property("checked").toBool();
        return std::nullopt;
    }
    // The line-item option's stored value and its check mark in clbShowLineItem together.
    void setLineItemOption(int code, bool on)
    {
        // The signature has to name the exact parameter types, since the meta-object looks methods
        // up by their full text.
        if (hasMethod("setLineItemOption(int,bool)"))
            QMetaObject::invokeMethod(&m_form, "setLineItemOption", Q_ARG(int, code), Q_ARG(bool, on));
        else
            reportMissing("slot", "setLineItemOption");
    }
    // Handlers are called with no sender, as a click from code.
    void click(const char *slot)
    {
        if (hasMethod(std::string(slot) + "()"))
            QMetaObject::invokeMethod(&m_form, slot);
        else
            reportMissing("slot", slot);
    }

private:
    bool hasMethod(const std::string &signature) const
    {
        return m_form.metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature.c_str()).constData()) >= 0;
    }
    QObject *find(const char *name, const char *property)
    {
        QObject *control = m_form.findChild<QObject *>(QLatin1String(name));
        // Qt's setProperty would quietly create a dynamic property under an undeclared name, so a
        // control that lacks the property is treated as missing.
        if (!control || control->metaObject()->indexOfProperty(property) < 0) {
            reportMissing("control", name);
            return nullptr;
        }
        return control;
    }
    void setProperty(const char *name, const char *property, const QVariant &value)
    {
        if (QObject *control = find(name, property))
            control->setProperty(property, value);
    }
    void reportMissing(const char *what, const char *name)
    {
        std::cerr << "Print form of print kind " << m_form.PrintKind << " has no " << what << ' ' << name
                  << "; its preset is skipped\n";
    }

    TForm_PLVPrint &m_form;
};

void presetBuildingEstimate(FormOptions &options)
{
    options.setItemIndex("RGFormat", 0);
    options.checkWhenEnabled("CBrec");
    options.setItemIndex("RGShading", 0);
    for (const char *name : {"CBEst", "CBMain", "CBUOMs", "CBNotes", "CBGnotes", "CBDisclaimer"})
        options.setChecked(name, true);
    // User Notes, Unit Cost Overrides, Custom Items, Wall/Height Information, Depreciation %,
    // Number Items, Show Age, Show Waste Percent, Print Specification; Print Spec Once stays.
    const bool lineItems[] = {true, false, false, true, true, true, true, true, false};
    // The array index is the option code, so the order of the values matters: codes 0 and 3 to 7
    // go on, 1, 2 and 8 go off, and a code above 8 keeps its value.
    for (int code = 0; code < 9; ++code)
        options.setLineItemOption(code, lineItems[code]);
    for (const char *name : {"CBCover", "CBRecap", "CBEnote", "CBVital", "CBInfo"})
        options.setChecked(name, true);
    options.setChecked("CBVal", false);
    options.setChecked("CBTPage", true);
    // The state of CBAddons is read before the click and put back after it, so the handler's
    // effect on this one box does not last. Without the control there is nothing to restore.
    const std::optional<bool> addons = options.isChecked("CBAddons");
    options.click("SpeedButton1Click");
    if (addons)
        options.setChecked("CBAddons", *addons);
    // These are set after the click so that they win over whatever the handler does to the same
    // controls.
    options.setChecked("CBAST", true);
    options.setChecked("CBTrades", true);
    options.setChecked("RBDetailed", true);
}

void presetContentsEstimate(FormOptions &options)
{
    options.setItemIndex("RGFormat", 0);
    options.checkWhenEnabled("CBrec");
    options.setItemIndex("RGShading", 0);
    for (const char *name : {"CBNotes", "CBGnotes", "CBDisclaimer"})
        options.setChecked(name, true);
    // User Notes and Tracking #s on; Unit Cost Overrides, Custom Items and Print Specification off.
    options.setLineItemOption(0, true);
    // Codes belong to the form, not to all estimates: by the two lists, Print Specification is
    // code 7 here but code 8 in the building preset, so codes cannot be copied from one preset to
    // the other.
    options.setLineItemOption(5, true);
    options.setLineItemOption(1, false);
    options.setLineItemOption(2, false);
    options.setLineItemOption(7, false);
    for (const char *name : {"CBCover", "CBRecap", "CBEnote", "CBVital", "CBTPage"})
        options.setChecked(name, true);
    // The three settings below follow the click for the same reason as in the building preset.
    options.click("SpeedButton1Click");
    options.setChecked("CBAST", true);
    options.setChecked("CBTrades", true);
    options.setChecked("RBDetailed", true);
}

// Reads the row on which the shared estimate table stands at this moment, so it is useful only
// while that table is open. Without an open table the description is empty.
std::string estimateDescription()
{
    if (!core::EstimateTable || !core::EstimateTable->isActive())
        return {};
    return core::EstimateTable->fieldByName("Description").asString();
}

} // namespace

TForm_GPrint::TForm_GPrint(const TPrintFormFactory &factory, const EnclosureNode &enclosures,
    std::function<text::TDateTime()> clock, QWidget *parent)
    : core::TPlovexTouchForm(parent)
    , m_factory(factory)
    , m_enclosures(enclosures)
    , m_clock(std::move(clock))
{
    setWindowTitle(QStringLiteral("Global Print Screen"));
    ReportSystem1 = new TDBReportSystem(this);
    ReportSystem1->setObjectName(QStringLiteral("ReportSystem1"));
    ReportSystem1->events = reportEvents();
    createInteractiveControls();
    // The signal is emitted from inside FormShow, while the show event is still being handled. The
    // queued connection puts the close off until control is back in the event loop.
    connect(this, &TForm_GPrint::closeRequested, this, &QWidget::close, Qt::QueuedConnection);
}

TForm_GPrint::~TForm_GPrint()
{
    // The views go while the screen is whole: their last signals (focus, current rows) must not
    // reach a screen half destroyed.
    if (QCoreApplication *application = QCoreApplication::instance())
        disconnect(application, nullptr, this, nullptr);
    for (QAbstractItemView *view :
        std::initializer_list<QAbstractItemView *>{SourceTreeView, ContractorTreeView, DestTreeView, DBGrid1})
        delete view;
    SourceTreeView = ContractorTreeView = DestTreeView = nullptr;
    DBGrid1 = nullptr;
    ClearPrintList();
}

// Qt can send further show events, for example after the window was hidden. The flag, set at the
// start of FormShow, keeps these from scanning and printing again.
void TForm_GPrint::showEvent(QShowEvent *event)
{
    core::TPlovexTouchForm::showEvent(event);
    if (!m_shown)
        FormShow();
}

// Closing a dialog can pass through both closeEvent and done, so FormClose has to tolerate being
// run a second time.
void TForm_GPrint::done(int result)
{
    FormClose();
    core::TPlovexTouchForm::done(result);
}

void TForm_GPrint::closeEvent(QCloseEvent *event)
{
    FormClose();
    core::TPlovexTouchForm::closeEvent(event);
}

void TForm_GPrint::keyPressEvent(QKeyEvent *event)
{
    // Esc is the keyboard's close box, and the screen refuses its close box: only Done, which
    // stores the last settings, and the program itself end it.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    core::TPlovexTouchForm::keyPressEvent(event);
}

void TForm_GPrint::FormShow()
{
    m_shown = true;
    // The override stays in force after this method returns and is taken back in FormClose by
    // passing nullopt.
    if (IsExchangeTaskClaim())
        setNativePdfOverride(NativePdfOptions{false, true});
    core::DisableCloseButton(this);
    try {
        ScanEnclosures();
    } catch (const platform::Error &error) {
        // The guarded operation has shown its box; nothing is printed.
        if (!core::ShownAlready(error))
            std::cerr << error.what() << '\n';
        m_everythingStored = false;
        emit closeRequested();
        return;
    }
    // The command line is tested first, so it wins when both unattended modes are set.
    // BitBtn3Click keeps the same order.
    if (CommandLineMode) {
        BuildCommandLineSourceList();
        return;
    }
    if (OutputFolderMode) {
        BuildOutputFolderSourceList();
        BitBtn3Click();
        emit closeRequested();
        return;
    }
    BuildInteractiveSourceList();
    SetUpInteractiveScreen();
}

// Lets go of references before the things they refer to: the options panel drops its form, and the
// selections are reset, before the print list and the source list are emptied.
void TForm_GPrint::FormClose()
{
    OptionFP->SetForm(nullptr);
    stopDeferredMerge();
    m_contractor.clear();
    m_sourceSelection.reset();
    m_selectedEntry.reset();
    ClearPrintList();
    ClearSourceList();
    setNativePdfOverride(std::nullopt);
    showSourceTrees();
    showPrintList();
}

// Looks at the top level of the tree only and returns the first table node with this code. The
// result is null when the claim has none, so each use has to test it.
const EnclosureNode *TForm_GPrint::kindNode(int kindCode) const
{
    for (const EnclosureNode &node : m_enclosures.children) {
        if (node.table && node.tag == kindCode)
            return &node;
    }
    return nullptr;
}

// A missing table file counts as a table without rows, not as an error. In that case count is not
// written, so the caller has to initialise it.
bool TForm_GPrint::tableHasRows(const std::string &table, const std::string &filter, std::size_t *count)
{
    ClaimFolderTable rows(table);
    if (!rows.exists())
        return false;
    const std::size_t found = rows.open(filter).recordCount();
    if (count)
        *count = found;
    return found > 0;
}

void TForm_GPrint::ScanEnclosures()
{
    // Starting from cleared flags matters because later steps only ever switch some of them on.
    m_scan = {};
    // Repairs.DB is the claim's largest table: one pass finds every estimate that owns line items,
    // made only when an estimate without totals asks.
    std::optional<std::set<std::int32_t>> withLineItems;
    // The totals are asked first, and the search stops at the first estimate that is not empty. An
    // estimate node without a block value is looked up as id 0.
    const auto allEstimatesEmpty = [this, &withLineItems](const EnclosureNode &kindNode) {
        return std::all_of(kindNode.children.begin(), kindNode.children.end(), [&](const EnclosureNode &estimate) {
            const std::int32_t id = estimate.blockValue().value_or(0);
            if (estimateHasTotals(id))
                return false;
            if (!withLineItems)
                withLineItems = estimatesWithLineItems();
            return !withLineItems->contains(id);
        });
    };
    const auto firstEstimate = [this, &allEstimatesEmpty](
                                   int code, bool testEmpty, bool &present, std::int32_t &first) {
        const EnclosureNode *node = kindNode(code);
        if (!node || node->children.empty())
            return;
        present = true;
        // The first id is kept even when that estimate is empty and a later one is not. With
        // estimates 5 (no totals, no line items) and 9 (a total of 1200), the kind is present and
        // first is 5.
        first = node->children.front().blockValue().value_or(0);
        // An empty first estimate must not hide the later ones that have totals: the kind prints
        // when any of its estimates is not empty.
        if (testEmpty && CommandLineMode && allEstimatesEmpty(*node)) {
            present = false;
            first = 0;
        }
    };
    firstEstimate(BuildingEnclosure, true, m_scan.buildingEstimate, m_scan.firstBuildingEstimate);
    firstEstimate(ApsEnclosure, true, m_scan.apsEstimate, m_scan.firstApsEstimate);
    firstEstimate(ContentsEnclosure, true, m_scan.contentsEstimate, m_scan.firstContentsEstimate);
    // A.L.E. estimates skip the emptiness test: one child in the tree is enough.
    firstEstimate(AleEnclosure, false, m_scan.aleEstimate, m_scan.firstAleEstimate);

    const auto hasChildren = [this](int code) {
        const EnclosureNode *node = kindNode(code);
        return node && !node->children.empty();
    };
    m_scan.reports = hasChildren(ReportsEnclosure);
    m_scan.forms = hasChildren(FormsEnclosure);
    m_scan.valuations = hasChildren(ValuationsEnclosure);
    // For diagrams the node's children do not count. The node has to exist and the table has to
    // hold a row with a positive id.
    m_scan.diagrams = kindNode(DiagramsEnclosure) && tableHasRows("Diags.DB", "UniqueTransaction > 0");
    // With a user at the screen the photos node is enough; on the command line the claim must also
    // have at least one image row.
    m_scan.photos = kindNode(PhotosEnclosure) && (!CommandLineMode || ClaimHasPhotos());
    std::size_t statements = 0;
    // Exactly one matching row is required, so two statements give false just as none does. The
    // left side of the && has to stay first, because it fills the count.
    m_scan.statementOfLoss = tableHasRows("SOL.DB", "EstimateType = 100", &statements) && statements == 1;
    if (!CommandLineMode)
        scanInteractiveTables();
}

void TForm_GPrint::scanInteractiveTables()
{
    m_scan.notebooks = tableHasRows("Books.DB", "UniqueTransaction > 0");
    m_scan.scannedDocuments = tableHasRows("Scndoc.DB", "UniqueTransaction > 0");
    m_scan.activityLog = tableHasRows("MTTS.DB", "");
    {
        // This block closes the invoice table before the attachments are opened.
        ClaimFolderTable invoice("MTINV.DB");
        if (invoice.exists()) {
            db::Dataset &row = invoice.open();
            if (!row.isEmpty()) {
                // Looks at the first row only, where one positive amount is enough: 0, 0, 25 and 0
                // count as an invoice.
                for (const char *amount : {"Commision", "Expense", "Time and Expense cost", "Schedule cost"})
                    m_scan.invoice = m_scan.invoice || row.fieldByName(amount).asFloat() > 0;
            }
        }
    }
    ClaimFolderTable attachments("AttachDoc.DB");
    if (attachments.exists()) {
        // Only the existence of a printable attachment matters here, so the loop ends at the first
        // one.
        for (db::Dataset &rows = attachments.open("UniqueTransaction > 0"); !rows.eof(); rows.next()) {
            if (hasAttachmentExtension(rows.fieldByName("Description").asString())) {
                m_scan.attachments = true;
                break;
            }
        }
    }
}

// A missing table or row gives the same answer as totals that are too small. One column is enough:
// with RCV 0 and ADD_RCV 0.01 the estimate has totals.
bool TForm_GPrint::estimateHasTotals(std::int32_t id)
{
    ClaimFolderTable estimates("Estimate.DB");
    if (!estimates.exists())
        return false;
    db::Dataset &row = estimates.open("UniqueTransaction = " + std::to_string(id));
    if (row.isEmpty())
        return false;
    return std::any_of(std::begin(EstimateTotals), std::end(EstimateTotals),
        [&row](const char *total) { return row.fieldByName(total).asFloat() > EmptyEstimateLimit; });
}

// Gathers the owners in one pass, so that each further estimate costs a set lookup instead of
// another filtered read. A missing table gives an empty set.
std::set<std::int32_t> TForm_GPrint::estimatesWithLineItems()
{
    std::set<std::int32_t> owners;
    ClaimFolderTable repairs("Repairs.DB");
    if (!repairs.exists())
        return owners;
    for (db::Dataset &rows = repairs.open(); !rows.eof(); rows.next()) {
        // A blank owner matches no "Estimate = N" filter.
        const db::Field owner = rows.fieldByName("Estimate");
        if (!owner.isNull())
            owners.insert(owner.asInteger());
    }
    return owners;
}

// Applies to a single estimate the rule that ScanEnclosures applies to a whole kind. The two have
// to stay in step, or they could disagree about the same estimate.
bool TForm_GPrint::IsEstimateEmpty(std::int32_t id)
{
    return !estimateHasTotals(id) && !tableHasRows("Repairs.DB", "Estimate = " + std::to_string(id));
}

bool TForm_GPrint::ClaimHasPhotos()
{
    return tableHasRows("Image.db", "UniqueTransaction > 0");
}

void TForm_GPrint::BuildCommandLineSourceList()
{
    try {
        ClearSourceList();
        // Without AutoSelectAll the list is the upload-list selection: the same documents in the
        // same order, only those the claim's prepared upload asks for.
        std::optional<UploadSelection> upload;
        // An empty optional stands for no restriction, and listed() then accepts every kind.
        if (!AutoSelectAll)
            upload = ReadUploadSelection(files::toPath(core::GetClaimFolder()));
        const auto listed = [&upload](int kind) { return !upload || upload->lists(kind); };
        // The first argument is compared with EstimateType in the table, while the second is the
        // print kind that later picks the form. They are separate sets of codes.
        if (m_scan.buildingEstimate && listed(BuildingKind))
            AddEstimateItemsFlat(2, BuildingKind);
        if (m_scan.apsEstimate && listed(ApsKind))
            AddEstimateItemsFlat(8, ApsKind);
        if (m_scan.contentsEstimate && listed(ContentsKind))
            AddEstimateItemsFlat(9, ContentsKind);
        // This is one entry under a fixed caption, tied to the id found by the scan, unlike the
        // estimates above, which get an entry for each row.
        if (m_scan.aleEstimate && listed(AleKind))
            AddSourceItem("A.L.E Estimate", AleKind, m_scan.firstAleEstimate);
        if (m_scan.valuations && listed(ValuationKind))
            AddSourceTableItems("Square Foot Valuations", "Value.DB", ValuationKind);
        if (m_scan.reports && listed(ReportKind))
            AddSourceTableItems("Reports", "Report.DB", ReportKind);
        // This works on the source list itself, so it has to come after the reports were added.
        if (upload)
            upload->keepNamedReports(m_source);
        if (m_scan.diagrams && listed(DiagramsKind))
            AddSourceTableItems("Diagrams", "Diags.DB", DiagramsKind);
        // The id -1 is used where the entry stands for no single row.
        if (m_scan.photos && listed(PhotosKind))
            AddSourceItem("Photo Sheets", PhotosKind, -1);
        if (m_scan.statementOfLoss && listed(StatementOfLossKind))
            AddSourceItem("Statement Of Loss", StatementOfLossKind, -1);
    } catch (const platform::Error &error) {
        // A failed guarded operation has shown its box: the run stops before anything prints.
        if (!core::ShownAlready(error))
            std::cerr << error.what() << '\n';
        m_everythingStored = false;
        // A partly built list is dropped, so an incomplete selection cannot be printed later.
        ClearSourceList();
        emit closeRequested();
        return;
    }
    BitBtn3Click();
    emit closeRequested();
}

// Each estimate becomes a top-level node with its own ident, so loading such a node gives a print
// list with that one estimate. Compare AddSourceTableItems, whose rows share a group node.
void TForm_GPrint::AddEstimateItemsFlat(int estimateType, int kind)
{
    ClaimFolderTable estimates("Estimate.DB");
    db::Dataset &rows =
        estimates.open("(UniqueTransaction >= 0) and (EstimateType = " + std::to_string(estimateType) + ")");
    for (; !rows.eof(); rows.next()) {
        m_source.push_back({rows.fieldByName("Description").asString(),
            TSourceIdent{kind, rows.fieldByName("UniqueTransaction").asInteger(), false, 0}, {}, std::nullopt});
    }
}

void TForm_GPrint::AddSourceItem(const std::string &caption, int kind, std::int32_t id)
{
    m_source.push_back({caption, TSourceIdent{kind, id, false, 0}, {}, std::nullopt});
}

// The group node itself has no ident; its children do. When such a group is loaded as a whole, its
// children enter one print list and so one PDF.
void TForm_GPrint::AddSourceTableItems(const std::string &caption, const std::string &table, int kind)
{
    SourceNode group{caption, std::nullopt, {}, kind};
    ClaimFolderTable source(table);
    db::Dataset &rows = source.open();
    for (; !rows.eof(); rows.next()) {
        const std::int32_t id = rows.fieldByName("UniqueTransaction").asInteger();
        const std::string description = rows.fieldByName("Description").asString();
        // Rows with a negative id are passed over, and attached documents also need a printable
        // extension.
        if (id < 0 || (kind == AttachedDocumentsKind && !hasAttachmentExtension(description)))
            continue;
        group.children.push_back({description, TSourceIdent{kind, id, false, 0}, {}, std::nullopt});
    }
    // The group is added even when no row qualified. Loading it then leaves the print list empty,
    // which RunList::load reports as false.
    m_source.push_back(std::move(group));
}

void TForm_GPrint::BitBtn3Click()
{
    if (CommandLineMode)
        RunBatchPrint();
    else if (OutputFolderMode)
        RunOutputFolderPrint();
}

// The print list of the unattended run: the screen's own, printed through its report system.
class TForm_GPrint::RunList : public RunPrintList
{
public:
    explicit RunList(TForm_GPrint &screen)
        : m_screen(screen)
    {
    }
    // Entries are appended to whatever the print list already holds, so clear() has to come
    // between two loads. False means that nothing in the node can be printed.
    bool load(const SourceNode &node) override
    {
        m_screen.AddToPrintList(node);
        if (m_screen.m_dest.empty())
            return false;
        m_screen.CurrentIndex = 0;
        return true;
    }
    void presetOptions() override { m_screen.PresetAutoPrintOptions(); }
    GeneratedPrintList generate(const std::function<std::string(const DocumentCode &)> &fileNameFor) override
    {
        return m_screen.generatePrintList(fileNameFor);
    }
    void clear() override { m_screen.ClearPrintList(); }

private:
    TForm_GPrint &m_screen;
};

void TForm_GPrint::RunBatchPrint()
{
    RunList list(*this);
    UnattendedRun run(list, m_clock);
    try {
        run.print(m_source, AutoSelectAll);
    } catch (...) {
        m_everythingStored = m_everythingStored && run.everythingStored();
        throw;
    }
    m_everythingStored = m_everythingStored && run.everythingStored();
}

void TForm_GPrint::AddToPrintList(const SourceNode &node)
{
    // The ident is dereferenced without a test, so both callers below check it first.
    const auto add = [this](const SourceNode &item) {
        const TSourceIdent &ident = *item.ident;
        if (!m_factory.hasPrintForm(ident.Kind)) {
            // Nothing can print the entry: the run goes on without it.
            std::cerr << "No print form for print kind " << ident.Kind << '\n';
            m_everythingStored = false;
            return;
        }
        m_dest.push_back({item.text, m_factory.CreatePrintForm(&ident)});
    };
    // A node with its own ident is added alone and its children are ignored. Otherwise the direct
    // children are added, and deeper levels are not visited.
    if (node.ident) {
        add(node);
        return;
    }
    for (const SourceNode &child : node.children) {
        if (child.ident)
            add(child);
    }
}

void TForm_GPrint::ClearPrintList()
{
    // CurrentForm is a bare pointer to a form held by m_dest, so it is reset before the list is
    // emptied. The open flag is cleared without closing any tables, so a form still open has to go
    // through closeCurrentForm first.
    CurrentForm = nullptr;
    m_currentFormOpen = false;
    m_dest.clear();
}

void TForm_GPrint::ClearSourceList()
{
    m_source.clear();
}

void TForm_GPrint::PresetAutoPrintOptions()
{
    // Presets apply to the first entry only; further entries in the list keep the options their
    // forms came with.
    if (m_dest.empty() || !m_dest.front().form)
        return;
    PrintEntry &entry = m_dest.front();
    FormOptions options(*entry.form);
    switch (entry.form->PrintKind) {
    case BuildingKind:
    case ApsKind:
        presetBuildingEstimate(options);
        break;
    case ContentsKind:
        presetContentsEstimate(options);
        break;
    default:
        break;
    }
    // The match is on the entry's text, not its kind, so the caption given in
    // BuildCommandLineSourceList has to stay exactly "Photo Sheets" for the photos to be included.
    if (entry.text == "Photo Sheets" || entry.text == "Scanned Document")
        options.click("IncAllBtnClick");
}

void TForm_GPrint::openCurrentForm(int index)
{
    CurrentIndex = index;
    CurrentForm = m_dest.at(static_cast<std::size_t>(index)).form.get();
    // The flag is set before the tables are opened, so that a form whose opening fails halfway is
    // still closed by the guard in generatePrintList.
    m_currentFormOpen = true;
    CurrentForm->OpenTables();
    // Page numbers start again at 1 for each entry.
    CurrentForm->PageNumber = 1;
}

void TForm_GPrint::closeCurrentForm()
{
    if (!m_currentFormOpen || !CurrentForm)
        return;
    // The flag is cleared before the call, so a close that throws is not tried again by the guard,
    // and a repeated call does nothing.
    m_currentFormOpen = false;
    CurrentForm->CloseTables();
}

report::ReportEvents TForm_GPrint::reportEvents()
{
    report::ReportEvents events;
    events.print = [this](report::Canvas &report) { ReportSystem1Print(report); };
    events.newPage = [this](report::Canvas &report) { ReportSystem1NewPage(report); };
    events.pageHeader = [this](report::Canvas &report) { ReportSystem1PrintHeader(report); };
    events.pageFooter = [this](report::Canvas &report) { ReportSystem1PrintFooter(report); };
    return events;
}

void TForm_GPrint::ReportSystem1Print(report::Canvas &report)
{
    m_entriesPrintedNothing.clear();
    bool bodyBefore = false;
    for (std::size_t index = 0; index < m_dest.size(); ++index) {
        if (!m_dest[index].form)
            continue;
        // The index has to be set before the page break, because the new-page handler opens the
        // form at CurrentIndex. With two entries, the first uses the form that generatePrintList
        // opened; for the second, the index becomes 1, the break closes form 0 and opens form 1,
        // and then its body runs.
        CurrentIndex = static_cast<int>(index);
        if (bodyBefore)
            report.newPage();
        bodyBefore = true;
        const int firstPage = report.pageNumber();
        const BodyOutput before = bodyOutput(report);
        CurrentForm->PrintBody(report);
        BodyPrinted = true;
        if (bodyOutput(report) == before) {
            // A header and a footer around nothing are no page of the document.
            report.discardPagesFrom(firstPage);
            // Indexes are collected here and turned into captions in generatePrintList once the
            // report is finished.
            m_entriesPrintedNothing.push_back(index);
        }
    }
}

// Counts both what was drawn and the entries in the native PDF list. A body that draws nothing but
// adds a document to that list has therefore produced output, and its pages are kept.
TForm_GPrint::BodyOutput TForm_GPrint::bodyOutput(const report::Canvas &report)
{
    return {report.bodyDrawings(), NativePdfList().size()};
}

void TForm_GPrint::ReportSystem1NewPage(report::Canvas &report)
{
    // The page between two entries moves the report on to the next form before its body runs;
    // page breaks inside a body keep the form.
    if (BodyPrinted) {
        // Clearing the flag makes the change of form happen once per entry. The close comes before
        // the open because closeCurrentForm works on CurrentForm, which openCurrentForm replaces.
        BodyPrinted = false;
        closeCurrentForm();
        openCurrentForm(CurrentIndex);
    }
    CurrentForm->PrintNewPage(report);
}

void TForm_GPrint::ReportSystem1PrintHeader(report::Canvas &report)
{
    CurrentForm->PrintPageHeader(report);
}

void TForm_GPrint::ReportSystem1PrintFooter(report::Canvas &report)
{
    CurrentForm->PrintPageFooter(report);
    // The number goes up after the footer is printed, so the footer still shows the page it ends:
    // 1 on the entry's first page, then 2.
    ++CurrentForm->PageNumber;
}

// Prints the whole print list into one PDF in the temporary folder. The list must not be empty,
// since the first form is opened at once and at() throws on a missing index.
GeneratedPrintList TForm_GPrint::generatePrintList(const std::function<std::string(const DocumentCode &)> &fileNameFor)
{
    GeneratedPrintList generated;
    // The guard exists before the form is opened, so it covers a failed opening too.
    OpenFormGuard formGuard([this] { closeCurrentForm(); });
    openCurrentForm(0);
    // With the flag false, the first page of the report keeps the form opened above instead of
    // closing and reopening it.
    BodyPrinted = false;

    // The first entry alone decides the document code and the file name. Its description is read
    // while its tables are open, which is why the form is opened before the naming.
    const int kind = CurrentForm->PrintKind;
    const std::string description = kind == ReportKind                      ? CurrentForm->reportDescription()
        : (kind == BuildingKind || kind == ContentsKind || kind == ApsKind) ? estimateDescription()
                                                                            : std::string();
    generated.code = DocumentCodeFor(kind, description);
    generated.fileName = fileNameFor(generated.code);
    {
        const PhoneBookScope phoneBook;
        generated.pdf = GenerateReportPdf(*ReportSystem1, files::joinPath(core::TempFolder, generated.fileName));
    }
    // Closing here, not just in the guard, lets a failure to close reach the caller, whereas the
    // guard would only log it. The guard then finds the form closed and does nothing.
    closeCurrentForm();
    // The indexes refer to the print list, so they are resolved before the list is cleared.
    for (const std::size_t index : m_entriesPrintedNothing)
        generated.entriesPrintedNothing.push_back(m_dest.at(index).text);
    return generated;
}

// The failure is recorded before the message is shown, so the result is already right while the
// message is up.
void TForm_GPrint::reportPrintingError(const std::string &text)
{
    m_everythingStored = false;
    ShowPrintingError(text);
}

} // namespace printing
