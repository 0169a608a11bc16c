// The demo claim as the demo prints it: a fresh demo database, the claim printer and demo_printouts
// run as processes on claim 1001, their PDFs read back with pdftotext. The claim must read as one
// claim: the statement of loss takes each figure from the printout that computes it (the estimate
// total pages, the A.L.E. worksheet, the valuation report), every statement and the recap add up
// to the cent, the claim forms agree with it, and no date comes before the loss or after the
// inspection that it follows. No ruled line of any page runs through a word. The estimate covers
// of claim 1002 are read as well.
#include <testcases/TestCases.h>

#include <RuledLines.h>
#include <claimdb/ClaimDb.h>
#include <claimdb/TempFolder.h>
#include <core/ClaimCatalogue.h>
#include <core/CostDatabase.h>
#include <core/EstimateCatalogue.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <text/DateTime.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double Cent = 0.005;

std::string commandOutput(const std::string &command)
{
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    for (std::size_t read = 0; (read = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
        output.append(buffer.data(), read);
    return output;
}

std::string quoted(const fs::path &path)
{
    return "'" + path.string() + "'";
}

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A printed money text: "$1,470.60", "($1,000.00)" and "-$500.00" are amounts, the last two
// negative.
std::optional<double> moneyValue(const std::string &token)
{
    static const std::regex money(R"(^(-?)(\(?)\$([0-9,]+\.[0-9][0-9])\)?$)");
    std::smatch match;
    if (!std::regex_match(token, match, money))
        return std::nullopt;
    std::string digits = match[3];
    std::erase(digits, ',');
    const double value = std::stod(digits);
    return match[1].length() > 0 || match[2].length() > 0 ? -value : value;
}

// The cells of a layout line: runs of text parted by two blanks or more.
std::vector<std::string> cells(const std::string &line)
{
    std::vector<std::string> parts;
    static const std::regex gap(" {2,}");
    for (std::sregex_token_iterator cell(line.begin(), line.end(), gap, -1), end; cell != end; ++cell) {
        const std::string text = trimmed(*cell);
        if (!text.empty())
            parts.push_back(text);
    }
    return parts;
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::erase(line, '\f');
        all.push_back(line);
    }
    return all;
}

// The amounts of the first line whose first cell is `label`, in their order on the line.
std::vector<double> rowAmounts(const std::string &text, const std::string &label)
{
    for (const std::string &line : lines(text)) {
        const std::vector<std::string> parts = cells(line);
        if (parts.empty() || parts.front() != label)
            continue;
        std::vector<double> amounts;
        for (const std::string &part : parts) {
            if (const auto value = moneyValue(part))
                amounts.push_back(*value);
        }
        return amounts;
    }
    return {};
}

// One section of the statement of loss: its labelled amounts in the order printed (a label may
// come twice: "Claim Payable:" before and after the advances).
struct Statement
{
    std::vector<std::pair<std::string, double>> rows;

    std::vector<double> all(const std::string &label) const
    {
        std::vector<double> found;
        for (const auto &[name, value] : rows) {
            if (name == label)
                found.push_back(value);
        }
        return found;
    }
    double first(const std::string &label) const
    {
        const std::vector<double> found = all(label);
        return found.empty() ? 0 : found.front();
    }
    // A section with a property valuation prints its R.C.V., depreciation and A.C.V. before the
    // estimate's: the estimate's are the last of their label.
    double last(const std::string &label) const
    {
        const std::vector<double> found = all(label);
        return found.empty() ? 0 : found.back();
    }
    double sumStartingWith(const std::string &prefix) const
    {
        double sum = 0;
        for (const auto &[name, value] : rows) {
            if (name.starts_with(prefix))
                sum += value;
        }
        return sum;
    }
};

// The sections by their bars ("Coverage A - Dwelling", "Recap of Coverages"); a section that goes
// on over a page break repeats its bar with " (continued)". A label cell ends with ":", the
// amount is the line's last cell; "*" marks the replacement-cost depreciation and is dropped.
std::map<std::string, Statement> statements(const std::string &text)
{
    std::map<std::string, Statement> sections;
    std::string current;
    for (const std::string &line : lines(text)) {
        const std::vector<std::string> parts = cells(line);
        if (parts.size() == 1 && parts.front().find(':') == std::string::npos
            && (parts.front().starts_with("Coverage ") || parts.front() == "Recap of Coverages")) {
            current = parts.front().substr(0, parts.front().find(" (continued)"));
            continue;
        }
        if (current.empty() || parts.size() < 2)
            continue;
        const auto value = moneyValue(parts.back());
        std::string label = parts[parts.size() - 2];
        if (!value || !label.ends_with(':'))
            continue;
        std::erase(label, '*');
        sections[current].rows.emplace_back(label, *value);
    }
    return sections;
}

// Dates as YYYYMMDD numbers, comparable; "5/16/24" and "05/16/2024" both read.
int dateNumber(const std::string &text)
{
    static const std::regex date(R"(^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})$)");
    std::smatch match;
    if (!std::regex_match(text, match, date))
        return 0;
    int year = std::stoi(match[3]);
    if (year < 100)
        year += 2000;
    return year * 10000 + std::stoi(match[1]) * 100 + std::stoi(match[2]);
}

// Every date that follows `marker` on a line of the text.
std::vector<int> datesAfter(const std::string &text, const std::string &marker)
{
    std::vector<int> dates;
    static const std::regex date(R"(\d{1,2}/\d{1,2}/\d{2,4})");
    for (const std::string &line : lines(text)) {
        const auto at = line.find(marker);
        if (at == std::string::npos)
            continue;
        const std::string rest = line.substr(at + marker.size());
        std::smatch match;
        if (std::regex_search(rest, match, date))
            dates.push_back(dateNumber(match.str()));
    }
    return dates;
}

// Claim 1002 is printed under a claim number beyond ASCII, in Windows-1252 as the claims table
// holds it ("Côté–1002 ½ €"): both programs name its files by it, blanks made "_", in UTF-8.
const std::string WideClaimNumber = "C\xF4t\xE9\x96" "1002 \xBD \x80";
const std::string WideClaimFilePart = "Côté–1002_½_€";

// A demo claim, printed once for all tests: the printer's PDFs by their file code (FEST, SOL, ...)
// and demo_printouts' by their file name.
class DemoClaim
{
public:
    // `change` edits the demo's description before its database is written: the demo as a user
    // would have set it otherwise. `damage` changes the built database before the programs run.
    explicit DemoClaim(int claimId, const std::function<void(nlohmann::json &)> &change = {},
        const std::function<void(const fs::path &database)> &damage = {})
    {
        const std::string id = std::to_string(claimId);
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
        core::RegisterCostTables();
        const fs::path database = m_folder.path() / "claims";
        std::ifstream in(fs::path(DEMO_DIR) / "demo-claims.json", std::ios::binary);
        nlohmann::json description = nlohmann::json::parse(in);
        if (change)
            change(description);
        claimdb::buildDatabase(description, database, DEMO_DIR, claimdb::BuildOptions{db::describedDefinition});
        if (damage)
            damage(database);
        const std::string claimPart = claimId == 1002 ? WideClaimFilePart : "HQ-" + id;
        if (claimId == 1002)
            renameClaim(database, claimId, WideClaimNumber);
        const fs::path printer = m_folder.path() / "printer";
        fs::create_directories(printer);
        fs::copy_file(CLAIM_PRINTER, printer / "Halvorn_Quillstead");
        fs::copy_file(DEMO_PRINTOUTS, printer / "demo_printouts");
        std::ofstream(printer / "DBAlias.ini", std::ios::binary)
            << "[BDEAlias]\r\nKRVCLAIMSDB=" << database.string() << "\r\n";
        const fs::path runtime = m_folder.path() / "runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        const fs::path output = m_folder.path() / "output";
        printerStatus = run(printer, runtime, "./Halvorn_Quillstead " + id, "printer.err");
        const claimdb::BlobFiles files =
            claimdb::writeBlobFiles(database / "VTPrintQueue.DB", "AttachmentData", "AttachmentName", output);
        refusedRows = files.refused.size();
        printoutsStatus = run(printer, runtime, "./demo_printouts " + id + " " + quoted(output), "printouts.err");
        if (!fs::is_directory(output))
            return;
        for (const fs::directory_entry &file : fs::directory_iterator(output)) {
            const std::string name = file.path().filename().string();
            if (file.path().extension() != ".PDF")
                continue;
            pdfs.push_back(file.path());
            const std::string text = commandOutput("pdftotext -layout " + quoted(file.path()) + " -");
            static const std::regex printed(R"(^(.*)_Plovex_([A-Z]+)_\d+\.PDF$)");
            std::smatch match;
            const bool queued = std::regex_match(name, match, printed) && match[1].str() == claimPart;
            const std::string key = queued ? match[2].str() : name;
            (queued ? byCode : byName)[key] = text;
            pathOf[key] = file.path();
        }
    }

    static void renameClaim(const fs::path &database, int claimId, const std::string &usersClaimName)
    {
        db::Dataset claims;
        claims.setDatabaseName(database);
        claims.setTableName("claims.db");
        claims.open();
        if (!claims.locate("ClaimId", {claimId}))
            throw std::runtime_error("no claim " + std::to_string(claimId) + " in the demo");
        claims.edit();
        claims.fieldByName("UsersClaimName").setAsString(usersClaimName);
        claims.post();
    }

    // Runs a program of the printer folder as the demo does, with no display; its exit status.
    int run(
        const fs::path &printer, const fs::path &runtime, const std::string &commandLine, const char *errorFile) const
    {
        const std::string command = "cd " + quoted(printer) + " && env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="
            + quoted(runtime) + " " + commandLine + " >/dev/null 2>" + quoted(m_folder.path() / errorFile);
        return std::system(command.c_str());
    }

    // A fresh folder of the demo's own for a test's scratch files.
    fs::path scratchFolder(const std::string &name) const
    {
        const fs::path folder = m_folder.path() / "scratch" / name;
        fs::create_directories(folder);
        return folder;
    }

    std::string errors(const char *file) const
    {
        std::ifstream in(m_folder.path() / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    int printerStatus = -1;
    int printoutsStatus = -1;
    std::size_t refusedRows = 0;
    std::map<std::string, std::string> byCode;
    std::map<std::string, std::string> byName;
    std::vector<fs::path> pdfs; // both programs' PDFs
    std::map<std::string, fs::path> pathOf; // by code or file name, as byCode and byName

private:
    claimdb::TempFolder m_folder;
};

// Each demo claim printed once for every test that reads it, when the first one asks.
DemoClaim &printedClaim(int claimId)
{
    static std::map<int, std::unique_ptr<DemoClaim>> claims;
    std::unique_ptr<DemoClaim> &claim = claims[claimId];
    if (!claim)
        claim = std::make_unique<DemoClaim>(claimId);
    return *claim;
}

class DemoClaimTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { demo = &printedClaim(1001); }
    static void TearDownTestSuite() { demo = nullptr; }

    static const std::string &printed(const std::string &code) { return demo->byCode[code]; }
    static const std::string &printout(const std::string &name) { return demo->byName[name]; }
    static std::map<std::string, Statement> statementOfLoss() { return statements(printed("SOL")); }

    static DemoClaim *demo;
};

DemoClaim *DemoClaimTest::demo = nullptr;

TEST_F(DemoClaimTest, BothProgramsPrintEveryDocumentOfTheClaim)
{
    EXPECT_EQ(demo->printerStatus, 0) << demo->errors("printer.err");
    EXPECT_EQ(demo->printoutsStatus, 0) << demo->errors("printouts.err");
    EXPECT_EQ(demo->refusedRows, 0u);
    for (const char *code : {"FEST", "DAAPS", "DCEST", "DALER", "BV", "DDIAG", "FPIC", "SOL", "CAPT", "INSUP"})
        EXPECT_FALSE(printed(code).empty()) << code;
    for (const char *name :
        {"HQ-1001_Form_Sworn_Proof_of_Loss.PDF", "HQ-1001_Form_NFIP_Preliminary_Report.PDF",
            "HQ-1001_Contractor_Estimate_Building_Dwelling.PDF", "HQ-1001_Contractor_Simplified_Building_Dwelling.PDF",
            "HQ-1001_Work_Order_Dwelling.PDF", "HQ-1001_Material_Listing_Dwelling.PDF", "HQ-1001_Scanned_Documents.PDF",
            "HQ-1001_Notebook_Inspection_of_05_16_2024.PDF", "HQ-1001_Attached_riverside-inn-folio.tif.PDF",
            "HQ-1001_Loss_Control_Sheet.PDF", "HQ-1001_Activity_Log.PDF", "HQ-1001_Invoice.PDF"})
        EXPECT_FALSE(printout(name).empty()) << name;
}

// A coverage's statement and the printout its figures come from.
struct CoverageCase
{
    const char *name;
    const char *section;
    const char *estimateCode;
    const char *totalsRow; // the estimate total page's row of R.C.V., depreciation and A.C.V.
    const char *proofOfLossRow; // the proof of loss's claim payable of the coverage
};

void PrintTo(const CoverageCase &row, std::ostream *out)
{
    *out << row.name;
}

const CoverageCase coverageCases[] = {
    {"Dwelling", "Coverage A - Dwelling", "FEST", "Estimate Grand Totals", "Dwelling, claim payable (A.C.V.)"},
    {"OtherStructures", "Coverage B - Other Structures", "DAAPS", "Estimate Grand Totals",
        "Other structures, claim payable (A.C.V.)"},
    // A contents estimate's salvage is its own row after the gross loss, as on the statement.
    {"PersonalProperty", "Coverage C - Personal Property", "DCEST", "Gross Contents Loss",
        "Personal property, claim payable (A.C.V.)"},
};

class CoverageStatementTest : public DemoClaimTest, public testcases::WithCase<CoverageCase>
{
};

CASE_TEST(CoverageStatementTest, TakesTheEstimatesTotalsAndAddsUp)
{
    const CoverageCase &row = GetParam();
    const Statement statement = statementOfLoss()[row.section];
    const std::vector<double> totals = rowAmounts(printed(row.estimateCode), row.totalsRow);
    ASSERT_EQ(totals.size(), 3u) << printed(row.estimateCode);
    EXPECT_NEAR(statement.last("R.C.V.:"), totals[0], Cent);
    EXPECT_NEAR(statement.last("Depreciation:"), totals[1], Cent);
    EXPECT_NEAR(statement.last("A.C.V.:"), totals[2], Cent);
    EXPECT_NEAR(statement.last("A.C.V.:"), statement.last("R.C.V.:") - statement.last("Depreciation:"), Cent);
    EXPECT_NEAR(
        statement.first("Recoverable:") + statement.first("Non-recoverable:"), statement.last("Depreciation:"), Cent);

    const std::vector<double> payable = statement.all("Claim Payable:");
    ASSERT_FALSE(payable.empty());
    EXPECT_NEAR(payable.front(),
        statement.last("A.C.V.:") - statement.first("Less Salvage:") - statement.first("Less Deductible:")
            + statement.first("Non-Deductible Items:"),
        Cent);
    if (payable.size() > 1) {
        EXPECT_NEAR(payable.back(),
            payable.front() - statement.sumStartingWith("Less Advance on ")
                - statement.sumStartingWith("Less PriorPayment on "),
            Cent);
    }
    const std::vector<double> proofOfLoss =
        rowAmounts(printout("HQ-1001_Form_Sworn_Proof_of_Loss.PDF"), row.proofOfLossRow);
    ASSERT_EQ(proofOfLoss.size(), 1u);
    EXPECT_NEAR(proofOfLoss.front(), payable.front(), Cent);
}

INSTANTIATE_CASES(DemoClaim, CoverageStatementTest, coverageCases,
    [](const testing::TestParamInfo<CoverageCase> &row) { return std::string(row.param.name); });

TEST_F(DemoClaimTest, TheDwellingsPropertyValuationIsTheValuationReports)
{
    const Statement dwelling = statementOfLoss()["Coverage A - Dwelling"];
    const std::vector<double> valuation = dwelling.all("R.C.V.:");
    ASSERT_EQ(valuation.size(), 2u); // the property valuation's, then the estimate's
    const std::string &report = printed("BV");
    ASSERT_EQ(rowAmounts(report, "Replacement Value:").size(), 1u) << report;
    EXPECT_NEAR(valuation.front(), rowAmounts(report, "Replacement Value:").front(), Cent);
    EXPECT_NEAR(dwelling.all("Depreciation:").front(), rowAmounts(report, "Depreciation (20.00 %):").front(), Cent);
    EXPECT_NEAR(dwelling.all("A.C.V.:").front(), rowAmounts(report, "Actual Cash Value:").front(), Cent);
}

TEST_F(DemoClaimTest, TheLossOfUseStatementIsTheWorksheets)
{
    const Statement lossOfUse = statementOfLoss()["Coverage D - Loss of Use"];
    const std::string &worksheet = printed("DALER");
    const std::vector<double> expenses = rowAmounts(worksheet, "Normal vs. Actual Expense Totals:");
    ASSERT_EQ(expenses.size(), 2u) << worksheet;
    const std::vector<double> total = rowAmounts(worksheet, "Additional Living Expense Total:");
    ASSERT_EQ(total.size(), 1u);
    EXPECT_NEAR(total.front(), expenses[1] - expenses[0], Cent);
    EXPECT_NEAR(lossOfUse.first("A.L.E. Total:"), total.front(), Cent);

    const std::vector<double> payable = lossOfUse.all("Claim Payable:");
    ASSERT_EQ(payable.size(), 2u);
    EXPECT_NEAR(payable.front(), total.front() - lossOfUse.first("Less Deductible:"), Cent);
    EXPECT_NEAR(payable.back(), payable.front() - lossOfUse.sumStartingWith("Less Advance on "), Cent);
    EXPECT_NEAR(payable.back(), rowAmounts(worksheet, "A.L.E. Claim Amount:").front(), Cent);
}

TEST_F(DemoClaimTest, TheRecapIsTheSumOfTheStatements)
{
    std::map<std::string, Statement> sections = statementOfLoss();
    const Statement recap = sections["Recap of Coverages"];
    const std::vector<std::string> coverages = {
        "Coverage A - Dwelling", "Coverage B - Other Structures", "Coverage C - Personal Property"};
    const Statement &lossOfUse = sections["Coverage D - Loss of Use"];
    double rcv = lossOfUse.first("A.L.E. Total:");
    double acv = rcv;
    double depreciation = 0;
    double salvage = 0;
    double deductible = lossOfUse.first("Less Deductible:");
    double nonDeductible = 0;
    ASSERT_FALSE(lossOfUse.all("Claim Payable:").empty());
    double payable = lossOfUse.all("Claim Payable:").front();
    double advances = lossOfUse.sumStartingWith("Less Advance on ");
    for (const std::string &coverage : coverages) {
        const Statement &statement = sections[coverage];
        ASSERT_FALSE(statement.rows.empty()) << coverage;
        rcv += statement.last("R.C.V.:");
        depreciation += statement.last("Depreciation:");
        acv += statement.last("A.C.V.:");
        salvage += statement.first("Less Salvage:");
        deductible += statement.first("Less Deductible:");
        nonDeductible += statement.first("Non-Deductible Items:");
        ASSERT_FALSE(statement.all("Claim Payable:").empty()) << coverage;
        payable += statement.all("Claim Payable:").front();
        advances += statement.sumStartingWith("Less Advance on ");
    }
    EXPECT_NEAR(recap.first("R.C.V.:"), rcv, Cent);
    EXPECT_NEAR(recap.first("Depreciation:"), depreciation, Cent);
    EXPECT_NEAR(recap.first("A.C.V.:"), acv, Cent);
    EXPECT_NEAR(recap.first("Less Salvage:"), salvage, Cent);
    EXPECT_NEAR(recap.first("Less Deductible:"), deductible, Cent);
    EXPECT_NEAR(recap.first("Non-Deductible Items:"), nonDeductible, Cent);
    const std::vector<double> recapPayable = recap.all("Claim Payable:");
    ASSERT_EQ(recapPayable.size(), 2u);
    EXPECT_NEAR(recapPayable.front(), payable, Cent);
    EXPECT_NEAR(recap.first("Total Advances:"), advances, Cent);
    EXPECT_NEAR(recapPayable.back(), payable - advances, Cent);
}

TEST_F(DemoClaimTest, NoDateComesBeforeTheLossNorAPhotoAfterTheInspection)
{
    const std::vector<int> loss = datesAfter(printed("SOL"), "DATE OF LOSS");
    ASSERT_FALSE(loss.empty());
    const int lossDate = loss.front();
    const std::vector<int> inspected = datesAfter(printout("HQ-1001_Loss_Control_Sheet.PDF"), "Date Inspected:");
    ASSERT_EQ(inspected.size(), 1u);
    EXPECT_GE(inspected.front(), lossDate);

    const std::vector<int> advances = datesAfter(printed("SOL"), "Less Advance on ");
    EXPECT_EQ(advances.size(), 2u);
    for (const int date : advances)
        EXPECT_GE(date, lossDate);
    for (const std::string &line : lines(printed("DALER"))) {
        if (line.find("Previous Advance") == std::string::npos)
            continue;
        const std::vector<std::string> parts = cells(line);
        ASSERT_FALSE(parts.empty());
        EXPECT_GE(dateNumber(parts.front()), lossDate) << line;
    }
    const std::vector<int> photos = datesAfter(printed("FPIC"), "Date ");
    EXPECT_EQ(photos.size(), 6u);
    for (const int date : photos) {
        EXPECT_GE(date, lossDate);
        EXPECT_LE(date, inspected.front());
    }
}

// The line of the text holding `marker`, or empty.
std::string lineWith(const std::string &text, const std::string &marker)
{
    for (const std::string &line : lines(text)) {
        if (line.find(marker) != std::string::npos)
            return line;
    }
    return {};
}

// The first number of the line holding `marker`, after it.
double numberAfter(const std::string &text, const std::string &marker)
{
    const std::string line = lineWith(text, marker);
    static const std::regex number(R"([0-9][0-9,]*(\.[0-9]+)?)");
    std::smatch match;
    const std::string rest = line.empty() ? std::string() : line.substr(line.find(marker) + marker.size());
    if (!std::regex_search(rest, match, number))
        return -1;
    std::string digits = match.str();
    std::erase(digits, ',');
    return std::stod(digits);
}

// Every header gives the claim number under CLAIM NUMBER and the adjuster's file number under OUR
// FILE NUMBER: a "Claim number" anywhere else gives the first.
TEST_F(DemoClaimTest, EveryDocumentGivesTheClaimNumberTheHeadersGive)
{
    ASSERT_NE(lineWith(printed("FEST"), "CLAIM NUMBER").find("HQ-1001"), std::string::npos) << printed("FEST");
    for (const std::string *text : {&printed("CAPT"), &printout("HQ-1001_Form_Sworn_Proof_of_Loss.PDF")}) {
        const std::string line = lineWith(*text, "Claim number");
        EXPECT_NE(line.find("HQ-1001"), std::string::npos) << *text;
        EXPECT_EQ(line.find("CN-2024-1001"), std::string::npos) << line;
    }
}

// The floor plan's area calculation gives the living area the valuation prices, floor by floor.
TEST_F(DemoClaimTest, TheFloorPlansAreaIsTheValuationsArea)
{
    const double planned = numberAfter(printed("DDIAG"), "Computed Area");
    EXPECT_DOUBLE_EQ(planned, numberAfter(printed("BV"), "Area:")) << printed("DDIAG");
    EXPECT_EQ(lineWith(printed("DDIAG"), "Squares"), "") << printed("DDIAG");
}

// The activity log and the statement of loss date the valuation on the day the valuation report
// carries.
TEST_F(DemoClaimTest, TheActivityLogDatesTheDocumentsAsTheyAreDated)
{
    const std::string &log = printout("HQ-1001_Activity_Log.PDF");
    const std::vector<int> valued = datesAfter(printed("BV"), "Date:");
    ASSERT_FALSE(valued.empty()) << printed("BV");
    std::vector<int> logged;
    for (const std::string &line : lines(log)) {
        static const std::regex date(R"(\d{1,2}/\d{1,2}/\d{2,4})");
        std::smatch match;
        if (std::regex_search(line, match, date) && line.find("valuation") != std::string::npos)
            logged.push_back(dateNumber(match.str()));
    }
    ASSERT_EQ(logged.size(), 1u) << log;
    EXPECT_EQ(logged.front(), valued.front());
    // The statement of loss names the valuation by its day too.
    EXPECT_EQ(datesAfter(printed("SOL"), "valuation of"), std::vector<int>{valued.front()}) << printed("SOL");
}

// The line items carry their age and depreciation percent: the contents lines print their age,
// and their tracking number under "T #".
TEST_F(DemoClaimTest, TheContentsLinesPrintTheirAge)
{
    struct ContentsLine
    {
        const char *item;
        const char *age;
        const char *tracking;
    };
    for (const ContentsLine &line : {ContentsLine{"Sofa", "2.0", "C1"}, ContentsLine{"Area rug", "3.0", "C2"}}) {
        const std::string printedLine = lineWith(printed("DCEST"), line.item);
        const std::vector<std::string> parts = cells(printedLine);
        EXPECT_NE(std::find(parts.begin(), parts.end(), line.age), parts.end()) << printedLine;
        EXPECT_NE(printedLine.find(std::string(" ") + line.tracking + " "), std::string::npos) << printedLine;
    }
}

// The floor plan names the rooms the other documents speak of, and its area calculation holds the
// calculator's rows: a shape, its measures and their product.
TEST_F(DemoClaimTest, TheFloorPlanNamesItsRoomsAndCalculatesAsTheCalculator)
{
    const std::string &diagrams = printed("DDIAG");
    for (const char *room : {"Kitchen", "Living room", "Bedrooms and hall", "Upper bedroom"})
        EXPECT_NE(diagrams.find(room), std::string::npos) << room;

    static const std::regex row(R"(^(Rectangle|P-Gram) +\(([0-9.]+) X ([0-9.]+)\) +([0-9.]+)$)");
    const std::vector<std::string> all = lines(diagrams);
    const auto first = std::find_if(all.begin(), all.end(),
        [](const std::string &line) { return line.find("AREA CALCULATIONS") != std::string::npos; });
    ASSERT_NE(first, all.end()) << diagrams;
    int rows = 0;
    for (auto line = first + 1; line != all.end() && line->find("Computed Area") == std::string::npos; ++line) {
        const std::string text = trimmed(*line);
        if (text.empty())
            continue;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(text, match, row)) << text;
        EXPECT_DOUBLE_EQ(std::stod(match[2]) * std::stod(match[3]), std::stod(match[4])) << text;
        ++rows;
    }
    EXPECT_EQ(rows, 4);
}

// The text with every run of blanks and line ends as one blank: a phrase the layout wraps reads
// whole.
std::string flat(const std::string &text)
{
    static const std::regex blanks(R"(\s+)");
    return std::regex_replace(text, blanks, " ");
}

// Every document of the claim, the printer's and demo_printouts', by its code or file name.
std::vector<std::pair<std::string, const std::string *>> everyDocument(const DemoClaim &claim)
{
    std::vector<std::pair<std::string, const std::string *>> documents;
    for (const auto &[code, text] : claim.byCode)
        documents.emplace_back(code, &text);
    for (const auto &[name, text] : claim.byName)
        documents.emplace_back(name, &text);
    return documents;
}

// The claim tells one story: every document that names the north slope says why the estimate
// replaces both slopes (the shingles cannot be matched), the estimate says it beside the roof it
// bills, and every document that names the hall's stain says it is old, as no estimate line bills
// it.
TEST_F(DemoClaimTest, EveryDocumentTellsTheRoofAndTheHallAlike)
{
    static const std::regex northSlope(R"(north slope)", std::regex::icase);
    static const std::regex matching(R"(\bmatch)", std::regex::icase);
    static const std::regex hall(R"(\bhall\b)", std::regex::icase);
    static const std::regex old(R"(\bold\b)", std::regex::icase);
    int roofTold = 0;
    int hallTold = 0;
    for (const auto &[name, text] : everyDocument(*demo)) {
        const std::string whole = flat(*text);
        if (std::regex_search(whole, northSlope)) {
            ++roofTold;
            EXPECT_TRUE(std::regex_search(whole, matching)) << name;
        }
        if (std::regex_search(whole, hall)) {
            ++hallTold;
            EXPECT_TRUE(std::regex_search(whole, old)) << name;
        }
    }
    // The roof: the notebook, photo 5, the caption and supplemental reports, the NFIP remarks and
    // the estimate; the hall: the notebook, the floor plan, photo 3 and the two reports.
    EXPECT_GE(roofTold, 6);
    EXPECT_GE(hallTold, 5);
    const std::string estimate = flat(printed("FEST"));
    EXPECT_TRUE(std::regex_search(estimate, northSlope)) << estimate;
    EXPECT_EQ(lineWith(printed("FEST"), "hall"), "");
}

// The A.L.E. worksheet of 05/20/2024 claims what was spent by its date: the hotel's six nights of
// 05/14 to 05/20 at $115.00 ($690.00) and six days of restaurant meals at $60.00 ($360.00), less
// the normal expense that stopped, six days of groceries at $15.00 ($90.00); the mortgage runs on
// and is no stopped expense. $1,050.00 - $90.00 = $960.00; less the $250.00 deductible and the
// $500.00 advance: $210.00. The recap then adds $960.00 where the worksheet of 21 nights had
// $2,000.00: R.C.V. $9,798.80 + $540.60 + $1,850.00 + $960.00 = $13,149.40; A.C.V. $8,328.20 +
// $522.54 + $1,415.00 + $960.00 = $11,225.74; claim payable $7,578.20 + $522.54 + $1,315.00 +
// $710.00 = $10,125.74, after the $3,000.00 of advances $7,125.74, the invoice's claim amount.
TEST_F(DemoClaimTest, TheLossOfUseWorksheetClaimsWhatWasSpentByItsDate)
{
    const std::string &worksheet = printed("DALER");
    EXPECT_EQ(rowAmounts(worksheet, "Normal vs. Actual Expense Totals:"), (std::vector<double>{90.00, 1050.00}));
    EXPECT_EQ(rowAmounts(worksheet, "Additional Living Expense Total:"), std::vector<double>{960.00});
    EXPECT_EQ(rowAmounts(worksheet, "A.L.E. Claim Amount:"), std::vector<double>{210.00});
    EXPECT_EQ(lineWith(worksheet, "Mortgage"), "") << worksheet;

    const std::vector<int> dated = datesAfter(worksheet, "DATE OF REPORT");
    ASSERT_EQ(dated.size(), 1u) << worksheet;
    static const std::regex stay(R"((\d+) nights, (\d\d)/(\d\d) to (\d\d)/(\d\d))");
    std::smatch match;
    const std::string hotel = lineWith(worksheet, "Riverside Inn");
    ASSERT_TRUE(std::regex_search(hotel, match, stay)) << hotel;
    const int year = dated.front() / 10000;
    EXPECT_LE(year * 10000 + std::stoi(match[4]) * 100 + std::stoi(match[5]), dated.front()) << hotel;
    // A stay within one month: its nights are the days between.
    EXPECT_EQ(std::stoi(match[5]) - std::stoi(match[3]), std::stoi(match[1])) << hotel;

    const Statement recap = statementOfLoss()["Recap of Coverages"];
    EXPECT_NEAR(recap.first("R.C.V.:"), 13149.40, Cent);
    EXPECT_NEAR(recap.first("A.C.V.:"), 11225.74, Cent);
    const std::vector<double> payable = recap.all("Claim Payable:");
    ASSERT_EQ(payable.size(), 2u);
    EXPECT_NEAR(payable.front(), 10125.74, Cent);
    EXPECT_NEAR(payable.back(), 7125.74, Cent);
    // The invoice's claim amount stands under its heading, on the line of the date received.
    EXPECT_EQ(rowAmounts(printout("HQ-1001_Invoice.PDF"), "05/15/2024"), std::vector<double>{payable.front()});
}

// The estimate cover's building age is the valuation's year built seen from the year of the loss.
TEST_F(DemoClaimTest, TheBuildingsAgeIsItsYearBuilt)
{
    const std::vector<int> loss = datesAfter(printed("SOL"), "DATE OF LOSS");
    ASSERT_FALSE(loss.empty());
    const double built = numberAfter(printed("BV"), "Year Built:");
    EXPECT_DOUBLE_EQ(numberAfter(printed("FEST"), "Building Age:"), loss.front() / 10000 - built);
}

// Every document that gives the adjusting firm's telephone gives the same one.
TEST_F(DemoClaimTest, EveryDocumentGivesTheFirmsOneTelephone)
{
    static const std::regex phone(R"(\(?\d{3}\)?[ -]\d{3}-\d{4})");
    const auto lastPhone = [](const std::string &line) {
        std::string found;
        for (std::sregex_iterator at(line.begin(), line.end(), phone), end; at != end; ++at)
            found = at->str();
        return found;
    };
    const std::string nfip =
        lastPhone(lineWith(printout("HQ-1001_Form_NFIP_Preliminary_Report.PDF"), "Adjusting firm telephone"));
    ASSERT_FALSE(nfip.empty()) << printout("HQ-1001_Form_NFIP_Preliminary_Report.PDF");
    // The valuation gives the owner's number on the left and the appraiser's firm's on the right.
    const std::pair<std::string, std::string> others[] = {
        {"loss control sheet", lastPhone(lineWith(printout("HQ-1001_Loss_Control_Sheet.PDF"), "Adjuster Phone:"))},
        {"invoice", lastPhone(lineWith(printout("HQ-1001_Invoice.PDF"), "Phone :"))},
        {"valuation", lastPhone(lineWith(printed("BV"), "Phone Number:"))},
    };
    for (const auto &[document, number] : others)
        EXPECT_EQ(number, nfip) << document;
}

// The demo's claims and the file codes of their estimates.
struct CoverCase
{
    const char *name;
    int claimId;
    std::vector<std::string> estimateCodes;
};

const CoverCase coverCases[] = {
    {"Claim1001", 1001, {"FEST", "DAAPS", "DCEST"}},
    {"Claim1002", 1002, {"FEST"}},
};

void PrintTo(const CoverCase &test, std::ostream *out)
{
    *out << test.name;
}

class DemoCoverTest : public testcases::TestWithCase<CoverCase>
{
};

// Each estimate cover names the location factors its prices carry and its depreciation table.
CASE_TEST(DemoCoverTest, EachEstimateCoverNamesItsFactorsAndDepreciationTable)
{
    DemoClaim &claim = printedClaim(GetParam().claimId);
    static const std::regex factors(R"(\(([1-9]\d*)L/([1-9]\d*)M/([1-9]\d*)E\))");
    for (const std::string &code : GetParam().estimateCodes) {
        const std::string &cover = claim.byCode[code];
        ASSERT_FALSE(cover.empty()) << code << " was not printed: " << claim.errors("printer.err");
        const std::string location = lineWith(cover, "Location Factors:");
        EXPECT_TRUE(std::regex_search(location, factors)) << code << ": " << location;
        const std::string table = lineWith(cover, "Dep Table:");
        EXPECT_NE(trimmed(table.substr(table.find("Dep Table:") + std::string("Dep Table:").size())), "")
            << code << ": " << table;
    }
}

INSTANTIATE_CASES(Claims, DemoCoverTest, coverCases,
    [](const testing::TestParamInfo<CoverCase> &test) { return std::string(test.param.name); });

// Every file either program writes for a claim numbered beyond ASCII is named in UTF-8 by the
// claim's number, as a file manager shows it.
TEST(DemoFileNames, BothProgramsNameTheClaimsFilesInUtf8)
{
    DemoClaim &claim = printedClaim(1002);
    EXPECT_FALSE(claim.byCode["FEST"].empty()) << "the printer's estimate, named by the claim";
    EXPECT_TRUE(claim.byName.contains(WideClaimFilePart + "_Loss_Control_Sheet.PDF"))
        << testing::PrintToString(claim.byName.size()) << " demo printouts, none by the claim's UTF-8 name";
    for (const fs::path &pdf : claim.pdfs) {
        const std::string name = pdf.filename().string();
        EXPECT_TRUE(name.starts_with(WideClaimFilePart + "_")) << name;
    }
}
// The garage's wall area over its perimeter is the height of a wall (8 ft, as its note says), and
// the walls it repaints fit in it.
TEST_F(DemoClaimTest, TheGaragesWallsStandAsHighAsAWall)
{
    const std::string &garage = printed("DAAPS");
    const double perimeter = numberAfter(garage, "Lower Perimeter:");
    ASSERT_GT(perimeter, 0) << garage;
    EXPECT_DOUBLE_EQ(numberAfter(garage, "Wall SF:") / perimeter, 8.0) << garage;
    const std::vector<std::string> paint = cells(lineWith(garage, "Paint walls"));
    ASSERT_GE(paint.size(), 2u) << garage;
    EXPECT_LE(std::stod(paint[1]), numberAfter(garage, "Wall SF:")) << garage;
}

// The photo sheets print each photographer's name whole, as the claim's photo table holds it.
TEST_F(DemoClaimTest, EachPhotoNamesItsPhotographerWhole)
{
    std::ifstream in(fs::path(DEMO_DIR) / "demo-claims.json", std::ios::binary);
    const nlohmann::json description = nlohmann::json::parse(in);
    std::vector<std::string> stored;
    for (const nlohmann::json &table : description["folders"]["CLAIMS"]["folders"]["C1001"]["tables"]) {
        if (table["file"] == "Image.db") {
            for (const nlohmann::json &photo : table["rows"])
                stored.push_back(photo["TakenBy"].get<std::string>());
        }
    }
    std::vector<std::string> takenBy;
    for (const std::string &line : lines(printed("FPIC"))) {
        const auto at = line.find("Taken By");
        if (at != std::string::npos)
            takenBy.push_back(trimmed(line.substr(line.find(':', at) + 1)));
    }
    EXPECT_EQ(takenBy, stored) << printed("FPIC");
}

// What goes to the carrier prints no field code the merge does not know.
TEST_F(DemoClaimTest, NoQueuedDocumentPrintsAnUnknownFieldCode)
{
    for (const auto &[code, text] : demo->byCode)
        EXPECT_EQ(text.find("<invalid code"), std::string::npos) << code;
}

// A picture as pdfimages lists it: its page, its pixels and its pixels per inch of the box it is
// drawn in.
struct PlacedPicture
{
    int page = 0;
    int width = 0;
    int height = 0;
    int xPpi = 0;
    int yPpi = 0;
};

std::vector<PlacedPicture> placedPictures(const fs::path &pdf)
{
    std::vector<PlacedPicture> pictures;
    const std::vector<std::string> listed = lines(commandOutput("pdfimages -list " + quoted(pdf)));
    // Two heading lines, then one line for each picture drawn.
    for (std::size_t row = 2; row < listed.size(); ++row) {
        std::istringstream in(listed[row]);
        PlacedPicture picture;
        int number = 0;
        int object = 0;
        int generation = 0;
        std::string type, colour, components, bits, encoding, interpolated;
        if (in >> picture.page >> number >> type >> picture.width >> picture.height >> colour >> components >> bits
            >> encoding >> interpolated >> object >> generation >> picture.xPpi >> picture.yPpi)
            pictures.push_back(picture);
    }
    return pictures;
}

// The darkest and the mean grey (0 black, 255 white) of the first picture drawn on a page, read
// from the pixels the PDF holds.
struct Greys
{
    double darkest = -1;
    double mean = -1;
};

Greys pictureGreys(const fs::path &pdf, int page, const fs::path &scratch)
{
    const fs::path prefix = scratch / ("page" + std::to_string(page));
    const std::string number = std::to_string(page);
    commandOutput("pdfimages -png -f " + number + " -l " + number + " " + quoted(pdf) + " " + quoted(prefix));
    const std::string grey =
        "pngtopam " + quoted(fs::path(prefix.string() + "-000.png")) + " 2>/dev/null | ppmtopgm | pamsumm -brief ";
    const std::string darkest = commandOutput(grey + "-min 2>/dev/null");
    const std::string mean = commandOutput(grey + "-mean 2>/dev/null");
    if (darkest.empty() || mean.empty())
        return {};
    return {std::stod(darkest), std::stod(mean)};
}

// The 1-based page of a pdftotext text holding `marker`, or 0.
int pageHolding(const std::string &text, const std::string &marker)
{
    int page = 1;
    for (std::size_t start = 0; start < text.size(); ++page) {
        const std::size_t end = std::min(text.find('\f', start), text.size());
        if (text.substr(start, end - start).find(marker) != std::string::npos)
            return page;
        start = end + 1;
    }
    return 0;
}

// Pictures are decoded for the box they print in: 300 pixels to its inch, whatever the file holds,
// but for a page of black and white only, kept as it is stored.
constexpr int BoxPpi = 300;
constexpr int PpiTolerance = 9;

// A paper of the claim printed as a picture per page: the scan and the attachment's pages.
struct PaperCase
{
    const char *name;
    const char *pdf;
    int pages; // the file's pages, each printed on a page of its own
    double paperWidth; // inches, of the paper scanned
    double paperHeight;
    int ppi; // pixels to the inch of its box
};

void PrintTo(const PaperCase &paper, std::ostream *out)
{
    *out << paper.name;
}

const PaperCase paperCases[] = {
    // A Letter page scanned at 600 dpi, 1-bit Group 4: printed as stored, a bit a pixel, its 5100
    // pixels across the 7.2 in of the body below the header (5100 / 7.2 = 708 pixels an inch).
    {"ScannedAgreement", "HQ-1001_Scanned_Documents.PDF", 1, 8.5, 11, 708},
    // Two Letter pages at 300 dpi, 8-bit grey LZW, in one TIFF.
    {"AttachedFolio", "HQ-1001_Attached_riverside-inn-folio.tif.PDF", 2, 8.5, 11, BoxPpi},
};

class DemoPaperTest : public DemoClaimTest, public testcases::WithCase<PaperCase>
{
};

// Each page of the paper prints its picture whole: the paper's proportions, decoded for its box,
// dark text on light paper (no page left blank, none inverted).
CASE_TEST(DemoPaperTest, EachPagePrintsItsPictureDecodedForItsBox)
{
    const PaperCase &paper = GetParam();
    const fs::path pdf = demo->pathOf[paper.pdf];
    ASSERT_FALSE(pdf.empty()) << paper.pdf << " was not printed: " << demo->errors("printouts.err");
    const std::vector<PlacedPicture> pictures = placedPictures(pdf);
    ASSERT_EQ(pictures.size(), static_cast<std::size_t>(paper.pages))
        << commandOutput("pdfimages -list " + quoted(pdf));
    const fs::path scratch = demo->scratchFolder(paper.name);
    for (int page = 1; page <= paper.pages; ++page) {
        const PlacedPicture &picture = pictures[static_cast<std::size_t>(page - 1)];
        EXPECT_EQ(picture.page, page);
        EXPECT_NEAR(picture.xPpi, paper.ppi, PpiTolerance) << "page " << page;
        EXPECT_NEAR(picture.yPpi, paper.ppi, PpiTolerance) << "page " << page;
        EXPECT_NEAR(static_cast<double>(picture.width) / picture.height, paper.paperWidth / paper.paperHeight, 0.01)
            << "page " << page;
        const Greys greys = pictureGreys(pdf, page, scratch);
        EXPECT_LT(greys.darkest, 64) << "page " << page << ": no text";
        EXPECT_GT(greys.mean, 200) << "page " << page << ": not a light paper";
    }
}

INSTANTIATE_CASES(DemoClaim, DemoPaperTest, paperCases,
    [](const testing::TestParamInfo<PaperCase> &paper) { return std::string(paper.param.name); });

// The kitchen's photo prints in its area's picture band on both building estimates, once, on the
// page of its title, decoded for the band's box; each page's header draws the logo first.
TEST_F(DemoClaimTest, TheBuildingEstimatesPrintTheKitchensPicture)
{
    for (const std::string document : {"FEST", "HQ-1001_Contractor_Estimate_Building_Dwelling.PDF"}) {
        const std::string &text = demo->byCode.contains(document) ? printed(document) : printout(document);
        const int titled = pageHolding(text, "kitchen-west.jpg");
        ASSERT_GT(titled, 0) << document << ":\n" << text;
        std::map<int, std::vector<PlacedPicture>> byPage;
        for (const PlacedPicture &picture : placedPictures(demo->pathOf[document]))
            byPage[picture.page].push_back(picture);
        for (const auto &[page, drawn] : byPage)
            EXPECT_EQ(drawn.size(), page == titled ? 2u : 1u) << document << " page " << page;
        ASSERT_EQ(byPage[titled].size(), 2u) << document;
        const PlacedPicture &photo = byPage[titled].back();
        EXPECT_NEAR(photo.xPpi, BoxPpi, PpiTolerance) << document;
        EXPECT_NEAR(photo.yPpi, BoxPpi, PpiTolerance) << document;
    }
}

// The demo claim's form item asks another prompt.
void askOnForm(const fs::path &claimFolder, int form, int item, const std::string &prompt)
{
    db::Dataset items;
    items.setDatabaseName(claimFolder);
    items.setTableName("FormItem.db");
    items.open();
    ASSERT_TRUE(items.locate("Index;ItemIndex", {form, item})) << form << "/" << item;
    items.edit();
    items.fieldByName("Prompt").setAsString(prompt);
    items.post();
}

// A loss date stored before the first day of the calendar (a damaged or foreign claims table)
// decodes to month 0: the forms naming the loss month (the date items of the sworn proof of loss and
// the flood preliminary report, made to ask for it) print with the month left empty and both
// programs end well.
TEST(DamagedDemoClaimTest, ALossDateOfDayZeroPrintsEveryDocument)
{
    const DemoClaim demo(1001, {}, [](const fs::path &database) {
        db::Dataset claims;
        claims.setDatabaseName(database);
        claims.setTableName("claims.db");
        claims.open();
        ASSERT_TRUE(claims.findKey({1001}));
        claims.edit();
        claims.fieldByName("DateOfLoss").setAsDateTime(text::fromParadoxDate(0));
        claims.post();
        askOnForm(database / "CLAIMS" / "C1001", 1, 121, "GET('LOSS MONTH') & ' / ' & GET('LOSS MONTH STRING')");
        askOnForm(database / "CLAIMS" / "C1001", 2, 215, "GET('LOSS MONTH STRING')");
    });
    EXPECT_EQ(demo.printerStatus, 0) << demo.errors("printer.err");
    EXPECT_EQ(demo.printoutsStatus, 0) << demo.errors("printouts.err");
    for (const char *name : {"HQ-1001_Form_NFIP_Preliminary_Report.PDF", "HQ-1001_Form_Sworn_Proof_of_Loss.PDF"}) {
        ASSERT_TRUE(demo.byName.contains(name)) << name;
        EXPECT_FALSE(demo.byName.at(name).empty()) << name;
    }
}

// Replacement cost applying to the claim's three estimates (each forced on its coverage): the
// unattended run keeps "Show Non-recoverable Depreciation" checked, and each totals block closes
// on its non-recoverable row, whose tails keep off the block's closing rule.
TEST(DemoReplacementCostTest, TheTotalsBlocksCloseClearOfTheirRules)
{
    const DemoClaim claim(1001, [](nlohmann::json &description) {
        for (nlohmann::json &table : description["folders"]["CLAIMS"]["folders"]["C1001"]["tables"]) {
            if (table["file"] != "estimate.db")
                continue;
            for (nlohmann::json &estimate : table["rows"]) {
                if (estimate["UniqueTransaction"].get<int>() <= 3) {
                    estimate["RccApplies"] = true;
                    estimate["ForceRCC"] = true;
                }
            }
        }
    });
    for (const char *code : {"FEST", "DAAPS", "DCEST"}) {
        const auto printed = claim.pathOf.find(code);
        ASSERT_NE(printed, claim.pathOf.end()) << code << " was not printed: " << claim.errors("printer.err");
        EXPECT_NE(claim.byCode.at(code).find("Non-Recoverable Depreciation"), std::string::npos) << code;
        const std::vector<readback::WordBesideRule> crossed =
            readback::wordsCrossedByRules(printed->second, claim.scratchFolder(code));
        EXPECT_TRUE(crossed.empty()) << code << ": " << testing::PrintToString(crossed);
    }
}

// Text is set inside its cell: on no page of either program's PDFs does a column's line run through
// a word or touch it, nor a line across the page run through one.
TEST_F(DemoClaimTest, NoRuledLineRunsThroughAWord)
{
    ASSERT_GE(demo->pdfs.size(), 20u);
    for (const fs::path &pdf : demo->pdfs) {
        const std::vector<readback::WordBesideRule> crossed =
            readback::wordsCrossedByRules(pdf, demo->scratchFolder(pdf.stem().string()));
        EXPECT_TRUE(crossed.empty()) << pdf.filename() << ": " << testing::PrintToString(crossed);
    }
}

} // namespace
