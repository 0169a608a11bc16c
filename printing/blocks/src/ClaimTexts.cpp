// Names, addresses, phones, phone-book parties, memo lines, lengths and claim tests: the texts the
// report blocks and the printouts compose from the claim row and the claim's phone book.
#include "printing/ReportBlocks.h"

#include "ClaimRow.h"

#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <files/Paths.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace printing {

namespace {

constexpr std::string_view PhoneBookTable = "LOCALPB.DB";
// The phone book marks a deliberately blank value with a leading non-breaking space.
constexpr char NonBreakingSpace = '\xA0';
constexpr std::string_view LineBreak = "\r\n";
constexpr double InchesPerFoot = 12.0;
// Beyond this a value is no length: its whole feet would not fit the text's integer.
constexpr double LargestFeet = 1e15;

struct PartyFields
{
    const char *first;
    const char *initial;
    const char *last;
};

// The position is the party number less one, so reordering the rows changes whose name
// GetInsuredName returns for a number.
constexpr std::array<PartyFields, 4> InsuredParties = {{
    {"Primary Ins First Name", "Primary Ins Initial", "Primary Ins Last Name"},
    {"Secondary Ins First Name", "Secondary Ins Initial", "Secondary Ins Last Name"},
    {"Other Ins First Name", "Other Ins Initial", "Other Ins Last Name"},
    {"Claimant_First_Name", "Claimant_Initial", "Claimant_Last_Name"},
}};

// Decides whether a field is split into lines; other types count as a single line.
bool isMemoLike(const db::Field &field)
{
    return paradox::isBlobType(field.type());
}

bool isMarkedBlank(std::string_view value)
{
    return !value.empty() && value.front() == NonBreakingSpace;
}

// Only the first character is tested, so a marked value is dropped whole, including any text after
// the mark.
std::string withoutBlankMark(std::string value)
{
    return isMarkedBlank(value) ? std::string() : value;
}

platform::DatabaseError invalidPhoneBookField(std::string_view roleField)
{
    return platform::DatabaseError("Invalid Phone Book Field - " + std::string(roleField));
}

// The phone book on its first row playing the role; nullopt when no row does.
std::optional<db::Dataset> findPhoneBookEntry(std::string_view roleField)
{
    db::Dataset book;
    book.setDatabaseName(files::toPath(core::GetClaimFolder()));
    book.setTableName(PhoneBookTable);
    book.setOpenMode(db::OpenMode::ReadOnly);
    book.open();
    const std::optional<db::Field> role = book.findField(roleField);
    // A role is a column of the phone book. A column that does not exist is an error, while a role
    // that no row plays is an ordinary nullopt.
    if (!role)
        throw invalidPhoneBookField(roleField);
    for (book.first(); !book.eof(); book.next()) {
        // The first match wins when several rows play the role. The table is handed over still
        // standing on that row, which is where the callers read their fields.
        if (role->asBoolean())
            return book;
    }
    return std::nullopt;
}

// What names the claim's folder, unresolved: the scope is asked once for every field a page header
// prints, and resolving the folder each time cost more than the lookups the scope saves.
std::string claimFolderNames()
{
    // Asked first because claimText raises without an open claim. An open claim's text holds at
    // least two line feeds, so it cannot equal this empty one.
    if (!core::ClaimTable || !core::ClaimTable->isActive())
        return {};
    // The line feeds keep the parts apart: without them "ab" + "c" and "a" + "bc" would pass for
    // the same folder.
    return core::GetAliasPath(core::ClaimsDatabaseAlias) + '\n' + claimText("ClaimDir") + '\n'
        + claimText("ClaimSubDir");
}

// The entries a PhoneBookScope keeps, for the claim folder they were read from.
struct PhoneBookEntries
{
    std::string folder;
    // A stored nullopt records that the role was searched and nobody plays it, which saves a
    // second scan. std::less<> lets find() take a string_view without building a string.
    std::map<std::string, std::optional<db::Dataset>, std::less<>> byRole;
};
// Holds a value exactly while an outermost PhoneBookScope lives.
std::optional<PhoneBookEntries> scopeEntries;

// The role's entry, or null when no row plays it: the scope's while one lives, else read into
// `fresh`.
db::Dataset *phoneBookEntry(std::string_view roleField, std::optional<db::Dataset> &fresh)
{
    // Without a scope the result points into the caller's `fresh`, which therefore has to outlive
    // the pointer.
    if (!scopeEntries) {
        fresh = findPhoneBookEntry(roleField);
        return fresh ? &*fresh : nullptr;
    }
    const std::string folder = claimFolderNames();
    // The open claim may change while a scope lives. Entries of the former claim are discarded
    // here, and pointers to them end with them; adding further roles moves no entry, since map
    // nodes stay in place.
    if (scopeEntries->folder != folder) {
        scopeEntries->byRole.clear();
        scopeEntries->folder = folder;
    }
    auto known = scopeEntries->byRole.find(roleField);
    // The search runs before the insertion, so when it throws nothing is remembered and the next
    // call searches again.
    if (known == scopeEntries->byRole.end())
        known = scopeEntries->byRole.emplace(std::string(roleField), findPhoneBookEntry(roleField)).first;
    return known->second ? &*known->second : nullptr;
}

std::string firstCharacters(std::string_view text, std::size_t count)
{
    return text::UpperCase(text.substr(0, std::min(count, text.size())));
}

} // namespace

