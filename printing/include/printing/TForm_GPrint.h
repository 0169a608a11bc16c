// The Global Print Screen. In command-line mode it scans the claim's enclosure tree, lists the
// claim's printable documents in a fixed order, prints each into its own PDF stored in the print
// queue, adds the claim archive, and closes itself. In the interactive mode (reached only through
// the developer program print_screen) a user picks documents from source trees into a print list,
// sets each print form's options and prints the list through the report system's setup dialog.
// Concrete print forms are reached only through TForm_PLVPrint and Qt's object model (controls by
// objectName, handlers as slots by name).
#pragma once

#include "printing/FloodAudit.h"
#include "printing/FloodIni.h"
#include "printing/PdfOutput.h"
#include "printing/PrintFactory.h"
#include "printing/PrintTemplateFile.h"
#include "printing/TCmdLineRQXPrinter.h"
#include "printing/UnattendedRun.h"

#include <text/DateTime.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QDropEvent;
class QLabel;
class QModelIndex;
class QPushButton;
class QScrollArea;
class QStandardItemModel;
class QTableView;
class QTimer;
class QTreeView;

namespace core {
class TcsFormPanel;
}

namespace db {
class Dataset;
}

namespace report {
class Canvas;
struct ReportEvents;
}

namespace printing {

class TDBReportSystem;
struct DocumentCode;

// A print-list entry: one print form.
struct PrintEntry
{
    std::string text;
    // None for a kind no printout module registered: the interactive list keeps the entry.
    std::unique_ptr<TForm_PLVPrint> form;
    int kind = 0;
};

// What the scan of the enclosure tree found.
struct EnclosureScan
{
    bool buildingEstimate = false;
    std::int32_t firstBuildingEstimate = -1;
    bool apsEstimate = false;
    std::int32_t firstApsEstimate = -1;
    bool contentsEstimate = false;
    std::int32_t firstContentsEstimate = -1;
    bool aleEstimate = false;
    std::int32_t firstAleEstimate = -1;
    bool reports = false;
    bool forms = false;
    bool valuations = false;
    bool diagrams = false;
    bool photos = false;
    bool statementOfLoss = false;
    // Looked at for the interactive lists only.
    bool notebooks = false;
    bool scannedDocuments = false;
    bool invoice = false;
    bool activityLog = false;
    bool attachments = false;
};

// Every blank becomes "_" and "&" becomes "_AND_"; the characters a file name or the claim exchange
// cannot take become "_"; runs of "_" are folded and one leading "_" dropped.
std::string SanitizeClaimName(std::string_view text);

// A row of PGT.db.
struct PrintTemplate
{
    std::int32_t PGTID = 0;
    std::string Description;

    friend bool operator==(const PrintTemplate &, const PrintTemplate &) = default;
};

// The interactive source trees.
enum class SourceTree { Source, Contractor };

// Where a node sits in a source tree: its index, then its child's index within a group.
struct SourcePath
{
    SourceTree tree = SourceTree::Source;
    std::vector<std::size_t> indexes;
};

// What the interactive screen hands to the system: the "open" of a finished PDF. Replaceable so
// that a run with no display (and its tests) never starts a viewer.
struct ScreenHooks
{
    // False when the system could not open the file.
    std::function<bool(const std::filesystem::path &)> openDocument;
};

// The flood report XML export form lives above printing: its module registers how the screen
// shows it (modally, owned by the screen, freed afterwards). Without one "NXE" stays hidden.
void RegisterNxeExportForm(std::function<void(QWidget *owner)> show);
bool NxeExportFormRegistered();

class TForm_GPrint : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    TForm_GPrint(const TPrintFormFactory &factory, const EnclosureNode &enclosures,
        std::function<text::TDateTime()> clock, QWidget *parent = nullptr);
    ~TForm_GPrint() override;

    bool CommandLineMode = false;
    bool AutoSelectAll = false;
    bool OutputFolderMode = false;
    // The help topic of the screen, set when it is shown for a user; "Help" has no help file to open.
    int HelpContext = 0;

