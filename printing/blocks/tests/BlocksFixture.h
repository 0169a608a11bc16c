// The claims database the block tests print from: claimdb writes fixtures/blocks-claims.json into a
// fresh temporary folder, the alias points at it, the user options come from a UserP.ini the test
// writes, message boxes are scripted, and the claim objects are reset afterwards.
#pragma once

#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <report/Document.h>
#include <report/Report.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace blockstest {

namespace fs = std::filesystem;

// The margins every test page is printed with, inches.
inline constexpr double PageMargin = 0.5;
// pdftotext places a word by its glyph box: a cell margin of 0.03 inch plus the first glyph's
// side bearing.
inline constexpr double ColumnTolerance = 0.03;

fs::path blocksTestFile(const std::string &relative);
std::string fileBytes(const fs::path &file);
void writeFile(const fs::path &file, const std::string &bytes);

// A 64 x 64 picture of four coloured quarters, so that stretching and placement show.
QImage testLogo();

// A word pdftotext found on a page, in inches from the page's top-left corner.
struct PdfWord
{
    std::string text;
    double left;
    double top;
    double right;
    double bottom;
};

// The page's words as pdftotext reads them back (-bbox), in reading order.
std::vector<PdfWord> pdfWords(const fs::path &pdf);
// The page's text laid out (-layout).
std::string pdfText(const fs::path &pdf);
// The first word with this text; fails the test when there is none.
PdfWord findWord(const std::vector<PdfWord> &words, const std::string &text);
// Each text occurs after the one before it.
::testing::AssertionResult containsInOrder(const std::string &text, const std::vector<std::string> &parts);

// The first page rendered at 75 dpi matches golden/<name>.png: few pixels may differ beyond
// anti-aliasing. With UPDATE_GOLDEN=1 the image is written instead and the test skipped.
void expectGoldenPage(const report::Document &document, const std::string &name);

// A report run whose body is `print`; one page expected.
report::Document printPage(const std::function<void(report::Canvas &)> &print);

class BlocksFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    fs::path claimFolder(const std::string &subFolder) const { return folder() / "CLAIMS" / subFolder; }

    // Opens claims.db on the claim as core::ClaimTable.
    void openClaim(int claimId);
    // The [MANAGER] section of UserP.ini, "Key=Value" lines; the options cache is cleared.
    void setUserOptions(const std::vector<std::string> &lines);
    // Renders the page to a PDF in the test's folder.
    fs::path writePdf(const report::Document &document, const std::string &name) const;

    dialogs::ScriptedMessages m_boxes;

private:
    QTemporaryDir m_folder;
    fs::path m_savedTempFolder;
    std::int32_t m_savedUserId = 0;
};

} // namespace blockstest
