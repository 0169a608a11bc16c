/*
 * Implements a print form that tests steer through static sets and bytes shared by all its
 * instances, and registers it with a factory. Construction and destruction move one counter,
 * OpenTables and CloseTables another, so a test can check at its end that both are back at zero.
 * The shared settings outlive every form and must be cleared between tests.
 */
#include "InteractiveTestForms.h"

#include "printing/APdf.h"
#include "printing/PdfOutput.h"

#include <report/Canvas.h>
#include <text/Errors.h>

namespace interactivetest {

namespace {

int liveCount = 0;
int openCount = 0;

constexpr int AttachedDocumentsKind = 21;

} // namespace

TForm_AnyKindPrint::TForm_AnyKindPrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
{
    setObjectName(QStringLiteral("AnyKindPrint"));
    ++liveCount;
}

TForm_AnyKindPrint::~TForm_AnyKindPrint()
{
    --liveCount;
}

void TForm_AnyKindPrint::OpenTables()
{
    ++openCount;
}

void TForm_AnyKindPrint::CloseTables()
{
    --openCount;
}

void TForm_AnyKindPrint::PrintBody(report::Canvas &report)
{
    // Checked first, so a failing kind throws before anything is drawn, even if its source is also
    // listed as blank.
    if (failingKinds().count(PrintKind))
        throw platform::Error("Test form of kind " + std::to_string(PrintKind) + " failed");
    if (blankSources().count(SourceID)) {
        // As the real form with a one-page attachment: the attached page takes the place of the
        // form's own page, on which nothing is drawn.
        if (PrintKind == AttachedDocumentsKind && printing::IsNativePdfOutput(printing::ReportOutputFile())
            && !printing::RegisterNativePdf(report.pageNumber(), nativePdf()))
            throw platform::Error("The test attachment could not be registered");
        return;
    }
    report.setFont("Arial", 12);
    report.gotoXY(1.0, 1.5);
    // The screen tests search the PDF's text for this wording to tell which forms printed, so both
    // must change together.
    report.print("Test kind " + std::to_string(PrintKind) + " source " + std::to_string(SourceID));
    report.newLine();
    if (!note.empty()) {
        report.print("Note " + note);
        report.newLine();
    }
    if (PrintKind == AttachedDocumentsKind && printing::IsNativePdfOutput(printing::ReportOutputFile())) {
        // The attached page takes the place of a blank page of its own.
        report.newPage();
        // The number is read after newPage(), so the PDF is tied to the blank page and not to the
        // one carrying the text.
        if (!printing::RegisterNativePdf(report.pageNumber(), nativePdf()))
            throw platform::Error("The test attachment could not be registered");
    }
}

void TForm_AnyKindPrint::PrintPageFooter(report::Canvas &report)
{
    report.setFont("Arial", 10);
    report.gotoXY(1.0, 10.0);
    report.print("Page: " + std::to_string(PageNumber));
}

void TForm_AnyKindPrint::SaveOptions(db::Field blobField)
{
    blobField.setBytes("[Options]\r\nNote=" + note + "\r\n");
}

void TForm_AnyKindPrint::LoadOptions(db::Field blobField)
{
    const std::string text = blobField.asBytes();
    const std::string key = "Note=";
    const std::size_t at = text.find(key);
    // Options without a note leave the present one unchanged.
    if (at == std::string::npos)
        return;
    const std::size_t end = text.find("\r\n", at);
    // In "[Options]\r\nNote=abc\r\n" the key is at 11 and the line break at 19, so 19 - 11 - 5 = 3
    // characters are taken. With no line break the note runs to the end.
    note = text.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

int TForm_AnyKindPrint::liveForms()
{
    return liveCount;
}

std::set<int> &TForm_AnyKindPrint::failingKinds()
{
    static std::set<int> kinds;
    return kinds;
}

std::set<int> &TForm_AnyKindPrint::blankSources()
{
    static std::set<int> sources;
    return sources;
}

std::string &TForm_AnyKindPrint::nativePdf()
{
    static std::string bytes;
    return bytes;
}

int TForm_AnyKindPrint::openTables()
{
    return openCount;
}

void RegisterAnyKindPrint(printing::TPrintFormFactory &factory, const std::set<int> &leftOut)
{
    // Tries each number in the range and lets IsKnownPrintKind drop those that are no print kind.
    // The forms are made without a parent, so the unique_ptr alone owns them.
    for (int kind = 1; kind <= 28; ++kind) {
        if (printing::IsKnownPrintKind(kind) && !leftOut.count(kind)) {
            factory.registerPrintKind(
                kind, [](const printing::TSourceIdent &) { return std::make_unique<TForm_AnyKindPrint>(); });
        }
    }
}

} // namespace interactivetest
