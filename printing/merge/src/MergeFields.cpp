/*
 * Turns one merge row plus the claim's row into the text printed for that merge field. The row's
 * FieldKind routes it to the claim row, to a named table of the claim folder, or to a built-in
 * code, whose catalogue row is then visited by an Evaluation. Claim tables are opened read-only
 * afresh for each value, so no cursor or filter carries over between values. How a failure shows
 * depends on the source: estimate and statement values turn a platform::Error into money zero,
 * while the other sources let it reach the caller.
 */
#include "printing/MergeFields.h"

#include "MergeCatalogue.h"

#include <core/Coverages.h>
#include <core/Misc_Funcs.h>
#include <files/Paths.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace printing {

namespace merge {
namespace {

// Printed for a FieldKind, built-in code or enum value that is not handled. Missing data gives
// empty text or money zero instead, so this word points at the field definition and not at the
// claim.
constexpr std::string_view ErrorText = "error";
constexpr std::string_view EstimateFile = "Estimate.db";
constexpr std::string_view StatementFile = "Sol.db";
constexpr std::string_view PhoneBookFile = "LocalPB.db";
constexpr std::string_view BillingFile = "MTBill.db";
constexpr std::string_view DiaryFile = "MTDiary.DB";
// A billing amount not filled in yet is stored as this.
constexpr double UnsetBillingAmount = -999.0;

// Names of the three claim fields that hold one person's name.
struct PartyFields
{
    const char *first;
    const char *initial;
    const char *last;
};

// The position is the party number less one, as GetPartyNameOf indexes it: party 1 reads the
// Primary Ins fields and party 4 the Claimant fields. Reordering the rows would change whose name
// existing codes print.
constexpr std::array<PartyFields, 4> Parties = {{
    {"Primary Ins First Name", "Primary Ins Initial", "Primary Ins Last Name"},
    {"Secondary Ins First Name", "Secondary Ins Initial", "Secondary Ins Last Name"},
    {"Other Ins First Name", "Other Ins Initial", "Other Ins Last Name"},
    {"Claimant_First_Name", "Claimant_Initial", "Claimant_Last_Name"},
}};

std::string moneyText(double amount)
{
    return text::Format("%m", {amount});
}

// The null check comes first because a null field would otherwise be formatted as if it held a
// date.
std::string dateText(const db::Field &field)
{
    return field.isNull() ? std::string() : text::DateToStr(field.asDateTime());
}

// The separator is written before a line, and only once something has been joined, so blank lines
// leave no stray comma: "12 Main St", "", "Unit 4" gives "12 Main St, Unit 4".
std::string addressLines(const db::Field &field)
{
    std::string joined;
    const int lines = CountFieldLines(field);
    for (int line = 0; line < lines; ++line) {
        const std::string text = GetFieldLine(field, line);
        if (text.empty())
            continue;
        if (!joined.empty())
            joined += ", ";
        joined += text;
    }
    return joined;
}

// The comparison ignores case, so "fin" gives "Finished". A code outside the four comes back
// upper-cased, not as an error: "abc" gives "ABC".
std::string floorCodeText(std::string_view value)
{
    const std::string code = text::UpperCase(value);
    if (code == "NON")
        return "None";
    if (code == "FIN")
        return "Finished";
    if (code == "UNF")
        return "Unfinished";
    if (code == "OTH")
        return "Other";
    return code;
}

// The row's fields as the format says; a row of an empty dataset reads as empty fields.
std::string formatted(db::Dataset &row, Format format, const Fields &fields)
{
    // Looks a field up only when a case asks for it, because many rows fill just the first of the
    // three names and leave the others empty.
    const auto field = [&](std::size_t at) { return row.fieldByName(fields[at]); };
    switch (format) {
    case Format::Text:
        return field(0).asString();
    case Format::DateValue:
        return dateText(field(0));
    case Format::AddressLines:
        return addressLines(field(0));
    case Format::CityLine:
        return FormatCityStateZipFields(row, fields[0], fields[1], fields[2]);
    case Format::PhoneLine:
        return FormatPhoneFields(row, fields[0], fields[1]);
    case Format::Initial: {
        const std::string initial = field(0).asString();
        // An empty initial must stay empty, or a lone "." would be printed; "J" becomes "J.".
        return initial.empty() ? initial : initial + ".";
    }
    case Format::NameFirstLast:
        return FormatPersonNameFields(row, fields[0], fields[1], fields[2], NameOrder::FirstLast);
    case Format::NameLastFirst:
        return FormatPersonNameFields(row, fields[0], fields[1], fields[2], NameOrder::LastFirst);
    case Format::Money:
        return moneyText(field(0).asFloat());
    case Format::FloorCode:
        return floorCodeText(field(0).asString());
    }
    // Reached only with a value outside the enum, since each format returns in the switch.
    return std::string(ErrorText);
}

std::string stringOf(db::Dataset &row, std::string_view fieldName)
{
    return row.fieldByName(fieldName).asString();
}

// The three-way rule of kinds 1 and 2 on the merge row's DatabaseField and DatabaseFieldType.
std::string typedFieldText(db::Dataset &table, db::Dataset &mergeRow)
{
    // The merge row supplies both the name and the type, while the value comes from the current
    // row of the table, so the caller must position the table first. An unknown field name gives
    // empty text rather than an error.
    const std::string fieldName = stringOf(mergeRow, "DatabaseField");
    const std::optional<db::Field> field = table.findField(fieldName);
    if (!field)
        return {};
    // The stored type is compared without regard to case. Anything other than CURRENCY and MEMO
    // falls through to the field's plain text.
    const std::string type = text::UpperCase(stringOf(mergeRow, "DatabaseFieldType"));
    if (type == "CURRENCY")
        return moneyText(field->asFloat());
    if (type == "MEMO")
        return ReadMemoText(table, fieldName);
    return field->asString();
}

std::filesystem::path claimFolderPathOf(db::Dataset &claimRow)
{
    return files::toPath(GetClaimFolderOf(claimRow));
}

// An empty folder answers false before a path is built from it. A directory of that name does not
// count as the table.
bool fileExists(const std::filesystem::path &folder, std::string_view fileName)
{
    return !folder.empty() && std::filesystem::is_regular_file(files::resolvePath(folder, fileName));
}

// Names and open mode are set before open(). Read-only mode keeps the evaluation of a field from
// changing the claim's data. Callers set their filter on the returned table and then move to the
// first row.
db::Dataset openClaimTable(const std::filesystem::path &folder, std::string_view fileName)
{
    db::Dataset table;
    table.setDatabaseName(folder);
    table.setTableName(fileName);
    table.setOpenMode(db::OpenMode::ReadOnly);
    table.open();
    return table;
}

// The table name comes from RPTFIELD.DB, data any user may edit: only a file of the claim folder
// itself may be opened, never one reached through a path.
void requirePlainTableName(std::string_view tableName)
{
    // Refusing the separators and the colon shuts out names such as "..\Other.db" and
    // "C:Other.db", while "Rooms.db" passes. The names "." and ".." contain no separator, so they
    // need their own tests.
    const bool plain = !tableName.empty() && tableName != "." && tableName != ".."
        && tableName.find_first_of("\\/:") == std::string_view::npos;
    if (!plain)
        throw platform::DatabaseError(
            "Merge field table \"" + std::string(tableName) + "\" is not a table of the claim folder");
}

// Moves from the first row by `offset` rows, stopping at the last.
void goToRecord(db::Dataset &table, int offset)
{
    table.first();
    table.moveBy(offset);
}

// On row `row` (1 = first) of the table; false when the table has fewer rows.
bool goToRow(db::Dataset &table, int row)
{
    table.first();
    // moveBy tells how many rows it really moved. Asking for row 3 of a two-row table moves 1
    // instead of 2, which gives false. The eof test is needed for row 1 of an empty table, where a
    // move by 0 would look like success.
    return !table.eof() && table.moveBy(row - 1) == row - 1;
}

// The visitor for a catalogue Source, with one overload per alternative; a new alternative does
// not compile in std::visit until it has an overload here. It keeps references only, so both
// datasets must outlive it, which holds for the temporary made in GetBuiltInMergeValue.
class Evaluation
{
public:
    Evaluation(db::Dataset &mergeRow, db::Dataset &claimRow)
        : m_mergeRow(mergeRow)
        , m_claimRow(claimRow)
    {
    }

