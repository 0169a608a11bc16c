/*
 * Opens a PDF with qpdf from its path in each function, then either writes a changed copy or reads
 * findings out of it. The functions share no state, so they can be called in any order. Only
 * checkProblems turns exceptions into return values; from the others a file qpdf cannot open
 * throws to the caller.
 */
#include "QpdfTools.h"

#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

namespace qpdftools {

namespace {

// Passes a content stream on without its text objects. Text operators are only allowed inside
// BT … ET, and no path or image operator is, so dropping the objects whole drops every glyph and
// nothing else.
class TextObjectFilter : public QPDFObjectHandle::TokenFilter
{
public:
    void handleToken(QPDFTokenizer::Token const &token) override
    {
        // BT sets the flag before the write and ET clears it after, so both operators go with the
        // text between them: "q BT (A) Tj ET Q" leaves q, the two outer spaces and Q.
        if (token.getType() == QPDFTokenizer::tt_word && token.getValue() == "BT")
            m_inTextObject = true;
        if (!m_inTextObject)
            writeToken(token);
        if (token.getType() == QPDFTokenizer::tt_word && token.getValue() == "ET")
            m_inTextObject = false;
    }

private:
    bool m_inTextObject = false;
};

// Takes a page's content objects and keeps none: parsing them is the check.
class DiscardedContents : public QPDFObjectHandle::ParserCallbacks
{
public:
    void handleObject(QPDFObjectHandle) override {}
    void handleEOF() override {}
};

} // namespace

std::vector<std::string> checkProblems(const std::filesystem::path &pdf)
{
    const std::string name = pdf.string();
    std::vector<std::string> problems;
    QPDF document;
    // Keeps warnings off standard error; they are still collected for getWarnings() below.
    document.setSuppressWarnings(true);
    try {
        document.processFile(name.c_str());
        // As qpdf --check: the whole file written to nothing, its streams decoded, then every
        // page's content parsed.
        Pl_Discard discard;
        QPDFWriter writer(document);
        writer.setOutputPipeline(&discard);
        // Decodes lossy filters such as DCT too, so damage inside JPEG data also surfaces.
        writer.setDecodeLevel(qpdf_dl_all);
        writer.write();
        int pageNumber = 0;
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(document).getAllPages()) {
            ++pageNumber;
            DiscardedContents contents;
            try {
                // Caught page by page, so one broken page does not hide the problems of later
                // ones.
                page.parseContents(&contents);
            } catch (const std::exception &error) {
                problems.push_back("page " + std::to_string(pageNumber) + ": " + error.what());
            }
        }
    } catch (const std::exception &error) {
        problems.push_back(error.what());
    }
    // Read outside the try, so warnings gathered before an exception are still reported, after it
    // in the list.
    for (const QPDFExc &warning : document.getWarnings())
        problems.push_back(warning.what());
    return problems;
}

void writeWithoutText(const std::filesystem::path &pdf, const std::filesystem::path &target)
{
    const std::string source = pdf.string();
    const std::string written = target.string();
    QPDF document;
    document.processFile(source.c_str());
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(document).getAllPages()) {
        // Only registers the filter; the tokens pass through it during write(). Each stream gets
        // its own instance because the BT flag is state.
        page.addContentTokenFilter(std::make_shared<TextObjectFilter>());
        // True descends into forms nested in forms. A form shared by two pages gets two filters,
        // the second finding no text left.
        page.forEachFormXObject(true, [](QPDFObjectHandle &form, QPDFObjectHandle &, std::string const &) {
            form.addTokenFilter(std::make_shared<TextObjectFilter>());
        });
    }
    QPDFWriter writer(document, written.c_str());
    writer.write();
}

void encryptWithPasswords(const std::filesystem::path &plain, const std::filesystem::path &target,
    const std::string &userPassword, const std::string &ownerPassword)
{
    const std::string source = plain.string();
    const std::string written = target.string();
    QPDF document;
    document.processFile(source.c_str());
    QPDFWriter writer(document, written.c_str());
    // Must precede write(). The last true encrypts the metadata as well.
    writer.setR6EncryptionParameters(
        userPassword.c_str(), ownerPassword.c_str(), true, true, true, true, true, true, qpdf_r3p_full, true);
    writer.write();
}

std::vector<std::string> imageData(const std::filesystem::path &pdf)
{
    const std::string name = pdf.string();
    QPDF document;
    document.processFile(name.c_str());
    std::vector<std::string> images;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(document).getAllPages()) {
        for (auto &[resource, image] : page.getImages()) {
            // Undoes lossless filters only; an image stored as JPEG throws here instead of
            // yielding compressed bytes.
            const std::shared_ptr<Buffer> data = image.getStreamData(qpdf_dl_generalized);
            images.emplace_back(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
        }
    }
    return images;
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
    // Tested first so that an entry of another type is not mistaken for a stored false.
    if (!entry.isBool())
        return std::nullopt;
    return entry.getBoolValue();
}

} // namespace qpdftools
