/*
 * Finds the price databases below a root folder, keeps them in a building and a contents list, and
 * tracks which database and price set are selected. Refresh reads each "db.*" folder through
 * readDatabase, which checks type and owner and then constructs the database object; that object
 * loads its own "gmt.*" price sets and trade maxima. Select searches the lists by name, sets the
 * selection and fills the global scope name arrays from the chosen set. The selection points into
 * the lists, so it must be cleared before they are.
 */
#include "core/KRVDBRegistry.h"

#include "ReportedFailure.h"
#include "core/GuardedTables.h"

#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

namespace core {

std::unique_ptr<TKRVDBRegistry> DBRegistry;
// Indexed by scope number, 1 to 9; the loader never fills slot 0.
std::array<std::string, 10> ScopeDescriptions;
std::array<std::string, 10> ScopeScreens;

namespace {

namespace fs = std::filesystem;

// Longer descriptions and screen names are cut to this many bytes when loaded.
constexpr std::size_t ScopeTextLimit = 20;
constexpr int FirstScope = 1;
constexpr int LastScope = 9;

// A table of a price folder, closed again with the guarded step when it goes out of scope on an
// error path (the regular path closes it itself and looks at the result).
class PriceTable
{
public:
    // Only names the table; open() must succeed before a field is read.
    PriceTable(const std::string &folder, std::string_view tableName)
    {
        m_table.setDatabaseName(files::toPath(folder));
        m_table.setTableName(tableName);
    }
    ~PriceTable() { CloseTableGuarded(&m_table, GeneralDatabaseException); }
    PriceTable(const PriceTable &) = delete;
    PriceTable &operator=(const PriceTable &) = delete;