    std::string operator()(const Today &) const { return text::DateToStr(text::Date()); }
    std::string operator()(const Clock &) const { return text::TimeToStr(text::Time()); }
    std::string operator()(const ClaimField &source) const
    {
        return formatted(m_claimRow, source.format, source.fields);
    }
    std::string operator()(const LossType &) const;
    std::string operator()(const PartyName &source) const
    {
        return GetPartyNameOf(m_claimRow, source.party, source.order);
    }
    std::string operator()(const PhoneBookField &source) const;
    std::string operator()(const EstimateFigure &source) const;
    std::string operator()(const EstimateSum &source) const;
    std::string operator()(const StatementField &source) const;
    std::string operator()(const BillingField &source) const;
    std::string operator()(const DiaryField &source) const;
    std::string operator()(const OtherTableField &source) const;

private:
    std::filesystem::path folder() const { return claimFolderPathOf(m_claimRow); }
    int record() const { return m_mergeRow.fieldByName("Record").asInteger(); }
    // Estimate values never fail: without the table, or on any error, they are money zero.
    std::string estimateMoney(const std::function<double(const std::filesystem::path &)> &value) const;

    db::Dataset &m_mergeRow;
    db::Dataset &m_claimRow;
};

std::string Evaluation::operator()(const LossType &) const
{
    const std::string lossType = stringOf(m_claimRow, "TypeOfLoss");
    // The marker is matched trimmed and in any case, and then the claim's own wording replaces it.
    // Other loss types are returned exactly as stored.
    if (text::UpperCase(text::Trim(lossType)) == "USER DEFINED")
        return text::Trim(stringOf(m_claimRow, "UD_LossType"));
    return lossType;
}

std::string Evaluation::operator()(const PhoneBookField &source) const
{
    db::Dataset book = openClaimTable(folder(), PhoneBookFile);
    // The filter must be active before first(), otherwise the value would come from the first row
    // of the whole phone book and not from the role's row.
    book.setFilter(roleFilter(source.role));
    book.setFiltered(true);
    book.first();
    return formatted(book, source.format, source.fields);
}

// ---- Estimates ------------------------------------------------------------------------------------

// The first estimate of a type with its figures; nullopt when the claim has none of that type.
struct EstimateRow
{
    core::EstimateCoverageFigures figures;
    core::CoverageTerms terms;
    // These two are read straight from the estimate's row; the other figures come from the core
    // coverage routines.
    double dtiDiff = 0;
    double removalProtection = 0;
};

std::optional<EstimateRow> firstEstimateOfType(const std::filesystem::path &folder, int type)
{
    db::Dataset estimates = openClaimTable(folder, EstimateFile);
    // Type 2 gives "(UniqueTransaction > 0) and (EstimateType = 2)". Rows without a positive
    // UniqueTransaction are passed over even when the type matches.
    estimates.setFilter("(UniqueTransaction > 0) and (EstimateType = " + std::to_string(type) + ")");
    estimates.setFiltered(true);
    estimates.first();
    if (estimates.eof())
        return std::nullopt;
    EstimateRow row;
    // The coverage routines are handed the table itself, so it must still stand on the matching
    // row here.
    row.figures = core::CalcEstimateCoverageFigures(estimates, core::CoverageRecalc::UseStored);
    row.terms = core::GetEstimateCoverageTerms(estimates);
    row.dtiDiff = estimates.fieldByName("DTIDiff").asFloat();
    row.removalProtection = estimates.fieldByName("RemovalProtection").asFloat();
    return row;
}

double figureOf(const EstimateRow &row, Figure figure)
{
    const core::EstimateCoverageFigures &f = row.figures;
    switch (figure) {
    case Figure::RcvTotal:
        return f.RCVTotal;
    case Figure::DepreciationTotal:
        return f.RecoverableTotal + f.NonRecoverableTotal;
    case Figure::NonRecoverableTotal:
        return f.NonRecoverableTotal;
    case Figure::AcvTotal:
        return f.ACVTotal;
    case Figure::WithheldRecoverable:
        return f.ApplyCoverage ? f.WithheldRecoverable : 0.0;
    case Figure::ExcessOverLimit:
        return f.ExcessOverLimit;
    case Figure::RcvLessDeductible:
        // Not held at zero: an RCV of 300 with a deductible of 500 gives -200. AleNetClaim below
        // does stop at zero.
        return f.RCVTotal - f.Deductible;
    case Figure::DtiDiff:
        return row.dtiDiff;
    case Figure::NetClaim:
        return f.NetClaim;
    case Figure::AleNetClaim:
        // A limit of 0 means that none applies. ACV 300 less deductible 500 then gives 0, and ACV
        // 800 gives 300; with any other limit the stored NetClaim is used as it is.
        return f.ActualLimit != 0 ? f.NetClaim : std::max(0.0, f.ACVTotal - f.Deductible);
    case Figure::Salvage:
        return f.Salvage;
    case Figure::Deductible:
        return f.Deductible;
    case Figure::RemovalProtection:
        return row.removalProtection;
    case Figure::TermsDeductible:
        return row.terms.deductible;
    case Figure::CoverageLimit:
        return f.ActualLimit;
    case Figure::TermsReserve:
        // The reserve is optional in the terms, and one that is absent counts as 0.
        return row.terms.reserve.value_or(0.0);
    }
    return 0.0;
}

// A type without an estimate adds nothing.
double termValue(const std::filesystem::path &folder, const EstimateTerm &term)
{
    // Opens and filters Estimate.db anew for each term, so a sum of four terms opens it up to four
    // times.
    const std::optional<EstimateRow> row = firstEstimateOfType(folder, term.type);
    return row ? figureOf(*row, term.figure) : 0.0;
}

// The folder is worked out inside the try, so a platform::Error raised while resolving it gives
// money zero too. The callback runs only once Estimate.db is known to exist, and its number is
// formatted here so that both estimate sources print alike.
std::string Evaluation::estimateMoney(const std::function<double(const std::filesystem::path &)> &value) const
{
    try {
        const std::filesystem::path claimFolder = folder();
        if (!fileExists(claimFolder, EstimateFile))
            return moneyText(0);
        return moneyText(value(claimFolder));
    } catch (const platform::Error &) {
        return moneyText(0);
    }
}

std::string Evaluation::operator()(const EstimateFigure &source) const
{
    return estimateMoney([&](const std::filesystem::path &claimFolder) {
        return termValue(claimFolder, {source.type, source.figure});
    });
}

std::string Evaluation::operator()(const EstimateSum &source) const
{
    return estimateMoney([&](const std::filesystem::path &claimFolder) {
        double sum = 0;
        for (const EstimateTerm &term : source.terms) {
            // Unused slots of the four-term array keep type 0 and are skipped without opening the
            // table. With Building at 100 and Contents at 50 the sum is 150; if the claim has no
            // Contents estimate it is 100.
            if (term.type != 0)
                sum += termValue(claimFolder, term);
        }
        return sum;
    });
}

// ---- Statement of loss ----------------------------------------------------------------------------

std::string Evaluation::operator()(const StatementField &source) const
{
    try {
        const std::filesystem::path claimFolder = folder();
        // A missing file or a platform::Error prints money zero whatever the format, but a file
        // without a row of this type prints nothing.
        if (!fileExists(claimFolder, StatementFile))
            return moneyText(0);
        db::Dataset statement = openClaimTable(claimFolder, StatementFile);
        statement.setFilter("EstimateType = " + std::to_string(source.type));
        statement.setFiltered(true);
        statement.first();
        if (statement.eof())
            return {};
        // Only the first of the three field names is filled, so a statement row can use just the
        // formats that read a single field.
        return formatted(statement, source.format, {source.field});
    } catch (const platform::Error &) {
        return moneyText(0);
    }
}

// ---- Billing and diary ----------------------------------------------------------------------------

double balanceOf(db::Dataset &bill)
{
    return bill.fieldByName("Owed").asFloat() - bill.fieldByName("Paid").asFloat();
}

double unmarked(double amount)
{
    // Exact comparison works because the marker is a whole number that a double holds exactly.
    // Other negative amounts pass through unchanged.
    return amount == UnsetBillingAmount ? 0.0 : amount;
}

// Over the first `rows` rows there are; a row the table lacks adds nothing.
double sumOverFirstRows(db::Dataset &bill, int rows, const std::function<double(db::Dataset &)> &value)
{
    double sum = 0;
    int row = 0;
    // The eof test comes before the row is read, and the count ends the loop early. With rows = 3
    // and amounts 10 and 20 in a two-row table the sum is 30; an empty table gives 0.
    for (bill.first(); !bill.eof() && row < rows; bill.next(), ++row)
        sum += value(bill);
    return sum;
}

std::string Evaluation::operator()(const BillingField &source) const
{
    db::Dataset bill = openClaimTable(folder(), BillingFile);
    switch (source.value) {
    case BillingValue::RecordAmount: {
        const std::optional<db::Field> field = bill.findField(stringOf(m_mergeRow, "DatabaseField"));
        if (!field)
            return {};
        // The field is looked up before the move and read after it, so its value has to come from
        // the row the table then stands on.
        goToRecord(bill, record());
        return moneyText(unmarked(field->asFloat()));
    }
    case BillingValue::RecordBalance:
        goToRecord(bill, record());
        return moneyText(balanceOf(bill));
    case BillingValue::Sum:
        return moneyText(sumOverFirstRows(
            bill, source.rows, [&](db::Dataset &row) { return row.fieldByName(source.field).asFloat(); }));
    case BillingValue::SumUnmarked:
        return moneyText(sumOverFirstRows(
            bill, source.rows, [&](db::Dataset &row) { return unmarked(row.fieldByName(source.field).asFloat()); }));
    case BillingValue::BalanceSum:
        return moneyText(sumOverFirstRows(bill, source.rows, balanceOf));
    case BillingValue::RowText:
        // The row is tested first because a missing row must print as empty text and not as the
        // text of the last row.
        return goToRow(bill, source.rows) ? stringOf(bill, source.field) : std::string();
    case BillingValue::LastRowText:
        bill.last();
        return stringOf(bill, source.field);
    }
    return std::string(ErrorText);
}

std::string Evaluation::operator()(const DiaryField &source) const
{
    db::Dataset diary = openClaimTable(folder(), DiaryFile);
    const text::TDateTime today = text::Date();
    int overdue = 0;
    bool found = false;
    // Walks the entries in table order, skipping completed ones, up to the first that is due today
    // or later. Open entries passed on the way are the overdue ones: due dates of two days ago,
    // yesterday and tomorrow give a count of 2, with tomorrow's entry as the next.
    for (diary.first(); !diary.eof(); diary.next()) {
        if (diary.fieldByName("Completed").asBoolean())
            continue;
        // Only the date part is compared, so an entry due earlier today is still the next one and
        // not overdue.
        if (text::DateOf(diary.fieldByName("Due Date").asDateTime()) >= today) {
            found = true;
            // Leaving the loop here keeps the table on the entry found; the switch below reads its
            // date or description from that row.
            break;
        }
        ++overdue;
    }
    switch (source.value) {
    case DiaryValue::NextDueDate:
        return found ? dateText(diary.fieldByName("Due Date")) : std::string();
    case DiaryValue::NextDescription:
        return found ? ReadMemoText(diary, "Description") : std::string();
    case DiaryValue::OverdueCount:
        return std::to_string(overdue);
    }
    return std::string(ErrorText);
}

std::string Evaluation::operator()(const OtherTableField &source) const
{
    // Takes the same path as kind 2, so the merge row's Table, Record, DatabaseField and
    // DatabaseFieldType all apply before the floor code is spelt out.
    const std::string value = GetTableFieldValue(m_mergeRow, m_claimRow);
    return source.format == Format::FloorCode ? floorCodeText(value) : value;
}

} // namespace
} // namespace merge

