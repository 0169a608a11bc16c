/*
 * Finds the cost-data folders under the claims alias and decides whether a valuation row can be
 * read by this engine. The folder functions each read the alias afresh through ReadAliasPath and
 * keep no state, taking its empty answer to mean there is no folder. CheckValuationSource weighs
 * the kind asked for against the tables in the claim folder and, for one kind, the row's data
 * year. The last two functions write a text field and print a length.
 */
#include "valuation/TVCostForm1.h"

#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace valuation {

namespace {

// Four characters of any kind, then Z2E: "2024Z2E" matches, while a "2024I2VA" folder is passed
// over.
constexpr std::string_view CostDataFolderMask = "????Z2E*";
// The cost-data kinds (characters 5 to 8 of a data year) this engine reads.
constexpr std::string_view ValuationKinds[] = {"Z2E", "I2VA", "I2VB", "I2VC", "I2VD", "I2VE", "I2VF"};

bool claimFolderHolds(std::string_view fileName)
{
    return std::filesystem::exists(files::resolvePath(files::toPath(core::GetClaimFolder()), fileName));
}

void refuseSource(SourceCheck report, const std::string &text)
{
    if (report == SourceCheck::Reported)
        dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

} // namespace

std::string ReadAliasPath(std::string_view alias)
{
    try {
        return core::ReadAliasPathRaw(alias);
    } catch (const platform::DatabaseError &) {
        // An alias that is not known names no folder.
        return {};
    }
}

bool IsDirectory(std::string_view path)
{
    // With an error code given, a path that can't be examined answers false instead of throwing.
    std::error_code error;
    return std::filesystem::is_directory(files::toPath(path), error);
}

bool CostDataFolderExists(std::string_view name)
{
    const std::string folder = ReadAliasPath(core::ClaimsDatabaseAlias);
    // Table data names the folder: letter case aside, as every claim file is found.
    return !folder.empty() && !name.empty()
        && IsDirectory(files::fromPath(files::resolvePath(files::toPath(folder), name)));
}

std::string NewestCostDataFolder()
{
    const std::string folder = ReadAliasPath(core::ClaimsDatabaseAlias);
    if (folder.empty())
        return {};
    // The four-character year leads the name, so text order is year order: "2024Z2E" beats
    // "2019Z2E". With no match the result stays empty.
    std::string newest;
    for (const std::filesystem::path &entry : files::findByMask(files::toPath(folder), CostDataFolderMask))
        newest = std::max(newest, files::displayName(entry.filename()));
    return newest;
}

std::string CostDataFolderPath(std::string_view name)
{
    const std::string folder = ReadAliasPath(core::ClaimsDatabaseAlias);
    const std::filesystem::path resolved =
        folder.empty() || name.empty() ? files::toPath(folder) / "" : files::resolvePath(files::toPath(folder), name);
    return files::fromPath(resolved);
}

bool CheckValuationSource(int kind, db::Dataset &valueTable, SourceCheck report)
{
    const std::string dataYear = valueTable.fieldByName("DataYear").asString();
    // "2024I2VA" gives "I2VA". A year of four characters or fewer gives an empty suffix, which
    // matches no kind.
    const std::string suffix = text::UpperCase(dataYear.size() > 4 ? dataYear.substr(4, 4) : std::string());
    switch (kind) {
    case 1:
        if (claimFolderHolds("SMVALU.DB"))
            return true;
        refuseSource(report, "This Valuation was not created by The Vorlin Claims Solution");
        return false;
    case 2:
        if (claimFolderHolds("STRUVALU.DB")
            && std::find(std::begin(ValuationKinds), std::end(ValuationKinds), suffix) != std::end(ValuationKinds))
            return true;
        refuseSource(report, "This Valuation was not created by " + core::GetProductTitle(false));
        return false;
    default:
        return false;
    }
}

void SetMemoFieldText(db::Dataset &table, std::string_view fieldName, std::string_view text)
{
    table.fieldByName(fieldName).setAsString(text);
}

std::string FormatFeetInches(double feet)
{
    const double whole = std::trunc(feet);
    // Rounding comes before the cut, so 5.9999999 inches prints as 6, not 5. For 9.5 feet: 0.5 x
    // 12 = 6, giving "9Ft.6In.".
    const double inches = std::trunc(core::RoundDecimals(2, (feet - whole) * 12));
    std::string result = std::to_string(static_cast<long long>(whole)) + "Ft.";
    if (inches != 0)
        result += std::to_string(static_cast<long long>(inches)) + "In.";
    return result;
}

} // namespace valuation
