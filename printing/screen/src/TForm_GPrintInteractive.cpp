// The interactive mode of the Global Print Screen: its source trees, the editing of the print list,
// the print through the setup dialog and the deferred merge of native PDF pages that follows it.
#include "printing/TForm_GPrint.h"

#include "printing/APdf.h"
#include "printing/PdfOutput.h"
#include "printing/ReportBlocks.h"
#include "printing/TDBReportSystem.h"

#include "Boxes.h"
#include "PrintKinds.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <core/TcsFormPanel.h>
#include <core/UserPrefs.h>
#include <dialogs/MessageBox.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace printing {

namespace fs = std::filesystem;

namespace {

constexpr int BuildingEstimateType = 2;
constexpr int ApsEstimateType = 8;
constexpr int ContentsEstimateType = 9;
constexpr int MergeTickMilliseconds = 1000;
// With one tick a second, the eleventh failed try comes about eleven seconds after the merge was
// armed, and that try is the last.
constexpr int MergeTriesAtMost = 11;
// "10%" of the estimate forms' shading choice.
constexpr int OutputFolderShading = 2;
constexpr std::string_view PrintDefaultsFileKey = "PrintDefault_OutFileName";
constexpr std::string_view ExchangeLibraryName = "Varentis";

// The characters the claim exchange and the file system cannot take in a proposed file name.
constexpr std::string_view ClaimNameUnsafeCharacters = "+-=*/\\()[]`\"'!:<>?|,.";

// The search resumes after the inserted text, so a replacement is not itself searched again:
// replacing "__" by "_" in "____" gives "__", not "_". The text searched for must not be empty,
// since an empty one is found at each position and the loop would not end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool openWithSystem(const fs::path &file)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(file.string().c_str())));
}

// The report went to a PDF file of our own rendering, not to the printer, the preview, the queue or
// the printer's own output.
bool wentToRenderedPdf(const TDBReportSystem &reportSystem)
{
    // The renderer is compared by address, so this holds only when the report system uses the very
    // object that PdfRenderer() returns. printInteractively arms the merge on this answer.
    return reportSystem.destination == ReportDestination::File && !reportSystem.QueueChosen
        && !reportSystem.nativeOutput && reportSystem.renderObject == &PdfRenderer()
        && IsNativePdfOutput(reportSystem.outputFileName);
}

// The library beside the program, by its full path: a bare name would let the loader's search
// path pick any library of that name.
bool exchangeLibraryBesideProgram()
{
    std::error_code error;
    // With the error code overload, a folder that cannot be read counts as "library not there"
    // instead of raising an exception while the screen is being set up.
    return fs::exists(core::ApplicationFolder / ("lib" + std::string(ExchangeLibraryName) + ".so"), error);
}

fs::path outputFolderDefault()
{
    return fs::path(
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toStdString());
}

// The key OPath of RQXVD.ini beside the program, in whichever section holds it.
fs::path outputFolderSetting()
{
    const files::IniFile settings(files::joinPath(core::ApplicationFolder, "RQXVD.ini"));
    for (const std::string &section : settings.ReadSections()) {
        // The first section with a non-empty OPath wins, in the order ReadSections gives them. A
        // section with an empty value is passed over, and the documents folder is used when no
        // section has one.
        if (const std::string folder = settings.ReadString(section, "OPath", ""); !folder.empty())
            return files::toPath(folder);
    }
    return outputFolderDefault();
}

bool claimTableExists(std::string_view name)
{
    std::error_code error;
    return fs::exists(files::resolvePath(files::toPath(core::GetClaimFolder()), name), error);
}

// The current print form's tables are closed on every path out of the interactive print.
class CurrentFormCloser
{
public:
    // Takes the closing action as a function, because closeCurrentForm belongs to the form and not
    // to this class. The action runs inside a destructor, so an exception leaving it would end the
    // program.
    explicit CurrentFormCloser(std::function<void()> close)
        : m_close(std::move(close))
    {
    }
    ~CurrentFormCloser() { m_close(); }
    // A copy would run the closing action a second time when it is destroyed.
    CurrentFormCloser(const CurrentFormCloser &) = delete;
    CurrentFormCloser &operator=(const CurrentFormCloser &) = delete;

private:
    std::function<void()> m_close;
};

