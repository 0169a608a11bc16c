// A claims database in a folder of the test's own, with the claim printer's start-up on it: the
// claims alias, MANAGER signed in, one claim's row and estimate table open (ClaimStartUp.h), and
// message boxes answered by script. The estimate tests and the contractor tests both stand on it;
// each says where its database comes from.
#pragma once

#include "ClaimStartUp.h"

#include <PdfReadBack.h>

#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/EstimateCatalogue.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Document.h>
#include <report/Report.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace claimtest {

class ClaimFolderFixture : public testing::Test
{
protected:
    // Writes the claims database into the test's folder; no claim is open yet.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_boxes = std::make_unique<dialogs::ScriptedMessages>();
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
        writeDatabase(folder());
        core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
        core::CurrentUserName = "MANAGER";
        core::CloseUserPrefs();
    }

    void TearDown() override
    {
        claimstartup::closeClaimTables();
        core::CloseUserPrefs();
        core::clearAliases();
        m_boxes.reset();
    }

    // The claims database's files, written into `folder`.
    virtual void writeDatabase(const std::filesystem::path &folder) = 0;

    std::filesystem::path folder() const { return std::filesystem::path(m_folder.path().toStdString()); }
    std::filesystem::path claimFolder() const { return folder() / "CLAIMS" / ("C" + std::to_string(m_claimId)); }
    // Positions the claim and opens its estimate table, as the claim printer's start-up does.
    void openClaim(int claimId)
    {
        m_claimId = claimId;
        claimstartup::openClaimTables(folder(), claimFolder(), claimId);
    }

    // A table of the open claim's folder, opened.
    db::Dataset openTable(const char *name) const
    {
        db::Dataset table;
        table.setDatabaseName(claimFolder());
        table.setTableName(name);
        table.open();
        return table;
    }

    // The MANAGER section of UserP.ini, "key=value" lines.
    void setUserPrefs(const std::string &lines)
    {
        std::ofstream(folder() / "UserP.ini", std::ios::binary) << "[MANAGER]\r\n" << lines;
        core::CloseUserPrefs();
    }
    std::string userPrefsFile() const
    {
        std::ifstream in(folder() / "UserP.ini", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // The document as a PDF in the test's folder.
    std::filesystem::path writePdf(const report::Document &document, const std::string &name)
    {
        const std::filesystem::path file = folder() / name;
        report::renderToPdf(document, file);
        return file;
    }
    // The document as a PDF, read back page by page as pdftotext lays it out.
    std::vector<std::string> printedPages(const report::Document &document, const std::string &name)
    {
        const std::filesystem::path file = writePdf(document, name);
        std::vector<std::string> pages;
        const int count = readback::pdfPageCount(file);
        for (int page = 1; page <= count; ++page)
            pages.push_back(readback::layoutText(file, page));
        return pages;
    }

    // Boxes nobody scripted are answered with their default button, never shown.
    std::unique_ptr<dialogs::ScriptedMessages> m_boxes;

private:
    QTemporaryDir m_folder;
    int m_claimId = 0;
};

} // namespace claimtest
