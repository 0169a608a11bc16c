/*
 * Builds a claims database in a temporary folder, opens a claim on it through the claim printer
 * and puts the print screen over that claim. A test calls prepareClaims first, then openScreen, or
 * openClaim followed by makeScreen, which needs the open printer. The core settings and the forms'
 * static sets are global, so they are set for each test and TearDown resets the folders. Two free
 * functions turn PDF text and source trees into short strings to compare.
 */
#include "ScreenFixture.h"

#include "InteractiveTestForms.h"

#include "printing/APdf.h"

#include <TestApplication.h>

#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>

#include <fstream>
#include <regex>

namespace screentest {

namespace fs = std::filesystem;

namespace {

// The screen and the print forms are widgets.
[[maybe_unused]] const ::testing::Environment *const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

} // namespace

std::string printedForms(const std::string &pdfText)
{
    static const std::regex formLine("Test kind (-?[0-9]+) source (-?[0-9]+)");
    std::string forms;
    // "Test kind 1 source 5" followed by "Test kind 3 source 12" gives "1:5 3:12"; text without a
    // match gives an empty string.
    for (auto match = std::sregex_iterator(pdfText.begin(), pdfText.end(), formLine); match != std::sregex_iterator();
         ++match)
        forms += (forms.empty() ? "" : " ") + (*match)[1].str() + ":" + (*match)[2].str();
    return forms;
}

std::vector<std::string> treeLines(const std::vector<printing::SourceNode> &tree)
{
    std::vector<std::string> lines;
    const auto line = [](const printing::SourceNode &node, const std::string &indent) {
        std::string text = indent + node.text;
        if (node.ident)
            text += " " + std::to_string(node.ident->Kind) + ":" + std::to_string(node.ident->ID);
        return text;
    };
    for (const printing::SourceNode &node : tree) {
        lines.push_back(line(node, ""));
        // Two levels are listed; children of a child would not appear.
        for (const printing::SourceNode &child : node.children)
            lines.push_back(line(child, "  "));
    }
    return lines;
}

void ScreenFixture::prepareClaims(const std::string &fixture, const claimdb::BuildOptions &options)
{
    // A failed assertion returns from here, so nothing is written without a valid temporary
    // folder.
    ASSERT_TRUE(m_folder.isValid());
    claimdb::buildFromFile(fs::path(CLAIMS_FIXTURE_DIR) / fixture, databaseFolder(), options);
    std::ofstream(folder() / "DBAlias.ini", std::ios::binary)
        << "[BDEAlias]\r\nKRVCLAIMSDB=" << databaseFolder().string() << "\r\n";
    fs::create_directories(folder() / "tmp");
    core::ApplicationFolder = folder();
    core::TempFolder = folder() / "tmp";
    core::CurrentUserName = "MANAGER";
    core::CurrentUserID = 0;
    // These sets are static: entries left by an earlier test would make this test's forms fail or
    // print nothing.
    interactivetest::TForm_AnyKindPrint::failingKinds().clear();
    interactivetest::TForm_AnyKindPrint::blankSources().clear();
}

void ScreenFixture::TearDown()
{
    // The screen was built over the printer's ODet(), so it goes before the printer.
    m_screen.reset();
    m_printer.reset();
    printing::ClearNativePdfs();
    printing::RegisterNxeExportForm({});
    core::CompanyLogo.reset();
    core::CloseUserPrefs();
    core::ApplicationFolder.clear();
    core::TempFolder.clear();
    // Counted only after the screen and printer are gone, as forms still held by them would be
    // included.
    EXPECT_EQ(interactivetest::TForm_AnyKindPrint::liveForms(), 0);
    EXPECT_EQ(interactivetest::TForm_AnyKindPrint::openTables(), 0);
}

fs::path ScreenFixture::folder() const
{
    return fs::path(m_folder.path().toStdString());
}

fs::path ScreenFixture::databaseFolder() const
{
    return folder() / "db";
}

fs::path ScreenFixture::claimFolder(int claimId) const
{
    // Claim 12 has its folder at db/CLAIMS/C12.
    return databaseFolder() / "CLAIMS" / ("C" + std::to_string(claimId));
}

void ScreenFixture::openClaim(int claimId)
{
    m_printer = std::make_unique<printing::TCmdLineRQXPrinter>(m_factory, claimId, printing::ClaimPrinterOptions{});
    // The alias comes before the claim, and the tree is built only once both have succeeded.
    ASSERT_TRUE(m_printer->SetupDatabaseAlias());
    ASSERT_TRUE(m_printer->OpenClaim());
    m_printer->BuildEnclosureTree();
}

printing::TForm_GPrint &ScreenFixture::makeScreen(std::function<text::TDateTime()> clock)
{
    m_screen = std::make_unique<printing::TForm_GPrint>(m_factory, m_printer->ODet(), std::move(clock));
    return *m_screen;
}

printing::TForm_GPrint &ScreenFixture::openScreen(int claimId, std::function<text::TDateTime()> clock)
{
    openClaim(claimId);
    printing::TForm_GPrint &screen = makeScreen(std::move(clock));
    // Set before FormShow(), so the hook is in place from the moment the screen is shown.
    screen.setHooks({[](const fs::path &) { return true; }});
    screen.FormShow();
    return screen;
}

std::vector<std::string> ScreenFixture::boxTexts() const
{
    std::vector<std::string> texts;
    for (const dialogs::Message &message : m_boxes.messages())
        texts.push_back(message.text);
    return texts;
}

} // namespace screentest
