// demo_printouts CLAIMID FOLDER: a developer program, never installed. The claim printer's start-up
// (DBAlias.ini beside the program names the claims database), then the printouts the unattended run
// never asks for, each printed by its print form with the form's default options into a PDF file
// of its own in FOLDER: the claim forms, the contractor printouts of each estimate, the work order
// and the material listing of the first building estimate, the scanned documents, the notebooks,
// the attached documents, the loss control sheet, the activity log and the invoice. The demo runs
// it, so that a newcomer sees every printout.
#include <contractor/ContractorPrintKinds.h>
#include <documents/DocumentPrintKinds.h>
#include <estimate/EstimatePrintKinds.h>
#include <formsprint/FormsPrintKinds.h>
#include <printing/PdfOutput.h>
#include <printing/PrintFactory.h>
#include <printing/PrintQueue.h>
#include <printing/PrintTemplateFile.h>
#include <printing/ReportOutput.h>
#include <printing/TCmdLineRQXPrinter.h>
#include <printing/TForm_PLVPrint.h>
#include <sketch/DiagramRegistry.h>

#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/CostDatabase.h>
#include <core/EstimateCatalogue.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <db/Dataset.h>
#include <dialogs/ProgramStart.h>
#include <files/Paths.h>
#include <files/PrivateFolder.h>
#include <report/Document.h>
#include <report/Report.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <QApplication>
#include <QFile>
#include <QMetaObject>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Printout
{
    std::string name; // the file name's part after the claim's
    int kind = 0;
    std::int32_t sourceId = -1;
    // The slot the print screen clicks on the form before it prints the item unattended, or none:
    // the scanned documents print only those moved to the form's print list.
    const char *presetSlot = nullptr;
};

std::optional<std::int32_t> parseId(const char *text)
{
    std::int32_t value = 0;
    const char *end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, value);
    if (error != std::errc{} || rest != end || text == end)
        return std::nullopt;
    return value;
}

// A table of the claim folder, opened; none when the claim has no such table (a claim made before
// the table existed).
std::unique_ptr<db::Dataset> openClaimTable(const std::string &table)
{
    const fs::path folder = files::toPath(core::GetClaimFolder());
    std::error_code missing;
    if (!fs::exists(files::resolvePath(folder, table), missing))
        return nullptr;
    auto dataset = std::make_unique<db::Dataset>();
    dataset->setDatabaseName(folder);
    dataset->setTableName(table);
    dataset->open();
    return dataset;
}

// The rows of a claim folder table that pass the filter, as (UniqueTransaction, description).
std::vector<std::pair<std::int32_t, std::string>> claimRows(
    const std::string &table, const std::string &filter, const char *descriptionField)
{
    std::vector<std::pair<std::int32_t, std::string>> rows;
    const std::unique_ptr<db::Dataset> opened = openClaimTable(table);
    if (!opened)
        return rows;
    db::Dataset &dataset = *opened;
    if (!filter.empty()) {
        dataset.setFilter(filter);
        dataset.setFiltered(true);
    }
    for (dataset.first(); !dataset.eof(); dataset.next())
        rows.emplace_back(
            dataset.fieldByName("UniqueTransaction").asInteger(), dataset.fieldByName(descriptionField).asString());
    return rows;
}

bool claimTableHasRows(const std::string &table)
{
    const std::unique_ptr<db::Dataset> dataset = openClaimTable(table);
    return dataset && !dataset->isEmpty();
}

// The attachments the print screen offers: those whose file name says a PDF file or a picture the
// attached-documents printout pages.
bool isPrintableAttachment(const std::string &description)
{
    const std::string upper = text::UpperCase(description);
    return std::ranges::any_of(std::initializer_list<std::string_view>{".PDF", ".TIF", ".TIFF", ".PNG"},
        [&upper](std::string_view extension) { return upper.ends_with(extension); });
}

std::string fileNamePart(const std::string &text)
{
    std::string part = printing::SanitizeFileNamePart(text);
    return part.empty() ? "Untitled" : part;
}

