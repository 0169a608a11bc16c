// Every print kind of the claim printer and the print screen, printed in-process on a claims
// database whose tables come from the table catalogue (the fixture gives their rows only; the one
// exception is the price database's trade names, whose file name the catalogue gives the claim's
// trade exclusions): a field a printout reads that the catalogue lacks stops the printout with
// "Field '…' not found", and a fixture that brought its own table definition would hide it. Each
// estimate form is printed in each of its formats, with its default options and with every
// option checked.
#include <testcases/TestCases.h>

#include <contractor/ContractorPrintKinds.h>
#include <documents/DocumentPrintKinds.h>
#include <estimate/EstimatePrintKinds.h>
#include <formsprint/FormsPrintKinds.h>
#include <printing/PrintFactory.h>
#include <printing/TCmdLineRQXPrinter.h>
#include <sketch/DiagramRegistry.h>

#include <claimdb/ClaimDb.h>
#include <claimdb/TempFolder.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/CostDatabase.h>
#include <core/EstimateCatalogue.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <db/Catalogue.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/Document.h>
#include <report/PageOperations.h>
#include <report/Report.h>

#include "TestApplication.h"

#include <QCheckBox>
#include <QVariant>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int ClaimId = 1;
constexpr int Building = 1;
constexpr int Contents = 2;
constexpr int Aps = 3;

struct PrintCase
{
    const char *name;
    int kind;
    int sourceId;
    // The formats of the form's "RGFormat" radio group to print in; none: the form has one.
    std::vector<int> formats;
};

void PrintTo(const PrintCase &printCase, std::ostream *out)
{
    *out << printCase.name;
}

const std::vector<int> estimateFormats{0, 1, 2}; // Condensed, Formal, Detailed
const std::vector<int> contractorFormats{0, 1, 2}; // Condensed, Formal, Simplified

const PrintCase printCases[] = {
    {"Notebook", 1, 1, {}},
    {"Diagrams", 2, -1, {}},
    {"LossControlSheet", 3, -1, {}},
    {"PhotoSheets", 4, -1, {}},
    {"ClaimForms", 5, -1, {}},
    {"NarrativeReport", 6, 1, {}},
    {"BuildingEstimate", 7, Building, estimateFormats},
    {"ContentsEstimate", 8, Contents, estimateFormats},
    {"ApsEstimate", 9, Aps, estimateFormats},
    {"AleWorksheet", 10, 4, {}},
    {"Valuation", 11, -1, {}},
    {"ActivityLog", 12, -1, {}},
    {"Invoice", 13, -1, {}},
    {"StatementOfLoss", 14, -1, {}},
    {"WorkOrder", 15, Building, {}},
    {"MaterialListing", 16, Building, {}},
    {"ScannedDocument", 17, -1, {}},
    {"AttachedDocument", 21, -1, {}},
    {"ContractorBuildingEstimate", 22, Building, contractorFormats},
    {"ContractorContentsEstimate", 23, Contents, contractorFormats},
    {"ContractorApsEstimate", 24, Aps, contractorFormats},
    {"ContractorSimplifiedBuilding", 25, Building, {}},
    {"ContractorSimplifiedContents", 26, Contents, {}},
    {"ContractorSimplifiedAps", 27, Aps, {}},
    {"History", 28, -1, {}},
};

[[maybe_unused]] testing::Environment *const qtEnvironment =
    testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

