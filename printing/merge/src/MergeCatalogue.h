// Not API: the catalogue of built-in merge fields, one row per UniqueIndex saying where the value
// comes from (the source), which fields it reads and how they become text. The evaluator in
// MergeFields.cpp reads a row and does what it says; nothing about a single code lives there.
#pragma once

#include "printing/ReportBlocks.h"

#include <array>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace printing::merge {

using Fields = std::array<std::string_view, 3>;

// How the fields of a row become the value text.
enum class Format {
    Text, // the first field's text
    DateValue, // date text of the first field's date value; empty when the field is empty
    AddressLines, // the non-empty lines of the first field joined with ", "
    CityLine, // city, state and zip fields on one line
    PhoneLine, // phone and extension fields
    Initial, // the first field's text and "." when it is not empty
    NameFirstLast, // first, initial and last name fields
    NameLastFirst,
    Money, // money text of the first field's value
    FloorCode, // upper-cased, with NON, FIN, UNF and OTH spelt out
};

// Estimate types of Estimate.db and Sol.db.
inline constexpr int Building = 2;
inline constexpr int Aps = 8;
inline constexpr int Contents = 9;
inline constexpr int Ale = 10;
inline constexpr int Recap = 100;

// The rows of the claim's phone book, LocalPB.db, a value is read from.
enum class Role {
    Agent,
    AgentLicense,
    Carrier,
    Adjuster,
    MtBool,
    AdjustingCompany,
    Contractor,
    FirstMortgagee,
    SecondMortgagee,
    OtherParty,
};

// The filter line that picks the role's rows.
std::string_view roleFilter(Role role);

// An estimate's figures as the coverage routines give them.
enum class Figure {
    RcvTotal,
    DepreciationTotal, // recoverable plus non-recoverable
    NonRecoverableTotal,
    AcvTotal,
    WithheldRecoverable, // recoverable depreciation when the coverage applies
    ExcessOverLimit,
    RcvLessDeductible,
    DtiDiff,
    NetClaim,
    AleNetClaim, // the net claim under a limit, else ACV less deductible and never below 0
    Salvage,
    Deductible,
    RemovalProtection,
    TermsDeductible, // the coverage's own deductible in Coverage.db
    CoverageLimit,
    TermsReserve,
};

struct EstimateTerm
{
    int type = 0; // 0: no term
    Figure figure = Figure::RcvTotal;
};

enum class BillingValue {
    RecordAmount, // the merge row's DatabaseField at its Record, a stored -999 reading 0
    RecordBalance, // Owed less Paid at the merge row's Record
    Sum, // of the field over the first rows
    SumUnmarked, // the same, a stored -999 counting 0
    BalanceSum, // of Owed less Paid over the first rows
    RowText, // the field's text in one row; empty without that row
    LastRowText,
};

enum class DiaryValue {
    NextDueDate,
    NextDescription,
    OverdueCount,
};

// The sources, one alternative each.
struct Today
{
};
struct Clock
{
};
struct ClaimField
{
    Format format;
    Fields fields;
};
struct LossType
{
};
struct PartyName
{
    int party;
    NameOrder order;
};
struct PhoneBookField
{
    Role role;
    Format format;
    Fields fields;
};
struct EstimateFigure
{
    int type;
    Figure figure;
};
struct EstimateSum
{
    std::array<EstimateTerm, 4> terms;
};
struct StatementField
{
    int type;
    Format format;
    std::string_view field;
};
struct BillingField
{
    BillingValue value;
    int rows; // how many first rows a sum covers, or the row a text is read from
    std::string_view field;
};
struct DiaryField
{
    DiaryValue value;
};
struct OtherTableField
{
    Format format; // Text, or FloorCode
};

using Source = std::variant<Today, Clock, ClaimField, LossType, PartyName, PhoneBookField, EstimateFigure, EstimateSum,
    StatementField, BillingField, DiaryField, OtherTableField>;

struct MergeCode
{
    int code;
    Source source;
};

// Every built-in code, the statement-of-loss blocks spelt out, in ascending order.
const std::vector<MergeCode> &mergeCatalogue();
// The row of a UniqueIndex; nullopt for a number the catalogue does not list.
std::optional<Source> findMergeCode(int code);

} // namespace printing::merge