// The file the print forms see while the interactive report runs, known only once the user has
// chosen in the setup dialog; cleared on every path.
class InteractiveOutputScope
{
public:
    explicit InteractiveOutputScope(TDBReportSystem &reportSystem)
        : m_reportSystem(reportSystem)
        , m_beforeRun(reportSystem.events.beforeRun)
    {
        // The handler captures this object by address, so the object must stay in place for as
        // long as the handler is installed; the destructor takes it out again, and copying is
        // forbidden.
        reportSystem.events.beforeRun = [this](report::Canvas &report) {
            if (m_reportSystem.destination == ReportDestination::File && !m_reportSystem.QueueChosen)
                setReportOutputFile(m_reportSystem.outputFileName);
            // The handler that was there before still runs, after the output file is set, so it
            // can already see the file.
            if (m_beforeRun)
                m_beforeRun(report);
        };
    }
    ~InteractiveOutputScope()
    {
        // The earlier handler is put back before this object goes away; otherwise the next run
        // would call a handler that points to a destroyed object.
        m_reportSystem.events.beforeRun = m_beforeRun;
        setReportOutputFile(std::nullopt);
    }
    InteractiveOutputScope(const InteractiveOutputScope &) = delete;
    InteractiveOutputScope &operator=(const InteractiveOutputScope &) = delete;

private:
    TDBReportSystem &m_reportSystem;
    std::function<void(report::Canvas &)> m_beforeRun;
};

} // namespace

std::string SanitizeClaimName(std::string_view text)
{
    // Spaces and ampersands go first because they have replacements of their own. For example, "A
    // & B, Inc." becomes "A_&_B,_Inc.", then "A__AND__B,_Inc.", then "A__AND__B__Inc_" and at last
    // "A_AND_B_Inc_". A trailing underscore stays.
    std::string result = replaceAll(std::string(text), " ", "_");
    result = replaceAll(std::move(result), "&", "_AND_");
    for (char &c : result) {
        if (ClaimNameUnsafeCharacters.find(c) != std::string_view::npos)
            c = '_';
    }
    // One pass halves a run of underscores, rounding up, so two passes bring a run of up to four
    // down to one: 4, 2, 1 or 3, 2, 1. A longer run keeps more than one.
    for (int pass = 0; pass < 2; ++pass)
        result = replaceAll(std::move(result), "__", "_");
    // A text made of nothing but one unsafe character, such as ".", ends up empty here;
    // writeProposedFileName checks for that and uses a placeholder.
    if (!result.empty() && result.front() == '_')
        result.erase(0, 1);
    return result;
}