// ---- Names, addresses and phones ----------------------------------------------------------------

std::string FormatPersonName(std::string_view first, std::string_view initial, std::string_view last, NameOrder order)
{
    // The last name decides: "Ann", "B" and an empty last name give an empty text, not "Ann B.".
    if (last.empty())
        return {};
    std::string name;
    // Gives "Smith, Ann B."; an initial without a first name is left out in this order, whereas
    // the other order prints "B. Smith".
    if (order == NameOrder::LastFirst) {
        name = last;
        if (!first.empty()) {
            name += ", " + std::string(first);
            if (!initial.empty())
                name += " " + std::string(initial) + ".";
        }
        return name;
    }
    if (!first.empty()) {
        name = first;
        if (!initial.empty())
            name += " " + std::string(initial) + ".";
        return name + " " + std::string(last);
    }
    if (!initial.empty())
        return std::string(initial) + ". " + std::string(last);
    return std::string(last);
}

std::string FormatPersonNameFields(db::Dataset &table, std::string_view firstField, std::string_view initialField,
    std::string_view lastField, NameOrder order)
{
    return FormatPersonName(table.fieldByName(firstField).asString(), table.fieldByName(initialField).asString(),
        table.fieldByName(lastField).asString(), order);
}

std::string GetInsuredName(int party, NameOrder order)
{
    // Parties run from 1 to 4. Any other number gives an empty text before the claim row is
    // touched, so it does not raise even with no claim open.
    if (party < 1 || party > static_cast<int>(InsuredParties.size()))
        return {};
    const PartyFields &fields = InsuredParties[static_cast<std::size_t>(party - 1)];
    return FormatPersonNameFields(claimRow(), fields.first, fields.initial, fields.last, order);
}

std::string FormatCityStateZip(std::string_view city, std::string_view state, std::string_view zip)
{
    if (city.empty())
        return {};
    std::string line(city);
    // The zip depends on the state: "Austin" with a zip but no state prints as "Austin" alone.
    if (!state.empty()) {
        line += ", " + std::string(state);
        if (!zip.empty())
            line += " " + std::string(zip);
    }
    return line;
}

std::string FormatCityStateZipFields(
    db::Dataset &table, std::string_view cityField, std::string_view stateField, std::string_view zipField)
{
    return FormatCityStateZip(table.fieldByName(cityField).asString(), table.fieldByName(stateField).asString(),
        table.fieldByName(zipField).asString());
}

