/*
 * Opens a form table in the claim folder, turns failed guarded steps into exceptions, and packs
 * the call codes of a field template into the four subfield columns.
 */
#include "engine/FormTables.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <db/Dataset.h>
#include <files/Paths.h>
#include <language/FieldTemplateLexer.h>
#include <text/Errors.h>

namespace engine {

void OpenFormTable(db::Dataset &table, std::string_view fileName)
{
    table.setDatabaseName(files::toPath(core::GetClaimFolder()));
    table.setTableName(fileName);
    RequireGuardedStep(core::OpenTableGuarded(&table, FormTableContext));
}

void RequireGuardedStep(bool failed)
{
    // The guarded step has told the user what failed; the caller only has to stop.
    if (failed)
        core::RaiseGuardedFailure();
}

SubfieldValues PackCallCodes(const std::vector<language::CallCode> &codes)
{
    constexpr std::size_t CallsPerColumn = 4;
    constexpr std::size_t BitsPerCall = 4;
    SubfieldValues columns{};
    for (std::size_t call = 0; call < codes.size() && call < StoredCallCodeCount; ++call) {
        const auto code = static_cast<std::int32_t>(codes[call]);
        // Four codes share a column, the first in the lowest bits: code 3 at position 5 goes to
        // column 1 as 3 << 4 = 48.
        columns[call / CallsPerColumn] |= code << (BitsPerCall * (call % CallsPerColumn));
    }
    return columns;
}

SubfieldValues SubfieldsOfTemplate(std::string_view Prompt)
{
    const language::TokenizeResult tokenized = language::TokenizeFieldText(Prompt);
    // A template that cannot be split into tokens is marked by -1 in all columns.
    if (!tokenized.succeeded)
        return {-1, -1, -1, -1};
    return PackCallCodes(language::TInterpreter2::GetCallCodes(tokenized.Tokens));
}

} // namespace engine
