#include "printing/UnattendedRun.h"

#include "printing/BackgroundPdfWriter.h"
#include "printing/ClaimArchive.h"
#include "printing/PrintQueue.h"
#include "printing/RunStages.h"

#include "PrintKinds.h"

#include <core/ClaimTables.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <paradox/Table.h>
#include <text/Strings.h>

#include <iostream>
#include <string_view>
#include <utility>

namespace printing {

namespace fs = std::filesystem;

namespace {

// A generated page holds about 65 KB until its PDF is written (an estimate's page of lines and texts;
// 230 KB at most): the reports waiting for a writer hold no more pages than this beside a new one,
// and a report larger than that waits alone.
constexpr int MaxPagesInHand = 250;

bool containsWord(std::string_view text, std::string_view word)
{
    return text::UpperCase(text).find(word) != std::string::npos;
}

bool isReportGroup(const SourceNode &node)
{
    return node.groupKind == ReportKind;
}

} // namespace

void ShowPrintingError(const std::string &text)
{
    dialogs::showMessage(
        dialogs::Style::Error, "Error", "Printing Error: " + text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

std::size_t UnattendedPdfWriterThreads()
{
    return PdfWriterThreadsFor(UsableCpuCount());
}

UnattendedRun::UnattendedRun(RunPrintList &list, std::function<text::TDateTime()> clock, std::size_t writerThreads)
    : m_list(list)
    , m_clock(std::move(clock))
    , m_writerThreads(std::max<std::size_t>(writerThreads, 1))
{
}

UnattendedRun::~UnattendedRun() = default;

void UnattendedRun::print(const std::vector<SourceNode> &source, bool titledReportsOnly)
{
    m_claimPart = ClaimFilePart(core::ClaimTable->fieldByName("UsersClaimName").asString());
    m_timeStamp = RunTimeStamp(m_clock());
    m_counter = 0;
    if (source.empty())
        return;

    try {
        for (const SourceNode &node : source) {
            if (!isReportGroup(node))
                printSourceItem(node);
        }
        for (const SourceNode &node : source) {
            if (!isReportGroup(node))
                continue;
            for (const SourceNode &report : node.children) {
                // The upload named its reports: each of them goes, whatever its title.
                if (!titledReportsOnly || containsWord(report.text, "CAPTION") || containsWord(report.text, "SUPPLEMENTAL"))
                    printSourceItem(report);
                m_list.clear();
            }
        }
    } catch (...) {
        storeWrittenPdfs();
        throw;
    }
    storeWrittenPdfs();
    // The claim had something to print: its archive goes to the queue whatever became of the
    // documents, so that the claim itself is never lost.
    storeArchive();
}

void UnattendedRun::printSourceItem(const SourceNode &node)
{
    try {
        if (m_list.load(node)) {
            ++m_counter;
            m_list.presetOptions();
            // Its PDF is written while the next item is generated; its row is stored before the next one's.
            printListToQueue();
        }
    } catch (const std::exception &error) {
        reportPrintingError(error.what());
    }
    m_list.clear();
}

void UnattendedRun::printListToQueue()
{
    if (!m_pdfWriter)
        m_pdfWriter = std::make_unique<BackgroundPdfWriter>(m_writerThreads);
    std::optional<GeneratedPrintList> generated;
    try {
        generated = m_list.generate([this](const DocumentCode &code) {
            return PdfFileName(m_claimPart, code.fileCode, m_timeStamp, m_counter);
        });
    } catch (const std::exception &error) {
        // The reports before this one still get their rows, ahead of this one's error.
        storeWrittenPdfs();
        reportPrintingError(error.what());
        return;
    }

    const int pages = generated->pdf.document.pageCount();
    const auto pagesInHand = [this] {
        int inHand = 0;
        for (const PdfBeingWritten &written : m_pdfsBeingWritten)
            inHand += written.pages;
        return inHand;
    };
    while (!m_pdfsBeingWritten.empty()
        && (m_pdfsBeingWritten.size() >= m_pdfWriter->threads() || pagesInHand() + pages > MaxPagesInHand))
        storeOldestWrittenPdf();
    reportEntriesPrintedNothing(*generated);
    if (pages == 0) {
        storeWrittenPdfs();
        m_everythingStored = false;
        std::cerr << generated->code.shortDescription << ": nothing was printed; no PDF and no queue row are stored.\n";
        return;
    }
    std::future<fs::path> storedFile = m_pdfWriter->start(std::move(generated->pdf));
    m_pdfsBeingWritten.push_back(
        {std::move(generated->code), std::move(generated->fileName), pages, std::move(storedFile)});
}

void UnattendedRun::storeWrittenPdfs()
{
    while (!m_pdfsBeingWritten.empty())
        storeOldestWrittenPdf();
}

void UnattendedRun::storeOldestWrittenPdf()
{
    PdfBeingWritten written = std::move(m_pdfsBeingWritten.front());
    m_pdfsBeingWritten.pop_front();
    try {
        fs::path storedFile;
        {
            const StageTimer timer(RunStage::WaitForPdf);
            storedFile = written.storedFile.get();
        }
        StoreQueueRow(PdfQueueRow(m_clock(), written.code, written.fileName), storedFile);
        fs::remove(storedFile);
    } catch (const std::exception &error) {
        reportPrintingError(error.what());
    }
}

void UnattendedRun::reportEntriesPrintedNothing(const GeneratedPrintList &generated)
{
    // Every entry of the unattended list is a document the claim holds: one that printed nothing
    // is missing from the queue.
    for (const std::string &entry : generated.entriesPrintedNothing) {
        std::cerr << generated.code.shortDescription << ": \"" << entry << "\" printed nothing; it has no page.\n";
        m_everythingStored = false;
    }
}

void UnattendedRun::storeArchive()
{
    try {
        const std::optional<ClaimArchiveFile> archive = BuildClaimArchive();
        if (!archive) {
            m_everythingStored = false;
            return;
        }
        if (archive->filesLeftOut > 0)
            m_everythingStored = false;
        const PrintQueueRow row = ArchiveQueueRow(m_clock());
        // One queue entry holds the whole archive or none of it: a claim whose photos and papers
        // pass that is told as such, not as the table's refusal of a value.
        const std::uintmax_t size = fs::file_size(archive->file);
        if (size > paradox::largestBlobValue()) {
            reportPrintingError("The claim archive " + row.AttachmentName + " of claim " + row.ClaimNumber + " is "
                + std::to_string(size) + " bytes, more than one print queue entry holds ("
                + std::to_string(paradox::largestBlobValue()) + " bytes): it is not stored.");
            return;
        }
        StoreQueueRow(row, archive->file);
    } catch (const std::exception &error) {
        reportPrintingError(error.what());
    }
}

void UnattendedRun::reportPrintingError(const std::string &text)
{
    m_everythingStored = false;
    ShowPrintingError(text);
}

} // namespace printing
