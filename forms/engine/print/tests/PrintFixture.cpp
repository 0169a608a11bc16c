/*
 * Builds a claims database from a JSON fixture for each test, points the program-wide state at it
 * and takes everything down again. SetUp writes the table files, sets alias, folder and user, and
 * leaves the shared claim table on claim 1 with that claim's estimate table open. The item helpers
 * open FORMITEM.DB afresh on each call, so they see what is on disk and not what a form under test
 * still holds in memory. readItem() goes through the dataset layer, while storedItemText() and
 * fileBytes() go below it to the stored bytes.
 */
#include "PrintFixture.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/EstimateCatalogue.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <db/Catalogue.h>
#include <files/Paths.h>
#include <paradox/Table.h>

#include <nlohmann/json.hpp>

#include <TestApplication.h>

#include <QImage>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace formsprinttest {
namespace {

// The editor, the page view and the print form are widgets.
[[maybe_unused]] const testing::Environment *const qtEnvironment =
    testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

} // namespace

void PrintFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    // The definitions are registered before the build, which obtains them through
    // db::describedDefinition.
    core::RegisterClaimTables();
    core::RegisterEstimateTables();
    claimdb::buildFromFile(fs::path(FORMSPRINT_FIXTURE_DIR) / "print-claim.json", folder(),
        claimdb::BuildOptions{db::describedDefinition});
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
    core::ApplicationFolder = folder();
    core::CurrentUserName = "MANAGER";
    core::CurrentUserID = 0;
    // Preferences still open from earlier use would belong to another folder, so they are closed
    // once the new folder and user are set.
    core::CloseUserPrefs();
    core::ClaimTable = std::make_unique<db::Dataset>();
    core::ClaimTable->setDatabaseName(folder());
    core::ClaimTable->setTableName("claims.db");
    core::ClaimTable->open();
    // The shared table has to stand on a claim, since code that uses it works with the current
    // record.
    ASSERT_TRUE(core::ClaimTable->findKey({1}));
    core::EstimateTable = std::make_unique<db::Dataset>();
    // The estimate table lies in the claim's own folder, not beside claims.db.
    core::EstimateTable->setDatabaseName(claimFolder());
    core::EstimateTable->setTableName("estimate.db");
    core::EstimateTable->open();
    m_messages.emplace();
    m_forms.emplace();
}

// Undoes SetUp from the end: the recorders go first, then the tables are closed, and only then are
// the paths they were opened through forgotten.
void PrintFixture::TearDown()
{
    m_forms.reset();
    m_messages.reset();
    core::EstimateTable.reset();
    core::ClaimTable.reset();
    core::CloseUserPrefs();
    core::ApplicationFolder.clear();
    core::clearAliases();
}

ItemRow PrintFixture::readItem(const fs::path &claimFolder, std::int32_t formId, std::int32_t itemIndex)
{
    db::Dataset items;
    items.setDatabaseName(claimFolder);
    items.setTableName("FORMITEM.DB");
    items.open();
    // The key is the form id followed by the item index.
    if (!items.findKey({formId, itemIndex})) {
        // A non-fatal failure, because the fatal assertions cannot be used in a function that
        // returns a value; the caller gets a default row.
        ADD_FAILURE() << "no item " << itemIndex << " in form " << formId;
        return {};
    }
    ItemRow row;
    row.Text = items.fieldByName("Text").asString();
    row.ImageData = items.fieldByName("ImageData").asString();
    row.Integer1 = items.fieldByName("Integer1").asInteger();
    row.Integer3 = items.fieldByName("Integer3").asInteger();
    row.Logical1 = items.fieldByName("Logical1").asBoolean();
    row.Real1 = items.fieldByName("Real1").asFloat();
    row.Real2 = items.fieldByName("Real2").asFloat();
    row.Bold = items.fieldByName("Bold").asBoolean();
    row.FontSize = items.fieldByName("FontSize").asFloat();
    return row;
}

