// The claim logo of the print screen: a bitmap of at most 300 x 300 pixels stored as CL.dat in the
// claim folder, which the standard header then prints in place of the company's own logo.
#include "printing/TForm_GPrint.h"

#include "Boxes.h"

#include <core/ClaimTables.h>
#include <core/History.h>
#include <core/UserPrefs.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/Paths.h>
#include <text/Errors.h>

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QStandardPaths>

namespace printing {

namespace fs = std::filesystem;

namespace {

constexpr int LargestLogoPixels = 300;
constexpr std::string_view LogoFileName = "CL.dat";
constexpr std::string_view LogoFolderOption = "LogoPrint-Dir";

fs::path documentsFolder()
{
    return fs::path(
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toStdString());
}

fs::path claimLogoFile()
{
    return files::joinPath(files::toPath(core::GetClaimFolder()), LogoFileName);
}

// The picture dialog, answered through the modal-form service; the chosen file or none.
std::optional<fs::path> choosePicture(const fs::path &folder)
{
    QFileDialog dialog(nullptr, QString(), QFile::decodeName(folder.string().c_str()),
        QStringLiteral("Bitmap (*.BMP *.bmp);;BMP (*.BMP *.bmp)"));
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialogs::showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return fs::path(QFile::encodeName(dialog.selectedFiles().front()).toStdString());
}

} // namespace

void TForm_GPrint::BitBtn4Click()
{
    const std::optional<fs::path> chosen =
        choosePicture(files::toPath(core::GetUserPrefString(LogoFolderOption, files::fromPath(documentsFolder()))));
    if (!chosen)
        return;
    try {
        const QImage picture(QFile::decodeName(chosen->string().c_str()));
        if (picture.isNull())
            throw platform::DamagedInputError(files::displayName(*chosen) + " is not a bitmap this program can read.");
        if (picture.width() > LargestLogoPixels || picture.height() > LargestLogoPixels) {
            showInformation("The image you selected is to large, the image size \r\nmust be less than 300 x 300 "
                            "pixels.\r\n\r\nPlease edit your logo to fit in these dimensions.");
            return;
        }
        fs::copy_file(*chosen, claimLogoFile(), fs::copy_options::overwrite_existing);
        core::LoadCompanyLogo();
        BitBtn5->setEnabled(true);
        core::SetUserPrefString(LogoFolderOption, files::fromPath(chosen->parent_path()));
    } catch (const std::exception &error) {
        showInformation(std::string(error.what()) + "\r\nPlease select another image.");
    }
}

void TForm_GPrint::BitBtn5Click()
{
    if (dialogs::showMessage(dialogs::Style::Confirmation, "Confirm",
            "Are you sure you want to delete the logo\r\nassociated with this claim file?", dialogs::Buttons::YesNo,
            dialogs::Button::Yes)
        != dialogs::Button::Yes)
        return;
    std::error_code error;
    fs::remove(claimLogoFile(), error);
    core::CompanyLogo.reset();
    core::LoadCompanyLogo();
    BitBtn5->setEnabled(false);
}

} // namespace printing
