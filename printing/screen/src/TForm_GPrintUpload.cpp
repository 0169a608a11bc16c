// The print screen's "Varentis" and "NXE" buttons: the print list into one PDF, the NFIP forms'
// answers as ini text, then either a print-queue row the user describes in the attachment editor
// (and, on request, the claim exchange library at once) or the flood report XML export.
#include "printing/TForm_GPrint.h"

#include "printing/AttachmentEditor.h"
#include "printing/FloodIni.h"
#include "printing/PdfOutput.h"
#include "printing/PrintQueue.h"
#include "printing/ReportBlocks.h"

#include "Boxes.h"

#include <core/ClaimTables.h>
#include <core/ExchangeLibrary.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/Paths.h>
#include <files/SharedFile.h>
#include <files/PrivateFolder.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <QLabel>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace printing {

namespace fs = std::filesystem;

namespace {

std::function<void(QWidget *)> &nxeExportForm()
{
    static std::function<void(QWidget *)> show;
    return show;
}

// Far above any upload ini the flood forms write (a few kilobytes).
constexpr std::size_t UploadIniLimit = 8 * 1024 * 1024; // bytes

// The claim folder is shared: what goes into the row, and with it to the service, is the regular
// file written there, never what a link or pipe put at its name gives.
std::string fileText(const fs::path &file)
{
    std::optional<std::string> bytes = files::readSharedFile(file, UploadIniLimit, "an ini file");
    if (!bytes)
        throw platform::FileError("The file " + files::displayName(file) + " could not be read.");
    return std::move(*bytes);
}

// The row's ini text: the tray tool turns it into the packet's report data.
void storeIniData(std::int32_t attachmentId, const fs::path &iniFile)
{
    std::error_code error;
    if (!fs::exists(iniFile, error))
        return;
    db::Dataset queue;
    queue.setDatabaseName(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)));
    queue.setTableName("VTPrintQueue.DB");
    check(core::OpenTableGuarded(&queue, core::GeneralDatabaseException));
    if (!queue.locate("AttachmentID", {attachmentId})) {
        queue.close();
        throw platform::DatabaseError("The print queue row " + std::to_string(attachmentId) + " was not found.");
    }
    check(core::EditTableGuarded(&queue, core::GeneralDatabaseException));
    queue.fieldByName("INIData").setBytes(fileText(iniFile));
    check(core::PostTableGuarded(&queue, core::GeneralDatabaseException));
    check(core::CloseTableGuarded(&queue, core::GeneralDatabaseException));
}

} // namespace

void RegisterNxeExportForm(std::function<void(QWidget *owner)> show)
{
    nxeExportForm() = std::move(show);
}

bool NxeExportFormRegistered()
{
    return static_cast<bool>(nxeExportForm());
}

int TForm_GPrint::BuildUploadIni(IniTarget target)
{
    std::vector<FloodPrintItem> items;
    items.reserve(m_dest.size());
    for (const PrintEntry &entry : m_dest)
        items.push_back(FloodPrintItem{entry.text, entry.form ? entry.form->SourceID : -1});
    return printing::BuildUploadIni(items, target);
}

void TForm_GPrint::BitBtn1Click(const QObject *sender)
{
    const bool nxeMode = sender != nullptr && sender->property("tag").toInt() == 1;
    // A print while the merge is armed would register its native pages into the merge's list.
    if (m_mergeFile)
        return;
    const Qt::CursorShape cursor = core::ShowHourglass();
    if (m_dest.empty()) {
        showInformation("Nothing to print");
        core::SetScreenCursor(cursor);
        return;
    }
    try {
        if (!floodAuditEndsClick()) {
            const files::PrivateFolder scratch("print-upload-");
            SaveLastSettings();
            GeneratingPanel->setText(QStringLiteral("Generating ") + text::toQString(m_dest.front().text));
            writeProposedFileName();
            fs::path pdf;
            if (nxeMode) {
                pdf = UploadIniPath(IniTarget::Export).parent_path() / "XMLworking.pdf";
                fs::create_directories(pdf.parent_path());
            } else {
                pdf = scratch.path() / "Upload.PDF";
            }
            if (printListToFile(pdf) && BuildUploadIni(nxeMode ? IniTarget::Export : IniTarget::Upload) == 0) {
                if (nxeMode) {
                    if (nxeExportForm())
                        nxeExportForm()(this);
                } else {
                    queueUpload(pdf);
                }
            }
        }
    } catch (const std::exception &error) {
        closeCurrentForm();
        // A guarded operation has shown its own box before it raised.
        if (!core::ShownAlready(error))
            showError(error.what());
    }
    selectPrintEntry(std::size_t{0});
    std::error_code error;
    const fs::path uploadIni = UploadIniPath(IniTarget::Upload);
    if (fs::exists(uploadIni, error)) {
        fs::remove(uploadIni, error);
        if (error)
            showError("VT delete INI File " + error.message());
    }
    core::SetScreenCursor(cursor);
}

bool TForm_GPrint::printListToFile(const fs::path &pdf)
{
    for (const PrintEntry &entry : m_dest) {
        if (!entry.form)
            showInformation("No print form for print kind " + std::to_string(entry.kind) + ": \"" + entry.text
                + "\" is not printed.");
    }
    const auto first =
        std::find_if(m_dest.begin(), m_dest.end(), [](const PrintEntry &entry) { return entry.form != nullptr; });
    if (first == m_dest.end())
        return false;
    openCurrentForm(static_cast<int>(first - m_dest.begin()));
    BodyPrinted = false;
    ExecuteReportToPdf(*ReportSystem1, pdf);
    closeCurrentForm();
    return true;
}

void TForm_GPrint::queueUpload(const fs::path &renderedFile)
{
    fs::path stored = renderedFile;
    if (effectiveNativePdfOptions().useNativePdfs) {
        if (const MergeResult merged = MergeNativePdfPages(renderedFile); merged.result == 1)
            stored = merged.newFile;
    }
    PrintQueueRow row = PdfQueueRow(m_clock(), DocumentCode{}, "");
    row.CompanyID = IsExchangeTaskClaim() && IsUvaClaim() ? 1 : 0;
    row.LongDescription.clear();
    const std::int32_t attachmentId = StoreQueueRow(row, stored);
    storeIniData(attachmentId, UploadIniPath(IniTarget::Upload));

    TVT_AttachmentInfo editor(m_clock, this);
    if (!editor.FormShow())
        return;
    if (dialogs::showModal(editor) == AttachmentResultYes)
        callUploadLibrary();
}

void TForm_GPrint::callUploadLibrary()
{
    try {
        core::CallExchangeExport(core::ApplicationFolder, "Upload_Varentis",
            {static_cast<std::int64_t>(winId()), core::CurrentUserID, core::CurrentUserLevel, core::CurrentUserName});
    } catch (const std::exception &error) {
        showError(std::string("Upload Claim DLL Error \r\n") + error.what());
    }
}

} // namespace printing
