// Entries that deflate gains nothing on are stored; the archive reads back the same, in order,
// with any zip reader.
#include "archive/Zip.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// Bytes that no compressor shrinks, as the inside of a photo.
std::string noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    return bytes;
}

std::string text(std::size_t size)
{
    const std::string line = "Area 12, Kitchen: remove and replace drywall, 1/2 in., 96 SF\r\n";
    std::string bytes;
    while (bytes.size() < size)
        bytes += line;
    bytes.resize(size);
    return bytes;
}

struct EntryCase
{
    const char *name;
    std::string (*content)();
    bool stored;
};

const EntryCase entryCases[] = {
    {"Photo", [] { return noise(600000, 1); }, true},
    {"Table", [] { return text(600000); }, false},
    // A blob file of photos: its first block is a header of zeros and small numbers, the rest photos.
    {"PhotosAfterAHeader", [] { return std::string(64 * 1024, '\0') + noise(4 * 1024 * 1024, 2); }, true},
    // The other way round: the start alone would call it a photo.
    {"TextAfterNoise", [] { return noise(64 * 1024, 3) + text(4 * 1024 * 1024); }, false},
    {"SmallText", [] { return text(300); }, false},
    {"SmallNoise", [] { return noise(300, 4); }, true},
    {"Empty", [] { return std::string(); }, true},
};

// The method each entry was written with, as libzip reads the archive's directory.
std::vector<std::pair<std::string, zip_uint16_t>> methods(const fs::path &archiveFile)
{
    int error = 0;
    zip_t *zip = zip_open(archiveFile.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(zip, nullptr) << "error " << error;
    std::vector<std::pair<std::string, zip_uint16_t>> result;
    if (!zip)
        return result;
    for (zip_int64_t index = 0; index < zip_get_num_entries(zip, 0); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        EXPECT_EQ(zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat), 0);
        result.emplace_back(stat.name, stat.comp_method);
    }
    zip_close(zip);
    return result;
}

class StoredEntriesTest : public testing::Test
{
protected:
    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }

    // Every case once from a file and once from bytes, in the table's order.
    fs::path writeArchive()
    {
        const fs::path archiveFile = folder() / "claim.rqx";
        std::ofstream(archiveFile, std::ios::binary).flush();
        archive::ZipWriter writer(archiveFile);
        for (const EntryCase &entry : entryCases) {
            const std::string bytes = entry.content();
            const fs::path file = folder() / entry.name;
            std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            EXPECT_FALSE(writer.addFile(file, std::string("files/") + entry.name));
            writer.addBytes(bytes, std::string("bytes/") + entry.name);
        }
        EXPECT_TRUE(writer.close().empty());
        return archiveFile;
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(StoredEntriesTest, WhatDoesNotShrinkIsStoredAndReadsBackTheSame)
{
    const fs::path archiveFile = writeArchive();

    std::vector<std::pair<std::string, zip_uint16_t>> written = methods(archiveFile);
    std::vector<std::string> order;
    for (const auto &[name, method] : written)
        order.push_back(name);
    std::vector<std::string> added;
    for (const EntryCase &entry : entryCases) {
        added.push_back(std::string("files/") + entry.name);
        added.push_back(std::string("bytes/") + entry.name);
    }
    EXPECT_EQ(order, added) << "names and order as added";
    for (const auto &[name, method] : written) {
        const std::string caseName = name.substr(name.find('/') + 1);
        const auto entry = std::find_if(
            std::begin(entryCases), std::end(entryCases), [&](const EntryCase &row) { return caseName == row.name; });
        ASSERT_NE(entry, std::end(entryCases)) << name;
        EXPECT_EQ(method, entry->stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE) << name;
    }

    archive::ZipReader reader(archiveFile);
    for (const EntryCase &entry : entryCases) {
        EXPECT_EQ(reader.read(std::string("files/") + entry.name), entry.content()) << entry.name;
        EXPECT_EQ(reader.read(std::string("bytes/") + entry.name), entry.content()) << entry.name;
    }
}

} // namespace
