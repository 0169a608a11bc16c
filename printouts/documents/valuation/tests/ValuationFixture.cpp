/*
 * Gives each valuation test a claims database of its own and engines to run on it. Set-up copies a
 * database built once per process into the test's temporary folder, then opens the shared claim,
 * value and estimate tables there. The engine and the valuation setters work through the row the
 * shared ValueTable stands on, so they position it first. Reads of results and strategy edits open
 * tables of their own.
 */
#include "ValuationFixture.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <db/Catalogue.h>
#include <files/Paths.h>

#include <TestApplication.h>

namespace valuationtest {

namespace {

// GoogleTest takes ownership of the environment. The variable exists only so that registration
// runs during static initialization, ahead of the first test.
[[maybe_unused]] const testing::Environment *const qtEnvironment =
    testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

db::Dataset openClaimTable(const fs::path &folder, const std::string &table)
{
    db::Dataset dataset;
    dataset.setDatabaseName(folder);
    dataset.setTableName(table);
    dataset.open();
    return dataset;
}

// claimdb writes every table through to disk: the database is written once and each test works
// on a copy of it.
const fs::path &builtDatabase()
{
    static const QTemporaryDir built;
    // Runs on the first call only. If the build throws, the static stays uninitialized and the
    // next call tries again.
    static const fs::path folder = [] {
        const fs::path path = fs::path(built.path().toStdString()) / "db";
        claimdb::BuildOptions options;
        options.catalogue = db::describedDefinition;
        claimdb::buildFromFile(fs::path(VALUATION_FIXTURE_DIR) / "valuation-claims.json", path, options);
        return path;
    }();
    return folder;
}

} // namespace

void ValuationFixture::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    core::RegisterClaimTables();
    // The target directory already exists, so the contents of "db" land directly in it, and
    // claims.db sits at its root.
    fs::copy(builtDatabase(), folder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
    core::ClaimTable = std::make_unique<db::Dataset>(openClaimTable(folder(), "claims.db"));
    ASSERT_TRUE(core::ClaimTable->findKey({1001}));
    core::ValueTable = std::make_unique<db::Dataset>(openClaimTable(claimFolder(), "Value.db"));
    core::EstimateTable = std::make_unique<db::Dataset>(openClaimTable(claimFolder(), "estimate.db"));
}

void ValuationFixture::TearDown()
{
    // The tables go while their files still exist: m_folder deletes the directory only when the
    // fixture is destroyed, after TearDown.
    core::ValueTable.reset();
    core::EstimateTable.reset();
    core::ClaimTable.reset();
    core::clearAliases();
}

void ValuationFixture::positionValuation(int key)
{
    ASSERT_TRUE(core::ValueTable->findKey({key})) << key;
}

std::unique_ptr<valuation::TVCostForm1> ValuationFixture::engineFor(int key, Positioning positioning)
{
    positionValuation(key);
    auto engine = std::make_unique<valuation::TVCostForm1>();
    engine->FSilent = true;
    engine->Reset();
    if (positioning == Positioning::NameAndKey) {
        engine->SetDatabaseName(files::fromPath(claimFolder()));
        engine->SetDatabasekey(key);
    }
    return engine;
}

std::vector<std::string> ValuationFixture::boxTexts() const
{
    std::vector<std::string> texts;
    for (const dialogs::Message &message : messages.messages())
        texts.push_back(message.text);
    return texts;
}

// A separate dataset leaves the shared cursors alone, so a test can still check where
// EstimateTable was left.
double ValuationFixture::claimValue(const std::string &table, int key, const std::string &field)
{
    db::Dataset dataset = openClaimTable(claimFolder(), table);
    EXPECT_TRUE(dataset.findKey({key})) << table << " " << key;
    return dataset.fieldByName(field).asFloat();
}

// Leaves ValueTable on this key. With another key after engineFor, reposition before WriteBack,
// which throws on a foreign row.
void ValuationFixture::setValuationField(int key, const std::string &field, double value)
{
    positionValuation(key);
    core::ValueTable->edit();
    core::ValueTable->fieldByName(field).setAsFloat(value);
    core::ValueTable->post();
}

void ValuationFixture::setValuationFlag(int key, const std::string &field, bool value)
{
    positionValuation(key);
    core::ValueTable->edit();
    core::ValueTable->fieldByName(field).setAsBoolean(value);
    core::ValueTable->post();
}

void ValuationFixture::setStrategyField(int quality, const std::string &field, double value)
{
    db::Dataset strategy = openClaimTable(folder() / "2024Z2E", "STCOSTR1.DB");
    ASSERT_TRUE(strategy.findKey({1, 2, 3, quality}));
    strategy.edit();
    // A logical field takes any nonzero value as true: 0 stores false, 1 stores true.
    if (strategy.fieldByName(field).type() == paradox::FieldType::Logical)
        strategy.fieldByName(field).setAsBoolean(value != 0);
    else
        strategy.fieldByName(field).setAsFloat(value);
    strategy.post();
}

} // namespace valuationtest