// What the claim holds of the printouts the unattended run leaves out: its claim forms, each
// estimate's contractor printouts (the building's work order and material listing with them),
// then the claim's own papers.
std::vector<Printout> demoPrintouts()
{
    std::vector<Printout> printouts;
    for (const auto &[id, description] : claimRows("Form.DB", "UniqueTransaction > 0", "Description"))
        printouts.push_back({"Form_" + fileNamePart(description), 5, id});
    struct EstimateKinds
    {
        int estimateType;
        const char *estimateName;
        int contractorKind;
        int simplifiedKind;
    };
    const EstimateKinds estimateKinds[] = {{2, "Building", 22, 25}, {9, "Contents", 23, 26}, {8, "APS", 24, 27}};
    for (const EstimateKinds &kinds : estimateKinds) {
        const auto estimates =
            claimRows("Estimate.DB", "EstimateType = " + std::to_string(kinds.estimateType), "Description");
        for (const auto &[id, description] : estimates) {
            const std::string estimate = std::string(kinds.estimateName) + "_" + fileNamePart(description);
            printouts.push_back({"Contractor_Estimate_" + estimate, kinds.contractorKind, id});
            printouts.push_back({"Contractor_Simplified_" + estimate, kinds.simplifiedKind, id});
        }
        if (kinds.estimateType == 2 && !estimates.empty()) {
            printouts.push_back({"Work_Order_" + fileNamePart(estimates.front().second), 15, estimates.front().first});
            printouts.push_back(
                {"Material_Listing_" + fileNamePart(estimates.front().second), 16, estimates.front().first});
        }
    }
    // One printout of every scanned document, as the print screen's "Scanned Document" prints them.
    if (!claimRows("ScnDoc.db", "UniqueTransaction > 0", "Description").empty())
        printouts.push_back({"Scanned_Documents", 17, -1, "IncAllBtnClick"});
    for (const auto &[id, description] : claimRows("Books.DB", "UniqueTransaction > 0", "description"))
        printouts.push_back({"Notebook_" + fileNamePart(description), 1, id});
    for (const auto &[id, description] : claimRows("AttachDoc.DB", "UniqueTransaction > 0", "Description")) {
        if (isPrintableAttachment(description))
            printouts.push_back({"Attached_" + fileNamePart(description), 21, id});
    }
    printouts.push_back({"Loss_Control_Sheet", 3, -1});
    // As the interactive screen offers them: a time sheet with rows, invoice settings of the claim.
    if (claimTableHasRows("MTTS.DB"))
        printouts.push_back({"Activity_Log", 12, -1});
    if (claimTableHasRows("MTINV.DB"))
        printouts.push_back({"Invoice", 13, -1});
    return printouts;
}

// The print screen's protocol for one form: tables opened, the body printed with the form's page
// header and footer, tables closed. Returns the pages printed; none when the body drew nothing.
int printToPdf(const printing::TPrintFormFactory &factory, const Printout &printout, const fs::path &pdf)
{
    const printing::TSourceIdent entry{printout.kind, printout.sourceId, false, 0};
    std::unique_ptr<printing::TForm_PLVPrint> form = factory.CreatePrintForm(&entry);
    if (!form)
        throw platform::Error("no print form for print kind " + std::to_string(printout.kind));
    if (printout.presetSlot && !QMetaObject::invokeMethod(form.get(), printout.presetSlot))
        throw platform::Error(
            "the print form of print kind " + std::to_string(printout.kind) + " has no slot " + printout.presetSlot);
    form->OpenTables();
    form->PageNumber = 1;
    struct CloseTables
    {
        printing::TForm_PLVPrint &form;
        ~CloseTables() { form.CloseTables(); }
    } closeTables{*form};
    report::ReportEvents events;
    events.newPage = [&form](report::Canvas &report) { form->PrintNewPage(report); };
    events.pageHeader = [&form](report::Canvas &report) { form->PrintPageHeader(report); };
    events.pageFooter = [&form](report::Canvas &report) {
        form->PrintPageFooter(report);
        ++form->PageNumber;
    };
    events.print = [&form](report::Canvas &report) { form->PrintBody(report); };
    const report::Document document = report::generateReport(events);
    if (document.pageCount() > 0)
        printing::PdfRenderer().render(document, pdf);
    return document.pageCount();
}

