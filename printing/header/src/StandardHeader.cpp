/*
 * Writes the standard report header, claim details in two columns, through the editor.
 * InsertStandardHeader picks the company to name from a user preference, has headerLines build one
 * tabbed string per line, and lays the strings out beside the logo in a table row or, without a
 * logo, as bordered paragraphs. A string carries up to three tabs, so each layout sets three tab
 * stops to match. The claim table must be open before the call.
 */
#include "printing/StandardHeader.h"

#include "printing/ReportBlocks.h"

#include <core/ClaimTables.h>
#include <core/UserPrefs.h>
#include <richtext/Editor.h>
#include <richtext/RichDocument.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <cmath>
#include <vector>

namespace printing {

namespace {

constexpr int PlainLeftWidth = 36;
constexpr int LogoLeftWidth = 26;
constexpr int RightWidth = 21;
// The editor's relative unit for table cells: a row is this many units wide.
constexpr int RowUnits = 254;
constexpr double LogoInches = 1.075;

// Inches to twips, halves to the even number (the default rounding mode).
int twips(double inches)
{
    return static_cast<int>(std::nearbyint(inches * richtext::TwipsPerInch));
}

struct Line
{
    std::string_view leftLabel;
    std::string leftValue;
    std::string_view rightLabel;
    std::string rightValue;
};

// `company` is the name printed; `field` is the phone book entry its address is looked up under.
struct Role
{
    std::string company;
    std::string field;
};

// An unknown choice gives two empty strings, so the COMPANY line keeps its label with no name
// after it.
Role roleOf(int choice, db::Dataset &claim)
{
    const auto value = [&claim](std::string_view name) { return claim.fieldByName(name).asString(); };
    switch (choice) {
    case 0:
        return {value("Carrier"), "Carrier"};
    case 1:
        return {value("ADJCompany"), "AdjCompany"};
    case 2:
        return {value("ADJFirstName") + " " + value("ADJLastName"), "Adjuster"};
    case 3:
        return {value("Contractor"), "Contractor"};
    default:
        return {};
    }
}

// Left and right halves are paired by row. A claimant adds a seventh row on the left while the
// right column still has six entries, so the last row's right label is empty and the loop leaves
// that half out. Left values are cut in the loop, right ones as the rows are filled; the dates go
// in whole.
std::vector<std::string> headerLines(db::Dataset &claim, const Role &role, int leftWidth)
{
    const std::string insured = GetInsuredName(1, NameOrder::FirstLast);
    const std::string claimant = GetInsuredName(4, NameOrder::FirstLast);
    const std::string street = GetFieldLine(claim.fieldByName("Lstreet"), 0);
    const std::string lossCity = FormatCityStateZipFields(claim, "lCity", "lstate", "lzip");
    const std::string roleAddress = GetPhoneBookField(role.field, "Address 2", 0);
    const std::string roleCity = FormatCityStateZip(GetPhoneBookField(role.field, "City 2", 0),
        GetPhoneBookField(role.field, "State 2", 0), GetPhoneBookField(role.field, "Zip 2", 0));
    const std::string adjuster = GetPhoneBookPersonName("Adjuster");
    const db::Field lossDate = claim.fieldByName("Dateofloss");
    const std::string today = text::DateToStr(text::Date());
    const std::string dateOfLoss = lossDate.isNull() ? std::string() : text::DateToStr(lossDate.asDateTime());
    const auto right = [&claim](std::string_view name) { return claim.fieldByName(name).asString(); };

    std::vector<Line> lines;
    if (!claimant.empty()) {
        lines = {{" INSURED\t: ", insured, "DATE OF REPORT", today},
            {" CLAIMANT\t: ", claimant, "DATE OF LOSS", dateOfLoss},
            {" LOCATION\t: ", street, "POLICY NUMBER", CopyLeft(right("PolicyNumber"), RightWidth)},
            {" \t: ", lossCity, "CLAIM NUMBER", CopyLeft(right("UsersClaimName"), RightWidth)},
            {" COMPANY\t: ", role.company, "OUR FILE NUMBER", CopyLeft(right("ClaimNumber"), RightWidth)},
            {" \t: ", roleAddress, "ADJUSTER NAME", CopyLeft(adjuster, RightWidth)}, {" \t: ", roleCity, {}, {}}};
    } else {
        lines = {{" INSURED\t: ", insured, "DATE OF REPORT", today},
            {" LOCATION\t: ", street, "DATE OF LOSS", dateOfLoss},
            {" \t: ", lossCity, "POLICY NUMBER", CopyLeft(right("PolicyNumber"), RightWidth)},
            {" COMPANY\t: ", role.company, "CLAIM NUMBER", CopyLeft(right("UsersClaimName"), RightWidth)},
            {" \t: ", roleAddress, "OUR FILE NUMBER", CopyLeft(right("ClaimNumber"), RightWidth)},
            {" \t: ", roleCity, "ADJUSTER NAME", CopyLeft(adjuster, RightWidth)}};
    }
    std::vector<std::string> texts;
    for (const Line &line : lines) {
        std::string text = std::string(line.leftLabel) + CopyLeft(line.leftValue, leftWidth);
        if (!line.rightLabel.empty())
            text += "\t" + std::string(line.rightLabel) + "\t: " + line.rightValue;
        texts.push_back(std::move(text));
    }
    return texts;
}

// A thin 2-point line that pads the box above and below its text. It leaves the editor in that
// font, so the caller must set its own size afterwards.
void spacer(richtext::Editor &editor)
{
    editor.setFont("Arial", 2);
    editor.insertText("\t");
    editor.endParagraph();
}

} // namespace

// A count below zero gives an empty string, and one past the end gives the whole text.
std::string CopyLeft(std::string_view text, int count)
{
    return std::string(text.substr(0, static_cast<std::size_t>(std::max(count, 0))));
}

void InsertStandardHeader(richtext::RichDocument &Document, richtext::Editor &Editor, db::Dataset &ReportRow)
{
    // Comes before the row's flag is read: with no claim open this throws even for a row that
    // wants no header.
    if (!core::ClaimTable)
        throw platform::DatabaseError("No claim is open for the standard header");
    db::Dataset &claim = *core::ClaimTable;
    const Role role = roleOf(core::GetUserPrefInt("Header-Choice-Address", 0), claim);
    if (!ReportRow.fieldByName("PLOVEX Standard Header").asBoolean())
        return;
    const richtext::PageSetup &page = Document.pageSetup();
    const int textWidthTwips = page.width - page.marginLeft - page.marginRight;

    if (core::CompanyLogo) {
        const std::vector<std::string> lines = headerLines(claim, role, LogoLeftWidth);
        Editor.resetAttributes();
        Editor.endParagraph();
        Editor.endParagraph();
        Editor.setFont("Arial", 9);
        // Twips to row units: on a text width of 10440 twips the picture cell gets 1584 * 254 /
        // 10440 = 38.5, rounded to 39, and the text cell the other 215.
        const int pictureUnits = static_cast<int>(std::nearbyint(1584.0 * RowUnits / textWidthTwips));
        Editor.beginTableRow(pictureUnits, RowUnits - pictureUnits);
        Editor.insertPicture(*core::CompanyLogo, LogoInches, LogoInches);
        Editor.nextCell();
        Editor.setTabStops({twips(0.75), twips(3.0), twips(4.2)});
        // Paragraphs are ended between lines only; one more after the last would leave an empty
        // line in the cell.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                Editor.endParagraph();
            Editor.insertText(lines[i]);
        }
        Editor.endTableRow();
        Editor.endParagraph();
        Editor.resetAttributes();
        Editor.reformat();
        return;
    }

    const std::vector<std::string> lines = headerLines(claim, role, PlainLeftWidth);
    const double textWidth = textWidthTwips / double(richtext::TwipsPerInch);
    Editor.setTextColor(Qt::black);
    Editor.setParagraphBorders(richtext::ParagraphBorders::AllSides, 10);
    // The right column is measured back from the text's right edge, so it follows the page width:
    // 7.25 inches of text put the stops at 0.85, 4.05 and 5.45 inches.
    Editor.setTabStops({twips(0.85), twips(textWidth - 1.8 - 1.4), twips(textWidth - 1.8)});
    spacer(Editor);
    Editor.setFont("Arial", 9);
    for (const std::string &line : lines) {
        Editor.insertText(line);
        Editor.endParagraph();
    }
    spacer(Editor);
    Editor.setFont("Arial", 10);
    // Borders go off before the closing paragraph, which would otherwise be bordered too.
    Editor.setParagraphBorders(richtext::ParagraphBorders::Off, 0);
    Editor.insertText("\t");
    Editor.endParagraph();
}

} // namespace printing