    // The unattended run. Faults of one item are met inside; a guarded table operation that fails
    // during the scan stops the run. Runs once, when the screen is first shown or called before.
    void FormShow();
    void FormClose();

    void ScanEnclosures();
    void BuildCommandLineSourceList();
    void AddEstimateItemsFlat(int estimateType, int kind);
    void AddSourceItem(const std::string &caption, int kind, std::int32_t id);
    void AddSourceTableItems(const std::string &caption, const std::string &table, int kind);
    bool IsEstimateEmpty(std::int32_t id);
    bool ClaimHasPhotos();
    void BitBtn3Click();
    void RunBatchPrint();
    void AddToPrintList(const SourceNode &node);
    void ClearPrintList();
    void ClearSourceList();
    void PresetAutoPrintOptions();

    // The interactive mode.
    void BuildInteractiveSourceList();
    // The output-folder variant: a fixed list printed as one report into the folder OPath of
    // RQXVD.ini beside the program, the estimates with the "10%" shading.
    void BuildOutputFolderSourceList();
    void RunOutputFolderPrint();
    void SetUpInteractiveScreen();
    // The node the user selected in the focused source tree; none takes the focus from both.
    void selectSourceNode(std::optional<SourcePath> selection);
    // Adds the selected source node (a group: all its children) to the end of the print list and
    // moves the selection to the next sibling.
    void IncludeBtnClick();
    // Removes the selected print-list entry and frees its form.
    void ExcludeBtnClick();
    // The popup "Remove Print Item": the same after the user confirms.
    void RemovePrintItemClick();
    void MoveUpClick();
    void MoveDownClick();
    // A source node dropped on the print list before the entry at `before` (the end when past it).
    void dropOnPrintList(const SourcePath &source, std::size_t before);
    // A print-list entry dropped on another entry of the list: the two change places.
    void dropInsidePrintList(std::size_t dragged, std::size_t target);
    // A print-list entry dropped back onto a source tree.
    void dropOnSourceTree(std::size_t entry);
    void selectPrintEntry(std::optional<std::size_t> entry);
    void BitBtn_PrintClick();
    // "Varentis" and "NXE" (the sender's tag 1): the list into one PDF, the NFIP answers as ini
    // text, then a print-queue row described in the attachment editor, or the XML export.
    void BitBtn1Click(const QObject *sender);
    // The ini text of the print list's NFIP forms; 1 when the click must stop (the box was shown).
    int BuildUploadIni(IniTarget target);
    // The flood audit of the claim, kept for "Flood Checks" and its report; true when it found
    // issues. A table that cannot be read is named in a box, and the audit then finds nothing.
    bool CheckFloodAudit();
    // The report "Flood Claim Electronic Audit" of the kept findings, through the setup dialog.
    void RunFloodAudit();
    // "Flood Checks": the report when the audit finds issues, else a word that it found none.
    void Btn_FloodClick();
    const FloodAuditFindings &floodAudit() const { return m_floodAudit; }
    // The last print settings: written by printing and "Done" in the plain interactive mode with a
    // non-empty list; "Restore" (BitBtn2) reads them back. A damaged file is named in an error box
    // and leaves the list as it was.
    void SaveLastSettings();
    // "Claim Logo" and "Delete Claim Logo".
    void BitBtn4Click();
    void BitBtn5Click();
    void BB_DoneClick();
    void BitBtn2Click();
    // The print group templates of the claims database (PGT.db, their entries in PGTI.db), in
    // the order of their names: the grid DBGrid1 and its buttons.
    std::vector<PrintTemplate> PrintTemplates();
    void selectTemplate(std::optional<PrintTemplate> chosen);
    const std::optional<PrintTemplate> &selectedTemplate() const { return m_template; }
    void NewTemplateClick();
    void StoreTemplateClick();
    void RecallTemplateClick();
    void DeleteTemplateClick();
    // A new print list from stored rows; an entry whose document is gone is left out.
    void LoadStoredEntries(const std::vector<StoredPrintEntry> &entries);
    // One tick of the deferred merge of native PDF pages; the timer's slot.
    void TimerPDFPrintTimer();
    void OpenPdfFile(const std::filesystem::path &file);
    void setHooks(ScreenHooks hooks);

