#include "archive/Zip.h"

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path &file, const std::string &bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

ino_t inodeOf(const fs::path &file)
{
    struct stat status
    {
    };
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    return status.st_ino;
}

class ZipRoundTripTest : public testing::Test
{
protected:
    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    fs::path emptyArchive() const
    {
        const fs::path file = folder() / "claim.rqx";
        writeFile(file, "");
        return file;
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(ZipRoundTripTest, EntriesCommentAndBytesComeBackFromTheSameFile)
{
    const fs::path archiveFile = emptyArchive();
    const ino_t before = inodeOf(archiveFile);
    const std::string photo(300000, 'x');
    writeFile(folder() / "photo.jpg", photo);

    archive::ZipWriter writer(archiveFile);
    EXPECT_FALSE(writer.addFile(folder() / "photo.jpg", "CLAIMS/C1001/photo.jpg"));
    writer.addBytes("row", "arcs1.db");
    writer.setComment("Varentis Archive");
    writer.close();

    EXPECT_EQ(inodeOf(archiveFile), before);
    archive::ZipReader reader(archiveFile);
    EXPECT_EQ(
        reader.entries(), (std::vector<archive::Entry>{{"CLAIMS/C1001/photo.jpg", photo.size()}, {"arcs1.db", 3}}));
    EXPECT_EQ(reader.comment(), "Varentis Archive");
    EXPECT_EQ(reader.read("CLAIMS/C1001/photo.jpg"), photo);
    EXPECT_EQ(reader.read("arcs1.db"), "row");
}

TEST_F(ZipRoundTripTest, RepetitiveDataShrinksAtTheFastestLevel)
{
    const fs::path archiveFile = emptyArchive();
    writeFile(folder() / "notes.txt", std::string(1 << 20, 'a'));
    archive::ZipWriter writer(archiveFile);
    EXPECT_FALSE(writer.addFile(folder() / "notes.txt", "notes.txt"));
    writer.close();
    EXPECT_LT(fs::file_size(archiveFile), 64u * 1024u);
}

TEST_F(ZipRoundTripTest, AFileThatCannotBeOpenedIsLeftOutWithItsReason)
{
    const fs::path archiveFile = emptyArchive();
    writeFile(folder() / "kept.txt", "kept");
    archive::ZipWriter writer(archiveFile);
    const auto failure = writer.addFile(folder() / "missing.txt", "missing.txt");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, archive::AddFailure::CannotOpen);
    EXPECT_EQ(failure->file, folder() / "missing.txt");
    EXPECT_FALSE(writer.addFile(folder() / "kept.txt", "kept.txt"));
    writer.close();

    archive::ZipReader reader(archiveFile);
    EXPECT_EQ(reader.entries(), (std::vector<archive::Entry>{{"kept.txt", 4}}));
}

TEST_F(ZipRoundTripTest, AWriterWithoutTheFileRaises)
{
    EXPECT_THROW(archive::ZipWriter(folder() / "never-made.rqx"), platform::FileError);
}

TEST_F(ZipRoundTripTest, DamagedArchivesAreRejected)
{
    const fs::path archiveFile = emptyArchive();
    {
        archive::ZipWriter writer(archiveFile);
        writer.addBytes(std::string(5000, 'q'), "data.bin");
        writer.close();
    }
    fs::resize_file(archiveFile, fs::file_size(archiveFile) - 10);
    EXPECT_THROW(archive::ZipReader{archiveFile}, platform::FileError);
    writeFile(archiveFile, "not a zip at all");
    EXPECT_THROW(archive::ZipReader{archiveFile}, platform::FileError);
}

} // namespace