// The entry point that picks the source by FieldKind. Kinds 0, 3 and 5 share the built-in
// catalogue, and a kind not listed, such as 4, prints the error word.
std::string GetMergeFieldValue(db::Dataset &mergeRow, db::Dataset &claimRow)
{
    switch (mergeRow.fieldByName("FieldKind").asInteger()) {
    case 0:
    case 3:
    case 5:
        return GetBuiltInMergeValue(mergeRow, claimRow);
    case 1:
        return GetClaimFieldValue(mergeRow, claimRow);
    case 2:
        return GetTableFieldValue(mergeRow, claimRow);
    default:
        return std::string(merge::ErrorText);
    }
}

std::string GetClaimFieldValue(db::Dataset &mergeRow, db::Dataset &claimRow)
{
    return merge::typedFieldText(claimRow, mergeRow);
}

std::string GetTableFieldValue(db::Dataset &mergeRow, db::Dataset &claimRow)
{
    const std::string tableName = merge::stringOf(mergeRow, "Table");
    // The check has to come before the open, since the name is taken from the merge row as it
    // stands.
    merge::requirePlainTableName(tableName);
    db::Dataset table = merge::openClaimTable(merge::claimFolderPathOf(claimRow), tableName);
    merge::goToRecord(table, mergeRow.fieldByName("Record").asInteger());
    return merge::typedFieldText(table, mergeRow);
}