    const EnclosureScan &scan() const { return m_scan; }
    const std::vector<SourceNode> &TV_Source() const { return m_source; }
    const std::vector<SourceNode> &TV_Contractor() const { return m_contractor; }
    const std::vector<PrintEntry> &TV_Dest() const { return m_dest; }
    std::optional<std::size_t> selectedPrintEntry() const { return m_selectedEntry; }
    const std::optional<SourcePath> &selectedSourceNode() const { return m_sourceSelection; }

    QPushButton *BitBtn_Print = nullptr;
    QPushButton *BB_Help = nullptr;
    QPushButton *BB_Done = nullptr;
    QPushButton *Btn_Flood = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BTN_NXE = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *BtnBrisklet = nullptr;
    QPushButton *IncludeBtn = nullptr;
    QPushButton *ExcludeBtn = nullptr;
    QPushButton *MoveUp = nullptr;
    QPushButton *MoveDown = nullptr;
    core::TcsFormPanel *OptionFP = nullptr;
    // Holds OptionFP at its form's own size: a form larger than the room scrolls.
    QScrollArea *OptionScroll = nullptr;
    QLabel *GeneratingPanel = nullptr;
    QTimer *TimerPDFPrint = nullptr;
    // The views over the lists: the source trees TV_Source and TV_Contractor, the print list TV_Dest
    // and the template grid DBGrid1 (by component name). They show the lists and pass the user's
    // choices to the methods above; the lists stay the screen's own.
    QTreeView *SourceTreeView = nullptr;
    QTreeView *ContractorTreeView = nullptr;
    QTreeView *DestTreeView = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *TemplateNewBtn = nullptr;
    QPushButton *TemplateStoreBtn = nullptr;
    QPushButton *TemplateRecallBtn = nullptr;
    QPushButton *TemplateDeleteBtn = nullptr;
    // The popup items of the print list and of the source trees.
    QAction *RemovePrintItem = nullptr;
    QAction *MoveItemUp = nullptr;
    QAction *MoveItemDown = nullptr;
    QAction *AddPrintItem = nullptr;
    // Every item of the run was stored, and the whole archive with them.
    bool everythingStored() const { return m_everythingStored; }

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
    // Ctrl+Up and Ctrl+Down in the print list; nodes dragged between the trees.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the print forms' bodies have put into the report so far: drawing, and attached PDFs
    // whose own pages take the place of blank placeholder pages.
    struct BodyOutput
    {
        std::uint64_t drawings = 0;
        std::size_t nativePdfs = 0;

        friend bool operator==(const BodyOutput &, const BodyOutput &) = default;
    };

    report::ReportEvents reportEvents();
    static BodyOutput bodyOutput(const report::Canvas &report);
    void ReportSystem1Print(report::Canvas &report);
    void ReportSystem1NewPage(report::Canvas &report);
    void ReportSystem1PrintHeader(report::Canvas &report);
    void ReportSystem1PrintFooter(report::Canvas &report);
    void openCurrentForm(int index);
    void closeCurrentForm();

    // The unattended run prints through the screen's print list.
    class RunList;
    // The print list's report generated for the PDF that `fileNameFor` names after the document
    // code of the list's first form.
    GeneratedPrintList generatePrintList(const std::function<std::string(const DocumentCode &)> &fileNameFor);
    void reportPrintingError(const std::string &text);
    const EnclosureNode *kindNode(int kindCode) const;
    // One estimate's totals above the empty limit; the estimates that own line items in Repairs.DB.
    bool estimateHasTotals(std::int32_t id);
    std::set<std::int32_t> estimatesWithLineItems();
    bool tableHasRows(const std::string &table, const std::string &filter, std::size_t *count = nullptr);

