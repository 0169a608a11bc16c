// A fresh folder per test, removed with everything in it afterwards.
#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class TempFolderTest : public testing::Test
{
protected:
    std::filesystem::path folder() const { return std::filesystem::path(m_dir.path().toStdString()); }

    // The name may hold sub-folders, which are made first. The stream is a temporary, so the file
    // is closed before the path is returned.
    std::filesystem::path writeFile(const std::string &name, const std::string &bytes) const
    {
        const std::filesystem::path path = folder() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string readFile(const std::filesystem::path &path)
    {
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    QTemporaryDir m_dir;
};