// Each control gets this form as its Qt parent, which deletes it with the form, so none is deleted
// by hand. The controls must exist before createScreenViews and layOutScreen are called at the
// end.
void TForm_GPrint::createInteractiveControls()
{
    const auto button = [this](const char *name, const char *caption) {
        auto *control = new QPushButton(QString::fromLatin1(caption), this);
        control->setObjectName(QLatin1String(name));
        return control;
    };
    BitBtn_Print = button("BitBtn_Print", "Print");
    BB_Help = button("BB_Help", "Help");
    BB_Done = button("BB_Done", "Done");
    Btn_Flood = button("Btn_Flood", "Flood Checks");
    BitBtn1 = button("BitBtn1", "Varentis");
    BitBtn1->setToolTip(QStringLiteral("Create Varentis Upload Packet"));
    BitBtn2 = button("BitBtn2", "Restore");
    BitBtn3 = button("BitBtn3", "Custom Print");
    BTN_NXE = button("BTN_NXE", "NXE");
    BTN_NXE->setToolTip(QStringLiteral("Create NXE Export Files"));
    BitBtn4 = button("BitBtn4", "Claim Logo");
    BitBtn5 = button("BitBtn5", "Delete Claim Logo");
    BtnBrisklet = button("BtnBrisklet", "Brisklet");
    IncludeBtn = button("IncludeBtn", ">");
    IncludeBtn->setToolTip(QStringLiteral("Add Selected Item to Print List"));
    ExcludeBtn = button("ExcludeBtn", "<");
    ExcludeBtn->setToolTip(QStringLiteral("Remove Selected Item from Print List"));
    MoveUp = button("MoveUp", "Up");
    MoveDown = button("MoveDown", "Down");
    // Speed buttons: a click leaves the focus where it was, so that the source tree the user picked
    // from is still the focused one.
    for (QPushButton *speed : {IncludeBtn, ExcludeBtn, MoveUp, MoveDown})
        speed->setFocusPolicy(Qt::NoFocus);
    // These start hidden because whether they apply depends on the claim, the user's preferences
    // or the installation. SetUpInteractiveScreen decides that later for the flood, exchange, NXE
    // and Brisklet buttons.
    for (QPushButton *hidden : {Btn_Flood, BitBtn1, BitBtn3, BTN_NXE, BtnBrisklet})
        hidden->setVisible(false);
    // Both wait for something to act on: SetUpInteractiveScreen enables the logo deletion once
    // there is a company logo, and printListChanged enables the exclusion once the print list has
    // an entry.
    BitBtn5->setEnabled(false);
    ExcludeBtn->setEnabled(false);
    BTN_NXE->setProperty("tag", 1);

    OptionFP = new core::TcsFormPanel(this);
    OptionFP->setObjectName(QStringLiteral("OptionFP"));
    GeneratingPanel = new QLabel(this);
    GeneratingPanel->setObjectName(QStringLiteral("GeneratingPanel"));

    TimerPDFPrint = new QTimer(this);
    TimerPDFPrint->setObjectName(QStringLiteral("TimerPDFPrint"));
    // Only the interval is set here. The timer stays idle until armDeferredMerge starts it, and it
    // repeats until stopDeferredMerge stops it.
    TimerPDFPrint->setInterval(MergeTickMilliseconds);
    connect(TimerPDFPrint, &QTimer::timeout, this, [this] { TimerPDFPrintTimer(); });

    connect(BitBtn_Print, &QPushButton::clicked, this, [this] { BitBtn_PrintClick(); });
    // The original's help files cannot be shown here: the button stays and does nothing.
    connect(BB_Done, &QPushButton::clicked, this, [this] { BB_DoneClick(); });
    connect(Btn_Flood, &QPushButton::clicked, this, [this] { Btn_FloodClick(); });
    // The two export buttons share one handler and pass themselves to it, so that it can tell
    // which was clicked.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });
    connect(BTN_NXE, &QPushButton::clicked, this, [this] { BitBtn1Click(BTN_NXE); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(IncludeBtn, &QPushButton::clicked, this, [this] { IncludeBtnClick(); });
    connect(ExcludeBtn, &QPushButton::clicked, this, [this] { ExcludeBtnClick(); });
    connect(MoveUp, &QPushButton::clicked, this, [this] { MoveUpClick(); });
    connect(MoveDown, &QPushButton::clicked, this, [this] { MoveDownClick(); });
    connect(BtnBrisklet, &QPushButton::clicked, this, [] { showInformation("TBD Upload docs to BL"); });
    m_hooks.openDocument = openWithSystem;
    createScreenViews();
    layOutScreen();
}

// The whole set is replaced, including the default openDocument that createInteractiveControls
// installs. A set without openDocument makes OpenPdfFile report that the file could not be opened,
// and a call made before the controls are created loses its openDocument to the default.
void TForm_GPrint::setHooks(ScreenHooks hooks)
{
    m_hooks = std::move(hooks);
}

// ---- Source trees -------------------------------------------------------------------------------

void TForm_GPrint::BuildInteractiveSourceList()
{
    // Refills both trees from the results in m_scan, so the scan must have been done before.
    // Entries that belong to no estimate pass -1 where estimate entries pass the first estimate of
    // their type.
    ClearSourceList();
    m_contractor.clear();
    if (m_scan.invoice)
        AddSourceItem("Invoice", InvoiceKind, -1);
    if (m_scan.activityLog)
        AddSourceItem("Activity Log Summary", ActivityLogKind, -1);
    if (m_scan.statementOfLoss)
        AddSourceItem("Statement Of Loss", StatementOfLossKind, -1);
    if (m_scan.forms)
        AddSourceTableItems("Forms", "Form.DB", FormsKind);
    if (m_scan.reports)
        AddSourceTableItems("Reports", "Report.DB", ReportKind);
    if (m_scan.valuations)
        AddSourceTableItems("Square Foot Valuations", "Value.DB", ValuationKind);
    if (m_scan.diagrams)
        AddSourceTableItems("Diagrams", "Diags.DB", DiagramsKind);
    if (m_scan.buildingEstimate) {
        // The group lists the estimates of this type one by one, while the contractor layouts
        // below go to the second tree and are tied to the first building estimate only.
        addEstimateGroup(m_source, "Bldg Estimates", BuildingEstimateType, BuildingKind);
        addContractorItem(
            "Bldg Single column (RCV) Estimate (BSC)", BuildingSingleColumnKind, m_scan.firstBuildingEstimate);
        addContractorItem("Contractor Materials Listing (CML)", MaterialsListingKind, m_scan.firstBuildingEstimate);
        addContractorItem("Contractor Work Order (CWO)", WorkOrderKind, m_scan.firstBuildingEstimate);
    }
    if (m_scan.apsEstimate) {
        addEstimateGroup(m_source, "A.P.S Estimates", ApsEstimateType, ApsKind);
        // Offered as the A.P.S. single-column kind: the building kind would print a building estimate.
        addContractorItem("A.P.S Single column (RCV) Estimate", ApsSingleColumnKind, m_scan.firstApsEstimate);
    }
    if (m_scan.contentsEstimate) {
        addEstimateGroup(m_source, "Contents Estimates", ContentsEstimateType, ContentsKind);
        addContractorItem(
            "Contents Single column (RCV) Estimate", ContentsSingleColumnKind, m_scan.firstContentsEstimate);
    }
    if (m_scan.aleEstimate)
        AddSourceItem("A.L.E Estimate", AleKind, m_scan.firstAleEstimate);
    // The scan flag alone is not enough: the image table must also be found in the claim folder,
    // or photo sheets are not offered.
    if (m_scan.photos && claimTableExists("Image.db"))
        AddSourceItem("Photo Sheets", PhotosKind, -1);
    if (m_scan.scannedDocuments)
        AddSourceItem("Scanned Document", ScannedDocumentKind, -1);
    if (m_scan.notebooks)
        AddSourceTableItems("NoteBooks", "Books.DB", NotebooksKind);
    if (m_scan.attachments)
        AddSourceTableItems("Attachments", "AttachDoc.DB", AttachedDocumentsKind);
    // Added whatever the scan found, so it is offered even for a claim that has nothing else to
    // print.
    AddSourceItem("Loss Control Sheet", LossControlKind, -1);
}

void TForm_GPrint::addEstimateGroup(
    std::vector<SourceNode> &tree, const std::string &caption, int estimateType, int kind)
{
    // AddEstimateItemsFlat adds to m_source, so the tree is set aside while it runs. With three
    // nodes there and two estimates, the first swap parks the three in flat, the call fills
    // m_source with two, and the second swap puts the three back and leaves the two in flat.
    std::vector<SourceNode> flat;
    std::swap(flat, m_source);
    AddEstimateItemsFlat(estimateType, kind);
    std::swap(flat, m_source);
    // This must follow the second swap, because tree may be m_source itself. The group node has no
    // ident of its own, so putting it on the print list adds its children and no entry for the
    // heading.
    tree.push_back({caption, std::nullopt, std::move(flat), kind});
}

void TForm_GPrint::addContractorItem(const std::string &caption, int kind, std::int32_t estimate)
{
    m_contractor.push_back({caption, TSourceIdent{kind, estimate, false, 0}, {}, std::nullopt});
}

// Follows the indexes down from the top level: {2, 0} is the first child of the third node. An
// empty path or an index beyond its level gives null, which callers use to test whether a node
// exists. The pointer leads into the tree's vectors and holds only until that tree is changed.
const SourceNode *TForm_GPrint::sourceNode(const SourcePath &path) const
{
    const std::vector<SourceNode> *level = path.tree == SourceTree::Source ? &m_source : &m_contractor;
    const SourceNode *node = nullptr;
    for (const std::size_t index : path.indexes) {
        if (index >= level->size())
            return nullptr;
        node = &(*level)[index];
        level = &node->children;
    }
    return node;
}

// ---- The print list -----------------------------------------------------------------------------

void TForm_GPrint::selectSourceNode(std::optional<SourcePath> selection)
{
    m_sourceSelection = std::move(selection);
    showSourceSelection();
}

void TForm_GPrint::IncludeBtnClick()
{
    const SourceNode *node = m_sourceSelection ? sourceNode(*m_sourceSelection) : nullptr;
    if (!node) {
        showInformation("Please select an item to print");
        return;
    }
    insertIntoPrintList(*node, m_dest.size());
    // The next sibling is selected, so that repeated clicks walk down the tree.
    std::vector<std::size_t> &indexes = m_sourceSelection->indexes;
    // An empty path has already been turned away, since sourceNode gives null for it, so back() is
    // valid. From {6, 1} this tries {6, 2} and returns to {6, 1} if there is no such node; it does
    // not climb to the parent's next sibling.
    ++indexes.back();
    if (!sourceNode(*m_sourceSelection))
        --indexes.back();
    showSourceSelection();
}

// Adds the node itself if it can be printed, then its direct children in tree order; deeper levels
// are not searched. Each call creates new print forms, so an item put in twice has two entries
// with separate options.
void TForm_GPrint::insertIntoPrintList(const SourceNode &node, std::size_t before)
{
    std::vector<const SourceNode *> items;
    if (node.ident)
        items.push_back(&node);
    for (const SourceNode &child : node.children) {
        if (child.ident)
            items.push_back(&child);
    }
    // A position beyond the end means "append". It then advances with each entry, which keeps
    // several items in tree order instead of reversing them.
    std::size_t at = std::min(before, m_dest.size());
    for (const SourceNode *item : items) {
        // A kind no printout module registered stays in the list; printing names it.
        std::unique_ptr<TForm_PLVPrint> form =
            m_factory.hasPrintForm(item->ident->Kind) ? m_factory.CreatePrintForm(&*item->ident) : nullptr;
        m_dest.insert(m_dest.begin() + static_cast<std::ptrdiff_t>(at),
            PrintEntry{item->text, std::move(form), item->ident->Kind});
        ++at;
    }
    printListChanged();
}

void TForm_GPrint::ExcludeBtnClick()
{
    if (m_selectedEntry)
        removePrintEntry(*m_selectedEntry);
}

void TForm_GPrint::RemovePrintItemClick()
{
    // Unlike the exclude button and the drop on the source tree, this way of removing an entry
    // asks first.
    if (!m_selectedEntry)
        return;
    const std::string &text = m_dest[*m_selectedEntry].text;
    if (dialogs::showMessage(dialogs::Style::Confirmation, "Confirm", "Remove " + text + " from Print List",
            dialogs::Buttons::YesNo, dialogs::Button::Yes)
        == dialogs::Button::Yes)
        removePrintEntry(*m_selectedEntry);
}

void TForm_GPrint::removePrintEntry(std::size_t entry)
{
    if (entry >= m_dest.size())
        return;
    // The list owns the form, and erasing the entry destroys it. The options panel has to let go
    // of it first, or it would keep a pointer to a deleted form.
    if (OptionFP->form() == m_dest[entry].form.get())
        OptionFP->SetForm(nullptr);
    m_dest.erase(m_dest.begin() + static_cast<std::ptrdiff_t>(entry));
    if (m_dest.empty())
        selectPrintEntry(std::nullopt);
    else
        selectPrintEntry(std::min(entry, m_dest.size() - 1));
    printListChanged();
}

void TForm_GPrint::MoveUpClick()
{
    if (m_selectedEntry && *m_selectedEntry > 0) {
        swapPrintEntries(*m_selectedEntry, *m_selectedEntry - 1);
        selectPrintEntry(*m_selectedEntry - 1);
    }
}

void TForm_GPrint::MoveDownClick()
{
    // Adding one to the index, instead of taking one from the size, avoids an unsigned wrap when
    // the list is empty.
    if (m_selectedEntry && *m_selectedEntry + 1 < m_dest.size()) {
        swapPrintEntries(*m_selectedEntry, *m_selectedEntry + 1);
        selectPrintEntry(*m_selectedEntry + 1);
    }
}

// The entries are exchanged together with their forms, so options already set travel with them.
// The selection is an index and does not follow; callers select the new position themselves.
void TForm_GPrint::swapPrintEntries(std::size_t first, std::size_t second)
{
    std::swap(m_dest[first], m_dest[second]);
    showPrintList();
}

// The path is looked up again at the time of the drop, and one that no longer leads to a node is
// ignored.
void TForm_GPrint::dropOnPrintList(const SourcePath &source, std::size_t before)
{
    if (const SourceNode *node = sourceNode(source))
        insertIntoPrintList(*node, before);
}

void TForm_GPrint::dropInsidePrintList(std::size_t dragged, std::size_t target)
{
    // The two entries change places and those between them stay put: dragging entry 0 onto entry 3
    // turns A B C D into D B C A, not B C D A.
    if (dragged < m_dest.size() && target < m_dest.size() && dragged != target) {
        swapPrintEntries(dragged, target);
        selectPrintEntry(target);
    }
}

void TForm_GPrint::dropOnSourceTree(std::size_t entry)
{
    removePrintEntry(entry);
}

void TForm_GPrint::selectPrintEntry(std::optional<std::size_t> entry)
{
    // An index past the end is treated as no selection, so m_dest can be indexed below without a
    // further check.
    if (entry && *entry >= m_dest.size())
        entry.reset();
    m_selectedEntry = entry;
    // An entry whose kind has no print form passes null here, so it can still be selected even
    // though it has no options to show.
    embedOptions(entry ? m_dest[*entry].form.get() : nullptr);
    GeneratingPanel->setText(entry ? QStringLiteral("Generating ") + text::toQString(m_dest[*entry].text) : QString());
    showSelectedEntry();
}

void TForm_GPrint::printListChanged()
{
    // Needed after entries are added or removed. A swap leaves the number of entries alone and
    // therefore only redraws the list.
    ExcludeBtn->setEnabled(!m_dest.empty());
    showPrintList();
}

// ---- Showing -----------------------------------------------------------------------------------

void TForm_GPrint::SetUpInteractiveScreen()
{
    Btn_Flood->setVisible(CheckFloodAudit());
    BitBtn1->setVisible(IsExchangeTaskClaim() && exchangeLibraryBesideProgram());
    BTN_NXE->setVisible(NxeExportFormRegistered() && IsFloodPolicy() && !core::GetUserPrefBool("Disable_NXE", false)
        && !IsUvaClaim());
    // Claims databases of older versions have no service claim id at all.
    const std::optional<db::Field> serviceClaim = core::ClaimTable->findField("SRVClaimID");
    BtnBrisklet->setVisible(serviceClaim && serviceClaim->asInteger() > 0);
    BitBtn5->setEnabled(core::CompanyLogo.has_value());
    HelpContext = GetHelpTopic("Global Print Screen");
    // Comes after the visibility of the buttons is settled, because the layout closes the gaps
    // left by hidden ones.
    placeActionButtons();
    showSourceTrees();
    showTemplates();
    fitScreenToLayout();
}

void TForm_GPrint::placeActionButtons()
{
    // The row right of "Print" is a layout 3 pixels apart that passes over hidden buttons: laid out
    // now, the visible ones stand in place before the screen is first shown.
    if (layout())
        layout()->activate();
}

// ---- Printing ----------------------------------------------------------------------------------

void TForm_GPrint::BB_DoneClick()
{
    // Settings that cannot be saved are reported but do not keep the user on the screen: the
    // dialog still closes as accepted.
    try {
        SaveLastSettings();
    } catch (const platform::Error &error) {
        showError(error.what());
    }
    done(QDialog::Accepted);
}

void TForm_GPrint::BitBtn_PrintClick()
{
    // A print while the merge is armed would register its native pages into the merge's list.
    if (m_mergeFile)
        return;
    if (m_dest.empty()) {
        showInformation("Nothing to print");
        return;
    }
    try {
        // Saving comes first and under the same handler, so if it fails nothing is printed.
        SaveLastSettings();
        printInteractively();
    } catch (const std::exception &error) {
        // When printInteractively raised the error, its guard has already closed the form, and
        // when SaveLastSettings did, none was opened here. closeCurrentForm must therefore bear
        // being called with nothing open.
        closeCurrentForm();
        // A guarded operation has shown its own box before it raised.
        if (!core::ShownAlready(error))
            showError(error.what());
    }
}

// Stores a file name under the current user, the same user ExecuteForUser is given afterwards.
// With the preference off an empty name is written, which wipes the one left by an earlier print.
void TForm_GPrint::writeProposedFileName()
{
    std::string fileName;
    if (core::GetUserPrefBool("AutoCreateFN", false)) {
        std::string claimName = SanitizeClaimName(core::ClaimTable->fieldByName("UsersClaimName").asString());
        if (claimName.empty())
            claimName = "NoUserClaimNumber";
        std::string insured = core::ClaimTable->fieldByName("Primary Ins Last Name").asString().empty()
            ? std::string("NoPrimIns")
            : SanitizeClaimName(GetInsuredName(1, NameOrder::LastFirst));
        // A claim name "12-345 A" without an insured's last name gives "12_345_A_NoPrimIns_"
        // followed by the time stamp. In the format, NN stands for the minutes, as MM already
        // means the month.
        fileName = claimName + "_" + insured + "_" + text::FormatDateTime("YYYYMMDD_HHNNSS", m_clock());
    }
    files::IniFile(ReportSystem1->printDefaultsFile())
        .WriteString(core::CurrentUserName, PrintDefaultsFileKey, fileName);
}

void TForm_GPrint::printInteractively()
{
    // Entries without a form are named one by one before printing starts, and the rest of the list
    // is still printed.
    for (std::size_t index = 0; index < m_dest.size(); ++index) {
        if (!m_dest[index].form)
            showInformation("No print form for print kind " + std::to_string(m_dest[index].kind) + ": \""
                + m_dest[index].text + "\" is not printed.");
    }
    const auto first =
        std::find_if(m_dest.begin(), m_dest.end(), [](const PrintEntry &entry) { return entry.form != nullptr; });
    if (first == m_dest.end())
        return;

    writeProposedFileName();
    // Native pages registered by an earlier print are dropped, so that the merge after this one
    // takes up only pages registered during this run.
    ClearNativePdfs();
    {
        // The inner block ends before the merge is considered. Its objects are undone in reverse
        // order: the output file and the handler first, then the form's tables, and only then can
        // the timer be started.
        const CurrentFormCloser formGuard([this] { closeCurrentForm(); });
        openCurrentForm(static_cast<int>(first - m_dest.begin()));
        BodyPrinted = false;
        const InteractiveOutputScope output(*ReportSystem1);
        ReportSystem1->allowedSetups.setFlag(SetupOption::AllowSetup, true);
        ReportSystem1->ExecuteForUser(core::CurrentUserName, core::CurrentUserID);
    }
    // An aborted print, or one sent elsewhere, has no rendered file to merge into, so its
    // registrations are discarded at once.
    if (!ReportSystem1->aborted && wentToRenderedPdf(*ReportSystem1))
        armDeferredMerge(ReportSystem1->outputFileName);
    else
        ClearNativePdfs();
}

// ---- The output-folder variant -----------------------------------------------------------------

void TForm_GPrint::BuildOutputFolderSourceList()
{
    // A flat list with only the first estimate of each type and no groups. Its order matters,
    // because RunOutputFolderPrint appends the nodes to the print list in tree order.
    ClearSourceList();
    if (m_scan.buildingEstimate)
        AddSourceItem("Building Estimate", BuildingKind, m_scan.firstBuildingEstimate);
    if (m_scan.apsEstimate)
        AddSourceItem("A.P.S Estimate", ApsKind, m_scan.firstApsEstimate);
    if (m_scan.contentsEstimate)
        AddSourceItem("Contents Estimate", ContentsKind, m_scan.firstContentsEstimate);
    if (m_scan.photos && claimTableExists("Image.db"))
        AddSourceItem("Photo Sheets", PhotosKind, -1);
    if (m_scan.scannedDocuments)
        AddSourceItem("Scanned Document", ScannedDocumentKind, -1);
    if (m_scan.forms)
        AddSourceTableItems("Forms", "Form.DB", FormsKind);
    if (m_scan.reports)
        AddSourceTableItems("Reports", "Report.DB", ReportKind);
    if (m_scan.diagrams)
        AddSourceTableItems("Diagrams", "Diags.DB", DiagramsKind);
    if (m_scan.statementOfLoss)
        AddSourceItem("Statement Of Loss", StatementOfLossKind, -1);
}

void TForm_GPrint::RunOutputFolderPrint()
{
    try {
        for (const SourceNode &node : m_source)
            insertIntoPrintList(node, m_dest.size());
        for (PrintEntry &entry : m_dest) {
            if (entry.form && (entry.kind == BuildingKind || entry.kind == ApsKind || entry.kind == ContentsKind)) {
                // The option is found by its Qt object name, and a form without such a control
                // keeps its own setting.
                if (QObject *shading = entry.form->findChild<QObject *>(QStringLiteral("RGShading")))
                    shading->setProperty("ItemIndex", OutputFolderShading);
            }
        }
        const auto first =
            std::find_if(m_dest.begin(), m_dest.end(), [](const PrintEntry &entry) { return entry.form != nullptr; });
        if (first == m_dest.end())
            return;
        // At most the first six characters of the claim number are used; a shorter one is taken
        // whole. "ABC123456" leads to "ABC123_01_", the time stamp and ".PDF", provided the
        // sanitizing leaves the part as it is.
        const std::string claimPart =
            SanitizeFileNamePart(core::ClaimTable->fieldByName("ClaimNumber").asString().substr(0, 6));
        const fs::path folder = outputFolderSetting();
        const fs::path pdf =
            files::joinPath(folder, claimPart + "_01_" + text::FormatDateTime("YYYYMMDD_HHNNSS", m_clock()) + ".PDF");
        // Declared inside the try block, so the form is closed before an error is reported and
        // before ClearPrintList below runs.
        const CurrentFormCloser formGuard([this] { closeCurrentForm(); });
        openCurrentForm(static_cast<int>(first - m_dest.begin()));
        BodyPrinted = false;
        ExecuteReportToPdf(*ReportSystem1, pdf);
    } catch (const std::exception &error) {
        reportPrintingError(error.what());
    }
    ClearPrintList();
}

// ---- The deferred merge ------------------------------------------------------------------------

void TForm_GPrint::armDeferredMerge(const fs::path &renderedFile)
{
    // The stored path is also the sign that a merge is pending: the timer does nothing without it,
    // and BitBtn_PrintClick refuses to print while it is set.
    m_mergeFile = renderedFile;
    m_mergeTicks = 0;
    BitBtn_Print->setEnabled(false);
    TimerPDFPrint->start();
}

void TForm_GPrint::stopDeferredMerge()
{
    TimerPDFPrint->stop();
    m_mergeFile.reset();
    m_mergeTicks = 0;
    BitBtn_Print->setEnabled(true);
}

void TForm_GPrint::TimerPDFPrintTimer()
{
    if (!m_mergeFile)
        return;
    ++m_mergeTicks;
    // A copy is needed because stopDeferredMerge resets m_mergeFile while the path is still used
    // for the rename, the message and the opening.
    const fs::path renderedFile = *m_mergeFile;
    // The merge forgets its registrations whatever its result: it is asked only once the rendered
    // file can be loaded, so that the tries while it cannot keep them.
    if (!LoadRenderedPdf(renderedFile)) {
        // On giving up, the registrations are dropped and printing is allowed again. The rendered
        // file is left as it is, without the native pages, and is not opened.
        if (m_mergeTicks >= MergeTriesAtMost) {
            ClearNativePdfs();
            stopDeferredMerge();
        }
        return;
    }
    const MergeResult merged = MergeNativePdfPages(renderedFile);
    // Stopped before any message box can appear, since the box runs an event loop in which further
    // ticks would arrive and try the merge again.
    stopDeferredMerge();
    // Any result other than 1 leaves the rendered file in place and does not open it.
    if (merged.result != 1)
        return;
    std::error_code error;
    // One rename replaces the rendered file: a delete first could lose both on a failure between.
    fs::rename(merged.newFile, renderedFile, error);
    // After a failed rename the merged pages are still in their own file and the rendered one is
    // unchanged; nothing is opened.
    if (error) {
        showError("The merged PDF could not replace " + files::displayName(renderedFile) + ": " + error.message());
        return;
    }
    OpenPdfFile(renderedFile);
}

void TForm_GPrint::OpenPdfFile(const fs::path &file)
{
    if (!fs::exists(file)) {
        showInformation("PDF file is missing.");
        return;
    }
    // A missing hook and a hook that reports failure are treated alike. Either way the file itself
    // stays on disk.
    if (!m_hooks.openDocument || !m_hooks.openDocument(file))
        showInformation("Unable to open PDF file.");
}

} // namespace printing
