// A user's page-header template as the covers' tests store it, in the estimate's and the
// contractor's printouts alike.
#pragma once

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace headertemplates {

// User `userId`'s row of Header.db in the claims folder holds `templateRtf`, beside an empty
// RPTFIELD.DB (no merge field is known).
inline void writeTemplateOfUser(
    const std::filesystem::path &folder, std::int32_t userId, const std::string &templateRtf)
{
    const nlohmann::json row = {{"UserID", userId},
        {"Contents", {{"base64", QByteArray::fromStdString(templateRtf).toBase64().toStdString()}}}};
    const nlohmann::json description = {{"tables",
        nlohmann::json::array({{{"file", "Header.db"}, {"rows", nlohmann::json::array({row})}},
            {{"file", "RPTFIELD.DB"}, {"rows", nlohmann::json::array()}}})}};
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    claimdb::buildDatabase(description, folder, folder, options);
}

// A template taller than the inch a cover keeps for its header, or an empty one (a user's new row).
struct TallTemplateCase
{
    const char *name;
    int heightInches; // 0: an empty template
};

// 6 inches, the 11 of an empty document's page, the page dialog's 100.
inline const TallTemplateCase tallTemplateCases[] = {
    {"Empty", 0}, {"SixInches", 6}, {"ElevenInches", 11}, {"HundredInches", 100}};

// Forty lines "Template line N" on a page of the case's height, no margins; empty for 0.
inline std::string tallTemplate(const TallTemplateCase &row)
{
    if (row.heightInches == 0)
        return {};
    std::string lines;
    for (int line = 1; line <= 40; ++line)
        lines += "Template line " + std::to_string(line) + "\\par ";
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\paperw10440\\paperh" + std::to_string(row.heightInches * 1440)
        + "\\margl0\\margr0\\margt0\\margb0\\f0\\fs20 " + lines + "}";
}

} // namespace headertemplates
