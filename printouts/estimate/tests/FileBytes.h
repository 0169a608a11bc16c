// A file's whole content, for the tests that check a run leaves a file as it found it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace estimatetest {

inline std::string fileBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace estimatetest
