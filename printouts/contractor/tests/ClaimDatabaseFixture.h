// A claims database that claimdb writes once per binary from a JSON file of fixtures/, copied for
// each test into a folder of its own and opened on one claim as the claim printer's start-up leaves
// it (the claims alias, MANAGER signed in, the claim's row, estimate.db open, repairs.db named, the
// price database registry); the forms' stored options go to a template row of Queue.db.
#pragma once

#include <PdfReadBack.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <report/Document.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace contractortest {

class ClaimDatabaseFixture : public testing::Test
{
protected:
    ClaimDatabaseFixture(std::string fixture, int claimId);

    void SetUp() override;
    void TearDown() override;

    std::filesystem::path folder() const { return std::filesystem::path(m_folder.path().toStdString()); }
    std::filesystem::path claimFolder() const;
    void openClaim(int claimId);
    // Group mode prints with the caller's estimate row and totals, as the estimating application
    // holds them.
    void holdEstimate(int estimateId);
    // A template row of Queue.db whose blob carries stored options.
    db::Field templateBlob();

    std::filesystem::path writePdf(const report::Document &document, const std::string &name);
    // The document as a PDF, read back page by page with pdftotext.
    std::vector<std::string> printedPages(const report::Document &document, const std::string &name);

    // Boxes nobody scripted are answered with their default button, never shown.
    std::unique_ptr<dialogs::ScriptedMessages> m_boxes;

private:
    const std::string m_fixture;
    const int m_firstClaimId;
    QTemporaryDir m_folder;
    int m_claimId = 0;
    db::Dataset m_templates;
};

} // namespace contractortest
