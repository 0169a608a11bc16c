// A user's page-header template as the covers' tests store it, in the estimate's and the
// contractor's printouts alike.
#pragma once

#include <claimdb/ClaimDb.h>
#include <db/Catalogue.h>
#include <richtext/Editor.h>
#include <richtext/RichDocument.h>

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

// A template of two lines as its user types it: saved by the editor from the page it starts on (an
// empty document's Letter page, margins of one inch at the top and bottom), or with the page words
// a user's page dialog or another program wrote. Every one leaves its lines room within the inch.
struct TypedTemplateCase
{
    const char *name;
    const char *pageWords; // none: the editor's own save
};

inline const TypedTemplateCase typedTemplateCases[] = {
    {"TheEditorsOwnSave", nullptr},
    {"NoPageWords", ""},
    // The editor's hint followed: a page one inch high, its margins left at one inch.
    {"AnInchFilledByItsMargins", "\\paperh1440"},
    {"TwoInchesWithHalfInchMargins", "\\paperh2880\\margt720\\margb720"},
    {"NegativeTopMargin", "\\margt-720"},
    {"NegativeBottomMargin", "\\margb-720"},
    {"NoHeight", "\\paperh0"},
};

inline std::string typedTemplate(const TypedTemplateCase &row)
{
    if (row.pageWords != nullptr)
        return std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}") + row.pageWords
            + "\\f0\\fs20 Typed header one\\par Typed header two\\par}";
    richtext::RichDocument document;
    {
        richtext::Editor editor(document, richtext::TextArea::Body);
        editor.setFont("Arial", 10);
        editor.insertText("Typed header one");
        editor.endParagraph();
        editor.insertText("Typed header two");
        editor.endParagraph();
        editor.reformat();
    }
    return document.toRtf();
}

} // namespace headertemplates
