/*
 * Helpers for report tests: they turn a page's recorded operations into text positions in inches,
 * supply a fixed font, and manage scratch folders and shell commands.
 */
#include "ReportTestSupport.h"

#include "TextMeasure.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <array>
#include <cstdio>
#include <random>

namespace report::testing_support {

std::vector<PrintedText> printedTexts(const DisplayList &page)
{
    std::vector<PrintedText> texts;
    // Carries over from one operation to the next, as a text is measured in the font last set
    // before it.
    QFont font;
    for (const Operation &operation : page.operations()) {
        if (const auto *setFont = std::get_if<op::SetFont>(&operation))
            font = setFont->font;
        if (const auto *text = std::get_if<op::Text>(&operation))
            texts.push_back({text->text.toStdString(), text->baseline.x() / DeviceDpi, text->baseline.y() / DeviceDpi,
                measureText(font, text->text)});
    }
    return texts;
}

ReportFont courierTen()
{
    ReportFont font;
    font.name = "Courier New";
    font.size = 10;
    return font;
}

TemporaryFolder::TemporaryFolder()
{
    std::random_device random;
    m_path = std::filesystem::temp_directory_path() / ("report-test-" + std::to_string(random()));
    std::filesystem::create_directories(m_path);
}

TemporaryFolder::~TemporaryFolder()
{
    // Takes the error instead of an exception, which must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string commandOutput(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    // Appends by count, so zero bytes in the output survive.
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), read);
    const int status = pclose(pipe);
    // The raw wait status, not the exit code: on Linux, exit code 1 shows as 256.
    EXPECT_EQ(status, 0) << command;
    return output;
}

} // namespace report::testing_support
