/*
 * Builds a claims database in a temporary folder for each test and points the program's global
 * state at it, then undoes that state afterwards. Tests reach the item table and loaded form pages
 * through the fixture, and can turn an item tree into indented text to compare whole forms at
 * once.
 */
#include "FormsFixture.h"

#include <engine/FormDrawing.h>
#include <engine/FormTables.h>

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <db/Catalogue.h>
#include <files/Paths.h>

#include <cstdio>
#include <sstream>

namespace formstest {
namespace {

// Names an item by its ItemType, not by its C++ type. A plain rectangle has no such field, so the
// cast is tried first; a value outside the listed codes gives "?".
const char *className(const engine::TDrawRect &item)
{
    using engine::ItemTypeCode;
    const auto *root = dynamic_cast<const engine::TDrawRoot *>(&item);
    if (root == nullptr)
        return "TDrawRect";
    switch (root->ItemType) {
    case ItemTypeCode::Page:
        return "TDrawPage";
    case ItemTypeCode::Margins:
        return "TPageMargins";
    case ItemTypeCode::Field:
        return "TDrawField";
    case ItemTypeCode::Line:
        return "TDrawLine";
    case ItemTypeCode::StaticText:
        return "TStaticFormText";
    case ItemTypeCode::DynamicText:
        return "TDynamicText";
    case ItemTypeCode::StaticImage:
        return "TStaticImage";
    case ItemTypeCode::DynamicImage:
        return "TDynamicImage";
    case ItemTypeCode::Handle:
        return "THandleBox";
    }
    return "?";
}

// %g keeps six significant digits and drops trailing zeros, so 0.1f prints as 0.1 and not as
// 0.10000000149.
std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

void dump(const engine::TDrawRect &item, IndexInDump index, int depth, std::ostringstream &out)
{
    // Returning before any output leaves out the handle and whatever is below it, so dumps do not
    // depend on handles.
    if (dynamic_cast<const engine::THandleBox *>(&item) != nullptr)
        return;
    out << std::string(static_cast<std::size_t>(2 * depth), ' ') << className(item);
    if (const auto *root = dynamic_cast<const engine::TDrawRoot *>(&item); root && index == IndexInDump::With)
        out << ' ' << root->ItemIndex;
    out << " (" << number(item.GetX1()) << ", " << number(item.GetY1()) << ")-(" << number(item.GetX2()) << ", "
        << number(item.GetY2()) << ")\n";
    for (std::size_t i = 0; i < item.Children.count(); ++i)
        dump(*item.Children.GetItem(i), index, depth + 1, out);
}

} // namespace

std::string treeDump(const engine::TDrawRect &item, IndexInDump index)
{
    std::ostringstream out;
    dump(item, index, 0, out);
    return out.str();
}

void FormsFixture::SetUp()
{
    // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs, so it has
    // to cope with a half-built fixture.
    ASSERT_TRUE(m_folder.isValid());
    core::RegisterClaimTables();
    claimdb::BuildOptions options;
    options.catalogue = db::describedDefinition;
    // fixtureName() is virtual and GoogleTest calls SetUp after construction, so a derived
    // fixture's own file name is used.
    claimdb::buildFromFile(fs::path(FORMS_FIXTURE_DIR) / fixtureName(), folder(), options);
    core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(folder()));
    core::ClaimTable = std::make_unique<db::Dataset>();
    core::ClaimTable->setDatabaseName(folder());
    core::ClaimTable->setTableName("claims.db");
    core::ClaimTable->open();
    ASSERT_TRUE(core::ClaimTable->findKey({1}));
    m_interpreter.emplace();
    m_messages.emplace();
    engine::SetFormReport(nullptr);
    engine::SetFormPreview(nullptr);
}

// Resets globals that would outlive the test, among them DeleteItemsOnFree, which a test may have
// switched on. The tables are closed here because the temporary folder is deleted later, with the
// fixture object.
void FormsFixture::TearDown()
{
    engine::SetFormReport(nullptr);
    engine::SetFormPreview(nullptr);
    engine::DeleteItemsOnFree = false;
    m_items.close();
    m_messages.reset();
    m_interpreter.reset();
    core::ClaimTable.reset();
    core::clearAliases();
}

// Opens on first use, so a test can alter the table files after SetUp as long as it does so before
// this call or loadForm.
db::Dataset &FormsFixture::items()
{
    if (!m_items.isActive())
        engine::OpenFormTable(m_items, engine::FormItemTableName);
    return m_items;
}

// The caller owns the returned page, and with it the items below.
std::unique_ptr<engine::TDrawPage> FormsFixture::loadForm(std::int32_t formId)
{
    std::unique_ptr<engine::TDrawPage> root;
    engine::LoadFormPage(root, &items(), formId);
    return root;
}

} // namespace formstest
