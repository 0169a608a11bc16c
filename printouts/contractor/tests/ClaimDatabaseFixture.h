// A claims database that claimdb writes once per binary from a JSON file of fixtures/, copied for
// each test into a folder of its own and opened on one claim as the claim printer's start-up leaves
// it (the estimate tests' claim-folder fixture); the forms' stored options go to a template row of
// Queue.db.
#pragma once

#include <ClaimFolderFixture.h>
#include <PdfReadBack.h>
#include <db/Dataset.h>

#include <filesystem>
#include <string>

namespace contractortest {

class ClaimDatabaseFixture : public claimtest::ClaimFolderFixture
{
protected:
    ClaimDatabaseFixture(std::string fixture, int claimId);

    void SetUp() override;
    void TearDown() override;
    void writeDatabase(const std::filesystem::path &folder) override;

    // Group mode prints with the caller's estimate row and totals, as the estimating application
    // holds them.
    void holdEstimate(int estimateId);
    // A template row of Queue.db whose blob carries stored options.
    db::Field templateBlob();

private:
    const std::string m_fixture;
    const int m_firstClaimId;
    db::Dataset m_templates;
};

} // namespace contractortest
