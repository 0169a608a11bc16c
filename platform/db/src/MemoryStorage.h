// Not API: a dataset's records held in memory only.
#pragma once

#include "Storage.h"
#include "db/Dataset.h"

namespace db {

class MemoryStorage final : public Storage
{
public:
    explicit MemoryStorage(const MemoryTableDefinition &definition);

    const std::vector<paradox::Field> &fields() const override { return m_definition.fields; }
    int keyFieldCount() const override { return m_definition.keyFieldCount; }
    const std::vector<paradox::IndexDefinition> &indexes() const override { return m_definition.indexes; }
    bool isReadOnly() const override { return false; }

    bool refresh() override { return false; }
    std::size_t recordCount() const override { return m_records.size(); }
    paradox::Record record(std::size_t position) const override { return m_records.at(position); }
    std::string blobData(const paradox::Value &blob, paradox::FieldType type) const override;
    paradox::Table::KeySearch lowerBound(const paradox::Record &key) const override;

    std::size_t insert(const paradox::Record &record) override;
    std::size_t update(std::size_t position, const paradox::Record &record) override;
    void remove(std::size_t position) override;
    // One process, one owner: nobody else can hold a record.
    paradox::RecordLock lockRecord(std::size_t) override { return {}; }

private:
    int compareKeys(const paradox::Record &a, const paradox::Record &b) const;
    std::size_t placeOf(const paradox::Record &record, std::optional<std::size_t> ignoring) const;
    // Returns the counter after the values given to the record's empty auto-increment fields.
    std::int32_t fillAutoIncrement(paradox::Record &record) const;

    MemoryTableDefinition m_definition;
    std::vector<paradox::Record> m_records;
    std::int32_t m_lastAutoIncrement = 0;
};

} // namespace db