    // True when it opened.
    bool open() { return !OpenTableGuarded(&m_table, GeneralDatabaseException); }
    bool close() { return !CloseTableGuarded(&m_table, GeneralDatabaseException); }
    db::Dataset &operator*() { return m_table; }
    db::Dataset *operator->() { return &m_table; }

private:
    db::Dataset m_table;
};

// Rebuilds the path from the parent as given and the entry's own name, so stored paths keep the
// form of the root folder they began with.
std::string childPath(const std::string &folder, const fs::path &entry)
{
    return folder + "/" + files::fromPath(entry.filename());
}

// An error while looking counts as no table.
bool hasTable(const std::string &folder, std::string_view tableName)
{
    std::error_code error;
    return fs::exists(files::resolvePath(files::toPath(folder), tableName), error);
}

// 3.01 is such a version: its hundredths are 1.
bool isPointOneVersion(double version)
{
    // A binary fraction rarely holds hundredths exactly, so the comparison allows a small
    // difference. For 3.01 the hundredths come out close to 1 and match; for 3.1 they are about 10
    // and do not.
    constexpr double Tolerance = 0.01;
    const double hundredths = (version - std::trunc(version)) * 100;
    return std::abs(hundredths - 1) < Tolerance;
}

TKRVDatabase::Identity readIdentity(db::Dataset &idTable)
{
    return {idTable.fieldByName("Name").asString(), idTable.fieldByName("Owner").asString(),
        idTable.fieldByName("ReadOnly").asBoolean(), idTable.fieldByName("Version").asFloat()};
}

// Returns null when the set's id.db does not open, which the caller takes as no price set. A field
// that cannot be read may raise instead.
std::unique_ptr<TKRVGMT> readPriceSet(const std::string &databaseFolder, const std::string &setFolder)
{
    PriceTable idTable(setFolder, "id.db");
    if (!idTable.open())
        return nullptr;
    auto set = std::make_unique<TKRVGMT>();
    set->Path = setFolder;
    // A set may bring its own scope table; otherwise the one in the database folder serves.
    set->ScopesFolder = hasTable(setFolder, "Scopes.db") ? setFolder : databaseFolder;
    set->IsPointOneVersion = isPointOneVersion(idTable->fieldByName("Version").asFloat());
    set->Name = idTable->fieldByName("Name").asString();
    set->Owner = idTable->fieldByName("Owner").asString();
    set->ReadOnly = idTable->fieldByName("ReadOnly").asBoolean();
    idTable.close();
    return set;
}

// Fills the global scope arrays from the set's scope table. A failed open or close is raised.
void loadScopeNamesFrom(const TKRVGMT &set)
{
    PriceTable scopes(set.ScopesFolder, "Scopes.db");
    if (!scopes.open())
        raiseReported();
    for (scopes->first(); !scopes->eof(); scopes->next()) {
        const int index = scopes->fieldByName("scopeindex").asInteger();
        // Keeps the index within the ten-element arrays; rows with other numbers are skipped.
        if (index < FirstScope || index > LastScope)
            continue;
        const auto slot = static_cast<std::size_t>(index);
        ScopeDescriptions[slot] = scopes->fieldByName("description").asString().substr(0, ScopeTextLimit);
        ScopeScreens[slot] = scopes->fieldByName("screen").asString().substr(0, ScopeTextLimit);
    }
    if (!scopes.close())
        raiseReported();
}

// The type must match exactly, in upper case. Anything else gives no kind, and readDatabase then
// ignores the database.
std::optional<DatabaseKind> kindOfType(const std::string &type)
{
    if (type == "CONTENTS")
        return DatabaseKind::Contents;
    if (type == "REPLACEMENT")
        return DatabaseKind::Replacement;
    if (type == "BUILDING")
        return DatabaseKind::Building;
    if (type == "MOBILE HOME")
        return DatabaseKind::MobileHome;
    if (type == "COMMERCIAL")
        return DatabaseKind::Commercial;
    return std::nullopt;
}

bool isContentsKind(DatabaseKind kind)
{
    return kind == DatabaseKind::Contents || kind == DatabaseKind::Replacement;
}

} // namespace

// Loads everything while constructing, so an error raised here means no object at all. The limit
// can be checked only after loadTradeMaxima has found the highest numbers.
TKRVDatabase::TKRVDatabase(const Identity &identity, std::string path)
    : Name(identity.name)
    , Path(std::move(path))
    , Owner(identity.owner)
    , ReadOnly(identity.readOnly)
    , Version(identity.version)
{
    loadPriceSets();
    loadTradeMaxima();
    if (MaxTrade > TotallerTradeLimit || MaxSubtrade > TotallerTradeLimit)
        warnAboutTotallerLimit();
}

void TKRVDatabase::loadPriceSets()
{
    for (const fs::path &entry : files::findByMask(files::toPath(Path), "gmt.*")) {
        try {
            if (auto set = readPriceSet(Path, childPath(Path, entry)))
                GMTs.push_back(std::move(set));
        } catch (const platform::Error &) {
            // A price set that cannot be read is left out; the others still serve.
        }
    }
}

void TKRVDatabase::loadTradeMaxima()
{
    PriceTable subtrades(Path, "subtrade.db");
    // Unlike a failed read further down, a table that does not open is raised and ends the
    // construction.
    if (!subtrades.open())
        raiseReported();
    try {
        for (subtrades->first(); !subtrades->eof(); subtrades->next()) {
            // These are the highest numbers used, not counts of rows: trades 2, 7 and 7 raise
            // MaxTrade to 7.
            MaxTrade = std::max(MaxTrade, subtrades->fieldByName("trade").asInteger());
            MaxSubtrade = std::max(MaxSubtrade, subtrades->fieldByName("subtrade").asInteger());
        }
    } catch (const platform::Error &) {
        // The maxima only warn about the totaller's limit: what was read so far stands.
    }
    if (!subtrades.close())
        raiseReported();
}

// Shows both maxima even when only one is over the limit. A value equal to the limit brings no
// warning.
void TKRVDatabase::warnAboutTotallerLimit() const
{
    const std::string limit = std::to_string(TotallerTradeLimit);
    const std::string text = "Trade/Subtrade Totaller Limit Exceeded by " + Name + ".\r" + std::to_string(MaxTrade)
        + " trades in table - max allowed is " + limit + ".\r" + std::to_string(MaxSubtrade)
        + " subtrades in table - max allowed is " + limit + ".";
    dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// Serves both contents kinds; IsReplacement tells them apart afterwards.
TKRVContentsDB::TKRVContentsDB(const Identity &identity, std::string path, DatabaseKind kind)
    : TKRVDatabase(identity, std::move(path))
{
    assert(isContentsKind(kind));
    IsReplacement = kind == DatabaseKind::Replacement;
}

// Takes building, mobile home and commercial databases. Only the mobile home kind leaves a mark,
// so the other two look alike once built.
TKRVBuildingDB::TKRVBuildingDB(const Identity &identity, std::string path, DatabaseKind kind)
    : TKRVDatabase(identity, std::move(path))
{
    assert(!isContentsKind(kind));
    IsMobileHome = kind == DatabaseKind::MobileHome;
}

TKRVDBRegistry::TKRVDBRegistry(std::string rootFolder, std::string ownerBuilding, std::string ownerContents,
    std::string ownerMobileHome, std::string ownerCommercial)
    : RootFolder(std::move(rootFolder))
    , OwnerBuilding(std::move(ownerBuilding))
    , OwnerContents(std::move(ownerContents))
    , OwnerMobileHome(std::move(ownerMobileHome))
    , OwnerCommercial(std::move(ownerCommercial))
{
    Refresh();
}

void TKRVDBRegistry::Refresh()
{
    // Comes first because SelectedDb and SelectedGmt point to objects the next two lines destroy.
    // Pointers obtained from Find end here as well.
    ClearSelection();
    BuildingList.clear();
    ContentsList.clear();
    for (const fs::path &entry : files::findByMask(files::toPath(RootFolder), "db.*")) {
        try {
            readDatabase(childPath(RootFolder, entry));
        } catch (const platform::Error &) {
            // A database that cannot be read is left out; the others still serve.
        }
    }
}

// Replacement databases share the contents owner. An empty filter lets databases of any owner
// through.
const std::string &TKRVDBRegistry::ownerFilterFor(DatabaseKind kind) const
{
    switch (kind) {
    case DatabaseKind::Contents:
    case DatabaseKind::Replacement:
        return OwnerContents;
    case DatabaseKind::MobileHome:
        return OwnerMobileHome;
    case DatabaseKind::Commercial:
        return OwnerCommercial;
    case DatabaseKind::Building:
        break;
    }
    return OwnerBuilding;
}

// Adds the database to its list only if its id.db opens, its type is known, its owner passes the
// filter and it has at least one price set. Each early return leaves the closing of id.db to
// PriceTable's destructor.
void TKRVDBRegistry::readDatabase(const std::string &path)
{
    PriceTable idTable(path, "id.db");
    if (!idTable.open())
        return;
    const std::optional<DatabaseKind> kind = kindOfType(idTable->fieldByName("Type").asString());
    if (!kind) {
        dialogs::showMessage(dialogs::Style::Information, "Information", "Unknown Database Type Found, Ignoring",
            dialogs::Buttons::Ok, dialogs::Button::Ok);
        return;
    }
    const TKRVDatabase::Identity identity = readIdentity(*idTable);
    const std::string &ownerFilter = ownerFilterFor(*kind);
    if (!ownerFilter.empty() && ownerFilter != identity.owner)
        return;

    std::unique_ptr<TKRVDatabase> database;
    if (isContentsKind(*kind))
        database = std::make_unique<TKRVContentsDB>(identity, path, *kind);
    else
        database = std::make_unique<TKRVBuildingDB>(identity, path, *kind);
    // A database without a price set cannot price anything.
    if (!database->GMTs.empty())
        (isContentsKind(*kind) ? ContentsList : BuildingList).push_back(std::move(database));
    idTable.close();
}

void TKRVDBRegistry::ClearSelection()
{
    Selected = false;
    DbSelected = false;
    GmtSelected = false;
    SelectedType.clear();
    SelectedDb = nullptr;
    SelectedGmt = nullptr;
}

// Takes the first database of that name, then the first price set of that name in it. When only
// the database is found it returns false but leaves DbSelected and SelectedDb set, which Select
// relies on. The caller must clear the old selection first.
bool TKRVDBRegistry::selectIn(const std::vector<std::unique_ptr<TKRVDatabase>> &list, std::string_view type,
    std::string_view dbName, std::string_view gmtName, NameMatch match)
{
    const auto sameName = [match](std::string_view a, std::string_view b) {
        return match == NameMatch::IgnoringCase ? text::SameText(a, b) : a == b;
    };
    const auto database = std::find_if(
        list.begin(), list.end(), [&](const auto &candidate) { return sameName(candidate->Name, dbName); });
    if (database == list.end())
        return false;
    DbSelected = true;
    SelectedType = type;
    SelectedDb = database->get();
    const auto &sets = SelectedDb->GMTs;
    const auto set = std::find_if(
        sets.begin(), sets.end(), [&](const auto &candidate) { return sameName(candidate->Name, gmtName); });
    if (set == sets.end())
        return false;
    GmtSelected = true;
    SelectedGmt = set->get();
    Selected = true;
    // Runs after the selection is complete, so if loading the scope names raises, the database and
    // price set stay selected.
    loadScopeNamesFrom(*SelectedGmt);
    return true;
}

// Buildings are searched before contents. With a building database "Coast", asking for "COAST"
// finds it, while a contents database must be spelled exactly.
bool TKRVDBRegistry::Select(std::string_view dbName, std::string_view gmtName)
{
    ClearSelection();
    // Building database names were always compared without regard to case, contents names never;
    // estimates written by either rule must keep finding their database.
    if (selectIn(BuildingList, "BUILDING", dbName, gmtName, NameMatch::IgnoringCase))
        return true;
    // The building database was found but lacks the price set. The search stops here, so a
    // contents database of the same name is not considered.
    if (DbSelected)
        return false;
    return selectIn(ContentsList, "CONTENTS", dbName, gmtName, NameMatch::Exactly);
}

// Compares names exactly in both lists, buildings first, and returns null when none matches. The
// registry keeps ownership.
TKRVDatabase *TKRVDBRegistry::Find(std::string_view name) const
{
    for (const auto *list : {&BuildingList, &ContentsList}) {
        for (const auto &database : *list) {
            if (database->Name == name)
                return database.get();
        }
    }
    return nullptr;
}

// Appends to what the caller's list already holds; an unknown database adds nothing.
void TKRVDBRegistry::AddGmtNames(std::vector<std::string> &names, std::string_view dbName) const
{
    if (const TKRVDatabase *database = Find(dbName)) {
        for (const auto &priceSet : database->GMTs)
            names.push_back(priceSet->Name);
    }
}

// The flag guards the null pointer. A path is returned even when Select failed for want of the
// price set, since the database is then still selected.
std::string TKRVDBRegistry::GetSelectedDbPath() const
{
    return DbSelected ? SelectedDb->Path : std::string();
}

// Empty unless both the database and the price set were found.
std::string TKRVDBRegistry::GetSelectedGmtPath() const
{
    return GmtSelected ? SelectedGmt->Path : std::string();
}

std::string TKRVDBRegistry::GetSelectedDbName() const
{
    return DbSelected ? SelectedDb->Name : std::string();
}

std::string TKRVDBRegistry::GetSelectedGmtName() const
{
    return GmtSelected ? SelectedGmt->Name : std::string();
}

// Reads the scope names of the current price set again without changing the selection. It needs a
// registry with a selected set and raises otherwise.
void LoadScopeNames()
{
    if (!DBRegistry || !DBRegistry->GmtSelected)
        throw platform::DatabaseError("No price set is selected to load the scope names from");
    loadScopeNamesFrom(*DBRegistry->SelectedGmt);
}

} // namespace core
