// The report queue: a report sent to the queue is stored in a Queue.db row with its job name, the
// run's date and time and the user; every other run appends a row and cancels it, a run that
// cannot open the queue runs nothing, and the two configuration faults show their message.
#include "ReportSystemFixture.h"

#include <testcases/TestCases.h>

#include "printing/TMTSetupForm.h"

#include <files/IniFile.h>
#include <report/DocumentFile.h>
#include <text/Errors.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace reportsystemtest {
namespace {

using printing::TMTSetupForm;

// 2026-12-13 18:58:37: the clock of every run here.
const text::TDateTime RunClock{text::EncodeDate(2026, 12, 13).days + text::EncodeTime(18, 58, 37, 0).days};

class ReportQueueTest : public ReportSystemFixture
{
protected:
    void SetUp() override
    {
        ReportSystemFixture::SetUp();
        // With a fixed clock the stored date and time can be compared exactly.
        m_system.setClock([] { return RunClock; });
    }

    // Answers one setup dialog, so it has to be called again before each further run that shows
    // one.
    void chooseQueue(const std::string &jobName)
    {
        // jobName is captured by copy: the step runs later, when this method has returned and the
        // caller's temporary string is gone.
        chooseInSetup([jobName](TMTSetupForm &form) {
            form.FileRB->setChecked(true);
            form.FileNameED->setText(QString::fromStdString(jobName));
        });
    }
};

TEST_F(ReportQueueTest, AQueuedReportIsStoredInANewRow)
{
    chooseQueue("Roof estimate");

    m_system.ExecuteForUser("ADJUSTER", 7);

    db::Dataset queue = openQueue();
    // Stops the test on an empty table, as the field reads below need a current row.
    ASSERT_EQ(queue.recordCount(), 1u);
    queue.first();
    EXPECT_EQ(queue.fieldByName("MTName").asString(), "Roof estimate");
    // The one clock value is spread over two fields: MTDate gives 2026-12-13, MTTime gives
    // 18:58:37.
    EXPECT_EQ(text::DecodeDate(queue.fieldByName("MTDate").asDateTime()), (text::DateParts{2026, 12, 13}));
    EXPECT_EQ(text::DecodeTime(queue.fieldByName("MTTime").asDateTime()), (text::TimeParts{18, 58, 37, 0}));
    EXPECT_EQ(queue.fieldByName("UserID").asInteger(), 7);
    // The field holds the bytes of a whole report file, so the document is rebuilt from memory.
    const report::Document stored = report::documentFromFileBytes(queue.fieldByName("MTFile").asBytes(), "MTFile");
    EXPECT_EQ(stored.pageCount(), 2);

    EXPECT_TRUE(m_system.QueueChosen);
    EXPECT_FALSE(m_system.aborted);
    // The run leaves DataSource null again, the state in which ExecuteReport refuses to run (see
    // the last test).
    EXPECT_EQ(m_system.DataSource, nullptr);
    // The queue choice asks for no copies and no collation; its temporary file is gone.
    EXPECT_EQ(m_system.systemPrinter.copies, 0);
    EXPECT_FALSE(m_system.systemPrinter.collate);
    EXPECT_EQ(reportTempFiles(), std::vector<std::string>{});
    EXPECT_EQ(fileNames(outputFolder()), std::vector<std::string>{});
    EXPECT_EQ(files::IniFile(printDefaults()).ReadInteger("ADJUSTER", "PrintDefault_Output", 0), 5);
}

TEST_F(ReportQueueTest, RowsAreAppendedRunAfterRun)
{
    chooseQueue("First job");
    m_system.ExecuteForUser("ADJUSTER", 7);
    chooseQueue("Second job");
    m_system.ExecuteForUser("REVIEWER", 9);

    db::Dataset queue = openQueue();
    ASSERT_EQ(queue.recordCount(), 2u);
    std::vector<std::pair<std::string, int>> rows;
    for (queue.first(); !queue.eof(); queue.next())
        rows.emplace_back(queue.fieldByName("MTName").asString(), queue.fieldByName("UserID").asInteger());
    // Sorted first, so the test does not depend on the order in which the table returns its rows.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, int>>{{"First job", 7}, {"Second job", 9}}));
}

// MTName holds 40 characters: a longer job name is cut to fit rather than failing the store.
TEST_F(ReportQueueTest, ALongJobNameIsCutToTheField)
{
    chooseQueue("Estimate for the whole building, contents and extra living expenses");

    m_system.ExecuteForUser("ADJUSTER", 7);

    db::Dataset queue = openQueue();
    ASSERT_EQ(queue.recordCount(), 1u);
    queue.first();
    // Exactly 40 characters: the cut falls inside a word, and "contents" loses its last letter.
    EXPECT_EQ(queue.fieldByName("MTName").asString(), "Estimate for the whole building, content");
}

TEST_F(ReportQueueTest, TheJobNameProposedIsTheDefaultNameOrSixteenX)
{
    std::vector<std::string> proposed;
    // Queued once for each of the two runs. It reads the proposal and cancels, so neither run
    // leaves a row.
    const auto readJobName = [&proposed](QDialog &form) {
        proposed.push_back(dynamic_cast<TMTSetupForm &>(form).FileNameED->text().toStdString());
        dynamic_cast<TMTSetupForm &>(form).CancelBB->click();
    };
    m_forms.queueStep(readJobName);
    m_system.ExecuteForUser("ADJUSTER", 7);
    // The first run went without this name and was offered sixteen X; the second is offered the
    // name itself.
    m_system.DefaultName = "Contents list";
    m_forms.queueStep(readJobName);
    m_system.ExecuteForUser("ADJUSTER", 7);

    EXPECT_EQ(proposed, (std::vector<std::string>{"XXXXXXXXXXXXXXXX", "Contents list"}));
    EXPECT_EQ(queueRows(), 0u);
}

TEST_F(ReportQueueTest, AQueueChoiceWithoutAJobNameCannotBeConfirmed)
{
    // Starts as true, so the check below fails if the step is not reached.
    bool okEnabled = true;
    m_forms.queueStep([&okEnabled](QDialog &form) {
        auto &setup = dynamic_cast<TMTSetupForm &>(form);
        setup.FileRB->setChecked(true);
        // Blanks alone count as no job name.
        setup.FileNameED->setText(QStringLiteral("   "));
        okEnabled = setup.OKBB->isEnabled();
        // Qt ignores a click on a disabled button, so the dialog is not accepted and the run ends
        // as aborted.
        setup.OKBB->click();
    });

    m_system.ExecuteForUser("ADJUSTER", 7);

    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(m_system.aborted);
    EXPECT_EQ(bodyRuns(), 0);
    EXPECT_EQ(queueRows(), 0u);
}

// The screen's later runs go without the dialog; an earlier queue choice must not send them there.
TEST_F(ReportQueueTest, ARunWithoutTheDialogDoesNotInheritTheQueueChoice)
{
    chooseQueue("Queued once");
    m_system.ExecuteForUser("ADJUSTER", 7);
    m_system.allowedSetups.setFlag(printing::SetupOption::AllowSetup, false);
    m_system.defaultDestination = printing::ReportDestination::File;
    m_system.renderObject = &printing::PdfRenderer();
    m_system.outputFileName = outputName("afterwards.pdf");

    m_system.ExecuteForUser("ADJUSTER", 7);

    // Still the single row of the first run; the second went to the file.
    EXPECT_EQ(queueRows(), 1u);
    EXPECT_NE(pdfText(outputFolder() / "afterwards.pdf").find(FirstPageText), std::string::npos);
}

TEST_F(ReportQueueTest, AReportThatFailsWhileGeneratingLeavesNoRow)
{
    chooseQueue("Fails");
    m_system.events.pageHeader = [](report::Canvas &) { throw platform::DatabaseError("claims.db: no claim row"); };

    // The error reaches the caller, but the run tidies up on the way: DataSource is null, the new
    // row is cancelled and the temporary file is deleted.
    EXPECT_THROW(m_system.ExecuteForUser("ADJUSTER", 7), platform::DatabaseError);

    EXPECT_TRUE(m_system.aborted);
    EXPECT_EQ(m_system.DataSource, nullptr);
    EXPECT_EQ(queueRows(), 0u);
    EXPECT_EQ(reportTempFiles(), std::vector<std::string>{});
}

TEST_F(ReportQueueTest, ACancelInTheStatusWindowLeavesNoRow)
{
    chooseQueue("Cancelled");
    std::string line;
    m_system.events.print = [&line](report::Canvas &canvas) {
        canvas.printXY(1.0, 1.0, FirstPageText);
        line = statusLine();
        // Pressed from inside the body, between two pages. The run has to leave the body by the
        // following newPage, since the line after it fails the test.
        statusWindow()->findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
        canvas.newPage();
        ADD_FAILURE() << "the run went on after the cancel";
    };

    // A cancel ends quietly: the call returns normally with aborted set, where the failing report
    // above passes its exception on.
    m_system.ExecuteForUser("ADJUSTER", 7);

    EXPECT_EQ(line, "Generating page 1");
    EXPECT_TRUE(m_system.aborted);
    EXPECT_EQ(statusWindow(), nullptr);
    EXPECT_EQ(queueRows(), 0u);
    EXPECT_EQ(reportTempFiles(), std::vector<std::string>{});
}

TEST_F(ReportQueueTest, WithoutQueueTableTheReportIsNotRun)
{
    // Covers several spellings, since the name's case matters on some file systems. fs::remove
    // just returns false for a file that is not there.
    for (const std::string name : {"Queue.db", "Queue.DB", "QUEUE.DB"})
        fs::remove(databaseFolder() / name);

    EXPECT_THROW(m_system.ExecuteForUser("ADJUSTER", 7), platform::DatabaseError);

    // No form at all was shown, so the queue is opened before the setup dialog.
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{});
    EXPECT_EQ(bodyRuns(), 0);
}

