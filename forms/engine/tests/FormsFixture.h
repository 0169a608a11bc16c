// A claims database with claim 1 and its form tables, written by claimdb for each test; the shared
// interpreter held, message boxes scripted, and the form report and preview cleared around each test.
#pragma once

#include <engine/TDrawRect.h>

#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <language/Interpreter2.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace formstest {

namespace fs = std::filesystem;

// One line per item below `item` (handles left out), indented two blanks a level:
// "TDynamicText 104 (0.1, 0.1)-(3.5, 0.3)"; IndexInDump::Without leaves the ItemIndex out.
enum class IndexInDump { With, Without };
std::string treeDump(const engine::TDrawRect &item, IndexInDump index = IndexInDump::With);

class FormsFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    virtual std::string fixtureName() const { return "forms-claim.json"; }
    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    fs::path claimFolder() const { return folder() / "CLAIMS" / "F1"; }
    // FORMITEM.DB of the claim folder, open through the form tables' own opening.
    db::Dataset &items();
    std::unique_ptr<engine::TDrawPage> loadForm(std::int32_t formId);

    std::optional<dialogs::ScriptedMessages> m_messages;

private:
    QTemporaryDir m_folder;
    std::optional<language::Interpreter2Owner> m_interpreter;
    db::Dataset m_items;
};

} // namespace formstest
