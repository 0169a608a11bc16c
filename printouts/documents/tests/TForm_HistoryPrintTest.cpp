// The claim history print form: rows with at most five lines of their additional description, the
// page break before a row that would start with five or fewer lines left, and the shading options.
#include "DocumentsFixture.h"

#include "TForm_HistoryPrint.h"

#include <core/UserPrefs.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <report/Report.h>
#include <text/DateTime.h>

#include <fstream>

namespace {

using namespace documentstest;

// Works on the history table of claim C3001 and on a user options file in the test's folder. Rows
// are appended first, then print runs the form's events into a PDF whose text and word positions
// are read back.
class HistoryPrintTest : public DocumentsFixture
{
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        // An empty [MANAGER] section lets a test start from the form's defaults.
        writeUserOptions("");
    }

    void writeUserOptions(const std::string &lines)
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before CloseUserPrefs makes the next read start from it. Binary mode keeps the line
        // breaks as written.
        std::ofstream(folder() / "UserP.ini", std::ios::binary) << "[MANAGER]\r\n" << lines;
        core::CloseUserPrefs();
    }

    void appendRow(const std::string &action, const std::string &description)
    {
        db::Dataset history;
        history.setDatabaseName(folder() / "CLAIMS" / "C3001");
        history.setTableName("history.db");
        history.open();
        history.append();
        history.fieldByName("HDate").setAsDateTime(text::EncodeDate(2026, 12, 14));
        history.fieldByName("HTime").setAsDateTime(text::EncodeTime(9, 30, 0, 0));
        history.fieldByName("HDescription").setAsString(action);
        // An empty text leaves AddDescription unset, so the row takes up a single line.
        if (!description.empty())
            history.fieldByName("AddDescription").setBytes(description);
        history.post();
    }

    fs::path print(const std::string &name)
    {
        documents::TForm_HistoryPrint form;
        form.SourceID = -1;
        // The tables have to be open while the report is generated, as the events print from them.
        // The finished document no longer needs them: it is rendered after CloseTables.
        form.OpenTables();
        report::ReportEvents events;
        events.pageHeader = [&](report::Canvas &report) { form.PrintPageHeader(report); };
        events.pageFooter = [&](report::Canvas &report) { form.PrintPageFooter(report); };
        events.print = [&](report::Canvas &report) { form.PrintBody(report); };
        const report::Document document = report::generateReport(events);
        form.CloseTables();
        const fs::path pdf = folder() / name;
        report::renderToPdf(document, pdf);
        return pdf;
    }

    dialogs::ScriptedMessages m_boxes;
};

TEST_F(HistoryPrintTest, AnAdditionalDescriptionPrintsAtMostFiveLines)
{
    appendRow("Claim Opened", "Line1\r\nLine2\r\nLine3\r\nLine4\r\nLine5\r\nLine6\r\nLine7\r\nLine8");
    const std::string text = pageText(print("history.pdf"), 1);

    EXPECT_NE(text.find("CLAIM HISTORY"), std::string::npos) << text;
    EXPECT_NE(text.find("Claim Opened"), std::string::npos) << text;
    EXPECT_NE(text.find("Line5"), std::string::npos) << text;
    EXPECT_EQ(text.find("Line6"), std::string::npos) << text;
    EXPECT_EQ(text.find("Line8"), std::string::npos) << text;
}

TEST_F(HistoryPrintTest, NoRowStartsWithFiveOrFewerLinesLeft)
{
    constexpr int Rows = 110;
    // Counting from 1001 to 1110 gives each row a distinct word of equal length that can be found
    // again among the words of the PDF.
    for (int row = 1; row <= Rows; ++row)
        appendRow("Entry" + std::to_string(1000 + row), "");
    const fs::path pdf = print("history.pdf");

    const int pages = pdfPageCount(pdf);
    ASSERT_EQ(pages, 3);
    std::vector<Word> rows;
    for (const Word &word : pdfWords(pdf)) {
        if (word.text.starts_with("Entry"))
            rows.push_back(word);
    }
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(Rows)) << "rows lost or repeated";
    // Rows without a description lie one line apart, so the first two give the line height. The
    // check after it matters because a height near zero would let the limit below pass for nearly
    // any row.
    const double lineHeight = rows[1].top - rows[0].top;
    ASSERT_GT(lineHeight, 0.1);
    // The body ends at the bottom margin, 0.5 in above the paper's edge (11 in): a row's line and the
    // five below it must all fit above 10.5 in.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        EXPECT_LE(rows[index].top + 6 * lineHeight, 10.5 + 0.02) << rows[index].text << " on page " << rows[index].page;
    }
    for (int page = 1; page <= pages; ++page) {
        const std::string text = pageText(pdf, page);
        EXPECT_NE(text.find("CLAIM HISTORY"), std::string::npos) << page;
        EXPECT_NE(text.find("Description"), std::string::npos) << page;
    }
}

TEST_F(HistoryPrintTest, MasterShadingOverridesTheUsersShadingAndIsStoredOnClose)
{
    // The user's own item is 1 and the master's 4. With MasterShading on, 4 wins and gives 4 x 5 =
    // 20 percent.
    writeUserOptions("Inv_CB2Shading_Value=1\r\nMasterShading=TRUE\r\nMasterShading_Value=4\r\n");
    {
        // The form has a block of its own because the preference is stored when it is destroyed.
        documents::TForm_HistoryPrint form;
        EXPECT_EQ(form.RGShading->property("ItemIndex").toInt(), 4);
        EXPECT_EQ(form.shading(), 20);
    }
    // Closing the preferences makes the next read come from the file; a result of -1 would show
    // that nothing was stored.
    core::CloseUserPrefs();
    EXPECT_EQ(core::GetUserPrefInt("Inv_CB2Shading_Value", -1), 4);
}

TEST_F(HistoryPrintTest, ShadingFollowsTheItemAndTheOptionsRoundTrip)
{
    documents::TForm_HistoryPrint form;
    // No user options: item 2, 10 %.
    EXPECT_EQ(form.shading(), 10);
    // An item stands for 5 percent a step: 2 gives 10 and 5 gives 25.
    form.RGShading->setProperty("ItemIndex", 5);
    EXPECT_EQ(form.shading(), 25);

    db::Dataset attachments;
    attachments.setDatabaseName(folder() / "CLAIMS" / "C3001");
    attachments.setTableName("AttachDoc.DB");
    attachments.open();
    ASSERT_TRUE(attachments.findKey({5}));
    // The DataFile field of this attachment holds the options text. The record has to be in edit
    // mode for SaveOptions, and the text is checked after the post.
    attachments.edit();
    form.CB2->setChecked(true);
    form.SaveOptions(attachments.fieldByName("DataFile"));
    attachments.post();
    EXPECT_EQ(attachments.fieldByName("DataFile").asBytes(), "[PLVPrint]\r\nCB2=TRUE\r\nCB2Shading_Value=5\r\n");

    // A fresh form starts at item 2, so finding 5 proves that the value came from the stored text
    // and not from the first form.
    documents::TForm_HistoryPrint restored;
    restored.LoadOptions(attachments.fieldByName("DataFile"));
    EXPECT_TRUE(restored.CB2->isChecked());
    EXPECT_EQ(restored.RGShading->ItemIndex(), 5);
}

} // namespace
