// Not API: a dataset's records in a Paradox table, text converted between the table's code page
// and Windows-1252. Only text the program changed is converted back: the rest keeps its bytes.
#pragma once

#include "Storage.h"
#include "db/Dataset.h"

namespace db {

class ParadoxStorage final : public Storage
{
public:
    ParadoxStorage(const std::filesystem::path &dbFile, OpenMode mode);

    const std::vector<paradox::Field> &fields() const override { return m_fields; }
    int keyFieldCount() const override { return m_table.schema().keyFieldCount; }
    const std::vector<paradox::IndexDefinition> &indexes() const override { return m_indexes; }
    bool isReadOnly() const override { return m_readOnly; }

    bool refresh() override { return m_table.refresh(); }
    std::size_t recordCount() const override { return m_table.recordCount(); }
    paradox::Record record(std::size_t position) const override;
    std::shared_ptr<const Rows> records() const override;
    std::string blobData(const paradox::Value &blob, paradox::FieldType type) const override;
    int codePage() const override;
    std::string storedBlobData(const paradox::Value &blob) const override;
    void requireBlobFits(std::uint64_t bytes) const override { m_table.requireBlobFits(bytes); }
    void requireStorable(std::size_t field, std::string_view text) const override;
    paradox::Table::KeySearch lowerBound(const paradox::Record &key) const override;
    paradox::Table::KeySearch lowerBoundStored(const paradox::Record &key) const override
    {
        return m_table.lowerBound(key);
    }

    std::size_t insert(const paradox::Record &record) override;
    std::size_t update(std::size_t position, const paradox::Record &record) override;
    std::size_t insertStored(const paradox::Record &record, const StoredTexts &stored) override;
    std::size_t updateStored(std::size_t position, const paradox::Record &record, const StoredTexts &stored) override;
    void updateMany(const std::vector<StoredChange> &changes) override;
    void remove(std::size_t position) override { m_table.remove(position); }
    paradox::RecordLock lockRecord(std::size_t position) override { return m_table.lockRecord(position); }

private:
    std::vector<paradox::IndexDefinition> namedIndexes() const;
    // `record` in the table's code page; where `stored` (the record it replaces, if any) holds a
    // text field's value as the program read it, that field keeps its stored bytes, and a text of
    // `kept` is written as it is.
    paradox::Record toTable(
        const paradox::Record &record, const paradox::Record &stored, const StoredTexts &kept = {}) const;
    paradox::Record storedRecord(std::size_t position) const;
    std::string toCodePage(std::size_t field, std::string_view text) const;
    bool isAsRead(const paradox::Value &stored, const std::string &text, paradox::FieldType type) const;
    bool isStoredAsGiven() const;

    paradox::Table m_table;
    bool m_readOnly;
    std::vector<paradox::Field> m_fields;
    std::vector<paradox::IndexDefinition> m_indexes;
};

} // namespace db
