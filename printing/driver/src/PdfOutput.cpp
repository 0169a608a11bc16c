/*
 * Names the PDF files and document codes of a print run, decides whether an output file counts as
 * native PDF, and renders a report to PDF. A file name is put together by PdfFileName from the
 * claim part, a file code, the run's time stamp and a counter. ExecuteReportToPdf goes through the
 * Queue.db table before it lays out the report and writes the file. The native PDF options come
 * from the user's preferences unless an override, shared by the whole process, is set.
 */
#include "printing/PdfOutput.h"

#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <files/Paths.h>
#include <report/Document.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <cstdio>

namespace printing {

namespace {

constexpr std::string_view FileNameUnsafeCharacters = " \"#%&'*/:<=>?\\^|";
constexpr std::size_t ClaimPartLength = 30;

// Without the cast, bytes above 127 would be negative where char is signed and would be trimmed as
// blanks, which would eat accented letters at the ends.
bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// While set, it replaces both preferences at once; passing an empty optional to the setter brings
// the preferences back.
std::optional<NativePdfOptions> nativePdfOverride;

// A guarded operation has shown its own box: the caller's "Printing Error: " box follows empty.
void check(bool failed)
{
    if (failed)
        throw platform::DatabaseError("");
}

// Opens the table, starts a new row and cancels it, so no row is left behind. The first step that
// fails throws and the later ones are not tried.
void takeTurnInReportQueue()
{
    db::Dataset queue;
    queue.setDatabaseName(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)));
    queue.setTableName("Queue.db");
    check(core::OpenTableGuarded(&queue, core::GeneralDatabaseException));
    check(core::AppendTableGuarded(&queue, core::GeneralDatabaseException));
    check(core::CancelTableGuarded(&queue, core::GeneralDatabaseException));
    check(core::CloseTableGuarded(&queue, core::GeneralDatabaseException));
}

} // namespace

// Trims before replacing, so outer blanks vanish while inner ones become underscores: " 12/A 7 "
// gives "12_A_7".
std::string SanitizeFileNamePart(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlankOrControl(text[first]))
        ++first;
    while (last > first && isBlankOrControl(text[last - 1]))
        --last;
    std::string result(text.substr(first, last - first));
    for (char &c : result) {
        if (FileNameUnsafeCharacters.find(c) != std::string_view::npos)
            c = '_';
    }
    return result;
}

std::string ClaimFilePart(std::string_view usersClaimName)
{
    std::string part = SanitizeFileNamePart(usersClaimName);
    // Only a name that is empty or all blanks gets here; "//" has already become "__" and is kept.
    if (part.empty())
        part = "NO_CLAIM_NUMBER";
    return part.substr(0, ClaimPartLength);
}

std::string RunTimeStamp(text::TDateTime runStart)
{
    // Two digits each for year, month, day, hour, minute and second; minutes are nn because mm is
    // the month.
    return text::FormatDateTime("yymmddhhnnss", runStart);
}

std::string PdfFileName(std::string_view claimPart, std::string_view fileCode, std::string_view timeStamp, int counter)
{
    char number[16];
    // The precision pads to at least three digits and cuts nothing: 7 gives "007", 1234 stays
    // "1234".
    std::snprintf(number, sizeof number, "%.*d", 3, counter);
    return std::string(claimPart) + "_Plovex_" + std::string(fileCode) + "_" + std::string(timeStamp) + number + ".PDF";
}

DocumentCode DocumentCodeFor(int printKind, std::string_view description)
{
    const std::string text(description);
    switch (printKind) {
    case 2:
        return {"DDIAG", "DDIAG", "Diagrams"};
    case 4:
        return {"FPIC", "FPIC", "Photographs"};
    // The title decides here, in any letter case. CAPTION is tested first, so a title holding both
    // words gets CAPT. A report with neither word has an empty first code but still INSUP as the
    // second.
    case 6: {
        const std::string title = text::UpperCase(description);
        if (title.find("CAPTION") != std::string::npos)
            return {"CAPT", "CAPT", text + "/Report"};
        const bool supplemental = title.find("SUPPLEMENTAL") != std::string::npos;
        return {supplemental ? "INSUP" : "", "INSUP", text + "/Report"};
    }
    case 7:
        return {"FEST", "FEST", text + "/Building"};
    case 8:
        return {"DCEST", "DCEST", text + "/Contents"};
    case 9:
        return {"DAAPS", "DAAPS", text + "/A.P.S."};
    case 10:
        return {"DALER", "DALER", "ALE Estimate"};
    case 11:
        return {"BV", "BV", "Valuation"};
    case 14:
        return {"SOL", "FS", "Statement Of Loss"};
    default:
        // Unlisted kinds have no second code at all, which differs from an empty one, and ignore
        // the description.
        return {"", std::nullopt, "Halvorn"};
    }
}

void setNativePdfOverride(std::optional<NativePdfOptions> options)
{
    nativePdfOverride = options;
}

NativePdfOptions effectiveNativePdfOptions()
{
    if (nativePdfOverride)
        return *nativePdfOverride;
    return {core::GetUserPrefBool("RotatePagesInNativePDFs", true), core::GetUserPrefBool("UseNativePDFs", true)};
}

// Needs the preference, a file and the extension in any letter case: "a.Pdf" counts, while a
// missing file does not.
bool IsNativePdfOutput(const std::optional<std::filesystem::path> &outputFile)
{
    return effectiveNativePdfOptions().useNativePdfs && outputFile
        && text::UpperCase(outputFile->extension().string()) == ".PDF";
}

MergeResult MergeNativePdfPages(const std::filesystem::path &)
{
    return {};
}

void ExecuteReportToPdf(const report::ReportEvents &events, const std::filesystem::path &pdfFile)
{
    // Comes first so that a queue failure throws before the report is generated or the PDF file is
    // touched.
    takeTurnInReportQueue();
    const report::Document document = report::generateReport(events);
    report::renderToPdf(document, pdfFile, report::PdfOptions{.title = {}, .hideWindowUi = true});
}

} // namespace printing
