// Hostile bytes read as a table: the reader may refuse them only with platform::Error; a crash,
// a hang or an allocation beyond what the file justifies is a finding.
//
// An input is the .DB file, optionally followed by BlobFileSeparator and the .MB file, so that
// damaged blob files are read through the descriptors of a damaged table as well.
#include <paradox/Table.h>
#include <text/Errors.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace {

constexpr std::string_view BlobFileSeparator = "\n--- MB ---\n";

// One folder for the life of the fuzzing process; each input overwrites the files in it.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "paradox-reader-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_folder = pattern;
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::filesystem::path tableFile() const { return m_folder / "Fuzz.DB"; }
    std::filesystem::path blobFile() const { return m_folder / "Fuzz.MB"; }

private:
    std::filesystem::path m_folder;
};

void writeFile(const std::filesystem::path &file, std::string_view content)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void readEveryRecordAndBlob(const std::filesystem::path &tableFile)
{
    paradox::OpenOptions options;
    options.mode = paradox::OpenMode::ReadOnly;
    const paradox::Table table = paradox::Table::open(tableFile, options);
    for (std::size_t position = 0; position < table.recordCount(); ++position) {
        for (const paradox::Value &value : table.record(position)) {
            if (const auto *blob = std::get_if<paradox::BlobRef>(&value))
                table.blobData(*blob);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const ScratchFolder scratch;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t separator = input.find(BlobFileSeparator);
    writeFile(scratch.tableFile(), input.substr(0, separator));
    if (separator == std::string_view::npos)
        std::filesystem::remove(scratch.blobFile());
    else
        writeFile(scratch.blobFile(), input.substr(separator + BlobFileSeparator.size()));

    try {
        readEveryRecordAndBlob(scratch.tableFile());
    } catch (const platform::Error &) {
        // The answer expected for damaged input.
    }
    return 0;
}