std::string FormatPhone(std::string_view phone, std::string_view ext)
{
    // An extension without a number is dropped too.
    if (phone.empty())
        return {};
    std::string text(phone);
    if (!ext.empty())
        text += " Ext. " + std::string(ext);
    return text;
}

std::string FormatPhoneFields(db::Dataset &table, std::string_view phoneField, std::string_view extField)
{
    return FormatPhone(table.fieldByName(phoneField).asString(), table.fieldByName(extField).asString());
}

// ---- Phone book ---------------------------------------------------------------------------------

db::Dataset OpenPhoneBookEntry(std::string_view roleField)
{
    // Bypasses the entries of a PhoneBookScope and reads the table anew, because the dataset is
    // moved out to the caller, who may then step or close it without disturbing the shared ones.
    std::optional<db::Dataset> entry = findPhoneBookEntry(roleField);
    // Here an unplayed role raises, whereas the Get functions below return an empty text for it.
    if (!entry)
        throw invalidPhoneBookField(roleField);
    return std::move(*entry);
}

std::string GetPhoneBookField(std::string_view roleField, std::string_view fieldName, int line)
{
    std::optional<db::Dataset> fresh;
    db::Dataset *entry = phoneBookEntry(roleField, fresh);
    if (!entry)
        return {};
    return withoutBlankMark(GetFieldLine(entry->fieldByName(fieldName), line));
}

int CountPhoneBookFieldLines(std::string_view roleField, std::string_view fieldName)
{
    std::optional<db::Dataset> fresh;
    db::Dataset *entry = phoneBookEntry(roleField, fresh);
    // 0 means that nobody plays the role; an entry whose memo is empty still counts 1.
    if (!entry)
        return 0;
    return CountFieldLines(entry->fieldByName(fieldName));
}

std::string GetPhoneBookPersonName(std::string_view roleField)
{
    std::optional<db::Dataset> fresh;
    db::Dataset *entry = phoneBookEntry(roleField, fresh);
    if (!entry)
        return {};
    // Marks are removed before the name is composed, so a last name marked blank empties the whole
    // name.
    const std::string first = withoutBlankMark(GetFieldLine(entry->fieldByName("First Name"), 0));
    const std::string initial = withoutBlankMark(GetFieldLine(entry->fieldByName("MI"), 0));
    const std::string last = withoutBlankMark(GetFieldLine(entry->fieldByName("Last Name"), 0));
    return FormatPersonName(first, text::UpperCase(initial), last, NameOrder::FirstLast);
}

// Scopes may nest: an inner one finds the entries present, shares them and leaves them for the
// outermost to release.
PhoneBookScope::PhoneBookScope()
    : m_outermost(!scopeEntries)
{
    if (m_outermost)
        scopeEntries.emplace();
}

PhoneBookScope::~PhoneBookScope()
{
    if (m_outermost)
        scopeEntries.reset();
}

// ---- Memo fields --------------------------------------------------------------------------------

