// Per-claim settings: the table "INIData.db" in a claim folder, one row per setting keyed by
// (Group, Item), its value kept as text in Data. A claim folder without the table gets it from the
// empty templates when the settings object is made.
#pragma once

#include <db/Dataset.h>

#include <memory>
#include <string>
#include <string_view>

namespace core {

class TIniData
{
public:
    // Binds the table in the folder (cp1252 path text) and copies the empty table there when it is
    // missing; does not open it.
    explicit TIniData(std::string_view folder);
    // Closes as Close() does; a failure there has shown its box and is not raised again.
    ~TIniData();
    TIniData(const TIniData &) = delete;
    TIniData &operator=(const TIniData &) = delete;

    // Raise an empty platform::DatabaseError when the guarded step fails (its box has been shown).
    void Open();
    // Posts a pending change first; a failed post leaves the table open.
    void Close();

    // False when the table is not open or the row cannot be written; raises an empty
    // platform::DatabaseError when the post fails.
    bool WriteInteger(std::string_view group, std::string_view item, int value);
    // The default when the table is not open, the setting is missing or Data is no integer.
    int ReadInteger(std::string_view group, std::string_view item, int defaultValue);
    // The default when the table is not open, the setting is missing or reading fails.
    std::string ReadString(std::string_view group, std::string_view item, std::string_view defaultValue);

    db::Dataset &table() { return *m_table; }

private:
    bool findSetting(std::string_view group, std::string_view item);

    std::unique_ptr<db::Dataset> m_table;
};

// One-shot: open the folder's settings, write, close. Any failure gives false.
bool IniDataWriteInteger(std::string_view folder, std::string_view group, std::string_view item, int value);
// One-shot: open the folder's settings, read, close. Any failure gives the default.
int IniDataReadInteger(std::string_view folder, std::string_view group, std::string_view item, int defaultValue);

} // namespace core
