// The unattended run: the claim's documents, each printed into its own PDF in a fixed order and
// stored as a row of the print queue, then the claim archive. Each report's PDF is written on a
// thread of its own while the next report is generated; rows are stored in the order of their
// reports. The run prints through a print list it does not own (the print screen's), so a test
// drives it with no screen.
#pragma once

#include "printing/PdfOutput.h"
#include "printing/PrintFactory.h"

#include <text/DateTime.h>

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace printing {

class BackgroundPdfWriter;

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

// One print list's report, generated for its PDF and not written yet.
struct GeneratedPrintList
{
    DocumentCode code;
    // The PDF's name in the queue row.
    std::string fileName;
    GeneratedPdf pdf;
    // The list's entries whose body drew nothing: they have no page.
    std::vector<std::string> entriesPrintedNothing;
};

// The print list the run prints each document through.
class RunPrintList
{
public:
    virtual ~RunPrintList() = default;
    // The node's documents into the empty list (a group: its children); false when the list stays
    // empty, nothing being able to print them.
    virtual bool load(const SourceNode &node) = 0;
    // The unattended options of the loaded list's first form.
    virtual void presetOptions() = 0;
    // The loaded list's report generated for the PDF that `fileNameFor` names after the document
    // code of the list's first form. Raises whatever the report raises.
    virtual GeneratedPrintList generate(const std::function<std::string(const DocumentCode &)> &fileNameFor) = 0;
    // The list emptied, its forms freed.
    virtual void clear() = 0;
};

// The box of an error met while printing; the run goes on.
void ShowPrintingError(const std::string &text);

// The writer threads the run starts: as many as the CPUs the process may use allow.
std::size_t UnattendedPdfWriterThreads();

class UnattendedRun
{
public:
    UnattendedRun(RunPrintList &list, std::function<text::TDateTime()> clock,
        std::size_t writerThreads = UnattendedPdfWriterThreads());
    ~UnattendedRun();
    UnattendedRun(const UnattendedRun &) = delete;
    UnattendedRun &operator=(const UnattendedRun &) = delete;

    // Prints the open claim's (core::ClaimTable) documents: every node but the report group, in its
    // order, then the reports of the report group: those whose title names CAPTION or SUPPLEMENTAL
    // when `titledReportsOnly`, else all of them (an upload named them). The claim archive follows
    // whatever became of the documents. Nothing, not even the archive, when the source list is
    // empty. Faults of one document are shown in a box and the run goes on; what else raises leaves
    // the run after the PDFs already written are stored.
    void print(const std::vector<SourceNode> &source, bool titledReportsOnly);

    std::size_t writerThreads() const { return m_writerThreads; }
    // Every document of the run was stored, and the archive with them.
    bool everythingStored() const { return m_everythingStored; }

private:
    // The queue row of a report whose PDF a writer has in hand.
    struct PdfBeingWritten
    {
        DocumentCode code;
        std::string fileName;
        int pages = 0;
        std::future<std::filesystem::path> storedFile;
    };

    void printSourceItem(const SourceNode &node);
    // Generates the loaded list's report and hands it to a writer, after storing the rows of the
    // reports written before it while no writer has room for it; its own row is stored once its
    // PDF is written (storeWrittenPdfs), so rows stay in the order of their reports.
    void printListToQueue();
    // Waits for the PDFs the writers have in hand, oldest first, and stores their rows; a failure
    // is reported as that report's printing error.
    void storeWrittenPdfs();
    void storeOldestWrittenPdf();
    void reportEntriesPrintedNothing(const GeneratedPrintList &generated);
    void storeArchive();
    void reportPrintingError(const std::string &text);

    RunPrintList &m_list;
    std::function<text::TDateTime()> m_clock;
    const std::size_t m_writerThreads;
    std::string m_claimPart;
    std::string m_timeStamp;
    int m_counter = 0;
    std::deque<PdfBeingWritten> m_pdfsBeingWritten;
    std::unique_ptr<BackgroundPdfWriter> m_pdfWriter;
    bool m_everythingStored = true;
};

} // namespace printing
