// The Global Print Screen in command-line mode: it scans the claim's enclosure tree, lists the
// claim's printable documents in a fixed order, prints each into its own PDF stored in the print
// queue, adds the claim archive, and closes itself. Concrete print forms are reached only through
// TForm_PLVPrint and Qt's object model (controls by objectName, handlers as slots by name).
#pragma once

#include "printing/PrintFactory.h"
#include "printing/TCmdLineRQXPrinter.h"

#include <text/DateTime.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace report {
class Canvas;
struct ReportEvents;
}

namespace printing {

class TDBReportSystem;

// A node of the source list: a single document (with its entry) or a group whose children carry
// the entries.
struct SourceNode
{
    std::string text;
    std::optional<TSourceIdent> ident;
    std::vector<SourceNode> children;
    // A group: the print kind its children were listed with. The run knows the report group by it,
    // never by its caption, which an estimate may share.
    std::optional<int> groupKind;
};

// A print-list entry: one print form.
struct PrintEntry
{
    std::string text;
    std::unique_ptr<TForm_PLVPrint> form;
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
};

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

    // The unattended run. Faults of one item are met inside; a guarded table operation that fails
    // during the scan stops the run.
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
    void PrintListToQueue();

    const EnclosureScan &scan() const { return m_scan; }
    const std::vector<SourceNode> &TV_Source() const { return m_source; }
    // Every item of the run was stored, and the whole archive with them.
    bool everythingStored() const { return m_everythingStored; }

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct RunValues
    {
        std::string claimPart;
        std::string timeStamp;
        int counter = 0;
    };

    report::ReportEvents reportEvents();
    void ReportSystem1Print(report::Canvas &report);
    void ReportSystem1NewPage(report::Canvas &report);
    void ReportSystem1PrintHeader(report::Canvas &report);
    void ReportSystem1PrintFooter(report::Canvas &report);
    void openCurrentForm(int index);
    void closeCurrentForm();

    void printSourceItem(const SourceNode &node);
    void storeArchive();
    void reportPrintingError(const std::string &text);
    const EnclosureNode *kindNode(int kindCode) const;
    bool allEstimatesEmpty(const EnclosureNode &kindNode);
    bool tableHasRows(const std::string &table, const std::string &filter, std::size_t *count = nullptr);

    // Prints each item's report through the screen's events into its PDF; owned through the screen.
    TDBReportSystem *ReportSystem1 = nullptr;
    const TPrintFormFactory &m_factory;
    const EnclosureNode &m_enclosures;
    std::function<text::TDateTime()> m_clock;
    EnclosureScan m_scan;
    std::vector<SourceNode> m_source;
    std::vector<PrintEntry> m_dest;
    RunValues m_run;
    int CurrentIndex = 0;
    TForm_PLVPrint *CurrentForm = nullptr;
    bool m_currentFormOpen = false;
    bool BodyPrinted = false;
    bool m_shown = false;
    bool m_everythingStored = true;
};

} // namespace printing
