#include "ViewerPreferences.h"

#include "text/Errors.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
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

// The document with /HideWindowUI set, written as a PDF file into `output`.
void writeWithHideWindowUi(const std::string &source, const std::string &sourceName, Pipeline &output)
{
    QPDF document;
    // The file was written a moment ago by this process: damage means a write that failed, and a
    // repaired copy would pass a cut document off as whole.
    document.setAttemptRecovery(false);
    document.processMemoryFile(sourceName.c_str(), source.data(), source.size());
    QPDFObjectHandle root = document.getRoot();
    QPDFObjectHandle preferences = root.getKey("/ViewerPreferences");
    if (!preferences.isDictionary()) {
        preferences = QPDFObjectHandle::newDictionary();
        root.replaceKey("/ViewerPreferences", preferences);
    }
    preferences.replaceKey("/HideWindowUI", QPDFObjectHandle::newBool(true));
    QPDFWriter writer(document);
    writer.setOutputPipeline(&output);
    writer.setObjectStreamMode(qpdf_o_preserve);
    writer.write();
}

platform::FileError writeFailure(const std::filesystem::path &file, int error)
{
    return platform::FileError("Cannot write \"" + file.filename().string() + "\" in the folder \""
        + file.parent_path().string() + "\": " + std::strerror(error));
}

// The descriptor of a file being written, closed on every path.
class WrittenFile
{
public:
    explicit WrittenFile(const std::filesystem::path &file)
        : m_file(file)
        , m_fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
    {
        if (m_fd < 0)
            throw writeFailure(m_file, errno);
    }
    ~WrittenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    WrittenFile(const WrittenFile &) = delete;
    WrittenFile &operator=(const WrittenFile &) = delete;

    void write(const std::string &bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t put = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                throw writeFailure(m_file, errno);
            done += static_cast<std::size_t>(put);
        }
    }
    // On disk before it takes the PDF's place: a crash must leave the old file or the whole new one.
    void syncAndClose()
    {
        if (::fsync(m_fd) != 0)
            throw writeFailure(m_file, errno);
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            throw writeFailure(m_file, errno);
    }

private:
    const std::filesystem::path m_file;
    int m_fd;
};

// qpdf's output written into the copy a block at a time, each write checked (qpdf's own file
// output does not check its last write, so a full volume would leave a cut copy that looks
// finished). Not into memory first: a long document's PDF would be held twice more beside its
// source, some hundreds of megabytes for a document of scans. qpdf finishes its pipelines from
// destructors, where an exception ends the program: the first failure is kept, nothing more is
// written, and `raiseFailure` raises it once qpdf is done.
class CopyOutput final : public Pipeline
{
public:
    explicit CopyOutput(WrittenFile &copy)
        : Pipeline("the rewritten copy", nullptr)
        , m_copy(copy)
    {
    }

    void write(unsigned char const *data, size_t length) override
    {
        if (m_failure)
            return;
        m_block.append(reinterpret_cast<const char *>(data), length);
        if (m_block.size() >= BlockBytes)
            finish();
    }
    void finish() override
    {
        if (m_failure)
            return;
        try {
            m_copy.write(m_block);
        } catch (...) {
            m_failure = std::current_exception();
        }
        m_block.clear();
    }
    void raiseFailure() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    static constexpr std::size_t BlockBytes = 64 * 1024;
    WrittenFile &m_copy;
    std::string m_block;
    std::exception_ptr m_failure;
};

// Removes the rewritten copy unless it took the PDF's place.
class CopyRemover
{
public:
    explicit CopyRemover(const std::filesystem::path &copy)
        : m_copy(copy)
    {
    }
    ~CopyRemover()
    {
        if (!m_placed) {
            std::error_code ignored;
            std::filesystem::remove(m_copy, ignored);
        }
    }
    CopyRemover(const CopyRemover &) = delete;
    CopyRemover &operator=(const CopyRemover &) = delete;

    void placed() { m_placed = true; }

private:
    const std::filesystem::path m_copy;
    bool m_placed = false;
};

} // namespace

void setHideWindowUi(const std::filesystem::path &pdf)
{
    // The file was written a moment ago by this process and nobody else holds it: a finished copy
    // can safely take its place.
    const std::filesystem::path rewritten = pdf.string() + ".prefs";
    // qpdf keeps the file name pointers it is given while it works: this string outlives it.
    const std::string sourceName = pdf.string();
    // Read in one go: from a file qpdf reads object by object, with a seek and a read each.
    const std::string source = fileBytes(pdf);
    CopyRemover remover(rewritten);
    {
        WrittenFile copy(rewritten);
        CopyOutput output(copy);
        try {
            writeWithHideWindowUi(source, sourceName, output);
        } catch (const std::exception &error) {
            output.raiseFailure(); // the copy's own write failed first: its message names the file and why
            throw platform::FileError("Cannot set the viewer preferences of " + pdf.string() + ": " + error.what());
        }
        output.finish();
        output.raiseFailure();
        copy.syncAndClose();
    }
    std::error_code failure;
    std::filesystem::rename(rewritten, pdf, failure);
    if (failure)
        throw platform::FileError("Cannot replace " + pdf.string() + ": " + failure.message());
    remover.placed();
}

} // namespace report
