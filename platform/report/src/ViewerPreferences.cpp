#include "ViewerPreferences.h"

#include "text/Errors.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace report {

namespace {

std::string fileBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    if (!in || !in.seekg(0).read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw platform::FileError("Cannot read " + file.string());
    return bytes;
}

} // namespace

void setHideWindowUi(const std::filesystem::path &pdf)
{
    // The file was written a moment ago by this process and nobody else holds it: a finished copy
    // can safely take its place.
    const std::filesystem::path rewritten = pdf.string() + ".prefs";
    // qpdf keeps the file name pointers it is given while it works: these strings outlive it.
    const std::string sourceName = pdf.string();
    const std::string targetName = rewritten.string();
    // Read in one go: from a file qpdf reads object by object, with a seek and a read each. The
    // bytes outlive the document that reads them.
    std::string source;
    try {
        source = fileBytes(pdf);
        QPDF document;
        document.processMemoryFile(sourceName.c_str(), source.data(), source.size());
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
