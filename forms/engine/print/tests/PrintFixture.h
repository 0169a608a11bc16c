// A claims database for the forms print path, written by claimdb from print-claim.json into a fresh
// temporary folder: the form values' claim 1 (folder CLAIMS\V1) with its phone book, estimates and
// coverages, plus the form instances of these tests. ClaimTable on claim 1, EstimateTable on its
// estimate.db, the user "MANAGER" (id 0), message boxes and modal forms scripted.
#pragma once

#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace formsprinttest {

namespace fs = std::filesystem;

// The fixture's form of answer fields that the tests edit and show.
inline constexpr std::int32_t EditorForm = 23;

// What a FORMITEM.DB row holds after a test, read from the file.
struct ItemRow
{
    std::string Text;
    std::string ImageData;
    std::int32_t Integer1 = 0;
    std::int32_t Integer3 = 0;
    bool Logical1 = false;
    double Real1 = 0;
    double Real2 = 0;
    bool Bold = false;
    double FontSize = 0;
};

class PrintFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    fs::path claimFolder() const { return folder() / "CLAIMS" / "V1"; }
    static ItemRow readItem(const fs::path &claimFolder, std::int32_t formId, std::int32_t itemIndex);
    ItemRow item(std::int32_t formId, std::int32_t itemIndex) const
    {
        return readItem(claimFolder(), formId, itemIndex);
    }
    // Writes a dynamic text's template, its answers text and its edited marks over what the
    // fixture stored, for cases too long to keep in the fixture.
    void rewriteItem(std::int32_t formId, std::int32_t itemIndex, const std::string &prompt, const std::string &answers,
        std::int32_t integer3) const;
    // FORMITEM.DB of the claim folder made again in `codePage`, the items named holding the answers
    // given (UTF-8, as claimdb takes text).
    void rebuildFormItems(int codePage, const std::map<std::int32_t, std::string> &texts) const;
    // An item's Text as the file stores it, read through the table codec (no code page applied).
    std::string storedItemText(std::int32_t formId, std::int32_t itemIndex) const;
    // The bytes of a file of the claim folder.
    std::string fileBytes(const std::string &name) const;
    // The signature of user 0 as the claims database keeps it, scrambled; the plain image is returned.
    void storeSignature() const;

    std::optional<dialogs::ScriptedMessages> m_messages;
    std::optional<dialogs::ScriptedForms> m_forms;

private:
    QTemporaryDir m_folder;
};

} // namespace formsprinttest