int printDemoPrintouts(const printing::TPrintFormFactory &factory, std::int32_t claimId, const fs::path &folder)
{
    printing::TCmdLineRQXPrinter printer(factory, claimId, printing::ClaimPrinterOptions{});
    if (!printer.SetupDatabaseAlias() || !printer.OpenClaim()) {
        printer.ReleaseClaim();
        return 3;
    }
    core::CurrentUserName = "MANAGER";
    core::CurrentUserID = 0;
    int status = 0;
    const std::string claimPart = printing::ClaimFilePart(core::ClaimTable->fieldByName("UsersClaimName").asString());
    fs::create_directories(folder);
    for (const Printout &printout : demoPrintouts()) {
        // The names are Windows-1252 text from the claim's tables: named through the path layer, in
        // UTF-8 as the claim printer names its files beside them.
        const fs::path pdf = files::joinPath(folder, claimPart + "_" + printout.name + ".PDF");
        try {
            const int pages = printToPdf(factory, printout, pdf);
            if (pages > 0) {
                std::cout << pdf.filename().string() << "  (print kind " << printout.kind << ", " << pages
                          << (pages == 1 ? " page)\n" : " pages)\n");
            } else {
                std::cout << pdf.filename().string() << "  (print kind " << printout.kind
                          << ") printed nothing: no file\n";
                status = 1;
            }
        } catch (const std::exception &error) {
            // A guarded table step has shown its box on stderr and raised an empty error.
            std::cerr << printout.name << " (print kind " << printout.kind << ") stopped"
                      << (*error.what() ? std::string(": ") + error.what() : std::string()) << '\n';
            status = 1;
        }
    }
    printer.ReleaseClaim();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    const std::optional<std::int32_t> claimId = argc == 3 ? parseId(argv[1]) : std::nullopt;
    if (!claimId) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "demo_printouts") << " CLAIMID FOLDER\n"
                  << "Prints the claim forms, contractor printouts, work order, material listing, scanned\n"
                  << "documents, notebooks, attached documents, loss control sheet, activity log and invoice\n"
                  << "of the claim into PDF files in FOLDER.\n";
        return 2;
    }
    const fs::path folder = fs::absolute(argv[2]);

    sketch::RegisterADiagBlocks(sketch::DiagramClasses());
    const dialogs::Display display = dialogs::chooseQtPlatform();
    std::optional<files::PrivateFolder> privateFolder;
    try {
        privateFolder.emplace("demoprintouts-");
        dialogs::provideRuntimeFolder(privateFolder->path());
    } catch (const platform::Error &error) {
        std::cerr << "demo_printouts stopped: " << error.what() << '\n';
        return 3;
    }
    QApplication application(argc, argv);
    dialogs::chooseDialogMode(display);
    try {
        core::initializeMiscFuncs();
        core::ApplicationFolder = fs::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
        printing::RegisterClaimPrinterTables();
        core::TempFolder = privateFolder->path();

        printing::TPrintFormFactory factory;
        documents::RegisterDocumentPrintKinds(factory);
        estimate::RegisterEstimatePrintKinds(factory);
        contractor::RegisterContractorPrintKinds(factory);
        formsprint::RegisterFormsPrintKinds(factory);
        const int status = printDemoPrintouts(factory, *claimId, folder);
        core::CloseUserPrefs();
        core::finalizeMiscFuncs();
        return status;
    } catch (const std::exception &error) {
        std::cerr << "demo_printouts stopped: " << error.what() << '\n';
        return 3;
    }
}