std::string GetBuiltInMergeValue(db::Dataset &mergeRow, db::Dataset &claimRow)
{
    // UniqueIndex alone selects the catalogue row. The other merge row fields matter only to
    // sources that read them, such as the billing record values.
    const std::optional<merge::Source> source = merge::findMergeCode(mergeRow.fieldByName("UniqueIndex").asInteger());
    if (!source)
        return std::string(merge::ErrorText);
    return std::visit(merge::Evaluation(mergeRow, claimRow), *source);
}

std::string GetClaimFolderOf(db::Dataset &claimRow)
{
    // A claim dataset that is not open has no row to read, so the folder is empty; fileExists
    // answers false for that.
    if (!claimRow.isActive())
        return {};
    const std::string claimDir = merge::stringOf(claimRow, "ClaimDir");
    const std::string claimSubDir = merge::stringOf(claimRow, "ClaimSubDir");
    // Only a DamagedInputError is turned into a DatabaseError naming the claim and both stored
    // parts; other errors pass through unchanged. The two parts are read before the try so that
    // the message can quote them.
    try {
        const std::filesystem::path databaseFolder = files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias));
        return files::fromPath(files::claimFolderPath(databaseFolder, claimDir, claimSubDir));
    } catch (const platform::DamagedInputError &error) {
        // Every table the merge fields open lies in this folder: a claim row must lead nowhere else.
        throw platform::DatabaseError("Claim " + merge::stringOf(claimRow, "ClaimId")
            + " has a rejected claim folder (ClaimDir \"" + claimDir + "\", ClaimSubDir \"" + claimSubDir
            + "\"): " + error.what());
    }
}

std::string GetPartyNameOf(db::Dataset &claimRow, int party, NameOrder order)
{
    // Party numbers run from 1 to 4. Both 0 and 5 give an empty name, and the test keeps the index
    // below within the table.
    if (party < 1 || party > static_cast<int>(merge::Parties.size()))
        return {};
    const merge::PartyFields &fields = merge::Parties[static_cast<std::size_t>(party - 1)];
    return FormatPersonNameFields(claimRow, fields.first, fields.initial, fields.last, order);
}

} // namespace printing
