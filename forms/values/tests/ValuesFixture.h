// A claims database for the form values, written by claimdb from a fixture into a fresh temporary
// folder: ClaimTable on claim 1, EstimateTable on its estimate.db, the program's folder (for
// DBAlias.ini) and the user "MANAGER" (id 0) in the same folder.
#pragma once

#include <values/FormFieldValues.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace valuestest {

namespace fs = std::filesystem;

// The answer of one call, the integers starting at 0.
struct Answer
{
    std::string Text;
    std::optional<std::string> PText;
    bool Found = false;
};

class ValuesFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    virtual std::string fixtureName() const { return "values-claim.json"; }
    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }

    static Answer ask(const std::string &prompt, const std::string &form = "CLAIM FORM");
    void setOrganisationKind(const std::string &kind) const;

private:
    QTemporaryDir m_folder;
};

} // namespace valuestest
