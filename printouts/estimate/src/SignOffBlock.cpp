// The sign-off box both estimate printouts close with: the user's four free-text lines over a
// shaded frame, the chosen phone-book party with its address, and up to three signature lines with
// their date lines beside them. The printouts differ only in the ways SignOffVariant names.
#include <estimate/EstimateKit.h>

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/UserPrefs.h>
#include <files/Paths.h>
#include <report/Canvas.h>

#include <algorithm>
#include <array>
#include <iterator>

namespace estimate {

namespace {

// Both party codes are positions in readParty's filter list: 2 is the Adjuster filter and 1 the
// AdjCompany filter.
constexpr int AdjusterParty = 2;
constexpr int AdjustingCompanyParty = 1;
constexpr int SignOffMemoLines = 4;
constexpr int SignatureLines = 3;
// Has to match the number of stops PrintSignatureBlock sets, since edgeRow and textRow fill their
// rows by this count.
constexpr int SignOffColumns = 6;
constexpr int SignOffCellMargin = 3; // hundredths of an inch
constexpr double SignOffCaptionSize = 8; // points
constexpr std::size_t SignatureRuleLength = 98;
constexpr std::size_t DateRuleLength = 49;

// The party's texts as they print; an empty one still takes up its row in the box.
struct Party
{
    std::string name;
    std::string address;
    std::string cityLine;
    std::string phone;
    std::string fax;
};

// Of the codes 0 to 4, CompanyUnlessAdjuster gives the company name for all but 2; the other rule
// gives it for 1 alone.
bool showsCompany(SignOffVariant::NameRule rule, int party)
{
    if (rule == SignOffVariant::NameRule::CompanyUnlessAdjuster)
        return party != AdjusterParty;
    return party == AdjustingCompanyParty;
}

// The first row the party's filter keeps; none leaves every field empty.
Party readParty(const SignOffVariant &variant)
{
    const int party = core::GetUserPrefInt("SOff-Addr", AdjusterParty);
    static const char *const partyFilters[] = {
        "Carrier = TRUE", "AdjCompany = TRUE", "Adjuster = TRUE", "Contractor = TRUE", "MT Bool = TRUE"};
    ScopedTable phoneBook(files::toPath(core::GetClaimFolder()), "LOCALPB.DB");
    db::Dataset &book = phoneBook.open();
    // The filter is set before the first row is fetched. A preference outside 0 to 4 sets none,
    // and the first row of the whole book is used.
    if (party >= 0 && party < static_cast<int>(std::size(partyFilters)))
        phoneBook.filter(partyFilters[party]);
    book.first();
    Party found;
    if (!book.eof()) {
        found.name = showsCompany(variant.nameRule, party)
            ? book.fieldByName("Company").asString()
            : printing::FormatPersonNameFields(book, "First Name", "MI", "Last Name", printing::NameOrder::FirstLast);
        const std::string memoText = book.fieldByName("Address 2").asText();
        // Only the first line of the address is kept; without a line break, find_first_of gives
        // npos and substr takes the whole text.
        found.address = memoText.substr(0, memoText.find_first_of("\r\n"));
        found.cityLine = book.fieldByName("City 2").asString() + ", " + book.fieldByName("State 2").asString() + " "
            + book.fieldByName("Zip 2").asString();
        found.phone = book.fieldByName("Phone 1").asString();
        if (variant.contactRows == SignOffVariant::ContactRows::Labelled)
            found.fax = book.fieldByName("Phone 3").asString();
    } else if (variant.contactRows == SignOffVariant::ContactRows::Labelled) {
        // The same text an entry with empty city, state and zip code would give.
        found.cityLine = ",  ";
    }
    phoneBook.close();
    return found;
}

void useFont(report::Canvas &report, const std::string &name, double size)
{
    report.setFont(name, size);
    report.adjustLine();
}

} // namespace

// Prints the box in passes over the same lines: the shaded frame, then the texts in the second
// column, then the signature and date lines in the fourth and sixth. The saved positions bring
// each pass back to the top edge row.
void PrintSignatureBlock(report::Canvas &report, const SignOffVariant &variant)
{
    using report::BoxLine;
    using report::Justify;
    const double width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    report.clearTabs();
    // The five fixed columns take 0.2 + 0.2 + 2.8 + 0.2 + 0.8 = 4.2 inches and the second gets the
    // rest, 3.3 of a 7.5 inch width. Side lines are set on the two outer columns alone, which
    // makes them the box's sides.
    report.setTabs(report::TabSet()
                       .addAt(report.marginLeft(), 0.2, Justify::Right, BoxLine::Left, SignOffCellMargin, 0)
                       .add(width - 4.2, Justify::Left, BoxLine::None, SignOffCellMargin, 0)
                       .add(0.2, Justify::Left, BoxLine::None, SignOffCellMargin, 0)
                       .add(2.8, Justify::Left, BoxLine::None, SignOffCellMargin, 0)
                       .add(0.2, Justify::Right, BoxLine::None, SignOffCellMargin, 0)
                       .add(0.8, Justify::Left, BoxLine::Right, SignOffCellMargin, 0));
    // The override is set again for each cell, and the line is left unended for the caller.
    const auto edgeRow = [&report](BoxLine edge) {
        for (int column = 0; column < SignOffColumns; ++column) {
            report.overrideRowLines(edge);
            report.printTab("");
        }
    };
    const auto textRow = [&report](const std::string &text) {
        report.printTab("");
        report.printTab(text);
        for (int column = 2; column < SignOffColumns; ++column)
            report.printTab("");
        report.newLine();
    };

    edgeRow(BoxLine::Top);
    std::array<std::string, SignOffMemoLines> memo;
    for (int line = 0; line < SignOffMemoLines; ++line)
        memo[static_cast<std::size_t>(line)] = core::GetUserPrefString("SOff-Memo" + std::to_string(line + 1), "");
    if (std::any_of(memo.begin(), memo.end(), [](const std::string &line) { return !line.empty(); })) {
        // The shaded frame lies behind the memo text printed over it below.
        report.pushPosition();
        report.newLine();
        for (int line = 0; line < SignOffMemoLines; ++line) {
            BoxLine lines = BoxLine::Left | BoxLine::Right;
            if (line == 0)
                lines = lines | BoxLine::Top;
            if (line == SignOffMemoLines - 1)
                lines = lines | BoxLine::Bottom;
            // Copies the first two stops before the tabs are replaced, so that the shading falls
            // exactly behind the text column.
            report::TabSet shaded;
            const report::TabStop &first = report.tabs().stops().at(0);
            const report::TabStop &second = report.tabs().stops().at(1);
            shaded.addAt(first.position, first.width, first.justify, BoxLine::None, SignOffCellMargin, 0)
                .add(second.width, second.justify, lines, SignOffCellMargin, variant.shade);
            report.pushTabs();
            report.setTabs(shaded);
            report.printTab("");
            report.printTab("");
            report.popTabs();
            report.newLine();
        }
        report.popPosition();
    }
    report.pushPosition();
    report.newLine();
    // All four memo rows print even when empty, so the party's address stays at the same height
    // with or without a memo.
    for (const std::string &line : memo)
        textRow(line);
    textRow("");

    // A partySize of 0 or less keeps the current font; the push here needs the pop further down
    // under the same test.
    const bool partyFont = variant.partySize > 0;
    if (partyFont) {
        report.pushFont();
        useFont(report, variant.fontName, variant.partySize);
    }
    const Party party = readParty(variant);
    textRow(party.name);
    textRow(party.address);
    textRow(party.cityLine);
    if (variant.contactRows == SignOffVariant::ContactRows::Labelled) {
        textRow("Phone: " + party.phone);
        textRow("Fax:     " + party.fax);
    } else {
        textRow(party.phone);
    }
    edgeRow(BoxLine::Bottom);
    // Goes back up to the top edge row, because the signature lines stand to the right of the
    // texts and not below them.
    report.popPosition();
    report.newLine();
    report.newLine();
    if (partyFont) {
        report.popFont();
        report.adjustLine();
    }

    for (int line = 1; line <= SignatureLines; ++line) {
        const std::string caption = core::GetUserPrefString("SOff-Line" + std::to_string(line), "");
        // A line without a caption takes no room, so later ones move up.
        if (caption.empty())
            continue;
        const auto signatureRow = [&report](const std::string &signature, const std::string &date) {
            for (const std::string &text :
                {std::string(), std::string(), std::string(), signature, std::string(), date}) {
                report.overrideRowLines(BoxLine::None);
                report.printTab(text);
            }
            report.newLine();
        };
        signatureRow(std::string(SignatureRuleLength, '_'), std::string(DateRuleLength, '_'));
        report.pushFont();
        useFont(report, variant.fontName, SignOffCaptionSize);
        signatureRow(caption, "Date");
        report.popFont();
        report.adjustLine();
        report.newLine();
    }
}

} // namespace estimate
