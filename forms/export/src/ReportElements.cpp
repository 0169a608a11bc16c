/*
 * Builds the report element from two sources: the open claim's row for the head and the working
 * ini text for the body. The body is driven by tables: each row names an element and the rule for
 * its value, and ReportBuilder walks the rows in order, calling itself again for groups. Every
 * value ends in AddTextNode, the one place where elements are created and text is capitalised,
 * converted to UTF-8 and stripped of control characters. The report kind picks both the table and
 * the ini section.
 */
#include "floodexport/ReportElements.h"

#include "ReportTables.h"

#include <core/ClaimTables.h>
#include <core/IniAmounts.h>
#include <core/Misc_Funcs.h>
#include <db/Dataset.h>
#include <files/IniFile.h>
#include <text/DateTime.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <algorithm>
#include <cstdio>

namespace floodexport {
namespace {

// The total's text names the figure after a fixed caption of this length.
constexpr std::size_t TotalCaptionLength = 21;
constexpr std::size_t TotalFigureLength = 100;

// Borrows the string's buffer, so the result is good only while that string lives; a temporary
// lasts to the end of the full expression, and libxml2 copies names and contents before then.
const xmlChar *xml(const std::string &text)
{
    return reinterpret_cast<const xmlChar *>(text.c_str());
}

// Changes a to z only and leaves cp1252 letters above ASCII as they are: "café" becomes "CAFé".
std::string upperAsciiLetters(std::string_view text)
{
    std::string upper(text);
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// XML 1.0 allows no control characters but tab, line feed and carriage return: a text that held
// one would save a file that no reader parses back.
std::string withoutForbiddenControls(std::string text)
{
    std::erase_if(text, [](char c) {
        // Where char is signed, bytes of 0x80 and up are negative and would count as below 0x20;
        // the cast keeps the UTF-8 bytes of accented letters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
    return text;
}

// 7 March 2024 gives "20240307"; the zero padding keeps the width fixed.
std::string eightDigitDate(text::TDateTime date)
{
    const text::DateParts parts = text::DecodeDate(date);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d%02d%02d", parts.year, parts.month, parts.day);
    return digits;
}

// Copies neither the ini text nor the section name: both must outlive the builder.
class ReportBuilder
{
public:
    ReportBuilder(const files::IniText &ini, std::string_view section)
        : m_ini(ini)
        , m_section(section)
    {
    }

    void append(xmlNodePtr parent, const std::vector<ElementRow> &rows) const
    {
        for (const ElementRow &row : rows)
            appendRow(parent, row);
    }

private:
    void appendRow(xmlNodePtr parent, const ElementRow &row) const
    {
        switch (row.kind) {
        case ValueKind::Text:
            AddTextNode(parent, row.name, value(row.keys[0].key));
            return;
        case ValueKind::Amount:
            AddTextNode(parent, row.name, core::FormatFixed(1, 2, amount(row.keys[0].key)));
            return;
        case ValueKind::Date:
            appendDate(parent, row);
            return;
        case ValueKind::FirstSet:
            AddTextNode(parent, row.name, firstSet(row.keys));
            return;
        case ValueKind::LastSet:
            AddTextNode(parent, row.name, lastSet(row.keys));
            return;
        case ValueKind::List:
            AddTextNode(parent, row.name, list(row.keys));
            return;
        case ValueKind::Group:
            append(AddTextNode(parent, row.name, ""), row.children);
            return;
        case ValueKind::TotalClaim:
            AddTextNode(parent, row.name, totalFigure(value(row.keys[0].key)));
            return;
        case ValueKind::Difference:
            AddTextNode(parent, row.name, core::FormatFixed(1, 2, amount(row.keys[0].key) - amount(row.keys[1].key)));
            return;
        }
    }

    std::string value(std::string_view key) const { return m_ini.readString(m_section, key, ""); }

    // A negative money answer stands in parentheses in the ini text.
    double amount(std::string_view key) const { return core::IniAmountDef(value(key), 0); }

    // Only the number 1 counts as set; a missing key reads as 0.
    bool isSet(std::string_view key) const { return m_ini.readInteger(m_section, key, 0) == 1; }

    // Adds one element whichever way it goes, so the order of elements does not depend on the
    // data: a real date as eight digits, otherwise an empty element.
    void appendDate(xmlNodePtr parent, const ElementRow &row) const
    {
        try {
            const text::TDateTime date = text::StrToDate(value(row.keys[0].key));
            // 1 January 2001 ("01/01/01") is the report forms' mark for "no date".
            if (date != text::EncodeDate(2001, 1, 1)) {
                AddDateNode(parent, row.name, date.days);
                return;
            }
        } catch (const platform::ConvertError &) {
            // Not a date: the element stays empty, as for a missing key.
        }
        AddTextNode(parent, row.name, "");
    }

    // With the first and third flags set this takes the first's text, and lastSet the third's;
    // with none set both give an empty text.
    std::string firstSet(const std::vector<Flag> &flags) const
    {
        const auto set = std::ranges::find_if(flags, [this](const Flag &flag) { return isSet(flag.key); });
        return set == flags.end() ? std::string() : std::string(set->text);
    }

    std::string lastSet(const std::vector<Flag> &flags) const
    {
        std::string text;
        for (const Flag &flag : flags)
            if (isSet(flag.key))
                text = flag.text;
        return text;
    }

    std::string list(const std::vector<Flag> &flags) const
    {
        std::string text;
        for (const Flag &flag : flags)
            if (isSet(flag.key))
                text = AppendListItem(std::move(text), flag.text);
        return text;
    }

    // Cuts the figure out as text, without parsing it: 21 caption characters followed by "
    // 1,234.50" give "1,234.50". A missing total counts as zero, while a text no longer than the
    // caption gives an empty element.
    static std::string totalFigure(const std::string &total)
    {
        if (total.empty())
            return "0.00";
        if (total.size() <= TotalCaptionLength)
            return {};
        return text::Trim(std::string_view(total).substr(TotalCaptionLength, TotalFigureLength));
    }

    const files::IniText &m_ini;
    const std::string_view m_section;
};

void appendHead(xmlNodePtr report)
{
    AddClaimTextNode(report, "insuredName", "Primary Ins Last Name");
    AddClaimTextNode(report, "insuredFirstName", "Primary Ins First Name");
    AddClaimTextNode(report, "policyNumber", "PolicyNumber");
    AddClaimDateNode(report, "dateOfLoss", "DateofLoss");
    AddClaimTextNode(report, "adjusterFileNumber", "ClaimNumber");
}

} // namespace

// Capitals come first, on single-byte cp1252 text, then the conversion. Controls can be dropped
// after it because every byte of a multi-byte UTF-8 character is 0x80 or above. The parent must
// not be null, as its namespace is read.
xmlNodePtr AddTextNode(xmlNodePtr parent, std::string_view name, std::string_view text)
{
    const std::string content = withoutForbiddenControls(text::toUtf8(upperAsciiLetters(text)));
    // The text child escapes "&", "<" and ">"; the new element shares the parent's namespace.
    return xmlNewTextChild(parent, parent->ns, xml(std::string(name)), xml(content));
}

xmlNodePtr AddDateNode(xmlNodePtr parent, std::string_view name, double date)
{
    return AddTextNode(parent, name, eightDigitDate(text::TDateTime{date}));
}

xmlNodePtr AddClaimTextNode(xmlNodePtr parent, std::string_view name, std::string_view column)
{
    return AddTextNode(parent, name, core::ClaimTable->fieldByName(column).asString());
}

xmlNodePtr AddClaimDateNode(xmlNodePtr parent, std::string_view name, std::string_view column)
{
    const db::Field field = core::ClaimTable->fieldByName(column);
    // An empty date reads as day zero, 30 December 1899, and is written as that date.
    const text::TDateTime date = field.isNull() ? text::TDateTime{} : field.asDateTime();
    return AddDateNode(parent, name, date.days);
}

// The comma depends on the list so far: "A" and "B" give "A,B", while an empty first item leaves
// no leading comma.
std::string AppendListItem(std::string list, std::string_view text)
{
    if (!list.empty())
        list += ',';
    list += text;
    return list;
}

void FillReportElements(xmlNodePtr ReportRoot, int kind, const std::filesystem::path &workingIni)
{
    // Checked before anything is appended, so an unknown kind leaves the template's root as it
    // was.
    if (kind != PreliminaryReport && kind != FinalReport)
        return;
    // Read once into a local that outlives the builders below, since they keep a reference to it.
    const files::IniText ini = files::IniFile(workingIni).read();
    xmlNodePtr report = AddTextNode(ReportRoot, "report", "");
    xmlSetProp(report, xml("type"), xml(kind == PreliminaryReport ? "PRELIM" : "FINAL"));
    appendHead(report);
    if (kind == PreliminaryReport)
        ReportBuilder(ini, "NFIPPRELIM").append(report, preliminaryElements());
    else
        ReportBuilder(ini, "NFIPFINAL").append(report, finalElements());
}

} // namespace floodexport
