// Support for the tests that drive the print screen in process: a claims database written by
// claimdb into the test's own folder, a DBAlias.ini naming it, the claim printer opened on a claim
// and the screen over it, with every message box scripted.
#pragma once

#include "printing/TCmdLineRQXPrinter.h"
#include "printing/TForm_GPrint.h"

#include <claimdb/ClaimDb.h>
#include <dialogs/MessageBox.h>
#include <text/DateTime.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace screentest {

// The clock the screens of these tests read: 13 December 2026, 18:58:37.
inline text::TDateTime pinnedClock()
{
    return text::TDateTime{text::EncodeDate(2026, 12, 13).days + text::EncodeTime(18, 58, 37, 0).days};
}

// "caption" for a top node, "  caption kind:id" for a document; a group's children follow it.
std::vector<std::string> treeLines(const std::vector<printing::SourceNode> &tree);

// What the test forms printed into a PDF's text: "kind:source" per form, in page order, blank separated.
std::string printedForms(const std::string &pdfText);

class ScreenFixture : public testing::Test
{
protected:
    // The database from the fixture of fixtures/, the DBAlias.ini beside the "program", the
    // temporary folder, and MANAGER signed in; no test form fails.
    void prepareClaims(const std::string &fixture, const claimdb::BuildOptions &options = {});
    // Closes the screen and the claim and puts back what the screen and the forms leave behind;
    // every test form must be gone and every table it opened closed.
    void TearDown() override;

    std::filesystem::path folder() const;
    std::filesystem::path databaseFolder() const;
    std::filesystem::path claimFolder(int claimId) const;

    // The claim printer as its start-up leaves the claim: alias set, claim open, enclosure tree built.
    void openClaim(int claimId);
    // The screen over the open claim; it is not shown yet.
    printing::TForm_GPrint &makeScreen(std::function<text::TDateTime()> clock);
    // The screen over the claim, shown, its documents opened by a hook that always succeeds.
    printing::TForm_GPrint &openScreen(int claimId, std::function<text::TDateTime()> clock);

    std::vector<std::string> boxTexts() const;

    QTemporaryDir m_folder;
    dialogs::ScriptedMessages m_boxes;
    printing::TPrintFormFactory m_factory;
    std::unique_ptr<printing::TCmdLineRQXPrinter> m_printer;
    std::unique_ptr<printing::TForm_GPrint> m_screen;
};

} // namespace screentest
