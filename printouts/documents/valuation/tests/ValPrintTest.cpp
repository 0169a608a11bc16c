// The valuation report on the valuation fixture: what a report prints (read back with pdftotext),
// its options, the work tables it fills, two valuations in one report, the failures that end an
// entry before anything stale prints, the write-back at CloseTables and golden pages.
#include "ValuationFixture.h"

#include <testcases/TestCases.h>

#include <valuation/TForm_ValPrint.h>

#include <GoldenPage.h>
#include <claimdb/OtherUser.h>
#include <PdfReadBack.h>
#include <core/ClaimTables.h>
#include <db/Dataset.h>
#include <files/IniFile.h>
#include <report/Document.h>
#include <report/PageOperations.h>
#include <report/Report.h>
#include <text/Errors.h>

#include <QCheckBox>
#include <QRadioButton>

#include <fstream>
#include <regex>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace valuationtest {
namespace {

using valuation::TForm_ValPrint;

// The page's layout text (a row of cells reads as one line) with every run of blanks and line ends cut to one blank.
std::string flat(std::string text)
{
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

// A row of a claim-folder table held in edit by another process from construction to destruction;
// key 0 holds the whole table open exclusively instead.
class HeldRow
{
public:
    HeldRow(const fs::path &folder, const std::string &table, int key)
    {
        int toParent[2];
        int toChild[2];
        EXPECT_EQ(::pipe(toParent), 0);
        EXPECT_EQ(::pipe(toChild), 0);
        m_child = ::fork();
        if (m_child == 0) {
            char go = 0;
            int status = 1;
            try {
                db::Dataset held;
                held.setDatabaseName(folder);
                held.setTableName(table);
                if (key == 0)
                    held.setOpenMode(db::OpenMode::Exclusive);
                held.open();
                status = key == 0 || held.findKey({key}) ? 0 : 4;
                if (key != 0)
                    held.edit();
                if (::write(toParent[1], "e", 1) != 1 || ::read(toChild[0], &go, 1) != 1)
                    status = 2;
                if (key != 0)
                    held.cancel();
            } catch (const std::exception &) {
                status = 3;
            }
            ::_exit(status);
        }
        char edited = 0;
        EXPECT_EQ(::read(toParent[0], &edited, 1), 1);
        m_release = toChild[1];
    }
    ~HeldRow()
    {
        EXPECT_EQ(::write(m_release, "g", 1), 1);
        int status = -1;
        ::waitpid(m_child, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    HeldRow(const HeldRow &) = delete;
    HeldRow &operator=(const HeldRow &) = delete;

private:
    pid_t m_child = -1;
    int m_release = -1;
};

class ValPrintTest : public ValuationFixture
{
protected:
    // Prints the forms one after another as the claim printer does: the next form is opened on the
    // page between them, and each form's page header and footer frame its own pages.
    report::Document print(std::vector<std::pair<TForm_ValPrint *, int>> entries)
    {
        std::size_t current = 0;
        bool switching = false;
        auto open = [&](std::size_t index) {
            entries[index].first->SourceID = entries[index].second;
            entries[index].first->OpenTables();
        };
        open(0);
        report::ReportEvents events;
        events.print = [&](report::Canvas &report) {
            for (std::size_t index = 0; index < entries.size(); ++index) {
                if (index > 0) {
                    switching = true;
                    report.newPage();
                }
                entries[current].first->PrintBody(report);
            }
        };
        events.newPage = [&](report::Canvas &) {
            if (!switching)
                return;
            switching = false;
            entries[current].first->CloseTables();
            open(++current);
        };
        events.pageHeader = [&](report::Canvas &report) { entries[current].first->PrintPageHeader(report); };
        events.pageFooter = [&](report::Canvas &report) { entries[current].first->PrintPageFooter(report); };
        report::Document document = report::generateReport(events);
        entries[current].first->CloseTables();
        return document;
    }

    fs::path printToPdf(std::vector<std::pair<TForm_ValPrint *, int>> entries)
    {
        const fs::path pdf = folder() / "valuation.pdf";
        report::renderToPdf(print(std::move(entries)), pdf);
        return pdf;
    }

    std::string allText(const fs::path &pdf)
    {
        std::string text;
        for (int page = 1; page <= readback::pdfPageCount(pdf); ++page)
            text += flat(readback::layoutText(pdf, page)) + "\n";
        return text;
    }

    std::size_t rowCount(const std::string &table)
    {
        db::Dataset dataset;
        dataset.setDatabaseName(claimFolder());
        dataset.setTableName(table);
        dataset.open();
        return dataset.recordCount();
    }

    void addComponents(int key, int count)
    {
        db::Dataset components;
        components.setDatabaseName(claimFolder());
        components.setTableName("STRUVALU.DB");
        components.open();
        for (int index = 0; index < count; ++index) {
            components.append();
            components.fieldByName("UniqueTransaction").setAsInteger(key);
            components.fieldByName("ComponentIndex").setAsInteger(20 + index);
            components.fieldByName("ComponentName").setAsString("Extra " + std::to_string(index));
            components.fieldByName("ComponentText")
                .setAsString(
                    "A long description of an extra component that wraps over more than one line of the middle "
                    "column of the table, so that the rows fill the first page and go on to a second one.");
            components.fieldByName("ComponentCost").setAsFloat(100);
            components.post();
        }
    }

    void writeDisclaimer(const std::string &text)
    {
        std::ofstream(folder() / "disclmyy.txt", std::ios::binary) << text;
    }
};

TEST_F(ValPrintTest, DetailedReportPrintsEverySectionOfTheValuation)
{
    TForm_ValPrint form;
    const fs::path pdf = printToPdf({{&form, 1}});
    // The totals with insurance values need 1.5 in, more than the built-ins leave: page 2.
    ASSERT_EQ(readback::pdfPageCount(pdf), 2);
    const std::string text = allText(pdf);
    for (const char *shown : {"Building Valuation Report", "Property Owner: Dana R. Holt", "Policy Number: HO-4471",
             "Property Address: 418 Linden Avenue", "Columbus, OH 43215", "Appraiser: Ana M. Reyes",
             "Phone Number: (614) 555-0142", "Phone Number: (614) 555-0199", "Building Description",
             "Category: Residential", "Stories: 2", "Type: Single Family", "Year Built: 1994", "Area: 1500 Sq. Ft.",
             "Economic Age: 20", "9Ft.6In.*", "Foundation Walls", "$20,000.00", "Roofing of average quality.",
             "$10,000.00", "Component Adjustment Factor: 5%.", "Total Components Value: $100,000.00",
             "Construction Additions to the Building", "1 Deck (2 @ $150.00) $300.00",
             "2 Fireplace (1 @ $2,500.00) $2,500.00", "Total Construction Additions: $2,800.00",
             "Building Systems and Equipment", "1 Central Air (1 of 1500SF @ $3.00/SF) $4,500.00",
             "Total Building Systems and Equipment: $4,500.00", "Replacement Value: $107,300.00",
             "Replacement Sq. Ft. Value: $71.53", "Depreciation (20.00 %): $21,460.00", "Actual Cash Value: $85,840.00",
             "Actual Cash Sq. Ft. Value: $57.23", "Costs are based on 2024 cost data and are estimates only."})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    // Plumbing costs 0; the class "All" prints no sub-type; valuation 1 has no extra lines.
    for (const char *notShown : {"Plumbing", "Sub-Type:", "Sq. Ft Value", "Avg Unit:"})
        EXPECT_EQ(text.find(notShown), std::string::npos) << notShown;
    // The adjustment sentence belongs to Electrical (BaseAdjustment 5) only.
    EXPECT_EQ(flat(text).find("Component Adjustment Factor"), flat(text).rfind("Component Adjustment Factor"));
    EXPECT_TRUE(messages.messages().empty());
}

// Valuation 1's foundation walls raised by 100,000,000.00 to 100,020,000.00: the components come
// to 100,100,000.00 and with the additions' 2,800.00 and the systems' 4,500.00 the replacement value
// to 100,107,300.00, 66,738.20 a square foot of 1,500; 20 % of it, 20,021,460.00, leaves an actual
// cash value of 80,085,840.00, 53,390.56 a square foot. The totals' cells are an inch wide: every
// figure reads back whole.
TEST_F(ValPrintTest, TotalsPastAHundredMillionPrintWhole)
{
    {
        db::Dataset components;
        components.setDatabaseName(claimFolder());
        components.setTableName("STRUVALU.DB");
        components.open();
        ASSERT_TRUE(components.locate("ComponentName", {std::string("Foundation Walls")}));
        ASSERT_EQ(components.fieldByName("UniqueTransaction").asInteger(), 1);
        components.edit();
        components.fieldByName("ComponentCost").setAsFloat(100020000);
        components.post();
    }
    TForm_ValPrint form;
    const std::string text = allText(printToPdf({{&form, 1}}));
    for (const char *shown : {"Total Components Value: $100,100,000.00", "Replacement Value: $100,107,300.00",
             "Replacement Sq. Ft. Value: $66,738.20", "Depreciation (20.00 %): $20,021,460.00",
             "Actual Cash Value: $80,085,840.00", "Actual Cash Sq. Ft. Value: $53,390.56"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

TEST_F(ValPrintTest, SummaryWithoutInsuranceValues)
{
    TForm_ValPrint form;
    form.SummaryRadioButton->setChecked(true);
    form.InsuranceValuesCheckBox->setChecked(false);
    form.ChkBox_BaseAdj->setChecked(false);
    const std::string text = allText(printToPdf({{&form, 1}}));
    for (const char *shown : {"Building Valuation Summary Report", "Foundation Walls", "$25,000.00",
             "Total Building Estimated Value: $107,300.00", "Total Building Estimated Sq. Ft. Value: $71.53"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    for (const char *notShown : {"of average quality", "Component Adjustment Factor",
             "Replacement Value:", "Depreciation (", "Actual Cash Value:"})
        EXPECT_EQ(text.find(notShown), std::string::npos) << notShown;
}

// Valuation 9 subtracts the basement (3.7 % of 100,000.00), has half its first floor on slab (10 % of
// half) and lies outside the metro area (10 %): the deduction lines print with their negative amounts
// and their sentences, and none of them gets an adjustment sentence.
TEST_F(ValPrintTest, DeductionLinesPrintWithoutAdjustmentSentence)
{
    TForm_ValPrint form;
    const std::string text = allText(printToPdf({{&form, 9}}));
    for (const char *shown : {"Foundation Deduct 3.7% of total component value for foundation ($3,700.00)",
             "Slab Deduct 10.0% for area of building on slab. ($5,000.00)",
             "Adjustment Deduct 10.0% for building outside metropolitan area. ($10,000.00)",
             "Total Components Value: $81,300.00"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    EXPECT_EQ(text.find("Component Adjustment Factor"), text.rfind("Component Adjustment Factor"));
}

struct HeaderCase
{
    int key;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
};

// 2: story height 8 equals the base wall height 8; 12: a per-unit strategy (quality 1).
const HeaderCase headerCases[] = {
    {2, {"8Ft."}, {"8Ft.*"}},
    {12, {"Avg Unit: 750 Sq. Ft. (", "Average Unit Replacement Sq. Ft Value:"}, {"Area: 750"}},
};

class ValPrintHeaderTest : public ValPrintTest, public testcases::WithCase<HeaderCase>
{
};

CASE_TEST(ValPrintHeaderTest, PrintsTheValuationsOwnDescription)
{
    TForm_ValPrint form;
    const std::string text = allText(printToPdf({{&form, GetParam().key}}));
    for (const std::string &shown : GetParam().shown)
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    for (const std::string &notShown : GetParam().notShown)
        EXPECT_EQ(text.find(notShown), std::string::npos) << notShown;
}

INSTANTIATE_CASES(Valuations, ValPrintHeaderTest, headerCases);

TEST_F(ValPrintTest, ContinuedPageRepeatsTitleAndPropertyWithoutDescription)
{
    addComponents(1, 25);
    TForm_ValPrint form;
    const fs::path pdf = printToPdf({{&form, 1}});
    ASSERT_GE(readback::pdfPageCount(pdf), 2);
    const std::string second = flat(readback::layoutText(pdf, 2));
    EXPECT_NE(second.find("Building Valuation Report (Cont.)"), std::string::npos) << second;
    EXPECT_NE(second.find("Property Owner: Dana R. Holt"), std::string::npos);
    EXPECT_EQ(second.find("Building Description"), std::string::npos);
    EXPECT_NE(second.find("Costs are based on 2024 cost data"), std::string::npos);
}

// Whether the last box filled under the point (inches) before the text printed there is white: the
// text's own background.
bool onWhiteBox(const std::vector<report::PageOperation> &operations, std::size_t textIndex, QPointF point)
{
    bool white = false;
    for (std::size_t index = 0; index < textIndex; ++index) {
        const report::PageOperation &operation = operations[index];
        if (operation.kind == report::PageOperation::Kind::FillRectangle && operation.rect.contains(point))
            white = operation.color == QColor(Qt::white) && operation.brushStyle == Qt::SolidPattern;
    }
    return white;
}

// The continued title sits in the grey of its bar as the first page's does; the rows of the tables
// below keep the white background of their text.
TEST_F(ValPrintTest, ContinuedTitleIsPrintedOnItsShadeAndTheRowsOnWhite)
{
    addComponents(1, 25);
    TForm_ValPrint form;
    const report::Document document = print({{&form, 1}});
    ASSERT_GE(document.pageCount(), 2);
    const std::vector<report::PageOperation> operations = report::pageOperations(document, 1);
    bool title = false;
    bool row = false;
    for (std::size_t index = 0; index < operations.size(); ++index) {
        const report::PageOperation &operation = operations[index];
        if (operation.kind != report::PageOperation::Kind::Text)
            continue;
        // A point just above the baseline, inside the letters' box.
        const QPointF inside = operation.baseline + QPointF(0.05, -0.05);
        if (operation.text == "Building Valuation Report (Cont.)") {
            title = true;
            EXPECT_FALSE(onWhiteBox(operations, index, inside));
        } else if (operation.text == "Extra 10") {
            row = true;
            EXPECT_TRUE(onWhiteBox(operations, index, inside));
        }
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(row);
}

TEST_F(ValPrintTest, TwoValuationsInOneReportEachWithItsOwnLines)
{
    TForm_ValPrint first;
    TForm_ValPrint second;
    const fs::path pdf = printToPdf({{&first, 1}, {&second, 10}});
    // Valuation 1 takes two pages, valuation 10 one, which starts with its own first heading.
    ASSERT_EQ(readback::pdfPageCount(pdf), 3);
    const std::string one = flat(readback::layoutText(pdf, 1));
    const std::string three = flat(readback::layoutText(pdf, 3));
    EXPECT_NE(one.find("Deck"), std::string::npos);
    EXPECT_EQ(one.find("Dormer"), std::string::npos);
    EXPECT_NE(three.find("Dormer"), std::string::npos) << three;
    EXPECT_EQ(three.find("Deck"), std::string::npos);
    EXPECT_EQ(three.find("(Cont.)"), std::string::npos);
    EXPECT_NE(three.find("Building Description"), std::string::npos);
    EXPECT_TRUE(messages.messages().empty());
}

struct DisclaimerCase
{
    const char *file;
    const char *printed;
};

const DisclaimerCase disclaimerCases[] = {
    {"Data of %s.", "Data of 2024."},
    // A second "%s" and a "%d" are text: only the first "%s" takes the year.
    {"Year %s, not %s nor %d.", "Year 2024, not %s nor %d."},
    // Without "%s" the file prints as it stands.
    {"No year here.", "No year here."},
};

class ValPrintDisclaimerTest : public ValPrintTest, public testcases::WithCase<DisclaimerCase>
{
};

CASE_TEST(ValPrintDisclaimerTest, PutsTheDataYearInPlaceOfTheFirstPercentS)
{
    writeDisclaimer(GetParam().file);
    TForm_ValPrint form;
    const std::string text = allText(printToPdf({{&form, 1}}));
    EXPECT_NE(text.find(GetParam().printed), std::string::npos) << text;
}

INSTANTIATE_CASES(Files, ValPrintDisclaimerTest, disclaimerCases);

// The disclaimer is regular on every page, also under the bold totals block of the last one.
TEST_F(ValPrintTest, TheDisclaimerIsRegularOnEveryPage)
{
    TForm_ValPrint form;
    const report::Document document = print({{&form, 1}});
    ASSERT_EQ(document.pageCount(), 2);
    for (int page = 0; page < document.pageCount(); ++page) {
        bool bold = false;
        int disclaimerTexts = 0;
        for (const report::PageOperation &operation : report::pageOperations(document, page)) {
            if (operation.kind == report::PageOperation::Kind::Font)
                bold = operation.bold;
            if (operation.kind == report::PageOperation::Kind::Text
                && operation.text.find("estimates") != std::string::npos) {
                ++disclaimerTexts;
                EXPECT_FALSE(bold) << "page " << page + 1;
            }
        }
        EXPECT_EQ(disclaimerTexts, 1) << "page " << page + 1;
    }
}

TEST_F(ValPrintTest, TheWallHeightStandsApartFromItsLabel)
{
    TForm_ValPrint form;
    const std::string page = readback::layoutText(printToPdf({{&form, 1}}), 1);
    EXPECT_TRUE(std::regex_search(page, std::regex("Wall Height: +9Ft\\.6In\\.\\*"))) << page;
}

TEST_F(ValPrintTest, MissingDisclaimerShowsItsBoxOnEveryPage)
{
    fs::remove(folder() / "disclmyy.txt");
    addComponents(1, 25);
    TForm_ValPrint form;
    const fs::path pdf = printToPdf({{&form, 1}});
    const int pages = readback::pdfPageCount(pdf);
    ASSERT_GE(pages, 2);
    ASSERT_EQ(static_cast<int>(messages.messages().size()), pages);
    for (const dialogs::Message &box : messages.messages())
        EXPECT_EQ(box.text.rfind("Unexpected Exception:  ", 0), 0u) << box.text;
}

// Another user of the office, who may write the claims database folder, puts at the disclaimer's
// name a link to the tester's private file, a link to a device that never ends, or a pipe. Before,
// the private file was printed in every page's footer, and the others held the run for good.
enum class PlantedDisclaimer { LinkToPrivateFile, LinkToEndlessDevice, Pipe };

struct PlantedDisclaimerCase
{
    PlantedDisclaimer planted;
    const char *kind;
};

const PlantedDisclaimerCase plantedDisclaimers[] = {
    {PlantedDisclaimer::LinkToPrivateFile, "a link"},
    {PlantedDisclaimer::LinkToEndlessDevice, "a link"},
    {PlantedDisclaimer::Pipe, "a pipe"},
};

class PlantedDisclaimerTest : public ValPrintTest, public testcases::WithCase<PlantedDisclaimerCase>
{
};

CASE_TEST(PlantedDisclaimerTest, IsRefusedByNameInTheBoxOfEveryPageAndNothingOfItsTargetIsPrinted)
{
    if (const auto reason = claimdb::otherUserUnavailable())
        GTEST_SKIP() << *reason;
    const claimdb::PrivateFile secret("Costs are based on Hunter2-db-secret data.");
    const fs::path disclaimer = folder() / "disclmyy.txt";
    fs::remove(disclaimer);
    claimdb::shareWithEveryone(folder());
    claimdb::asOtherUser([&] {
        if (GetParam().planted == PlantedDisclaimer::Pipe) {
            if (::mkfifo(disclaimer.c_str(), 0666) != 0)
                throw std::runtime_error("mkfifo");
        } else
            fs::create_symlink(
                GetParam().planted == PlantedDisclaimer::LinkToEndlessDevice ? fs::path("/dev/zero") : secret.path(),
                disclaimer);
    });

    TForm_ValPrint form;
    const fs::path pdf = printToPdf({{&form, 1}});
    const int pages = readback::pdfPageCount(pdf);
    ASSERT_EQ(static_cast<int>(messages.messages().size()), pages);
    for (const dialogs::Message &box : messages.messages())
        EXPECT_EQ(box.text, "Unexpected Exception:  The file \"" + disclaimer.string() + "\" is damaged: it is "
                                + GetParam().kind + ", not a regular file");
    EXPECT_EQ(allText(pdf).find("Hunter2"), std::string::npos);
    EXPECT_EQ(secret.content(), "Costs are based on Hunter2-db-secret data.");
}

INSTANTIATE_CASES(SharedFolder, PlantedDisclaimerTest, plantedDisclaimers);

TEST_F(ValPrintTest, OptionsRoundTripAndStoredTradeLoadsAsSummary)
{
    TForm_ValPrint saved;
    saved.SummaryRadioButton->setChecked(true);
    saved.InsuranceValuesCheckBox->setChecked(false);
    db::MemoryTableDefinition optionsTable;
    optionsTable.fields.push_back(paradox::Field{"Options", paradox::FieldType::Memo, 10});
    db::Dataset templates = db::Dataset::inMemory(optionsTable);
    templates.append();
    saved.SaveOptions(templates.fieldByName("Options"));
    const files::IniText written = files::IniText::parse(templates.fieldByName("Options").asBytes());
    EXPECT_EQ(written.readString("PLVPrint", "RadioGroup1", ""), "0");
    EXPECT_EQ(written.readString("PLVPrint", "InsuranceValuesCheckBox", ""), "FALSE");

    TForm_ValPrint loaded;
    loaded.LoadOptions(templates.fieldByName("Options"));
    EXPECT_TRUE(loaded.SummaryRadioButton->isChecked());
    EXPECT_FALSE(loaded.InsuranceValuesCheckBox->isChecked());

    files::IniText trade;
    trade.writeString("PLVPrint", "RadioGroup1", "2");
    trade.writeString("PLVPrint", "InsuranceValuesCheckBox", "true");
    templates.fieldByName("Options").setBytes(trade.bytes());
    TForm_ValPrint fromTrade;
    fromTrade.LoadOptions(templates.fieldByName("Options"));
    EXPECT_FALSE(fromTrade.TradeRadioButton->isEnabled());
    EXPECT_TRUE(fromTrade.SummaryRadioButton->isChecked());
    // Only the exact text "TRUE" checks the box.
    EXPECT_FALSE(fromTrade.InsuranceValuesCheckBox->isChecked());

    trade.writeString("PLVPrint", "RadioGroup1", "two");
    templates.fieldByName("Options").setBytes(trade.bytes());
    EXPECT_THROW(fromTrade.LoadOptions(templates.fieldByName("Options")), platform::ConvertError);
}

TEST_F(ValPrintTest, PrintingWritesTheTotalsBackAndLeavesTheWorkTablesFilled)
{
    TForm_ValPrint form;
    printToPdf({{&form, 1}});
    EXPECT_DOUBLE_EQ(claimValue("Value.DB", 1, "Building TC"), 107300.0);
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 1, "VTotal1"), 107300.0);
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 2, "VTotal2"), 107300.0);
    // Seven of the eight components cost something; the last group filled holds the one built-in.
    EXPECT_EQ(rowCount("STRPTTMP.DB"), 7u);
    EXPECT_EQ(rowCount("RPTXXX01.DB"), 1u);
    EXPECT_EQ(valuation::VCostForm1, nullptr);
}

TEST_F(ValPrintTest, MissingValuationRowIsUnprintableAndWritesNothing)
{
    const double before = claimValue("estimate.db", 1, "VTotal1");
    TForm_ValPrint form;
    form.SourceID = 77;
    form.OpenTables();
    EXPECT_TRUE(form.isUnprintable());
    EXPECT_EQ(valuation::VCostForm1, nullptr);
    form.CloseTables();
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 1, "VTotal1"), before);
    EXPECT_DOUBLE_EQ(claimValue("Value.DB", 1, "Building TC"), 0.0);
}

TEST_F(ValPrintTest, StaleLinesOfAnotherValuationAreEmptiedFirst)
{
    {
        TForm_ValPrint other;
        printToPdf({{&other, 10}});
    }
    TForm_ValPrint form;
    const std::string text = allText(printToPdf({{&form, 1}}));
    EXPECT_EQ(text.find("Dormer"), std::string::npos);
    EXPECT_NE(text.find("Deck"), std::string::npos);
}

// Another valuation's lines are in the work table, which another process holds: it cannot be emptied,
// so the entry ends instead of printing the stale lines.
TEST_F(ValPrintTest, WorkTableThatCannotBeEmptiedEndsTheEntry)
{
    {
        TForm_ValPrint other;
        printToPdf({{&other, 10}});
    }
    const HeldRow held(claimFolder(), "STRPTTMP.DB", 0);
    TForm_ValPrint form;
    form.SourceID = 1;
    EXPECT_THROW(form.OpenTables(), platform::Error);
}

// The write-back locks every row before it posts one: an estimate held elsewhere leaves Value.DB
// and every estimate as they were, and the entry reports it.
TEST_F(ValPrintTest, EstimateHeldElsewhereAtCloseWritesNothing)
{
    TForm_ValPrint form;
    {
        const HeldRow held(claimFolder(), "estimate.db", 2);
        printToPdf({{&form, 1}});
    }
    EXPECT_DOUBLE_EQ(claimValue("Value.DB", 1, "Building TC"), 0.0);
    EXPECT_DOUBLE_EQ(claimValue("estimate.db", 1, "VTotal1"), 0.0);
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.messages().back().text.rfind("Unexpected Exception:  ", 0), 0u)
        << messages.messages().back().text;
    // The box names its cause, which the guarded step's own box named before it.
    EXPECT_NE(messages.messages().back().text.find("Try Again later: Estimate.DB"), std::string::npos)
        << messages.messages().back().text;
    EXPECT_EQ(valuation::VCostForm1, nullptr);
}

// Valuation 1 leaves too little room under its built-ins for the 1.5 in of totals with insurance
// values: they go to a continued page, pinned to its foot. Without insurance values 1.0 in is
// enough and they stay on the first page.
TEST_F(ValPrintTest, GoldenPages)
{
    TForm_ValPrint detailed;
    const report::Document withInsurance = print({{&detailed, 1}});
    ASSERT_EQ(withInsurance.pageCount(), 2);
    const fs::path goldenFolder = fs::path(TEST_SOURCE_DIR) / "golden";
    golden::expectGoldenPage(withInsurance, 0, goldenFolder / "valuation-detailed-first.png");
    golden::expectGoldenPage(withInsurance, 1, goldenFolder / "valuation-continued-totals.png");

    TForm_ValPrint withoutValues;
    withoutValues.InsuranceValuesCheckBox->setChecked(false);
    const report::Document withoutInsurance = print({{&withoutValues, 1}});
    ASSERT_EQ(withoutInsurance.pageCount(), 1);
    golden::expectGoldenPage(withoutInsurance, 0, goldenFolder / "valuation-without-insurance.png");
}

} // namespace
} // namespace valuationtest
