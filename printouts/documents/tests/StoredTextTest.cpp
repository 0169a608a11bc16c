// A stored text ends at its first NUL: what a memo keeps after it is what is left of an older,
// longer note, and no page prints it. Each row stores "<kept>\0<stale>" in one memo of claim 3001
// of a fixture, prints the document that shows it and reads the PDF back: the kept words are there,
// the stale one is not.
#include "ClaimDocumentsFixture.h"

#include <testcases/TestCases.h>

#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <text/DateTime.h>

#include <QCheckBox>
#include <QImage>

#include <StaleText.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace documentstest {

// Its own namespace: the test binary is built in batches of files, whose private names must differ.
namespace storedtexts {

using staletext::Kept;

// A calculation is three lines: what, its dimensions, its figure. The stale line after the NUL
// would start a second one.
constexpr const char *CalculationKept = "Soot stain.\r\n10 x 12\r\n120\r\n";

constexpr int NotebookKind = 1;
constexpr int DiagramKind = 2;
constexpr int LossControlSheetKind = 3;
constexpr int AleWorksheetKind = 10;
constexpr int ActivityLogKind = 12;
constexpr int InvoiceKind = 13;
constexpr int StatementOfLossKind = 14;
constexpr int HistoryKind = 28;

// Where the row's table lies.
enum class Folder { Claims, Claim };

// Which row holds the text: the one whose key field has the row's value, the table's only row, or
// one appended.
enum class Row { Keyed, Only, Appended };

// What a row needs besides its text, set on the row in edit or appended.
using RowSetUp = void (*)(db::Dataset &row);

void includedInNotes(db::Dataset &row)
{
    row.fieldByName("Include in Notes").setAsBoolean(true);
}

void timeSheetDay(db::Dataset &row)
{
    row.fieldByName("MTIndex").setAsInteger(1);
    row.fieldByName("Date").setAsDateTime(text::EncodeDate(2024, 3, 5));
    row.fieldByName("Description").setBytes("Site visit.");
    row.fieldByName("Print in Notes").setAsBoolean(true);
}

void historyEntry(db::Dataset &row)
{
    row.fieldByName("HDate").setAsDateTime(text::EncodeDate(2026, 12, 14));
    row.fieldByName("HTime").setAsDateTime(text::EncodeTime(9, 30, 0, 0));
    row.fieldByName("HDescription").setAsString("Claim printed");
}

// A building statement with a valuation, a loss and comments of each kind.
void dwellingStatement(db::Dataset &row)
{
    const std::pair<const char *, db::Value> values[] = {{"EstimateType", 2}, {"EstimateID", 21},
        {"CoverageAmount", 350000.0}, {"CoverageDeductible", 1000.0}, {"Replacement", "YES"}, {"vrcv", 200000.0},
        {"vdep", 20000.0}, {"vacv", 180000.0}, {"rcv", 48000.0}, {"dep", 6000.0}, {"acv", 42000.0},
        {"payable", 47000.0}, {"cnotes", "Coverage note."}, {"vnotes", "Valuation note."},
        {"enotes", "Estimate note."}};
    for (const auto &[name, value] : values)
        row.fieldByName(name).setValue(value);
}

struct StoredTextCase
{
    const char *name;
    const char *fixture;
    Folder folder;
    const char *table;
    Row row;
    const char *key;
    db::Value keyValue;
    const char *field;
    const char *kept; // what the memo holds before its NUL
    RowSetUp setUp;
    int kind;
    int sourceId;
    std::vector<const char *> options; // check boxes by component name
};

const StoredTextCase storedTextCases[] = {
    {"Notebook", "claim-documents.json", Folder::Claim, "Books.DB", Row::Keyed, "UniqueTransaction", 1, "bookdata",
        Kept, nullptr, NotebookKind, 1, {}},
    {"InvoiceComment", "claim-documents.json", Folder::Claim, "MTINV.DB", Row::Only, nullptr, 0, "comment", Kept,
        includedInNotes, InvoiceKind, -1, {}},
    // The invoice goes to the carrier: its phone-book address.
    {"InvoiceReceiverAddress", "claim-documents.json", Folder::Claim, "LOCALPB.DB", Row::Keyed, "Company",
        "Coastal Mutual", "Address 2", Kept, nullptr, InvoiceKind, -1, {}},
    {"LossControlLossAddress", "claim-documents.json", Folder::Claims, "claims.db", Row::Keyed, "ClaimId", 3001,
        "Lstreet", Kept, nullptr, LossControlSheetKind, -1, {}},
    {"LossControlMailingAddress", "claim-documents.json", Folder::Claims, "claims.db", Row::Keyed, "ClaimId", 3001,
        "Primary Ins Street", Kept, nullptr, LossControlSheetKind, -1, {}},
    {"ActivityDescription", "claim-documents.json", Folder::Claim, "MTTS.DB", Row::Appended, nullptr, 0, "Description",
        Kept, timeSheetDay, ActivityLogKind, -1, {}},
    {"ActivityComments", "claim-documents.json", Folder::Claim, "MTTS.DB", Row::Appended, nullptr, 0, "Comments", Kept,
        timeSheetDay, ActivityLogKind, -1, {"CB_Print"}},
    {"DiagramComment", "diagram-claims.json", Folder::Claim, "DIAGS.DB", Row::Keyed, "UniqueTransaction", 1, "Comment",
        Kept, nullptr, DiagramKind, 1, {}},
    {"DiagramCalculations", "diagram-claims.json", Folder::Claim, "DIAGS.DB", Row::Keyed, "UniqueTransaction", 1,
        "Calc", CalculationKept, nullptr, DiagramKind, 1, {}},
    {"HistoryDescription", "documents-claims.json", Folder::Claim, "history.db", Row::Appended, nullptr, 0,
        "AddDescription", Kept, historyEntry, HistoryKind, -1, {}},
    {"AleNotes", "ale-claims.json", Folder::Claim, "estimate.db", Row::Keyed, "UniqueTransaction", 10, "notes", Kept,
        nullptr, AleWorksheetKind, 10, {}},
    {"StatementCoverageComments", "sol-claims.json", Folder::Claim, "SOL.DB", Row::Appended, nullptr, 0, "cnotes", Kept,
        dwellingStatement, StatementOfLossKind, -1, {}},
    {"StatementValuationComments", "sol-claims.json", Folder::Claim, "SOL.DB", Row::Appended, nullptr, 0, "vnotes",
        Kept, dwellingStatement, StatementOfLossKind, -1, {}},
    {"StatementEstimateComments", "sol-claims.json", Folder::Claim, "SOL.DB", Row::Appended, nullptr, 0, "enotes", Kept,
        dwellingStatement, StatementOfLossKind, -1, {}},
};

class StoredTextTest : public ClaimDocumentsFixture, public testcases::WithCase<StoredTextCase>
{
protected:
    std::string fixtureName() const override { return GetParam().fixture; }

