// What a page recorded, read back in inches, for tests that check placement rather than pixels.
#pragma once

#include "DisplayList.h"
#include "report/Document.h"
#include "report/Report.h"

#include <QString>

#include <filesystem>
#include <string>
#include <vector>

namespace report::testing_support {

struct PrintedText
{
    std::string text;
    double x; // inches
    double baseline; // inches
    double width; // inches, measured in the font it was printed in
};

std::vector<PrintedText> printedTexts(const DisplayList &page);

template <class Operation> int countOperations(const DisplayList &page)
{
    int count = 0;
    for (const report::Operation &operation : page.operations())
        count += std::holds_alternative<Operation>(operation) ? 1 : 0;
    return count;
}

// Page size of a Courier New 10 point character: 0.6 em of 10 points, 1/12 inch.
constexpr double CourierTenWidth = 0.6 * 10.0 / 72.0;

ReportFont courierTen();

// A fresh folder under the system's temporary folder, removed with the object.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Runs a command and returns what it wrote to standard output; fails the test when it fails.
std::string commandOutput(const std::string &command);

} // namespace report::testing_support
