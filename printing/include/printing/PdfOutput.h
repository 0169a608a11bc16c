// The PDFs of the unattended print run: their file names and document codes, the run of one
// print list into a PDF file, and the native-PDF options and page merge.
#pragma once

#include "printing/APdf.h"

#include <report/Document.h>
#include <text/DateTime.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace printing {

class TDBReportSystem;
struct ReportRenderer;

// Trims leading and trailing blanks and control characters, then replaces each of
// blank " # % & ' * / : < = > ? \ ^ | by "_".
std::string SanitizeFileNamePart(std::string_view text);
// The claim's UsersClaimName made fit for a file name: "NO_CLAIM_NUMBER" when nothing is left,
// at most 30 characters.
std::string ClaimFilePart(std::string_view usersClaimName);
// "YYMMDDHHNNSS": the run's start, taken once per run.
std::string RunTimeStamp(text::TDateTime runStart);
// claim part + "_Plovex_" + file code + "_" + time stamp + counter of at least three digits + ".PDF".
std::string PdfFileName(std::string_view claimPart, std::string_view fileCode, std::string_view timeStamp, int counter);

struct DocumentCode
{
    std::string fileCode;
    // Not set for the kinds the unattended run does not produce.
    std::optional<std::string> attachmentType;
    std::string shortDescription;

    friend bool operator==(const DocumentCode &, const DocumentCode &) = default;
};

// The codes of a stored PDF by the print kind of its first entry. `description` is the estimate's
// or the report's description where the kind uses one.
DocumentCode DocumentCodeFor(int printKind, std::string_view description);

// The user options the native-PDF handling reads. A claim-exchange task claim runs with fixed
// values, held here for the process instead of being written into the shared UserP.ini (a run
// that is killed would leave them changed there).
struct NativePdfOptions
{
    bool rotatePages = true;
    bool useNativePdfs = true;
};
void setNativePdfOverride(std::optional<NativePdfOptions> options);
NativePdfOptions effectiveNativePdfOptions();

// True when native PDFs are wanted and the report goes to a file whose extension is ".PDF".
// No output file means the report goes to a printer or preview.
bool IsNativePdfOutput(const std::optional<std::filesystem::path> &outputFile);
// The file the running report goes to, for the print forms, which see only the canvas: handed over
// by whoever starts the run (ExecuteReportToPdf does, for the length of its run), empty otherwise.
void setReportOutputFile(std::optional<std::filesystem::path> file);
std::optional<std::filesystem::path> ReportOutputFile();

struct MergeResult
{
    // 1 when the native pages were merged into newFile.
    int result = 0;
    std::filesystem::path newFile;
};
// The rendered file with the attached PDFs' own pages in place of their placeholders, written to
// <folder>/<name>_new.pdf; result as ReplaceNativePdfPages (APdf.h).
MergeResult MergeNativePdfPages(const std::filesystem::path &renderedFile);

// Prints the report system's report into the PDF file through the first registered PDF renderer,
// with no setup dialog; the report system's own settings are back as they were afterwards. The
// report system takes its turn in the report queue Queue.db of the claims database (a row appended
// and cancelled), so a database without the queue prints nothing. Native PDF registrations left by
// an earlier run that never reached its merge are dropped first. Returns the report's page count:
// 0 when nothing was printed (every print form's body drew nothing), and then no file is written.
// Raises platform::Error and whatever the report's events raise.
int ExecuteReportToPdf(TDBReportSystem &reportSystem, const std::filesystem::path &pdfFile);

// A print list's report generated for its PDF file and not written yet, with all that writing it
// needs, taken from what the process shares: the next report can be generated meanwhile.
struct GeneratedPdf
{
    report::Document document;
    std::filesystem::path file;
    // How the first registered PDF renderer, when the report ran, draws a report into a file: a
    // copy, so that the writer needs nothing of the registry, whose renderers may go meanwhile.
    // None when no report ran: nothing can be written.
    std::function<void(const report::Document &, const std::filesystem::path &)> render;
    NativePdfPages nativePages;
    NativePdfOptions nativeOptions;
};

// The first half of ExecuteReportToPdf, run as it runs: the report generated, the native PDF
// registrations taken out with it. No file is written. Raises as ExecuteReportToPdf does.
GeneratedPdf GenerateReportPdf(TDBReportSystem &reportSystem, const std::filesystem::path &pdfFile);

// Writes a generated report with at least one page and a renderer into its file, puts the attached PDFs' pages in
// (when native PDFs are wanted) and checks the result is whole (RequireCompletePdf). Returns the
// file to store: the merged one, or the rendered one when nothing was merged. Touches nothing the
// process shares, so it may run on a thread of its own beside the next report's generation. Raises
// platform::Error naming the file when the report has no renderer.
std::filesystem::path WriteGeneratedPdf(GeneratedPdf &pdf);

// Raises platform::DamagedInputError naming the file when it is not a whole PDF of `pageCount`
// pages: it does not open unrepaired, or it holds another number of pages. A PDF merged with native
// pages holds as many as the report that placed their placeholders.
void RequireCompletePdf(const std::filesystem::path &file, int pageCount);

} // namespace printing
