/*
 * Writes archives with archive::ZipWriter in a temporary folder and reads them back with
 * archive::ZipReader, checking names, order, sizes, bytes and the comment. The archive file has to
 * exist before the writer is made, and close() comes before a reader opens it. Failures surface in
 * two places: addFile() returns one for a file it cannot open at that moment, and close() returns
 * those found while writing. Damaged or absent archives raise platform::FileError instead.
 */
#include "archive/Zip.h"

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Truncates a file that exists, so a second call replaces the content; the stream closes on
// return, and the bytes are then there for the writer to read.
void writeFile(const fs::path &file, const std::string &bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// A failed stat marks the test as failed but does not stop it; the zeroed struct then gives inode
// 0.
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
    // Makes the zero-byte file the writer requires. Calling it again in the same test would empty
    // the finished archive.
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
    EXPECT_TRUE(writer.close().empty());

    // An archive built beside the old file and renamed over it would have another inode.
    EXPECT_EQ(inodeOf(archiveFile), before);
    archive::ZipReader reader(archiveFile);
    // Sizes are those of the unpacked content: 300000 for the photo, 3 for "row".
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
    EXPECT_TRUE(writer.close().empty());
    // 1,048,576 equal bytes must fit in under 65,536, less than a sixteenth.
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
    // The missing file was already reported by addFile(), so close() does not report it again.
    EXPECT_TRUE(writer.close().empty());

    archive::ZipReader reader(archiveFile);
    EXPECT_EQ(reader.entries(), (std::vector<archive::Entry>{{"kept.txt", 4}}));
}

// Files are read when the archive is written, each opened again then: one that has gone, or is no
// longer a regular file, is left out with its reason, and the others are written whole.
TEST_F(ZipRoundTripTest, AFileGoneOrNoLongerAFileWhenTheArchiveIsWrittenIsLeftOut)
{
    const fs::path archiveFile = emptyArchive();
    const std::string photo(300000, 'p');
    writeFile(folder() / "photo.jpg", photo);
    writeFile(folder() / "gone.txt", "gone");
    writeFile(folder() / "estimate.db", "estimate");
    writeFile(folder() / "piped.txt", "piped");
    archive::ZipWriter writer(archiveFile);
    // The two files that go stand first and third, so both kept files follow a gap in the order.
    for (const char *name : {"gone.txt", "photo.jpg", "piped.txt", "estimate.db"})
        ASSERT_FALSE(writer.addFile(folder() / name, name));
    writer.addBytes("row", "arcs1.db");
    fs::remove(folder() / "gone.txt");
    fs::remove(folder() / "piped.txt");
    // A plain blocking open of a pipe nobody writes to would hang the test here.
    ASSERT_EQ(::mkfifo((folder() / "piped.txt").c_str(), 0600), 0);

    const std::vector<archive::AddFailure> leftOut = writer.close();
    // Stops the test on another count, since the lines below index both elements.
    ASSERT_EQ(leftOut.size(), 2u);
    EXPECT_EQ(leftOut[0].file, folder() / "gone.txt");
    EXPECT_EQ(leftOut[0].text, "No such file or directory");
    EXPECT_EQ(leftOut[1].file, folder() / "piped.txt");
    EXPECT_EQ(leftOut[1].text, "it is a pipe, not a regular file");
    archive::ZipReader reader(archiveFile);
    EXPECT_EQ(reader.entries(),
        (std::vector<archive::Entry>{{"photo.jpg", photo.size()}, {"estimate.db", 8}, {"arcs1.db", 3}}));
    EXPECT_EQ(reader.read("photo.jpg"), photo);
    EXPECT_EQ(reader.read("estimate.db"), "estimate");
    EXPECT_EQ(reader.read("arcs1.db"), "row");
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
        EXPECT_TRUE(writer.close().empty());
    }
    // A zip ends with a directory record of at least 22 bytes, so losing 10 cuts into it.
    fs::resize_file(archiveFile, fs::file_size(archiveFile) - 10);
    // Braces matter: with parentheses this statement would declare a variable named archiveFile.
    EXPECT_THROW(archive::ZipReader{archiveFile}, platform::FileError);
    writeFile(archiveFile, "not a zip at all");
    EXPECT_THROW(archive::ZipReader{archiveFile}, platform::FileError);
}

} // namespace
