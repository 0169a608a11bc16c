// Dumps compared as the reference dumps ask: line by line, each line parsed, numbers as doubles.
#pragma once

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

inline std::string fileBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<nlohmann::json> jsonLines(const std::string &text)
{
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// nlohmann's == already compares an integer with a double by value.
inline void expectSameDump(const std::string &actual, const std::string &expected)
{
    const std::vector<nlohmann::json> actualLines = jsonLines(actual);
    const std::vector<nlohmann::json> expectedLines = jsonLines(expected);
    ASSERT_EQ(actualLines.size(), expectedLines.size()) << actual;
    for (std::size_t i = 0; i < actualLines.size(); ++i)
        EXPECT_EQ(actualLines[i], expectedLines[i]) << "line " << i + 1;
}
