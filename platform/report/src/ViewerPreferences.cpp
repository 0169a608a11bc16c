#include "ViewerPreferences.h"

#include "text/Errors.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <stdexcept>
#include <system_error>

namespace report {

void setHideWindowUi(const std::filesystem::path &pdf)
{
    // The file was written a moment ago by this process and nobody else holds it: a finished copy
    // can safely take its place.
    const std::filesystem::path rewritten = pdf.string() + ".prefs";
    // qpdf keeps the file name pointers it is given while it works: these strings outlive it.
    const std::string sourceName = pdf.string();
    const std::string targetName = rewritten.string();
    try {
        QPDF document;
        document.processFile(sourceName.c_str());
        QPDFObjectHandle root = document.getRoot();
        QPDFObjectHandle preferences = root.getKey("/ViewerPreferences");
        if (!preferences.isDictionary()) {
            preferences = QPDFObjectHandle::newDictionary();
            root.replaceKey("/ViewerPreferences", preferences);
        }
        preferences.replaceKey("/HideWindowUI", QPDFObjectHandle::newBool(true));
        QPDFWriter writer(document, targetName.c_str());
        writer.setObjectStreamMode(qpdf_o_preserve);
        writer.write();
    } catch (const std::exception &error) {
        std::error_code ignored;
        std::filesystem::remove(rewritten, ignored);
        throw platform::FileError("Cannot set the viewer preferences of " + pdf.string() + ": " + error.what());
    }
    std::error_code failure;
    std::filesystem::rename(rewritten, pdf, failure);
    if (failure)
        throw platform::FileError("Cannot replace " + pdf.string() + ": " + failure.message());
}

} // namespace report
