/*
 * Prepares a private claims database and global state for each test, and turns printed pages into
 * something a test can compare. SetUp fills a temporary folder and points the claims alias at it;
 * openClaim and setUserOptions then choose the row and the options that the printing code reads
 * through the core globals. A test prints with printPage, writes the document with writePdf and
 * reads the words or text back through pdftotext, or compares the page with a stored image.
 * TearDown clears the claim objects before the folder goes away, because an open table still
 * refers to files in it.
 */
#include "BlocksFixture.h"

#include <GoldenPage.h>
#include <PdfReadBack.h>

#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>

#include <claimdb/ClaimDb.h>
#include <files/Paths.h>

#include <TestApplication.h>

#include <QApplication>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>

namespace blockstest {

namespace {

// The PDF unit: a word at 36 points lies 0.5 inch from the edge.
constexpr double PointsPerInch = 72.0;

// Registered while globals are initialised, so it is in place before the tests run. GoogleTest
// owns the environment and deletes it; the pointer exists only to make the call happen.
[[maybe_unused]] const ::testing::Environment *const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

using readback::commandOutput;

std::string unescapeHtml(std::string text)
{
    // The ampersand must come last. The text "&amp;lt;" stands for a literal "&lt;", and decoding
    // "&amp;" first would turn it into "<".
    const std::pair<const char *, const char *> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto &[entity, character] : entities) {
        // The search resumes one past the replacement, so an ampersand just written is not read
        // again as the start of an entity: "&amp;amp;" ends as "&amp;".
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::strlen(entity), character);
    }
    return text;
}

} // namespace

fs::path blocksTestFile(const std::string &relative)
{
    return fs::path(BLOCKS_TEST_DIR) / relative;
}

std::string fileBytes(const fs::path &file)
{
    // A file that cannot be opened gives an empty string, not an error, so a caller that needs the
    // file has to check the content.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path &file, const std::string &bytes)
{
    // Binary mode keeps the line ends as given; in text mode Windows would write the "\r\n" of the
    // options file as "\r\r\n".
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

QImage testLogo()
{
    // A new QImage has undefined pixels; the four rectangles cover the whole 64 x 64 area, so none
    // are left over.
    QImage logo(64, 64, QImage::Format_RGB32);
    QPainter painter(&logo);
    painter.fillRect(0, 0, 32, 32, QColor(200, 30, 30));
    painter.fillRect(32, 0, 32, 32, QColor(30, 140, 30));
    painter.fillRect(0, 32, 32, 32, QColor(30, 30, 200));
    painter.fillRect(32, 32, 32, 32, QColor(230, 200, 40));
    return logo;
}

std::vector<PdfWord> pdfWords(const fs::path &pdf)
{
    const std::string html = commandOutput(QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QString::fromStdString(pdf.string()), QStringLiteral("-")});
    // Groups 1 to 4 are the edges in points and group 5 the text, still with its entities. The raw
    // string needs its own delimiter because the pattern contains a parenthesis followed by a
    // quote.
    static const std::regex wordPattern(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), wordPattern); it != std::sregex_iterator(); ++it) {
        const std::smatch &match = *it;
        words.push_back({unescapeHtml(match[5].str()), std::stod(match[1].str()) / PointsPerInch,
            std::stod(match[2].str()) / PointsPerInch, std::stod(match[3].str()) / PointsPerInch,
            std::stod(match[4].str()) / PointsPerInch});
    }
    return words;
}

std::string pdfText(const fs::path &pdf)
{
    return readback::layoutText(pdf);
}

PdfWord findWord(const std::vector<PdfWord> &words, const std::string &text)
{
    for (const PdfWord &word : words) {
        if (word.text == text)
            return word;
    }
    // A non-fatal failure: the test goes on with an empty rectangle at the origin, so position
    // checks after it may fail as well.
    ADD_FAILURE() << "no word \"" << text << "\" on the page";
    return {text, 0, 0, 0, 0};
}

::testing::AssertionResult containsInOrder(const std::string &text, const std::vector<std::string> &parts)
{
    std::size_t from = 0;
    for (const std::string &part : parts) {
        const std::size_t at = text.find(part, from);
        if (at == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << part << "\" not found in order in:\n" << text;
        // The search goes on behind the match, so parts may not overlap: "ab" then "b" is not
        // found in "ab", and a repeated part needs a second occurrence.
        from = at + part.size();
    }
    return ::testing::AssertionSuccess();
}

void expectGoldenPage(const report::Document &document, const std::string &name)
{
    golden::expectGoldenPage(document, blocksTestFile("golden/" + name + ".png"));
}

report::Document printPage(const std::function<void(report::Canvas &)> &print)
{
    report::ReportEvents events;
    events.print = print;
    return report::generateReport(events);
}

void BlocksFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    claimdb::buildFromFile(blocksTestFile("fixtures/blocks-claims.json"), folder());
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
    // The name has to match the section that setUserOptions writes.
    core::CurrentUserName = "MANAGER";
    m_savedTempFolder = core::TempFolder;
    m_savedUserId = core::CurrentUserID;
    // Options, table and logo are global, so leftovers from an earlier test are dropped here; a
    // test starts without a logo and without an open claim.
    core::CloseUserPrefs();
    core::ClaimTable.reset();
    core::CompanyLogo.reset();
}

void BlocksFixture::TearDown()
{
    core::ClaimTable.reset();
    core::CompanyLogo.reset();
    core::CloseUserPrefs();
    core::clearAliases();
    core::TempFolder = m_savedTempFolder;
    core::CurrentUserID = m_savedUserId;
}

void BlocksFixture::openClaim(int claimId)
{
    // The previous table is destroyed here, so references to it or its fields must not be used
    // after a second call.
    core::ClaimTable = std::make_unique<db::Dataset>();
    core::ClaimTable->setDatabaseName(folder());
    core::ClaimTable->setTableName("claims.db");
    core::ClaimTable->open();
    // A fatal assertion leaves only this function; the calling test still runs on.
    ASSERT_TRUE(core::ClaimTable->findKey({claimId})) << "claim " << claimId;
}

void BlocksFixture::setUserOptions(const std::vector<std::string> &lines)
{
    // The file is written anew on each call, so options from an earlier call are gone and a test
    // has to pass all it needs at once.
    std::string ini = "[MANAGER]\r\n";
    for (const std::string &line : lines)
        ini += line + "\r\n";
    writeFile(folder() / "UserP.ini", ini);
    // Closed after the write, so that the next option read comes from the new file.
    core::CloseUserPrefs();
}

fs::path BlocksFixture::writePdf(const report::Document &document, const std::string &name) const
{
    const fs::path pdf = folder() / (name + ".pdf");
    report::renderToPdf(document, pdf);
    return pdf;
}

} // namespace blockstest
