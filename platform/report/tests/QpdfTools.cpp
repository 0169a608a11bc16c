#include "QpdfTools.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace qpdftools {

void encryptWithPasswords(const std::filesystem::path &plain, const std::filesystem::path &target,
    const std::string &userPassword, const std::string &ownerPassword)
{
    const std::string source = plain.string();
    const std::string written = target.string();
    QPDF document;
    document.processFile(source.c_str());
    QPDFWriter writer(document, written.c_str());
    writer.setR6EncryptionParameters(
        userPassword.c_str(), ownerPassword.c_str(), true, true, true, true, true, true, qpdf_r3p_full, true);
    writer.write();
}

std::optional<bool> viewerPreferenceFlag(const std::filesystem::path &pdf, const std::string &key)
{
    const std::string name = pdf.string();
    QPDF document;
    document.processFile(name.c_str());
    QPDFObjectHandle preferences = document.getRoot().getKey("/ViewerPreferences");
    if (!preferences.isDictionary())
        return std::nullopt;
    QPDFObjectHandle entry = preferences.getKey(key);
    if (!entry.isBool())
        return std::nullopt;
    return entry.getBoolValue();
}

} // namespace qpdftools
