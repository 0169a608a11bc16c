// Where a finished report can go besides the preview: the registered renderers that turn its pages
// into a file of some format (the PDF export among them), and the report printer device with its
// installed printers.
#pragma once

#include <report/Document.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPrinter;
class QWidget;

namespace printing {

// A renderer of finished reports into files of one format.
struct ReportRenderer
{
    std::string name; // the description the setup dialog lists
    std::string fileExtension; // "*.pdf"
    bool active = true;
    std::function<void(const report::Document &, const std::filesystem::path &)> render;
    // When set, a report for a file is handed over whole instead of rendered: whoever takes it
    // writes the file later, and the report system forgets it.
    std::function<void(report::Document, const std::filesystem::path &)> take = {};
};

// The PDF export, "Adobe PDF Files", whose file-extension text is "*.pdf". It is always registered.
const ReportRenderer &PdfRenderer();

// The registered renderers in the order they were registered, the PDF export first.
std::vector<const ReportRenderer *> RegisteredRenderers();
// REQUIRES: the renderer outlives its registration.
void RegisterRenderer(const ReportRenderer &renderer);
void UnregisterRenderer(const ReportRenderer &renderer);

// The printer a report system prints on.
class PrinterDevice
{
public:
    virtual ~PrinterDevice() = default;

    [[nodiscard]] virtual bool hasPrinters() const = 0;
    virtual std::string deviceName() const = 0;
    virtual std::string port() const = 0;
    // Whether the device makes several copies of a job itself; if not, the report system sends
    // the job once per copy.
    [[nodiscard]] virtual bool canMakeCopies() const = 0;
    // The printer's own setup dialog; false when it was cancelled.
    virtual bool runPrinterSetup(QWidget *parent) = 0;
    virtual QPrinter &printer() = 0;
};

// The system's default printer; without an installed printer, hasPrinters() is false.
std::unique_ptr<PrinterDevice> SystemPrinterDevice();

} // namespace printing
