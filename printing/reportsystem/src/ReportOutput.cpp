/*
 * Keeps the process-wide list of report renderers and puts the system's printer behind the
 * PrinterDevice interface. The list starts with the PDF renderer and holds plain pointers, so a
 * renderer has to stay alive until it is unregistered. RegisteredRenderers hands out a copy, so a
 * caller's loop is not upset when the list changes.
 */
#include "printing/ReportOutput.h"

#include <dialogs/ModalForms.h>
#include <report/Document.h>

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace printing {

namespace {

std::vector<const ReportRenderer *> &renderers()
{
    // Built at the first call, so registration works whatever order static objects of other source
    // files are set up in.
    static std::vector<const ReportRenderer *> registered{&PdfRenderer()};
    return registered;
}

class SystemPrinter : public PrinterDevice
{
public:
    SystemPrinter()
        : m_info(QPrinterInfo::defaultPrinter())
    {
        // Without a default printer the first available one is taken, so m_info is null after
        // construction only when there is no printer at all.
        if (m_info.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
            m_info = QPrinterInfo::availablePrinters().front();
        if (!m_info.isNull())
            m_printer = std::make_unique<QPrinter>(m_info, QPrinter::HighResolution);
        else
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }

    bool hasPrinters() const override { return !m_info.isNull(); }
    std::string deviceName() const override { return m_printer->printerName().toStdString(); }
    // The queue's location is what the system tells of where the printer is attached.
    std::string port() const override { return m_info.location().toStdString(); }
    bool canMakeCopies() const override { return m_printer->supportsMultipleCopies(); }

    bool runPrinterSetup(QWidget *parent) override
    {
        QPrintDialog dialog(m_printer.get(), parent);
        dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
        const bool accepted = dialogs::showModal(dialog) == QDialog::Accepted;
        // The dialog changes m_printer itself, so m_info is looked up again, after a cancel too,
        // to keep hasPrinters and port in step with it.
        m_info = QPrinterInfo::printerInfo(m_printer->printerName());
        return accepted;
    }

    QPrinter &printer() override { return *m_printer; }

private:
    QPrinterInfo m_info;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace

const ReportRenderer &PdfRenderer()
{
    static const ReportRenderer pdf{
        "Adobe PDF Files", "*.pdf", true, [](const report::Document &document, const std::filesystem::path &file) {
            report::renderToPdf(document, file);
        }};
    return pdf;
}

std::vector<const ReportRenderer *> RegisteredRenderers()
{
    return renderers();
}

void RegisterRenderer(const ReportRenderer &renderer)
{
    renderers().push_back(&renderer);
}

void UnregisterRenderer(const ReportRenderer &renderer)
{
    // Erases by address: a renderer registered twice goes completely, an unknown one changes
    // nothing.
    std::erase(renderers(), &renderer);
}

std::unique_ptr<PrinterDevice> SystemPrinterDevice()
{
    return std::make_unique<SystemPrinter>();
}

} // namespace printing