    void TearDown() override
    {
        core::EstimateTable.reset();
        core::GraphicsFolder.clear();
        core::ApplicationFolder = m_savedApplicationFolder;
        ClaimDocumentsFixture::TearDown();
    }

    // The row's memo holds the kept words, a NUL and the stale one, as the claim's folder stores it.
    void storeTextWithStaleBytes(const StoredTextCase &row)
    {
        db::Dataset table;
        table.setDatabaseName(row.folder == Folder::Claim ? claimFolder() : folder());
        table.setTableName(row.table);
        table.open();
        switch (row.row) {
        case Row::Keyed:
            ASSERT_TRUE(table.locate(row.key, {row.keyValue})) << row.table << " " << row.key;
            table.edit();
            break;
        case Row::Only:
            table.first();
            table.edit();
            break;
        case Row::Appended:
            table.append();
            break;
        }
        if (row.setUp)
            row.setUp(table);
        table.fieldByName(row.field).setBytes(staletext::withStaleBytes(row.kept));
        table.post();
        table.close();
        // The claim row as the printer's start-up reads it, after the change.
        core::ClaimTable->close();
        core::ClaimTable->open();
        ASSERT_TRUE(core::ClaimTable->findKey({3001}));
    }

    // The folders a diagram page draws from: its north arrow among the graphics, temporary files.
    void prepareDrawingFolders()
    {
        fs::create_directories(folder() / "tmp");
        core::TempFolder = folder() / "tmp";
        m_savedApplicationFolder = core::ApplicationFolder;
        core::ApplicationFolder = folder() / "program";
        fs::create_directories(folder() / "Graphics");
        core::GraphicsFolder = (folder() / "Graphics").string();
        QImage arrow(32, 64, QImage::Format_RGB32);
        arrow.fill(Qt::white);
        ASSERT_TRUE(arrow.save(QString::fromStdString((folder() / "Graphics" / "MTarrow.bmp").string()), "BMP"));
    }

    // The estimates of the claim, which the A.L.E. worksheet and the statement of loss read through
    // the open estimate table.
    void openEstimateTable()
    {
        core::EstimateTable = std::make_unique<db::Dataset>();
        core::EstimateTable->setDatabaseName(claimFolder());
        core::EstimateTable->setTableName("estimate.db");
        core::EstimateTable->open();
    }

    fs::path m_savedApplicationFolder = core::ApplicationFolder;
};

CASE_TEST(StoredTextTest, PrintsTheTextUpToItsNul)
{
    const StoredTextCase &row = GetParam();
    storeTextWithStaleBytes(row);
    if (row.kind == AleWorksheetKind || row.kind == StatementOfLossKind)
        openEstimateTable();
    if (row.kind == DiagramKind)
        prepareDrawingFolders();
    const fs::path pdf =
        print(row.kind, std::string(row.name) + ".pdf", row.sourceId, [&](printing::TForm_PLVPrint &form) {
            for (const char *name : row.options)
                form.findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(true);
        });
    const std::string text = allPages(pdf);
    staletext::expectPrintedUpToNul(text);
}

INSTANTIATE_CASES(Paths, StoredTextTest, storedTextCases,
    [](const testing::TestParamInfo<StoredTextCase> &row) { return std::string(row.param.name); });

} // namespace storedtexts

} // namespace documentstest