std::string GetFieldLine(const db::Field &field, int line)
{
    if (!isMemoLike(field))
        return line == 0 ? field.asString() : std::string();
    if (line < 0)
        return {};
    const std::string text = field.asText() + std::string(LineBreak);
    std::size_t start = 0;
    for (int skipped = 0; skipped < line; ++skipped) {
        const std::size_t lineEnd = text.find(LineBreak, start);
        if (lineEnd == std::string::npos)
            return {};
        start = lineEnd + LineBreak.size();
    }
    const std::size_t end = text.find('\r', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int CountFieldLines(const db::Field &field)
{
    if (!isMemoLike(field))
        return 1;
    const std::string text = field.asText();
    // "a\r\nb" holds one '\r' and counts 2; a closing break counts one more, empty line.
    return static_cast<int>(std::count(text.begin(), text.end(), '\r')) + 1;
}

std::string ReadMemoText(db::Dataset &table, std::string_view fieldName)
{
    return table.fieldByName(fieldName).asText();
}

void SetMemoText(db::Field field, std::string_view text)
{
    field.setBytes(text);
}

std::string ReadMemoToBuffer(db::Dataset &table, std::string_view fieldName, std::size_t size)
{
    // One character of the size is held back, so size 5 returns at most 4. Size 0 has to leave
    // here, as size - 1 would wrap round to a huge limit.
    if (size == 0)
        return {};
    std::string text = ReadMemoText(table, fieldName);
    if (text.size() > size - 1)
        text.resize(size - 1);
    for (char &c : text) {
        // The cast matters where char is signed: 0xE9 would be negative, hence below 32, and
        // accented letters would turn into blanks. A line break becomes two blanks, so the length
        // stays the same.
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    }
    return text;
}

std::string GetDateOfEstimate(db::Dataset *estimateTable)
{
    std::string date = text::DateToStr(text::Date());
    if (estimateTable == nullptr || !estimateTable->isActive())
        return date;
    try {
        // Read into its own variable, so a failure leaves today's date untouched. The stored text
        // is returned as the field gives it, without being put into the short date format.
        std::string stored = estimateTable->fieldByName("DateOfEstimate").asString();
        if (!stored.empty())
            date = std::move(stored);
    } catch (const platform::Error &) {
        // An estimate without the field, or one that cannot be read, is dated today.
    }
    return date;
}

std::string FeetInchesText(double feet)
{
    if (!std::isfinite(feet) || std::abs(feet) > LargestFeet)
        throw platform::ConvertError("A length of " + text::FloatToStr(feet) + " feet cannot be printed");
    // Truncation goes towards zero, so the remaining inches carry the sign of the length; that is
    // why both "12.0" and "-12.0" are looked for below.
    auto wholeFeet = static_cast<std::int64_t>(std::trunc(feet));
    const double inches = (feet - static_cast<double>(wholeFeet)) * InchesPerFoot;
    // Only an exact whole number of feet omits the inches: 5 prints 5', while 5.001 prints 5'
    // 0.0".
    if (inches == 0.0)
        return text::Format("%d'", {wholeFeet});
    // Rounded as it prints: a remainder that prints as 12.0 inches is a whole foot more.
    std::string inchText = text::Format("%.1f", {inches});
    // 5.999 feet leaves 11.988 inches, which print as "12.0"; the text becomes 6' 0.0" instead of
    // 5' 12.0".
    if (inchText == "12.0" || inchText == "-12.0") {
        wholeFeet += inches > 0 ? 1 : -1;
        inchText = "0.0";
    }
    return text::Format("%d' %s\"", {wholeFeet, inchText});
}

std::string GetLossTypeText()
{
    db::Dataset &claim = claimRow();
    const std::string lossType = text::Trim(claim.fieldByName("TypeOfLoss").asString());
    if (text::UpperCase(lossType) == "USER DEFINED") {
        std::string userDefined = text::Trim(claim.fieldByName("UD_LossType").asString());
        // Without a text of the user's own, the stored "User Defined" itself is returned.
        if (!userDefined.empty())
            return userDefined;
    }
    return lossType;
}

// ---- Claim tests --------------------------------------------------------------------------------

bool IsFloodPolicy()
{
    const std::string policyType = claimRow().fieldByName("TypeOfPolicy").asString();
    // ICC policies count as flood policies, so a caller that treats them differently has to ask
    // IsIccPolicy as well.
    return firstCharacters(policyType, 5) == "FLOOD" || firstCharacters(policyType, 3) == "ICC";
}

bool IsIccPolicy()
{
    return firstCharacters(claimRow().fieldByName("TypeOfPolicy").asString(), 3) == "ICC";
}

bool IsUvaClaim()
{
    // The default "F" also stands in when the settings cannot be read or no claim folder is
    // available. The comparison is exact: a stored "t" does not count.
    return GetExtraClaimSetting("Halvorn", "uVa", "F") == "T";
}

bool IsExchangeTaskClaim()
{
    // A missing task reads as "0"; the value is compared as text, not as a number.
    return GetExtraClaimSetting("Varentis", "ClaimTask_TaskID", "0") != "0";
}

} // namespace printing
