// The toolbox every printout draws with: the standard page footer with its bar code, the boxed claim
// header at the top of a page, report margins, names, addresses and phone numbers composed from the
// claim row and the claim's phone book, memo-field lines, feet-and-inches text, policy and claim
// tests, the per-claim settings file ExtraClm.db, temporary files, help topics and two message
// routines. The routines keep no state of their own: they read the open claim (core::ClaimTable),
// its folder and the user options. Text is Windows-1252, positions are inches.
#pragma once

#include <db/Dataset.h>
#include <report/Canvas.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace printing {

// ---- Report blocks ------------------------------------------------------------------------------

// The footer of every print form: company name and `leftText` (form code and version) small at the
// left, `rightText` (the page label) at the right, and, when the user asks for it, the claim's
// Code 39 bar code centred between the margins.
void PrintStandardFooter(report::Canvas &report, std::string_view rightText, std::string_view leftText);

// The header block the user chose: the owner/contractor/policy boxes or the insured/adjuster box.
void PrintReportHeaderBlock(report::Canvas &report, std::string_view reportDate);

// The boxed claim header (insured, location, company, dates, policy and claim numbers, adjuster or
// estimator); afterwards the page body starts below the box.
void PrintInsuredAdjusterBlock(report::Canvas &report, std::string_view reportDate);

// Each value other than 0 becomes that margin, raised to the device's unprintable border where it
// lies inside it; 0 leaves the margin as it is. Returns false when a value had to be raised. The
// section is reset to the new margins.
bool SetReportMargins(report::Canvas &report, double top, double bottom, double left, double right);

// ---- Names, addresses and phone numbers -------------------------------------------------------

enum class NameOrder { FirstLast, LastFirst };

// "John Q. Smith" or "Smith, John Q."; empty when there is no last name.
std::string FormatPersonName(std::string_view first, std::string_view initial, std::string_view last, NameOrder order);
std::string FormatPersonNameFields(db::Dataset &table, std::string_view firstField, std::string_view initialField,
    std::string_view lastField, NameOrder order);

// Party 1 the primary insured, 2 the secondary, 3 the other insured, 4 the claimant, of the open
// claim; any other party gives the empty text.
std::string GetInsuredName(int party, NameOrder order);

// "City, ST 12345"; empty without a city; the zip only with a state.
std::string FormatCityStateZip(std::string_view city, std::string_view state, std::string_view zip);
std::string FormatCityStateZipFields(
    db::Dataset &table, std::string_view cityField, std::string_view stateField, std::string_view zipField);

// "555-0100 Ext. 12"; empty without a phone.
std::string FormatPhone(std::string_view phone, std::string_view ext);
std::string FormatPhoneFields(db::Dataset &table, std::string_view phoneField, std::string_view extField);

// The claim's phone book (LOCALPB.DB in the claim folder), read only, on the first row in table
// order whose Boolean field `roleField` ("Carrier", "Adjuster", "MT Bool" ...) is true. Raises
// platform::DatabaseError "Invalid Phone Book Field - " + role when no row plays the role or the
// table has no such field.
db::Dataset OpenPhoneBookEntry(std::string_view roleField);

// A claim need not have every party: when no row plays the role these give the empty text (0
// lines), so that a page header prints without the party instead of failing the document. A phone
// book that cannot be read, or lacks the fields asked for, still raises.
//
// Line `line` of the field of the role's entry; a value that starts with a non-breaking space
// (character 160) reads as empty.
std::string GetPhoneBookField(std::string_view roleField, std::string_view fieldName, int line);
int CountPhoneBookFieldLines(std::string_view roleField, std::string_view fieldName);
// "First MI. Last" of the role's entry, the middle initial upper-cased.
std::string GetPhoneBookPersonName(std::string_view roleField);

// While one lives, the three readers above look each role's entry up once: a print run's page
// headers ask for it on every page, and the phone book does not change under one run. Scopes nest;
// the outermost one keeps the entries.
class PhoneBookScope
{
public:
    PhoneBookScope();
    ~PhoneBookScope();
    PhoneBookScope(const PhoneBookScope &) = delete;
    PhoneBookScope &operator=(const PhoneBookScope &) = delete;

private:
    bool m_outermost;
};

// ---- Memo fields and texts --------------------------------------------------------------------

// Line `line` (0 = first) of a memo or blob field, lines ending in CR LF; a line past the end gives
// the empty text. A plain field has its text as line 0 and nothing after.
std::string GetFieldLine(const db::Field &field, int line);
// Carriage returns in a memo or blob field plus one; 1 for a plain field.
int CountFieldLines(const db::Field &field);

std::string ReadMemoText(db::Dataset &table, std::string_view fieldName);
// REQUIRES: the field's dataset is editing or inserting.
void SetMemoText(db::Field field, std::string_view text);
// What a character buffer of `size` characters receives from the memo: at most size - 1 characters
// (the terminating zero takes the last place), each character below 32 turned into a blank.
std::string ReadMemoToBuffer(db::Dataset &table, std::string_view fieldName, std::size_t size);

// Today's short date, or the estimate's "DateOfEstimate" when the table is open and that field's
// text is not empty. Never fails.
std::string GetDateOfEstimate(db::Dataset *estimateTable);

// 12.5 feet reads 12' 6.0"; whole feet read 10'. The inches are rounded to one decimal and 12.0
// carries into the feet, so 11.999 reads 12' 0.0". Raises platform::ConvertError for a value that
// is no length (not finite, or beyond what a whole number of feet holds).
std::string FeetInchesText(double feet);

// The claim's "TypeOfLoss" trimmed, or its user-defined loss type when the type is "USER DEFINED".
std::string GetLossTypeText();

// Internal warnings and trace marks: callers keep them, they print nothing.
inline void DebugMessage(std::string_view) {}
inline void DebugTrace(std::string_view) {}

// ---- Claim tests ------------------------------------------------------------------------------

// "TypeOfPolicy" starts with FLOOD or ICC in any letter case.
bool IsFloodPolicy();
bool IsIccPolicy();
bool IsUvaClaim();
// The claim came in as a task of the claim-exchange service.
bool IsExchangeTaskClaim();

// ---- Settings, files and help -----------------------------------------------------------------

// The key's value in the ini text "ExtraClm.db" of the folder, or the default when the folder, the
// file or the key is missing or the file cannot be read.
std::string ReadExtraClaimSetting(
    std::string_view folder, std::string_view section, std::string_view key, std::string_view defaultValue);
// The same in the open claim's folder.
std::string GetExtraClaimSetting(std::string_view section, std::string_view key, std::string_view defaultValue);

// A new, empty file in the temporary folder named from the first three characters of the prefix,
// a unique part and ".tmp". It is created exclusively, so no other process can take the name
// between naming and use; the caller deletes it. Raises platform::FileError when it cannot be made.
// A path of this machine: it never passes through Windows-1252.
[[nodiscard]] std::filesystem::path MakeTempFileName(std::string_view prefix);

// The user's invoice note: the option "R-Memo" when it is set, else the content of
// "UserInvoiceNP_<user id>.dat" in the claims database folder (the option is then deleted), else
// the empty text.
std::string LoadInvoiceNoteText();

// The help topic of a screen from Help/krvhelp.db under the claims database folder; 6501 when the
// screen has no row. Raises an empty platform::DatabaseError when the guarded open or close failed
// (its box has been shown).
int GetHelpTopic(std::string_view screenName);

// ---- Messages ---------------------------------------------------------------------------------

// An error box "Unexpected Exception", the text and whom to notify.
void ShowUnexpectedException(std::string_view text);

} // namespace printing