    void scanInteractiveTables();
    void createInteractiveControls();
    // The views, the template buttons, the popup items and the layout of the screen.
    void createScreenViews();
    void layOutScreen();
    QTreeView *sourceView(SourceTree tree) const;
    std::optional<SourcePath> sourcePathOf(SourceTree tree, const QModelIndex &index) const;
    void sourceViewCurrentChanged(SourceTree tree, const QModelIndex &current);
    void focusMoved(QWidget *now);
    void destViewCurrentChanged(const QModelIndex &current);
    void templateGridCurrentChanged(const QModelIndex &current);
    // The views brought in step with the lists they show.
    void showSourceTrees();
    void showSourceSelection();
    void showPrintList();
    void showSelectedEntry();
    void showTemplates();
    // A node dragged over or dropped on one of the trees: the drop calls the screen's drop methods.
    bool dragEvent(QTreeView *target, QDropEvent *event);
    // The interactive window never smaller than its controls need, nor larger than its screen.
    void fitScreenToLayout();
    // The chosen entry's form in OptionFP, and OptionFP sized to the form's own size.
    void embedOptions(QWidget *form);
    void fitOptionPanel();
    // A template button: the method, a failing table named in a box, the grid brought in step.
    void templateClick(void (TForm_GPrint::*click)());
    void addEstimateGroup(std::vector<SourceNode> &tree, const std::string &caption, int estimateType, int kind);
    void addContractorItem(const std::string &caption, int kind, std::int32_t estimate);
    const SourceNode *sourceNode(const SourcePath &path) const;
    void insertIntoPrintList(const SourceNode &node, std::size_t before);
    void removePrintEntry(std::size_t entry);
    void swapPrintEntries(std::size_t first, std::size_t second);
    void printListChanged();
    void writeProposedFileName();
    void printInteractively();
    bool printListToFile(const std::filesystem::path &pdf);
    void queueUpload(const std::filesystem::path &renderedFile);
    void callUploadLibrary();
    // The upload's and export's question when the audit finds issues; true when the click ends
    // there (Cancel, or Yes after the report).
    bool floodAuditEndsClick();
    void armDeferredMerge(const std::filesystem::path &renderedFile);
    void stopDeferredMerge();
    void placeActionButtons();
    std::filesystem::path lastSettingsFile() const;
    std::vector<StoredPrintEntry> storedEntries();
    std::optional<std::int32_t> storedRecord(const StoredPrintEntry &entry);
    void storeTemplate(const PrintTemplate &chosen);
    void writeTemplateRows(std::int32_t id, const std::vector<StoredPrintEntry> &entries);
    static void deleteTemplateRows(db::Dataset &items, std::int32_t id);

    // Prints each item's report through the screen's events into its PDF; owned through the screen.
    TDBReportSystem *ReportSystem1 = nullptr;
    const TPrintFormFactory &m_factory;
    const EnclosureNode &m_enclosures;
    std::function<text::TDateTime()> m_clock;
    EnclosureScan m_scan;
    std::vector<SourceNode> m_source;
    std::vector<SourceNode> m_contractor;
    std::vector<PrintEntry> m_dest;
    std::optional<SourcePath> m_sourceSelection;
    std::optional<std::size_t> m_selectedEntry;
    ScreenHooks m_hooks;
    std::optional<PrintTemplate> m_template;
    FloodAuditFindings m_floodAudit;
    // The rendered file the deferred merge works on, and the ticks it has had.
    std::optional<std::filesystem::path> m_mergeFile;
    int m_mergeTicks = 0;
    int CurrentIndex = 0;
    TForm_PLVPrint *CurrentForm = nullptr;
    bool m_currentFormOpen = false;
    bool BodyPrinted = false;
    // The print-list entries whose body drew nothing in the last report: they have no pages.
    std::vector<std::size_t> m_entriesPrintedNothing;
    bool m_shown = false;
    bool m_everythingStored = true;
    QStandardItemModel *m_sourceModel = nullptr;
    QStandardItemModel *m_contractorModel = nullptr;
    QStandardItemModel *m_destModel = nullptr;
    QStandardItemModel *m_templateModel = nullptr;
    // The views are being brought in step: their signals are not the user's choices.
    bool m_showingLists = false;
};

} // namespace printing
