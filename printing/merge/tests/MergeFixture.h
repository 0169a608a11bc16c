// The claims database the merge-field tests read: claimdb writes fixtures/merge-claims.json into a
// fresh temporary folder, with each claim's diary (MTDiary.DB) added at test time, its due dates
// counted from today. The alias points at the folder; message boxes and forms are scripted.
//
// Claims: 1 holds every table the catalogue reads, with estimates of all four types; 2 a building
// estimate only ("estimate.db" in lower case), one billing row and a phone book without initials;
// 3 no estimate and no statement of loss; 4 an "Estimate.db" and a "Sol.db" that are no tables;
// 5 an A.L.E. estimate under a coverage with a limit.
#pragma once

#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace mergetest {

namespace fs = std::filesystem;

// The date text of today plus `days`, written independently of the formatting code.
std::string dateFromToday(int days);

// One RPTFIELD.DB row, in memory with the table's catalogue fields.
struct MergeRow
{
    int kind = 0;
    int code = 0;
    std::string table;
    std::string field;
    std::string type;
    int record = 0;
};

class MergeFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    fs::path claimFolder(const std::string &subFolder) const { return folder() / "CLAIMS" / subFolder; }

    // claims.db positioned on the claim.
    db::Dataset &claim(int claimId);
    // The value of the merge row for the claim.
    std::string valueOf(int claimId, const MergeRow &row);

    dialogs::ScriptedMessages m_boxes;
    dialogs::ScriptedForms m_forms;

private:
    QTemporaryDir m_folder;
    db::Dataset m_claims;
};

} // namespace mergetest
