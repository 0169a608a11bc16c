// One print-list item into its PDF through the screen's report system: the report's pages land in
// the file with no dialog and no queue row, and whatever happens the report system's settings are
// back as the screen had them.
#include "../../reportsystem/tests/ReportSystemFixture.h"

#include "printing/PdfOutput.h"
#include "printing/ReportOutput.h"

#include <report/Canvas.h>
#include <report/Report.h>
#include <text/Errors.h>

#include <gtest/gtest.h>

namespace {

using namespace reportsystemtest;
using printing::ReportDestination;
using printing::SetupOption;

class ReportToPdfTest : public ReportSystemFixture
{
protected:
    fs::path pdfFile() const { return outputFolder() / "ABC_Plovex_FEST_261213185837001.PDF"; }

    // The screen's own settings, all of them other than what an item's run sets.
    void setScreenSettings()
    {
        // Each value differs from what a run into a PDF needs, so a setting that is not put back
        // afterwards shows up in expectScreenSettings.
        m_system.defaultDestination = ReportDestination::Printer;
        m_system.nativeOutput = true;
        m_system.renderObject = nullptr;
        m_system.outputFileName = "screen.qxp";
    }

    void expectScreenSettings()
    {
        EXPECT_EQ(m_system.defaultDestination, ReportDestination::Printer);
        EXPECT_TRUE(m_system.nativeOutput);
        EXPECT_EQ(m_system.renderObject, nullptr);
        EXPECT_EQ(m_system.outputFileName, "screen.qxp");
        // Not among the values set above: the report system has this flag from the start, and a
        // run that suppresses the dialog has to give it back.
        EXPECT_TRUE(m_system.allowedSetups.testFlag(SetupOption::AllowSetup));
    }
};

TEST_F(ReportToPdfTest, PrintsEveryPageIntoThePdfWithoutDialogOrQueueRow)
{
    setScreenSettings();
    printing::ExecuteReportToPdf(m_system, pdfFile());

    const std::string text = pdfText(pdfFile());
    EXPECT_NE(text.find(FirstPageText), std::string::npos) << text;
    EXPECT_NE(text.find(SecondPageText), std::string::npos) << text;
    // A printer job here would mean that the report also went to the screen's own destination.
    EXPECT_FALSE(fs::exists(printerJob())) << "the screen's native output was not switched off";
    EXPECT_TRUE(m_forms.formsShown().empty());
    EXPECT_TRUE(m_boxes.messages().empty());
    EXPECT_EQ(queueRows(), 0u);
    expectScreenSettings();
}

TEST_F(ReportToPdfTest, GeneratingWritesNothingUntilTheGeneratedReportIsWritten)
{
    setScreenSettings();
    // Generating runs the report completely and keeps its two pages in memory. The settings are
    // back as soon as it returns, so the screen can go on before anything is written.
    printing::GeneratedPdf generated = printing::GenerateReportPdf(m_system, pdfFile());
    EXPECT_FALSE(fs::exists(pdfFile()));
    EXPECT_EQ(generated.file, pdfFile());
    EXPECT_EQ(generated.document.pageCount(), 2);
    EXPECT_EQ(queueRows(), 0u);
    expectScreenSettings();

    // Writing takes only the generated report and not the report system, which is what allows it
    // to happen later and on another thread.
    EXPECT_EQ(printing::WriteGeneratedPdf(generated), pdfFile());
    const std::string text = pdfText(pdfFile());
    EXPECT_NE(text.find(FirstPageText), std::string::npos) << text;
    EXPECT_NE(text.find(SecondPageText), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(printerJob()));
}

TEST_F(ReportToPdfTest, AGeneratedReportIsWrittenAfterItsRendererIsGone)
{
    printing::GeneratedPdf generated;
    {
        // A PDF export registered for this report only, put before the built-in one.
        const printing::ReportRenderer shortLived{"Short-lived PDF export", "*.pdf", true,
            [](const report::Document &document, const fs::path &file) { report::renderToPdf(document, file); }};
        // The built-in export is out of the list while the report is generated, so that the
        // short-lived one is chosen. It is registered again below because the list outlives this
        // test.
        printing::UnregisterRenderer(printing::PdfRenderer());
        printing::RegisterRenderer(shortLived);
        generated = printing::GenerateReportPdf(m_system, pdfFile());
        printing::UnregisterRenderer(shortLived);
        printing::RegisterRenderer(printing::PdfRenderer());
    }
    ASSERT_EQ(generated.document.pageCount(), 2);

    // By now the short-lived renderer is both unregistered and destroyed. Writing works because
    // the generated report holds its own copy of the render function and not a reference to the
    // renderer.
    EXPECT_EQ(printing::WriteGeneratedPdf(generated), pdfFile());
    const std::string text = pdfText(pdfFile());
    EXPECT_NE(text.find(FirstPageText), std::string::npos) << text;
}

TEST_F(ReportToPdfTest, AReportThatDidNotRunHasNothingToWriteItWith)
{
    // What generating leaves when the report system runs no report: a file name, no pages, no renderer.
    printing::GeneratedPdf generated;
    generated.file = pdfFile();

    try {
        // The missing renderer is reported as an error of the program's own that names the file,
        // not as the bare failure of calling an empty function.
        printing::WriteGeneratedPdf(generated);
        ADD_FAILURE() << "a report that never ran was written";
    } catch (const platform::Error &error) {
        EXPECT_NE(std::string(error.what()).find("ABC_Plovex_FEST_261213185837001.PDF"), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(fs::exists(pdfFile()));
}

TEST_F(ReportToPdfTest, AFailingReportLeavesNoQueueRowAndTheSettingsBack)
{
    setScreenSettings();
    // The body fails before it prints anything. The error has to reach the caller with its own
    // type, and the settings have to come back on this path too.
    m_system.events.print = [](report::Canvas &) { throw platform::DatabaseError("Estimate.DB: record locked"); };

    EXPECT_THROW(printing::ExecuteReportToPdf(m_system, pdfFile()), platform::DatabaseError);
    EXPECT_FALSE(fs::exists(pdfFile()));
    EXPECT_EQ(queueRows(), 0u);
    expectScreenSettings();
}

TEST_F(ReportToPdfTest, WithoutTheReportQueueNothingIsPrinted)
{
    setScreenSettings();
    // Empties the database folder, so the report queue cannot be opened.
    for (const std::string &name : fileNames(databaseFolder()))
        fs::remove(databaseFolder() / name);

    EXPECT_THROW(printing::ExecuteReportToPdf(m_system, pdfFile()), platform::Error);
    EXPECT_FALSE(fs::exists(pdfFile()));
    // The queue is needed before the body starts, so the failure comes without any part of the
    // report having run.
    EXPECT_EQ(bodyRuns(), 0);
    expectScreenSettings();
}

} // namespace

namespace {

TEST_F(ReportToPdfTest, ThePrintFormsSeeTheOutputFileForTheRunOnly)
{
    // Stays empty if the body is never called, so the comparison below fails in that case as well.
    std::optional<fs::path> seen;
    m_system.events.print = [&seen](report::Canvas &) { seen = printing::ReportOutputFile(); };
    printing::ExecuteReportToPdf(m_system, pdfFile());

    EXPECT_EQ(seen, pdfFile());
    // The output file is known only during the run. If it remained, forms printing elsewhere later
    // would take it for theirs.
    EXPECT_FALSE(printing::ReportOutputFile());
}

} // namespace
