// The PDF writer threads of the unattended run: reports handed over in a row come back in that row,
// each in its own whole file with its own attached pages, a failure belongs to its own report, and
// the process's attached-page list is free for the next report while the last one is written.
// Files read back with pdfinfo and pdftotext.
#include "printing/BackgroundPdfWriter.h"
#include "printing/APdf.h"
#include "printing/ReportOutput.h"

#include "PinnedCpu.h"

#include <PdfReadBack.h>
#include <report/Report.h>
#include <text/Errors.h>

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using readback::pageText;
using readback::pdfPageCount;
using testing::HasSubstr;

// Pages reading "<label> page k".
report::Document labelledReport(const std::string &label, int pages)
{
    // The callback holds the label by reference, which is enough because the pages are made inside
    // generateReport, while the caller's string still exists.
    report::ReportEvents events;
    events.print = [&label, pages](report::Canvas &canvas) {
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                canvas.newPage();
            canvas.setFont("Arial", 12);
            canvas.printXY(1.0, 1.5, label + " page " + std::to_string(page));
        }
    };
    return report::generateReport(events);
}

std::string attachmentBytes(const fs::path &folder, const std::string &label)
{
    const fs::path file = folder / (label + ".pdf");
    {
        // The inner block ends the painter and then the writer, so the PDF is complete on disk
        // before it is opened for reading below.
        QPdfWriter writer(QString::fromStdString(file.string()));
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 20));
        painter.drawText(QPointF(400, 800), QString::fromStdString(label + " attached"));
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class BackgroundPdfWriterTest : public testing::Test
{
protected:
    void SetUp() override { printing::ClearNativePdfs(); }
    void TearDown() override { printing::ClearNativePdfs(); }

    fs::path path(const std::string &name) const { return fs::path(m_folder.path().toStdString()) / name; }

    // Builds what the writer thread needs without consulting the process again: pages, target
    // file, render function, attachments and options. It takes over whatever is registered at the
    // time of the call, so a test registers its attachments first. An empty file means the label's
    // own name in the temporary folder.
    printing::GeneratedPdf generated(const std::string &label, int pages, fs::path file = {})
    {
        printing::GeneratedPdf pdf;
        pdf.document = labelledReport(label, pages);
        pdf.file = file.empty() ? path(label + ".PDF") : std::move(file);
        pdf.render = printing::PdfRenderer().render;
        // Taking empties the process's list, so the next report can register its attachments while
        // this one waits or is written.
        pdf.nativePages = printing::TakeNativePdfs();
        pdf.nativeOptions = {false, true};
        return pdf;
    }

    QTemporaryDir m_folder;
};

TEST_F(BackgroundPdfWriterTest, ReportsComeBackInTheirOrderEachWholeInItsOwnFile)
{
    printing::BackgroundPdfWriter writer(2);
    std::vector<std::future<fs::path>> written;
    // Report k has k pages, so a file that received another report's pages shows by its page count
    // as well as by its text.
    for (int report = 1; report <= 5; ++report)
        written.push_back(writer.start(generated("Report " + std::to_string(report), report)));

    for (int report = 1; report <= 5; ++report) {
        // The futures are asked in the order of the calls to start, whichever of the two threads
        // finishes first.
        const fs::path file = written[static_cast<std::size_t>(report - 1)].get();
        EXPECT_EQ(file, path("Report " + std::to_string(report) + ".PDF"));
        ASSERT_EQ(pdfPageCount(file), report);
        // The last page is the telling one: report 3 has to end with "Report 3 page 3".
        EXPECT_EQ(pageText(file, report), "Report " + std::to_string(report) + " page " + std::to_string(report));
    }
}

TEST_F(BackgroundPdfWriterTest, AFailureBelongsToItsOwnReportAndTheNextAreStillWritten)
{
    // A single thread has to write all three, so the last report also shows that the thread
    // outlives the failure before it.
    printing::BackgroundPdfWriter writer(1);
    std::future<fs::path> first = writer.start(generated("First", 1));
    std::future<fs::path> failing = writer.start(generated("Failing", 2, path("no such folder") / "Failing.PDF"));
    std::future<fs::path> last = writer.start(generated("Last", 1));

    EXPECT_EQ(pdfPageCount(first.get()), 1);
    try {
        // The error arises on the writer thread and is kept in this report's future, so it
        // surfaces here and not in start or in another report's get.
        failing.get();
        ADD_FAILURE() << "a PDF in a missing folder was taken for written";
    } catch (const platform::FileError &error) {
        // The quotation mark directly before the name shows that the message gives the file name
        // without its folder.
        EXPECT_THAT(error.what(), HasSubstr("\"Failing.PDF\""));
    }
    EXPECT_EQ(pageText(last.get(), 1), "Last page 1");
}

TEST_F(BackgroundPdfWriterTest, AReportWithoutARendererIsRefusedWithAnErrorOfItsOwn)
{
    printing::BackgroundPdfWriter writer(1);
    printing::GeneratedPdf unwritable = generated("Unwritable", 1);
    // An empty render function could only fail when called. The error expected below names the
    // file, so that the user can tell which report was not written.
    unwritable.render = nullptr;
    std::future<fs::path> refused = writer.start(std::move(unwritable));
    std::future<fs::path> next = writer.start(generated("Next", 1));

    try {
        refused.get();
        ADD_FAILURE() << "a report without a renderer was taken for written";
    } catch (const platform::Error &error) {
        EXPECT_THAT(error.what(), HasSubstr("\"Unwritable.PDF\""));
    }
    EXPECT_FALSE(fs::exists(path("Unwritable.PDF")));
    EXPECT_EQ(pageText(next.get(), 1), "Next page 1");
}

