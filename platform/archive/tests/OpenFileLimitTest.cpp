// An archive of more files than the process may hold open at once: a claim folder of 20,000 photos
// under the usual soft limit of 1,024 descriptors, here 300 files under a limit of 64. The archive
// is written in a child process, whose limit (soft and hard alike: a soft one alone would be lifted)
// cannot be raised again; the test reads it back in its own.
#include "archive/Zip.h"

#include <claimdb/TempFolder.h>

#include <gtest/gtest.h>

#include <zip.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>

namespace {

namespace fs = std::filesystem;

constexpr rlim_t DescriptorLimit = 64;
constexpr std::size_t FileCount = 300;

// Photos that do not shrink and tables that do, of many sizes, an empty one among them.
std::string fileContent(std::size_t index)
{
    const std::size_t size = index * 397 % 9000;
    std::string bytes;
    if (index % 3 == 0) {
        std::mt19937 random(static_cast<unsigned>(index));
        for (std::size_t at = 0; at < size; ++at)
            bytes += static_cast<char>(random() & 0xff);
    } else {
        while (bytes.size() < size)
            bytes += "Area " + std::to_string(index) + ": remove and replace drywall, 96 SF\r\n";
        bytes.resize(size);
    }
    return bytes;
}

std::string fileBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `work` in a child process that may hold no more than `limit` descriptors; its exit code.
int exitCodeUnderDescriptorLimit(rlim_t limit, const std::function<int()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit lowered{limit, limit};
        int code = 3;
        if (::setrlimit(RLIMIT_NOFILE, &lowered) == 0) {
            try {
                code = work();
            } catch (const std::exception &error) {
                std::cerr << error.what() << '\n';
                code = 2;
            }
        }
        std::cerr.flush();
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class OpenFileLimitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(photos());
        for (std::size_t index = 0; index < FileCount; ++index)
            std::ofstream(photos() / name(index), std::ios::binary) << fileContent(index);
        std::ofstream(m_archive, std::ios::binary).flush();
    }

    fs::path photos() const { return m_folder.path() / "Photos"; }
    static std::string name(std::size_t index) { return "photo" + std::to_string(1000 + index) + ".jpg"; }
    static std::string entryName(std::size_t index) { return "CLAIMS/C1001/Photos/" + name(index); }

    // The same files written through libzip's own source of an open file, each with the method
    // the archive chose for it: the archive as it was written when it held every file open.
    std::string referenceArchive() const
    {
        std::vector<zip_uint16_t> methods;
        {
            int error = 0;
            zip_t *written = zip_open(m_archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
            EXPECT_NE(written, nullptr) << "error " << error;
            for (zip_uint64_t index = 0; written && index < FileCount; ++index) {
                zip_stat_t stat;
                zip_stat_init(&stat);
                EXPECT_EQ(zip_stat_index(written, index, 0, &stat), 0);
                methods.push_back(stat.comp_method);
            }
            if (written)
                zip_close(written);
        }
        const fs::path reference = m_folder.path() / "reference.zip";
        int error = 0;
        zip_t *zip = zip_open(reference.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(zip, nullptr) << "error " << error;
        for (std::size_t index = 0; zip && index < methods.size(); ++index) {
            FILE *stream = std::fopen((photos() / name(index)).c_str(), "rb");
            zip_source_t *source = zip_source_filep_create(stream, 0, -1, nullptr);
            const zip_int64_t added =
                zip_file_add(zip, entryName(index).c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            EXPECT_EQ(added, static_cast<zip_int64_t>(index));
            EXPECT_EQ(zip_set_file_compression(zip, static_cast<zip_uint64_t>(added), methods[index], 1), 0);
        }
        EXPECT_EQ(zip ? zip_close(zip) : -1, 0);
        return fileBytes(reference);
    }

    claimdb::TempFolder m_folder;
    const fs::path m_archive = m_folder.path() / "Archive.RQX";
};

TEST_F(OpenFileLimitTest, EveryFileIsZippedAsBefore)
{
    const int code = exitCodeUnderDescriptorLimit(DescriptorLimit, [this] {
        archive::ZipWriter writer(m_archive);
        int leftOut = 0;
        for (std::size_t index = 0; index < FileCount; ++index) {
            if (const auto failure = writer.addFile(photos() / name(index), entryName(index))) {
                std::cerr << failure->file << ": " << failure->text << '\n';
                ++leftOut;
            }
        }
        for (const archive::AddFailure &failure : writer.close()) {
            std::cerr << failure.file << ": " << failure.text << '\n';
            ++leftOut;
        }
        return leftOut == 0 ? 0 : 1;
    });
    ASSERT_EQ(code, 0) << "files were left out, or the archive could not be written";

    const archive::ZipReader reader(m_archive);
    const std::vector<archive::Entry> entries = reader.entries();
    ASSERT_EQ(entries.size(), FileCount);
    for (std::size_t index = 0; index < FileCount; ++index) {
        EXPECT_EQ(entries[index].name, entryName(index));
        EXPECT_EQ(reader.read(entryName(index)), fileContent(index)) << entryName(index);
    }
    EXPECT_TRUE(fileBytes(m_archive) == referenceArchive()) << "the archive's bytes as libzip's file source writes them";
}

} // namespace
