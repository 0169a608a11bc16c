/*
 * Keeps records in a vector ordered by their leading key fields, or in order of arrival when the
 * table has no key. Insert and update ask placeOf for the position, which also refuses a duplicate
 * key, and lowerBound depends on the order they keep. Both work on a copy and change the vector
 * last, so a refused record leaves the table as it was.
 */
#include "MemoryStorage.h"

#include "Values.h"
#include "text/Errors.h"

#include <algorithm>

namespace db {

MemoryStorage::MemoryStorage(const MemoryTableDefinition &definition) : m_definition(definition) {}

// Blob bytes are held in the value itself; anything else, null included, gives an empty result.
std::string MemoryStorage::blobData(const paradox::Value &blob, paradox::FieldType) const
{
    if (const auto *bytes = std::get_if<std::string>(&blob))
        return *bytes;
    return {};
}

// Compares only the key fields both records have, so a shorter key equals every record that starts
// with it: {5} equals {5, 1}.
int MemoryStorage::compareKeys(const paradox::Record &a, const paradox::Record &b) const
{
    const std::size_t count = std::min({a.size(), b.size(), static_cast<std::size_t>(m_definition.keyFieldCount)});
    for (std::size_t i = 0; i < count; ++i) {
        if (const int order = compareValues(a[i], b[i], Case::Sensitive))
            return order;
    }
    return 0;
}

paradox::Table::KeySearch MemoryStorage::lowerBound(const paradox::Record &key) const
{
    const auto at = std::partition_point(m_records.begin(), m_records.end(),
                                         [&](const paradox::Record &record) { return compareKeys(record, key) < 0; });
    paradox::Table::KeySearch search;
    search.position = static_cast<std::size_t>(at - m_records.begin());
    search.found = at != m_records.end() && compareKeys(*at, key) == 0;
    return search;
}

std::size_t MemoryStorage::placeOf(const paradox::Record &record, std::optional<std::size_t> ignoring) const
{
    if (m_definition.keyFieldCount == 0)
        return ignoring.value_or(m_records.size());
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (i != ignoring && compareKeys(m_records[i], record) == 0)
            throw platform::DatabaseError("Key violation in the memory table");
    }
    std::size_t place = lowerBound(record).position;
    // The search still counted the old record. With keys 10, 20, 30, changing 10 to 25 finds place
    // 2; once the old record is gone, 25 belongs at 1.
    if (ignoring && *ignoring < place)
        --place;
    return place;
}

std::int32_t MemoryStorage::fillAutoIncrement(paradox::Record &record) const
{
    std::int32_t last = m_lastAutoIncrement;
    for (std::size_t i = 0; i < record.size() && i < m_definition.fields.size(); ++i) {
        if (m_definition.fields[i].type != paradox::FieldType::AutoIncrement)
            continue;
        if (paradox::isNull(record[i]))
            record[i] = ++last;
        else
            last = std::max(last, std::get<std::int32_t>(record[i]));
    }
    return last;
}

std::size_t MemoryStorage::insert(const paradox::Record &record)
{
    paradox::Record stored = record;
    stored.resize(m_definition.fields.size());
    // The counter moves only when the record goes in: a refused record uses up no value.
    const std::int32_t last = fillAutoIncrement(stored);
    const std::size_t place = placeOf(stored, std::nullopt);
    m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(place), std::move(stored));
    m_lastAutoIncrement = last;
    return place;
}

std::size_t MemoryStorage::update(std::size_t position, const paradox::Record &record)
{
    if (position >= m_records.size())
        throw platform::DatabaseError("Record not found in the memory table");
    paradox::Record stored = record;
    stored.resize(m_definition.fields.size());
    const std::size_t place = placeOf(stored, position);
    // Erase comes first because place counts without the old record.
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(position));
    m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(place), std::move(stored));
    return place;
}

void MemoryStorage::remove(std::size_t position)
{
    if (position >= m_records.size())
        throw platform::DatabaseError("Record not found in the memory table");
    // The counter stays, so a removed record's number is not handed out again.
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(position));
}

} // namespace db