class CatalogueClaimTest : public testing::Test
{
protected:
    void SetUp() override
    {
        sketch::RegisterADiagBlocks(sketch::DiagramClasses());
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
        core::RegisterCostTables();
        claimdb::buildFromFile(fs::path(PRINT_KINDS_FIXTURE_DIR) / "catalogue-claim.json", m_folder.path(),
            claimdb::BuildOptions{db::describedDefinition});
        core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(m_folder.path()));
        core::CurrentUserName = "MANAGER";
        core::CloseUserPrefs();
        documents::RegisterDocumentPrintKinds(m_factory);
        estimate::RegisterEstimatePrintKinds(m_factory);
        contractor::RegisterContractorPrintKinds(m_factory);
        formsprint::RegisterFormsPrintKinds(m_factory);
        m_printer = std::make_unique<printing::TCmdLineRQXPrinter>(m_factory, ClaimId, printing::ClaimPrinterOptions{});
        ASSERT_TRUE(m_printer->OpenClaim());
    }

    void TearDown() override
    {
        if (m_printer)
            m_printer->ReleaseClaim();
        m_printer.reset();
        core::CurrentEstimateTotals.reset();
        core::AreaTable.reset();
        core::CloseUserPrefs();
        core::clearAliases();
    }

    // Prints the entry's form, its format chosen and, when asked, every option checked; returns
    // what went wrong: the error raised and every error box shown (a guarded table step shows the
    // database's message, "Field '…' not found" among them, and raises an empty error). The
    // forms' own questions (warnings, confirmations) are answered with their default buttons.
    std::vector<std::string> printFaults(const PrintCase &printCase, int format, bool everyOption)
    {
        std::vector<std::string> faults;
        dialogs::ScriptedMessages boxes;
        try {
            const printing::TSourceIdent entry{printCase.kind, printCase.sourceId, false, 0};
            std::unique_ptr<printing::TForm_PLVPrint> form = m_factory.CreatePrintForm(&entry);
            if (!form)
                return {"the factory made no form"};
            if (format >= 0) {
                QObject *formats = form->findChild<QObject *>(QStringLiteral("RGFormat"));
                if (!formats)
                    return {"the form has no RGFormat"};
                formats->setProperty("ItemIndex", format);
            }
            if (everyOption) {
                for (QCheckBox *box : form->findChildren<QCheckBox *>()) {
                    if (box->isEnabled())
                        box->setChecked(true);
                }
            }
            if (printBody(*form) < 1)
                faults.push_back("no page printed");
        } catch (const std::exception &error) {
            faults.push_back(std::string("raised: \"") + error.what() + "\"");
        }
        for (const dialogs::Message &box : boxes.messages()) {
            if (box.style == dialogs::Style::Error)
                faults.push_back("error box: " + box.text);
        }
        return faults;
    }

    // The print screen's protocol for one form: tables opened, the body printed with the form's
    // page header and footer, tables closed.
    // Returns the number of pages printed.
    static int printBody(printing::TForm_PLVPrint &form)
    {
        form.OpenTables();
        form.PageNumber = 1;
        struct CloseTables
        {
            printing::TForm_PLVPrint &form;
            ~CloseTables() { form.CloseTables(); }
        } closeTables{form};
        report::ReportEvents events;
        events.newPage = [&](report::Canvas &report) { form.PrintNewPage(report); };
        events.pageHeader = [&](report::Canvas &report) { form.PrintPageHeader(report); };
        events.pageFooter = [&](report::Canvas &report) {
            form.PrintPageFooter(report);
            ++form.PageNumber;
        };
        events.print = [&](report::Canvas &report) { form.PrintBody(report); };
        return report::generateReport(events).pageCount();
    }

    claimdb::TempFolder m_folder;
    printing::TPrintFormFactory m_factory;
    std::unique_ptr<printing::TCmdLineRQXPrinter> m_printer;
};

class EveryPrintKindTest : public CatalogueClaimTest, public testcases::WithCase<PrintCase>
{
};

CASE_TEST(EveryPrintKindTest, PrintsWithEveryTableAndFieldItReadsFromTheCatalogue)
{
    const PrintCase &printCase = GetParam();
    std::vector<int> formats = printCase.formats;
    if (formats.empty())
        formats.push_back(-1);
    for (const int format : formats) {
        for (const bool everyOption : {false, true}) {
            EXPECT_THAT(printFaults(printCase, format, everyOption), testing::IsEmpty())
                << "format " << format << (everyOption ? ", every option checked" : ", default options");
        }
    }
}

INSTANTIATE_CASES(PrintKinds, EveryPrintKindTest, printCases,
    [](const testing::TestParamInfo<PrintCase> &row) { return std::string(row.param.name); });

// The texts of every page on one line each, in drawing order, a line being the texts that share a
// baseline.
std::vector<std::vector<std::string>> printedLines(const report::Document &document)
{
    std::vector<std::vector<std::string>> lines;
    for (int page = 0; page < document.pageCount(); ++page) {
        std::map<long, std::vector<std::string>> byBaseline;
        for (const report::PageOperation &operation : report::pageOperations(document, page)) {
            if (operation.kind == report::PageOperation::Kind::Text)
                byBaseline[std::lround(operation.baseline.y() * 100)].push_back(operation.text);
        }
        for (auto &[baseline, texts] : byBaseline)
            lines.push_back(std::move(texts));
    }
    return lines;
}

// The kitchen's first drywall patch stores a material ACV of 15.25 where its material RCV less
// depreciation is 17.00 (18.00 less 1.00): the Detailed format prints what the line stores.
TEST_F(CatalogueClaimTest, TheDetailedFormatPrintsTheStoredAcvOfEachPart)
{
    dialogs::ScriptedMessages boxes;
    const printing::TSourceIdent entry{7, Building, false, 0};
    std::unique_ptr<printing::TForm_PLVPrint> form = m_factory.CreatePrintForm(&entry);
    ASSERT_NE(form, nullptr);
    form->findChild<QObject *>(QStringLiteral("RGFormat"))->setProperty("ItemIndex", 2);
    form->OpenTables();
    form->PageNumber = 1;
    report::ReportEvents events;
    events.print = [&](report::Canvas &report) { form->PrintBody(report); };
    const report::Document document = report::generateReport(events);
    form->CloseTables();

    std::vector<std::vector<std::string>> materialRows;
    for (const std::vector<std::string> &line : printedLines(document)) {
        if (!line.empty() && line.front() == "Material")
            materialRows.push_back(line);
    }
    // The two drywall patches and the paint, in the kitchen's order: unit cost, RCV, DEP, ACV.
    using testing::ElementsAre;
    EXPECT_THAT(materialRows,
        ElementsAre(ElementsAre("Material", "$1.50", "$18.00", "$1.00", "$15.25"),
            ElementsAre("Material", "$1.50", "$6.00", "$1.00", "$5.00"),
            ElementsAre("Material", "$0.25", "$30.00", "$1.00", "$29.00")));
}

} // namespace