struct ConfigurationFault
{
    const char *name;
    // Applied to the system after SetUp and before the run.
    std::function<void(printing::TDBReportSystem &)> spoil;
    const char *message;
};

// Two ways to a wrong BLOBDataField, one message: MTName exists but holds text, while Snapshot is
// expected to name no field.
const ConfigurationFault configurationFaults[] = {
    {"BlobFieldIsNoBlob", [](printing::TDBReportSystem &system) { system.BLOBDataField = "MTName"; },
        "BlobDataField must have a valid BlobField."},
    {"BlobFieldIsMissing", [](printing::TDBReportSystem &system) { system.BLOBDataField = "Snapshot"; },
        "BlobDataField must have a valid BlobField."},
};

class ConfigurationFaultTest : public ReportQueueTest, public testcases::WithCase<ConfigurationFault>
{
};

CASE_TEST(ConfigurationFaultTest, ShowsItsMessageAndRunsNothing)
{
    GetParam().spoil(m_system);

    // Unlike a missing table, this fault throws nothing: the message is shown and the call
    // returns.
    m_system.ExecuteForUser("ADJUSTER", 7);

    const dialogs::Message expected{
        dialogs::Style::Error, "Error", GetParam().message, dialogs::Buttons::Ok, dialogs::Button::Ok};
    EXPECT_EQ(m_boxes.messages(), std::vector<dialogs::Message>{expected});
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{});
    EXPECT_EQ(bodyRuns(), 0);
    EXPECT_EQ(queueRows(), 0u);
}

// The row's name becomes part of the test's name and has to be unique among the rows.
INSTANTIATE_CASES(Faults, ConfigurationFaultTest, configurationFaults,
    [](const testing::TestParamInfo<ConfigurationFault> &row) { return std::string(row.param.name); });

TEST_F(ReportQueueTest, ExecuteReportWithoutDataSourceShowsItsMessage)
{
    // Called directly, without ExecuteForUser and with no DataSource assigned. The fault is
    // reported twice, by the message and by the result 2, and the body does not run.
    EXPECT_EQ(m_system.ExecuteReport(), 2);

    const dialogs::Message expected{
        dialogs::Style::Error, "Error", "Must have a valid DataSource.", dialogs::Buttons::Ok, dialogs::Button::Ok};
    EXPECT_EQ(m_boxes.messages(), std::vector<dialogs::Message>{expected});
    EXPECT_EQ(bodyRuns(), 0);
}

} // namespace
} // namespace reportsystemtest
