// The price databases of the claims database folder. Each folder "db.*" there is one price
// database (building, mobile home, commercial, contents or replacement), described by its id.db
// and holding one or more price sets in folders "gmt.*". The registry lists them, lets the
// estimate printouts select the database and price set an estimate names, and loads the nine scope
// names of the selected set.
//
// Paths are cp1252 text with "/" separators, without a trailing separator.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace core {

// The highest trade and subtrade number the estimate totaller can hold.
inline constexpr int TotallerTradeLimit = 24;

class TKRVDataElement
{
public:
    virtual ~TKRVDataElement() = default;
};

// One price set of a database.
class TKRVGMT : public TKRVDataElement
{
public:
    std::string Name;
    std::string Path;
    std::string Owner;
    bool ReadOnly = false;
    // The set's folder when it has its own "Scopes.db", else the database folder.
    std::string ScopesFolder;
    // The id.db version's fraction is .01 (as in 3.01).
    bool IsPointOneVersion = false;
};

// The Type of a price database's id.db: "CONTENTS", "REPLACEMENT", "BUILDING", "MOBILE HOME",
// "COMMERCIAL".
enum class DatabaseKind { Contents, Replacement, Building, MobileHome, Commercial };

// One price database with its price sets, read from its folder when made. Raises
// platform::DatabaseError when its subtrade.db cannot be opened or closed (the guarded step has
// shown its box); the registry then leaves the database out.
class TKRVDatabase : public TKRVDataElement
{
public:
    TKRVDatabase(const TKRVDatabase &) = delete;
    TKRVDatabase &operator=(const TKRVDatabase &) = delete;

    std::string Name;
    std::string Path;
    std::string Owner;
    bool ReadOnly = false;
    bool IsMobileHome = false;
    bool IsReplacement = false;
    // The largest trade and subtrade numbers of subtrade.db; -1 when it has no rows.
    int MaxTrade = -1;
    int MaxSubtrade = -1;
    double Version = 0;
    std::vector<std::unique_ptr<TKRVGMT>> GMTs; // in folder order

    // The row of the database's id.db, read by the registry.
    struct Identity
    {
        std::string name;
        std::string owner;
        bool readOnly = false;
        double version = 0;
    };

protected:
    TKRVDatabase(const Identity &identity, std::string path);

private:
    void loadPriceSets();
    void loadTradeMaxima();
    void warnAboutTotallerLimit() const;
};

class TKRVContentsDB : public TKRVDatabase
{
public:
    // REQUIRES: kind is Contents or Replacement.
    TKRVContentsDB(const Identity &identity, std::string path, DatabaseKind kind);
};

class TKRVBuildingDB : public TKRVDatabase
{
public:
    // REQUIRES: kind is Building, MobileHome or Commercial.
    TKRVBuildingDB(const Identity &identity, std::string path, DatabaseKind kind);
};

class TKRVDBRegistry
{
public:
    // An empty owner filter accepts every owner. Scans the root folder at once.
    TKRVDBRegistry(std::string rootFolder, std::string ownerBuilding, std::string ownerContents,
        std::string ownerMobileHome, std::string ownerCommercial);
    TKRVDBRegistry(const TKRVDBRegistry &) = delete;
    TKRVDBRegistry &operator=(const TKRVDBRegistry &) = delete;

    // Lists the databases anew. A database that cannot be read is left out; the boxes met on the
    // way are "Unknown Database Type Found, Ignoring" and the totaller-limit warning.
    void Refresh();
    void ClearSelection();
    // Building databases match their name in any letter case, contents databases exactly, and a
    // matched building database ends the search even when its price set does not match (the
    // database stays selected then). Loads the scope names on success; raises an empty
    // platform::DatabaseError when they cannot be loaded.
    bool Select(std::string_view dbName, std::string_view gmtName);
    // The first database with exactly this name, building databases first; nullptr when none.
    TKRVDatabase *Find(std::string_view name) const;
    // Appends the names of the price sets of the database Find names, in folder order; nothing
    // when there is none.
    void AddGmtNames(std::vector<std::string> &names, std::string_view dbName) const;

    std::string GetSelectedDbPath() const;
    std::string GetSelectedGmtPath() const;
    std::string GetSelectedDbName() const;
    std::string GetSelectedGmtName() const;

    const std::string RootFolder;
    const std::string OwnerBuilding;
    const std::string OwnerContents;
    const std::string OwnerMobileHome;
    const std::string OwnerCommercial;

    std::vector<std::unique_ptr<TKRVDatabase>> BuildingList;
    std::vector<std::unique_ptr<TKRVDatabase>> ContentsList;

    bool Selected = false;
    bool DbSelected = false;
    bool GmtSelected = false;
    std::string SelectedType; // "BUILDING" or "CONTENTS"
    TKRVDatabase *SelectedDb = nullptr;
    TKRVGMT *SelectedGmt = nullptr;

private:
    // Appends the database of the folder to its list unless it is to be left out.
    void readDatabase(const std::string &path);
    const std::string &ownerFilterFor(DatabaseKind kind) const;
    enum class NameMatch { IgnoringCase, Exactly };
    bool selectIn(const std::vector<std::unique_ptr<TKRVDatabase>> &list, std::string_view type,
        std::string_view dbName, std::string_view gmtName, NameMatch match);
};

// The registry of the claims database, made by the program's start-up with the owner "PLOVEX"
// for every kind and freed when the claim is released.
extern std::unique_ptr<TKRVDBRegistry> DBRegistry;

// Scope titles and short scope names of the selected price set, indexed 1 to 9 (0 unused), each
// at most 20 characters.
extern std::array<std::string, 10> ScopeDescriptions;
extern std::array<std::string, 10> ScopeScreens;

// Fills the scope names from the ScopesFolder of DBRegistry's selected price set. Rows with an
// index outside 1..9 are passed over, a later row overrides an earlier one of the same index and
// indexes without a row keep their text. Raises platform::DatabaseError when no price set is
// selected, and an empty one when the table cannot be opened or closed (the box has been shown).
void LoadScopeNames();

// Takes away the window's close button and its close command, so that only the program closes it.
void DisableCloseButton(QWidget *window);

} // namespace core
