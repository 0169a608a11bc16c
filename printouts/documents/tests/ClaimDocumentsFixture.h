// The claim with a notebook, a phone book of every party, eight coverages, a time sheet and
// invoice settings (claim-documents.json), and the way the tests print its documents: the form
// made by the factory for its kind, its page header and footer run as the print driver runs them.
#pragma once

#include "DocumentsFixture.h"

#include <documents/DocumentPrintKinds.h>
#include <printing/PrintFactory.h>

#include <core/ClaimTables.h>
#include <core/UserPrefs.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <report/Canvas.h>
#include <report/Report.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace documentstest {

// The lines of a page's layout text, blanks at both ends cut.
inline std::vector<std::string> layoutLines(const fs::path &pdf, int page)
{
    std::vector<std::string> lines;
    std::istringstream text(layoutText(pdf, page));
    for (std::string line; std::getline(text, line);) {
        const auto first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        lines.push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
    }
    return lines;
}

// The first line that starts with `start`, or "" when none does.
inline std::string lineStarting(const std::vector<std::string> &lines, const std::string &start)
{
    for (const std::string &line : lines) {
        if (line.starts_with(start))
            return line;
    }
    return {};
}

class ClaimDocumentsFixture : public DocumentsFixture
{
protected:
    std::string fixtureName() const override { return "claim-documents.json"; }

    void SetUp() override
    {
        DocumentsFixture::SetUp();
        writeUserOptions("");
        documents::RegisterDocumentPrintKinds(m_factory);
    }

    fs::path claimFolder() const { return folder() / "CLAIMS" / "C3001"; }

    void writeUserOptions(const std::string &lines)
    {
        std::ofstream(folder() / "UserP.ini", std::ios::binary) << "[MANAGER]\r\n" << lines;
        core::CloseUserPrefs();
    }

    std::unique_ptr<printing::TForm_PLVPrint> makeForm(int kind, int sourceId = -1)
    {
        const printing::TSourceIdent entry{kind, sourceId, false, 0};
        return m_factory.CreatePrintForm(&entry);
    }

    // Runs the form's part of a report as the print driver does; the tables stay open only as long.
    report::Document printDocument(printing::TForm_PLVPrint &form)
    {
        form.OpenTables();
        form.PageNumber = 1;
        report::ReportEvents events;
        events.pageHeader = [&](report::Canvas &report) { form.PrintPageHeader(report); };
        events.pageFooter = [&](report::Canvas &report) {
            form.PrintPageFooter(report);
            ++form.PageNumber;
        };
        events.print = [&](report::Canvas &report) { form.PrintBody(report); };
        report::Document document = report::generateReport(events);
        form.CloseTables();
        return document;
    }

    fs::path printToPdf(printing::TForm_PLVPrint &form, const std::string &name)
    {
        const fs::path pdf = folder() / name;
        report::renderToPdf(printDocument(form), pdf);
        return pdf;
    }

    fs::path print(int kind, const std::string &name, int sourceId = -1,
        const std::function<void(printing::TForm_PLVPrint &)> &options = {})
    {
        const std::unique_ptr<printing::TForm_PLVPrint> form = makeForm(kind, sourceId);
        EXPECT_NE(form, nullptr) << "kind " << kind;
        if (options)
            options(*form);
        return printToPdf(*form, name);
    }

    // The claim's one invoice settings row, for a test to change.
    void editInvoice(const std::function<void(db::Dataset &)> &change)
    {
        db::Dataset invoice;
        invoice.setDatabaseName(claimFolder());
        invoice.setTableName("MTINV.DB");
        invoice.open();
        invoice.first();
        invoice.edit();
        change(invoice);
        invoice.post();
    }

    void selectClaim(int claimId) { ASSERT_TRUE(core::ClaimTable->findKey({claimId})); }

    printing::TPrintFormFactory m_factory;
    dialogs::ScriptedMessages m_boxes;
};

} // namespace documentstest
