// A claims database with the valuation fixture (claim 1001, cost-data folders "2024Z2E" and
// "1998Z2E"), written by claimdb for each test, with ValueTable and EstimateTable open as the
// claim printer leaves them, and message boxes recorded.
#pragma once

#include <dialogs/MessageBox.h>
#include <valuation/TVCostForm1.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace valuationtest {

namespace fs = std::filesystem;

class ValuationFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    fs::path claimFolder() const { return folder() / "CLAIMS" / "C1001"; }
    // ValueTable moved to the valuation.
    void positionValuation(int key);
    // A new engine after Reset on the valuation; positioned (name and key set) unless told not.
    enum class Positioning { NameAndKey, ResetOnly };
    std::unique_ptr<valuation::TVCostForm1> engineFor(int key, Positioning positioning = Positioning::NameAndKey);
    // The texts of the boxes shown so far.
    std::vector<std::string> boxTexts() const;
    // One field of a row of a claim-folder table, found by its first key field.
    double claimValue(const std::string &table, int key, const std::string &field);
    void setValuationField(int key, const std::string &field, double value);
    void setValuationFlag(int key, const std::string &field, bool value);
    // A field of the 2024 strategy row (1, 2, 3, quality).
    void setStrategyField(int quality, const std::string &field, double value);

    dialogs::ScriptedMessages messages;

private:
    QTemporaryDir m_folder;
};

} // namespace valuationtest
