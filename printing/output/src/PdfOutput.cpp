/*
 * Runs reports into PDF files with the pages of attached PDFs merged in, and builds the names and
 * codes such files are filed under. Both ways start in generateForPdf, which catches the finished
 * document instead of letting the report system write it. ExecuteReportToPdf renders it at once
 * and leaves the merge to a later MergeNativePdfPages. GenerateReportPdf packs document, render
 * function, attached pages and options into a GeneratedPdf, which WriteGeneratedPdf renders,
 * merges and checks, on another thread if need be. The output file and the options override are
 * variables shared by the whole process.
 */
#include "printing/PdfOutput.h"

#include "printing/APdf.h"
#include "printing/RunStages.h"
#include "printing/TDBReportSystem.h"

#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <files/Paths.h>
#include <pdf/PdfDocument.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <cstdio>
#include <optional>

namespace printing {

namespace {

constexpr std::string_view FileNameUnsafeCharacters = " \"#%&'*/:<=>?\\^|";
constexpr std::size_t ClaimPartLength = 30;

// Without the cast, bytes above 127 would be negative where char is signed and would be trimmed as
// blanks, which would cut accented letters.
bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// While this is empty the user's preferences decide.
std::optional<NativePdfOptions> nativePdfOverride;
std::optional<std::filesystem::path> reportOutputFile;

// Makes the file known while a report runs and sets it to none at the end, also after an
// exception. An earlier value is not put back, so these scopes must not be nested.
class ReportOutputScope
{
public:
    explicit ReportOutputScope(const std::filesystem::path &file) { setReportOutputFile(file); }
    ~ReportOutputScope() { setReportOutputFile(std::nullopt); }
    ReportOutputScope(const ReportOutputScope &) = delete;
    ReportOutputScope &operator=(const ReportOutputScope &) = delete;
};

// The report system's settings belong to the screen; a run changes them for itself only.
class ReportSettingsScope
{
public:
    explicit ReportSettingsScope(TDBReportSystem &reportSystem)
        : m_reportSystem(reportSystem)
        , m_defaultDestination(reportSystem.defaultDestination)
        , m_nativeOutput(reportSystem.nativeOutput)
        , m_renderObject(reportSystem.renderObject)
        , m_allowedSetups(reportSystem.allowedSetups)
        , m_outputFileName(reportSystem.outputFileName)
    {
    }
    ~ReportSettingsScope()
    {
        // This runs after an exception as well. The renderer matters most: during a run it points
        // to a local object of generateForPdf, which is gone once that function ends.
        m_reportSystem.defaultDestination = m_defaultDestination;
        m_reportSystem.nativeOutput = m_nativeOutput;
        m_reportSystem.renderObject = m_renderObject;
        m_reportSystem.allowedSetups = m_allowedSetups;
        m_reportSystem.outputFileName = m_outputFileName;
    }
    ReportSettingsScope(const ReportSettingsScope &) = delete;
    ReportSettingsScope &operator=(const ReportSettingsScope &) = delete;

private:
    TDBReportSystem &m_reportSystem;
    const ReportDestination m_defaultDestination;
    const bool m_nativeOutput;
    const ReportRenderer *const m_renderObject;
    const SetupOptions m_allowedSetups;
    const std::filesystem::path m_outputFileName;
};

// Where a rendered file goes with the attached PDFs' pages merged in.
std::filesystem::path mergedFileOf(const std::filesystem::path &renderedFile)
{
    // The merged file lies beside the rendered one under another name, "A.PDF" giving "A_new.pdf",
    // so the rendered file is still there when a merge fails.
    return renderedFile.parent_path() / (renderedFile.stem().string() + "_new.pdf");
}

// The first registered renderer of PDF files: the PDF export unless another was put before it.
const ReportRenderer &pdfExport()
{
    // The order of registration decides, and the extension is compared without regard to case.
    // With no match the built-in PDF renderer is used.
    for (const ReportRenderer *renderer : RegisteredRenderers()) {
        if (text::UpperCase(renderer->fileExtension) == "*.PDF")
            return *renderer;
    }
    return PdfRenderer();
}

} // namespace

// The ends are trimmed before characters are replaced, so outer blanks vanish while inner ones
// become underscores: " AB 12/3 " gives "AB_12_3". Control characters inside the text are kept.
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

// The test for empty comes after the clean-up, so a name made of blanks also gets the substitute.
// The cut to 30 counts bytes, not letters.
std::string ClaimFilePart(std::string_view usersClaimName)
{
    std::string part = SanitizeFileNamePart(usersClaimName);
    if (part.empty())
        part = "NO_CLAIM_NUMBER";
    return part.substr(0, ClaimPartLength);
}

// In this format "nn" stands for the minutes, because "mm" is the month. The result is twelve
// digits long.
std::string RunTimeStamp(text::TDateTime runStart)
{
    return text::FormatDateTime("yymmddhhnnss", runStart);
}

std::string PdfFileName(std::string_view claimPart, std::string_view fileCode, std::string_view timeStamp, int counter)
{
    char number[16];
    // The precision pads with zeros to three digits but cuts nothing: 7 gives "007" and 1234 stays
    // "1234". The number follows the time stamp without a separator.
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
    case 6: {
        // The title is compared in upper case, but the text is returned as it was given. "CAPTION"
        // is looked for first, so a title holding both words gets "CAPT"; without either word the
        // first code stays empty and the second is still "INSUP".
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
        // Other kinds have no second code at all, which differs from the empty text used as the
        // first.
        return {"", std::nullopt, "Halvorn"};
    }
}

void setNativePdfOverride(std::optional<NativePdfOptions> options)
{
    nativePdfOverride = options;
}

// An override replaces both options together; otherwise each preference counts as on when it is
// not set. The preferences are looked up at each call, so a later call may give another answer.
NativePdfOptions effectiveNativePdfOptions()
{
    if (nativePdfOverride)
        return *nativePdfOverride;
    return {core::GetUserPrefBool("RotatePagesInNativePDFs", true), core::GetUserPrefBool("UseNativePDFs", true)};
}

// The extension is compared without regard to case. Without an output file the answer is false,
// whatever the options say.
bool IsNativePdfOutput(const std::optional<std::filesystem::path> &outputFile)
{
    return effectiveNativePdfOptions().useNativePdfs && outputFile
        && text::UpperCase(outputFile->extension().string()) == ".PDF";
}

void setReportOutputFile(std::optional<std::filesystem::path> file)
{
    reportOutputFile = std::move(file);
}

std::optional<std::filesystem::path> ReportOutputFile()
{
    return reportOutputFile;
}

// The merge uses the shared library and empties it, so it works once per report. The path is
// returned in any case, but it names a merged file only when the result is 1.
MergeResult MergeNativePdfPages(const std::filesystem::path &renderedFile)
{
    const StageTimer timer(RunStage::NativePdfPages);
    std::filesystem::path newFile = mergedFileOf(renderedFile);
    const int result = ReplaceNativePdfPages(renderedFile, newFile);
    return {result, std::move(newFile)};
}

namespace {

struct GeneratedReport
{
    // None when the report system ran no report (it stopped before, or the report was cancelled).
    std::optional<report::Document> document;
    // The first registered PDF renderer when the report ran; it outlives the run's report only.
    const ReportRenderer *renderer = nullptr;
};

// Runs the report into a document for `pdfFile`, the report system's own settings back afterwards.
GeneratedReport generateForPdf(TDBReportSystem &reportSystem, const std::filesystem::path &pdfFile)
{
    const StageTimer timer(RunStage::Report);
    const ReportSettingsScope settings(reportSystem);
    // Attachments left from an earlier report would otherwise be merged into this one, at page
    // numbers that mean nothing here.
    ClearNativePdfs();
    const ReportOutputScope output(pdfFile);
    GeneratedReport generated;
    const ReportRenderer &renderer = pdfExport();
    // The renderer is copied so that its hand-over can be replaced for this run without touching
    // the registered one. The lambda refers to local variables, which is sound because the run
    // ends inside this function and the old renderer is put back. If it is not called, the
    // document stays empty.
    ReportRenderer handOver = renderer;
    handOver.take = [&generated, &renderer](report::Document document, const std::filesystem::path &) {
        generated.document = std::move(document);
        generated.renderer = &renderer;
    };
    reportSystem.defaultDestination = ReportDestination::File;
    reportSystem.nativeOutput = false;
    reportSystem.renderObject = &handOver;
    reportSystem.outputFileName = pdfFile;
    // Unattended: no setup dialog may wait for a user.
    reportSystem.allowedSetups.setFlag(SetupOption::AllowSetup, false);
    reportSystem.ExecuteForUser(core::CurrentUserName, core::CurrentUserID);
    return generated;
}

void renderPdf(const ReportRenderer &renderer, const report::Document &document, const std::filesystem::path &file)
{
    // A PDF writer cannot write a document without pages: it would make a blank one.
    if (document.pageCount() == 0)
        return;
    const StageTimer timer(RunStage::PdfRendering);
    renderer.render(document, file);
}

} // namespace

// Returns the number of pages; 0 means that no report ran or that it had no pages, and in both
// cases nothing is rendered. Attached pages stay in the shared library for MergeNativePdfPages.
int ExecuteReportToPdf(TDBReportSystem &reportSystem, const std::filesystem::path &pdfFile)
{
    const GeneratedReport generated = generateForPdf(reportSystem, pdfFile);
    if (!generated.document)
        return 0;
    renderPdf(*generated.renderer, *generated.document, pdfFile);
    return generated.document->pageCount();
}

GeneratedPdf GenerateReportPdf(TDBReportSystem &reportSystem, const std::filesystem::path &pdfFile)
{
    GeneratedReport generated = generateForPdf(reportSystem, pdfFile);
    GeneratedPdf pdf;
    if (generated.document) {
        pdf.document = std::move(*generated.document);
        // This stays empty when no report ran, which is how WriteGeneratedPdf and
        // BackgroundPdfWriter recognise a report they must refuse.
        pdf.render = generated.renderer->render;
    }
    pdf.file = pdfFile;
    // The pages are taken now because the next report clears the shared library, possibly before
    // this one has been written. The options are fixed here for the same reason.
    pdf.nativePages = TakeNativePdfs();
    pdf.nativeOptions = effectiveNativePdfOptions();
    return pdf;
}

// Works from what the GeneratedPdf carries and leaves the shared library alone, so another report
// may be generated meanwhile. The merge uses up the attached pages, so a report is written once.
std::filesystem::path WriteGeneratedPdf(GeneratedPdf &pdf)
{
    if (!pdf.render)
        throw platform::Error("No PDF renderer ran for \"" + files::displayName(pdf.file.filename()) + "\"");
    const int pageCount = pdf.document.pageCount();
    if (pageCount > 0) {
        const StageTimer timer(RunStage::PdfRendering);
        pdf.render(pdf.document, pdf.file);
    }
    std::filesystem::path stored = pdf.file;
    if (pdf.nativeOptions.useNativePdfs) {
        const StageTimer timer(RunStage::NativePdfPages);
        std::filesystem::path merged = mergedFileOf(pdf.file);
        // Any result but 1 keeps the rendered file, placeholders included. A merge takes out as
        // many pages as it puts in, so the page count checked below fits either file.
        if (ReplaceNativePdfPages(pdf.nativePages, pdf.file, merged, pdf.nativeOptions.rotatePages) == 1)
            stored = std::move(merged);
    }
    // A write that failed unnoticed must never reach the queue as a finished document.
    RequireCompletePdf(stored, pageCount);
    return stored;
}

// Recovery is off so that a cut file fails to open instead of being repaired. A file that opens
// must still hold the expected number: 9 pages found for 10 printed is an error.
void RequireCompletePdf(const std::filesystem::path &file, int pageCount)
{
    const int found = pdf::Document::fromFile(file, pdf::Recovery::Off).pageCount();
    if (found != pageCount)
        throw platform::DamagedInputError("The PDF " + files::displayName(file) + " holds " + std::to_string(found)
            + " pages instead of the " + std::to_string(pageCount) + " printed");
}

} // namespace printing
