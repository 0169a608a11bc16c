// The claim form tables of a claim folder: FORM.DB (one row per form instance), FORMITEM.DB (the
// items of each instance) and FORMEDIT.DB (the one-field editor's scratch rows). The claim core's
// catalogue describes them; every user opens them in the claim folder of the claim being printed
// through the guarded table operations, and a failed step, whose box the guarded operation has
// shown already, ends the caller with core::GuardedStepFailed naming the same cause.
#pragma once

#include <language/TInterpreter2.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace db {
class Dataset;
}

namespace engine {

inline constexpr std::string_view FormTableName = "FORM.DB";
inline constexpr std::string_view FormItemTableName = "FORMITEM.DB";
inline constexpr std::string_view FormEditTableName = "FORMEDIT.DB";

// The context of every guarded step on the form tables.
inline constexpr std::uint16_t FormTableContext = 999;

// Item type codes of FORMITEM.DB.
enum class ItemTypeCode : std::int16_t {
    Page = 0,
    Margins = 1,
    Field = 2,
    Line = 3,
    StaticText = 4,
    DynamicText = 5,
    StaticImage = 6,
    DynamicImage = 7,
    Handle = 8,
};

// Binds the dataset to `fileName` in core::GetClaimFolder() and opens it, guarded.
void OpenFormTable(db::Dataset &table, std::string_view fileName);

// Raises platform::DatabaseError with an empty text when a guarded step reports failure.
void RequireGuardedStep(bool failed);

// The four call-code columns of a dynamic text, calls 0-3, 4-7, 8-11 and 12-15.
inline constexpr std::array<std::string_view, 4> SubfieldColumnNames{
    "Subfield00_07", "Subfield08_15", "Subfield16_23", "Subfield24_31"};
using SubfieldValues = std::array<std::int32_t, 4>;
inline constexpr std::size_t StoredCallCodeCount = 16;

// Call k in bits 4 (k mod 4) to 4 (k mod 4) + 3 of column k div 4; calls after the 16th are not
// stored. A column holds its own calls only, so a short last group leaves its upper bits 0.
[[nodiscard]] SubfieldValues PackCallCodes(const std::vector<language::CallCode> &codes);
// The columns of a template: its packed call codes, or -1 in all four when it does not tokenize.
[[nodiscard]] SubfieldValues SubfieldsOfTemplate(std::string_view Prompt);

} // namespace engine