TEST_F(BackgroundPdfWriterTest, AttachedPagesGoIntoTheirOwnReportWhileTheNextRegistersItsOwn)
{
    printing::BackgroundPdfWriter writer(1);
    // The first report's attachment takes the place of its second page.
    ASSERT_TRUE(printing::RegisterNativePdf(2, attachmentBytes(path(""), "First")));
    printing::GeneratedPdf firstReport = generated("First", 3);
    firstReport.nativeOptions = {false, true};
    // The attachment has moved from the process's list into the report. If it stayed behind, the
    // second report would take it as well.
    ASSERT_EQ(firstReport.nativePages.list().size(), 1u);
    EXPECT_TRUE(printing::NativePdfList().empty());
    std::future<fs::path> first = writer.start(std::move(firstReport));

    // The next report registers its own meanwhile.
    ASSERT_TRUE(printing::RegisterNativePdf(1, attachmentBytes(path(""), "Second")));
    // The first report may still be waiting or in work here. As each report carries its own list,
    // this registration for page 1 cannot land in the first file.
    std::future<fs::path> second = writer.start(generated("Second", 2));

    const fs::path firstFile = first.get();
    // With attachments put in place, the future gives the name of the merged file rather than the
    // one that was asked for.
    EXPECT_EQ(firstFile, path("First_new.pdf"));
    // Still three pages, as the attached page replaced page 2 and was not added to the report.
    ASSERT_EQ(pdfPageCount(firstFile), 3);
    EXPECT_EQ(pageText(firstFile, 1), "First page 1");
    EXPECT_EQ(pageText(firstFile, 2), "First attached");
    EXPECT_EQ(pageText(firstFile, 3), "First page 3");

    const fs::path secondFile = second.get();
    ASSERT_EQ(pdfPageCount(secondFile), 2);
    EXPECT_EQ(pageText(secondFile, 1), "Second attached");
    EXPECT_EQ(pageText(secondFile, 2), "Second page 2");
}

TEST_F(BackgroundPdfWriterTest, WithoutNativePdfsTheRenderedFileIsStoredAsItIs)
{
    ASSERT_TRUE(printing::RegisterNativePdf(1, attachmentBytes(path(""), "Attachment")));
    printing::GeneratedPdf report = generated("Report", 2);
    // The second flag is off, so the attachment the report carries is ignored and its placeholder
    // page stays. The future then gives the rendered file's own name.
    report.nativeOptions = {true, false};
    printing::BackgroundPdfWriter writer(1);

    const fs::path file = writer.start(std::move(report)).get();
    EXPECT_EQ(file, path("Report.PDF"));
    EXPECT_EQ(pageText(file, 1), "Report page 1");
    EXPECT_FALSE(fs::exists(path("Report_new.pdf")));
}

TEST(PdfWriterThreads, AProcessPinnedToOneCpuWritesOnOneThread)
{
    // Declared outside the block because the pin has to be destroyed, which gives the affinity
    // back, before the count is compared with it.
    int cpus = 0;
    {
        const printingtest::PinnedToOneCpu pin;
        ASSERT_TRUE(pin.pinned());
        cpus = pin.cpusBefore();
        EXPECT_EQ(printing::UsableCpuCount(), 1u);
        EXPECT_EQ(printing::PdfWriterThreadsFor(printing::UsableCpuCount()), 1u);
    }
    // The affinity is back: the CPUs counted are those it grants again (a quota may grant fewer).
    EXPECT_LE(printing::UsableCpuCount(), static_cast<std::size_t>(cpus));
    EXPECT_GE(printing::UsableCpuCount(), 1u);
}

TEST(PdfWriterThreads, TwoWritersFromThreeCpusOn)
{
    // One or two CPUs get a single writer. From three on there are two, and more CPUs do not add
    // further writers.
    const std::pair<std::size_t, std::size_t> cases[] = {{1, 1}, {2, 1}, {3, 2}, {8, 2}, {64, 2}};
    for (const auto &[cpus, writers] : cases)
        EXPECT_EQ(printing::PdfWriterThreadsFor(cpus), writers) << cpus << " CPUs";
}

TEST(PdfWriterThreads, ACgroupQuotaGrantsItsCpusRoundedUp)
{
    // Each text is a quota and its period, and the CPUs are the quotient rounded up: 150000 /
    // 100000 is 1.5 and gives 2, while 50000 / 100000 gives 1 and never 0. "max" sets no limit.
    // Text that cannot be read and a period of 0, which cannot be divided by, give no value
    // either.
    const std::pair<std::string_view, std::optional<std::size_t>> cases[] = {
        {"max 100000", std::nullopt},
        {"max 100000\n", std::nullopt},
        {"100000 100000", 1},
        {"150000 100000\n", 2},
        {"200000 100000", 2},
        {"50000 100000", 1},
        {"600000 100000", 6},
        {"", std::nullopt},
        {"garbage", std::nullopt},
        {"100000 0", std::nullopt},
    };
    for (const auto &[cpuMax, cpus] : cases)
        EXPECT_EQ(printing::CpusOfQuota(cpuMax), cpus) << '"' << cpuMax << '"';
}

} // namespace