void PrintFixture::rewriteItem(std::int32_t formId, std::int32_t itemIndex, const std::string &prompt,
    const std::string &answers, std::int32_t integer3) const
{
    db::Dataset items;
    items.setDatabaseName(claimFolder());
    items.setTableName("FORMITEM.DB");
    items.open();
    ASSERT_TRUE(items.findKey({formId, itemIndex})) << "no item " << itemIndex << " in form " << formId;
    // Fields can be set only while the row is in edit, and post() writes them. The dataset closes
    // on return, before the fill-in opens the table for itself.
    items.edit();
    items.fieldByName("Prompt").setAsString(prompt);
    items.fieldByName("Text").setAsString(answers);
    items.fieldByName("Integer3").setAsInteger(integer3);
    items.post();
}

// Replaces only the item table: its fixture entry is copied, given the new code page and texts,
// and built again in place of the deleted files.
void PrintFixture::rebuildFormItems(int codePage, const std::map<std::int32_t, std::string> &texts) const
{
    nlohmann::json fixture;
    std::ifstream(fs::path(FORMSPRINT_FIXTURE_DIR) / "print-claim.json") >> fixture;
    nlohmann::json items;
    for (const nlohmann::json &table : fixture["folders"]["CLAIMS"]["folders"]["V1"]["tables"]) {
        if (table["file"] == "FORMITEM.DB")
            items = table;
    }
    // Still null if the fixture has no such table, in which case nothing has been deleted yet.
    ASSERT_TRUE(items.is_object());
    items["codepage"] = codePage;
    for (nlohmann::json &row : items["rows"]) {
        // Rows are matched by item index alone, whatever their form, and those not in the map keep
        // their fixture text.
        if (const auto text = texts.find(row["ItemIndex"].get<std::int32_t>()); text != texts.end())
            row["Text"] = text->second;
    }
    for (const fs::directory_entry &file : fs::directory_iterator(claimFolder())) {
        std::string stem = file.path().stem().string();
        // The names are compared in upper case and without extension, so the index and blob files
        // go with the table however they are spelled. The unsigned char matters because toupper is
        // undefined for negative values.
        std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char ch) { return std::toupper(ch); });
        if (stem == "FORMITEM")
            fs::remove(file.path());
    }
    // The list holds this one table, so the claim's other tables stay as they are.
    claimdb::buildDatabase(nlohmann::json{{"tables", {items}}}, claimFolder(), claimFolder(),
        claimdb::BuildOptions{db::describedDefinition});
}

std::string PrintFixture::storedItemText(std::int32_t formId, std::int32_t itemIndex) const
{
    const paradox::Table table = paradox::Table::open(claimFolder() / "FORMITEM.DB");
    const std::optional<std::size_t> text = table.schema().fieldIndex("Text");
    for (std::size_t position = 0; position < table.recordCount(); ++position) {
        const paradox::Record record = table.record(position);
        // Fields 0 and 1 are the form id and the item index, the same pair that findKey takes
        // above.
        if (std::get<std::int32_t>(record.at(0)) == formId && std::get<std::int32_t>(record.at(1)) == itemIndex)
            return table.blobData(std::get<paradox::BlobRef>(record.at(text.value())));
    }
    ADD_FAILURE() << "no item " << itemIndex << " in form " << formId;
    return {};
}

// Binary mode keeps line ends untranslated; a file that cannot be opened gives an empty string.
std::string PrintFixture::fileBytes(const std::string &name) const
{
    std::ifstream file(claimFolder() / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void PrintFixture::storeSignature() const
{
    QImage signature(40, 10, QImage::Format_BGR888);
    signature.fill(Qt::white);
    for (int x = 0; x < 40; ++x)
        signature.setPixel(x, 5, qRgb(0, 0, 0));
    fs::create_directories(folder() / "GRAPHICS");
    // The format is named because the DAT extension tells Qt nothing. The bitmap is stored in the
    // scrambled form that ScrambleBitmap returns.
    ASSERT_TRUE(core::ScrambleBitmap(signature).save(
        QString::fromStdString((folder() / "GRAPHICS" / "SG0.DAT").string()), "BMP"));
}

} // namespace formsprinttest
