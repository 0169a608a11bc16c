/*
 * Prints one attachment, the AttachDoc.DB row whose key is SourceID. OpenTables must run first: it
 * puts the table on that row and records whether it exists, and the print methods then read their
 * fields from the current row. PrintBody picks the path by the extension in Description: a picture
 * goes out frame by frame, a PDF either as scaled page images or as blank pages that hold room for
 * its own. CloseTables comes last.
 */
#include "TForm_PDFPrint.h"

#include "AttachmentPages.h"

#include <printing/APdf.h>
#include <printing/PdfOutput.h>
#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <dialogs/MessageBox.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <pdf/PdfDocument.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <QVBoxLayout>

namespace documents {

namespace {

// A Letter page is rendered at 2550 x 3300 pixels and, divided by RenderReduction, drawn from 850
// x 1100.
constexpr int RenderDpi = 300;
// The rendered page is drawn from a third of its pixels: 100 dots per inch on paper.
constexpr int RenderReduction = 3;
constexpr double LetterWidth = 8.5; // inches
constexpr double LetterHeight = 11.0; // inches
constexpr char UnprintablePdf[] = "PDF Document cannot be printed, \r\nmay be encrypted or have a password.";

// Restores the screen cursor however the body ends.
class HourglassScope
{
public:
    HourglassScope()
        : m_previous(core::ShowHourglass())
    {
    }
    ~HourglassScope() { core::SetScreenCursor(m_previous); }
    // A copy would put the cursor back a second time, possibly while the first scope still runs.
    HourglassScope(const HourglassScope &) = delete;
    HourglassScope &operator=(const HourglassScope &) = delete;

private:
    const Qt::CursorShape m_previous;
};

// The extension of a file name as the attaching program stored it, "\" or "/" separated.
std::string upperExtension(const std::string &fileName)
{
    // A dot before the last separator belongs to a folder: "C:\scans.old\photo" has its dot at 8
    // and its separator at 12, so the result is empty. "Report.pdf" gives ".PDF", dot included,
    // which is the form PrintBody compares with.
    const std::size_t separator = fileName.find_last_of("\\/");
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return {};
    return text::UpperCase(fileName.substr(dot));
}

void warn(const std::string &message)
{
    dialogs::showMessage(dialogs::Style::Warning, "Warning", message, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// Upright pages upright, wide pages on their side, for the rendered pages as for the native ones.
std::string normalisedPdf(const std::string &file, const std::string &name)
{
    // Called inside the try block of printRenderedPages, so a platform::Error raised here ends in
    // the warning there.
    pdf::Document document = pdf::Document::fromBytes(file, name);
    for (int page = 1; page <= document.pageCount(); ++page)
        printing::NormalizeNativePageRotation(document, page);
    return document.bytes();
}

} // namespace

TForm_PDFPrint::TForm_PDFPrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
    , m_optionsLabel(new QLabel(QStringLiteral("Options for Attachment Printing"), this))
    , m_noOptionsLabel(new QLabel(QStringLiteral("No Options"), this))
{
    setObjectName(QStringLiteral("Form_PDFPrint"));
    setWindowTitle(QStringLiteral("Printing Attachments"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_optionsLabel);
    layout->addWidget(m_noOptionsLabel);
}

void TForm_PDFPrint::OpenTables()
{
    PDFAttachTable.setDatabaseName(files::toPath(core::GetClaimFolder()));
    PDFAttachTable.setTableName("AttachDoc.DB");
    // True means the open failed. The raise then leaves before the key search, and
    // m_attachmentFound keeps its earlier value.
    if (core::OpenTableGuarded(&PDFAttachTable, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
    m_attachmentFound = PDFAttachTable.findKey({SourceID});
}

void TForm_PDFPrint::CloseTables()
{
    if (core::CloseTableGuarded(&PDFAttachTable, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
}

void TForm_PDFPrint::PrintBody(report::Canvas &report)
{
    const HourglassScope hourglass;
    if (!m_attachmentFound)
        return;
    const std::string description = PDFAttachTable.fieldByName("Description").asString();
    // The stored name decides, not the bytes: a description without an extension is printed as a
    // picture.
    if (upperExtension(description) != ".PDF") {
        PrintImagePages(report, 0);
        return;
    }
    const std::string file = PDFAttachTable.fieldByName("DataFile").asBytes();
    if (printing::IsNativePdfOutput(printing::ReportOutputFile()))
        printNativePlaceholders(report, file);
    else
        printRenderedPages(report, file);
}

void TForm_PDFPrint::printNativePlaceholders(report::Canvas &report, const std::string &file)
{
    // One load makes both the registration and the placeholders, so that they cannot disagree.
    if (!printing::RegisterNativePdf(report.pageNumber(), file)) {
        warn(UnprintablePdf);
        return;
    }
    // The count is taken from the last list entry, the one the call above has just added.
    const int pageCount = printing::NativePdfList().back().PageCount;
    // The report already stands on the attachment's first page, so five pages need four breaks.
    for (int page = 1; page < pageCount; ++page)
        report.newPage();
}

void TForm_PDFPrint::printRenderedPages(report::Canvas &report, const std::string &file)
{
    // Optional so that it can be built inside the try block and still be used after it.
    std::optional<pdf::PageRenderer> renderer;
    try {
        renderer.emplace(normalisedPdf(file, PDFAttachTable.fieldByName("Description").asString()), "attachment");
    } catch (const platform::Error &) {
        warn(UnprintablePdf);
        return;
    }
    const int pageCount = renderer->pageCount();
    for (int page = 1; page <= pageCount; ++page) {
        // One try per page: a page that fails gives a warning and stays blank, and the loop goes
        // on. The page break below lies outside it, so later pages keep their places.
        try {
            const QImage rendered = renderer->render(page, RenderDpi);
            const QImage reduced = rendered.scaled(rendered.width() / RenderReduction,
                rendered.height() / RenderReduction, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Fitted, not stretched: an A4 or Legal page keeps its proportions on the Letter page.
            report.printImageFitted(reduced, QRectF(0, 0, LetterWidth, LetterHeight));
        } catch (const platform::Error &error) {
            warn(error.what());
        }
        if (page < pageCount)
            report.newPage();
    }
}

void TForm_PDFPrint::PrintImagePages(report::Canvas &report, double Top)
{
    const std::string bytes = PDFAttachTable.fieldByName("DataFile").asBytes();
    const std::string document =
        "Attached document " + std::to_string(SourceID) + " in " + core::GetClaimFolder();
    forEachPictureFrame(bytes, document, [&](int index) {
        // Frames count from 0 and the first one uses the current page, so the break comes before
        // the later frames; the footer adds 1 to the index.
        if (index > 0)
            report.newPage();
        setPicturePageMargins(report);
        PrintAttachmentHeader(report);
        printPicture(report, bytes, index, Top, document);
        printing::PrintStandardFooter(
            report, "page " + std::to_string(index + 1), "Attach-1/" + core::GetVersionText());
    });
}

void TForm_PDFPrint::PrintAttachmentHeader(report::Canvas &report)
{
    printPolicyHeader(report, PDFAttachTable.fieldByName("Description").asString());
}

void TForm_PDFPrint::SaveOptions(db::Field blobField)
{
    files::IniText options;
    options.writeInteger("AttachPrint", "UID", SourceID);
    blobField.setBytes(options.bytes());
}

// Nothing is restored: the form offers no options, and the UID that SaveOptions writes is not read
// back here.
void TForm_PDFPrint::LoadOptions(db::Field) {}

} // namespace documents
