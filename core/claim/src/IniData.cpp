/*
 * Stores and reads settings in a claim folder's INIData table, one row for each group and item
 * with the value as text. A TIniData prepares the table in its constructor, but nothing can be
 * read or written until Open. The two free functions wrap the whole sequence of construct, open,
 * access and close for a single integer, and turn a raised platform::Error into false or the
 * default.
 */
#include "core/IniData.h"

#include "ReportedFailure.h"
#include "core/EmptyTemplates.h"
#include "core/GuardedTables.h"

#include <files/Paths.h>
#include <text/Errors.h>
#include <text/Format.h>

namespace core {
namespace {

constexpr std::string_view IniDataTableName = "INIData.db";

} // namespace

// The names only point the dataset at the table; the template copy then makes the file if the
// folder lacks it. This happens for readers too, so even a read can create the table.
TIniData::TIniData(std::string_view folder)
    : m_table(std::make_unique<db::Dataset>())
{
    m_table->setDatabaseName(files::toPath(folder));
    m_table->setTableName(IniDataTableName);
    CopyEmptyClaimComponent(folder, "INIData.*");
}

TIniData::~TIniData()
{
    try {
        Close();
    } catch (const platform::Error &) {
        // The guarded step has shown its box; a destructor has no caller left to tell.
    }
}

void TIniData::Open()
{
    if (OpenTableGuarded(m_table.get(), GeneralDatabaseException))
        raiseReported();
}

// Posts a pending edit before closing, so a change still in the buffer reaches the table. A second
// call finds the table inactive and does nothing, which lets the destructor follow an explicit
// Close.
void TIniData::Close()
{
    if (!m_table->isActive())
        return;
    if (m_table->isEditing() && PostTableGuarded(m_table.get(), GeneralDatabaseException))
        raiseReported();
    if (CloseTableGuarded(m_table.get(), GeneralDatabaseException))
        raiseReported();
}

// Moves the table's cursor to the row when it is found; the callers then read or edit that current
// row. The values must be in key order, group before item.
bool TIniData::findSetting(std::string_view group, std::string_view item)
{
    return m_table->findKey({group, item});
}

// Updates the setting's row or appends a new one. A platform::Error while finding or filling the
// row ends as false, but a failed post is raised, since it lies outside the try block.
bool TIniData::WriteInteger(std::string_view group, std::string_view item, int value)
{
    bool written = false;
    if (m_table->isActive()) {
        try {
            if (findSetting(group, item)) {
                if (EditTableGuarded(m_table.get(), GeneralDatabaseException))
                    raiseReported();
            } else {
                if (AppendTableGuarded(m_table.get(), GeneralDatabaseException))
                    raiseReported();
                // Only a new row needs its key fields; a found row already holds them.
                m_table->fieldByName("Group").setAsString(group);
                m_table->fieldByName("Item").setAsString(item);
            }
            m_table->fieldByName("Data").setAsString(text::IntToStr(value));
            written = true;
        } catch (const platform::Error &) {
            written = false;
        }
    }
    if (PostTableGuarded(m_table.get(), GeneralDatabaseException))
        raiseReported();
    return written;
}

// The default also stands when the stored text is no number: "12" gives 12, "abc" gives
// defaultValue.
int TIniData::ReadInteger(std::string_view group, std::string_view item, int defaultValue)
{
    try {
        if (m_table->isActive() && findSetting(group, item))
            return text::StrToIntDef(m_table->fieldByName("Data").asString(), defaultValue);
    } catch (const platform::Error &) {
        // A setting that cannot be read is a setting never made: the caller's default stands.
    }
    return defaultValue;
}

std::string TIniData::ReadString(std::string_view group, std::string_view item, std::string_view defaultValue)
{
    try {
        if (m_table->isActive() && findSetting(group, item))
            return m_table->fieldByName("Data").asString();
    } catch (const platform::Error &) {
        // As for integers: the caller's default stands.
    }
    return std::string(defaultValue);
}

bool IniDataWriteInteger(std::string_view folder, std::string_view group, std::string_view item, int value)
{
    try {
        TIniData settings(folder);
        settings.Open();
        const bool written = settings.WriteInteger(group, item, value);
        // Closed here and not left to the destructor, which swallows errors: a failed close must
        // make the result false.
        settings.Close();
        return written;
    } catch (const platform::Error &) {
        return false;
    }
}

int IniDataReadInteger(std::string_view folder, std::string_view group, std::string_view item, int defaultValue)
{
    try {
        TIniData settings(folder);
        settings.Open();
        const int value = settings.ReadInteger(group, item, defaultValue);
        // A failed close discards the value just read and gives the default.
        settings.Close();
        return value;
    } catch (const platform::Error &) {
        return defaultValue;
    }
}

} // namespace core
