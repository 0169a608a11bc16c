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
#include <files/SharedFile.h>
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

// Far above a bitmap of 300 x 300 pixels (360 kB in 32-bit colour); a larger file is read only as
// far as this, and refused.
constexpr qint64 LargestLogoFileBytes = 16 * 1024 * 1024;

// The chosen file is the user's own, wherever it lies: read through links, but bounded.
std::string chosenPictureBytes(const fs::path &file)
{
    QFile in(QFile::decodeName(file.c_str()));
    if (!in.open(QIODevice::ReadOnly))
        throw platform::FileError("Cannot read \"" + files::displayName(file) + "\"");
    const QByteArray bytes = in.read(LargestLogoFileBytes + 1);
    if (bytes.size() > LargestLogoFileBytes)
        throw platform::DamagedInputError(files::displayName(file) + " is not a bitmap this program can read.");
    return bytes.toStdString();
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
        // Read once: what is checked is what is stored.
        const std::string bytes = chosenPictureBytes(*chosen);
        QImage picture;
        picture.loadFromData(reinterpret_cast<const uchar *>(bytes.data()), static_cast<int>(bytes.size()));
        if (picture.isNull())
            throw platform::DamagedInputError(files::displayName(*chosen) + " is not a bitmap this program can read.");
        if (picture.width() > LargestLogoPixels || picture.height() > LargestLogoPixels) {
            showInformation("The image you selected is to large, the image size \r\nmust be less than 300 x 300 "
                            "pixels.\r\n\r\nPlease edit your logo to fit in these dimensions.");
            return;
        }
        // The claim folder is shared: the logo is written in place into a regular file, never
        // through a link another user put at its name.
        files::SharedFile::open(claimLogoFile(), files::SharedAccess::Create)->replaceAll(bytes);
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
