// Not API: what a dataset's cursor needs of the records under it. A Paradox table and an in-memory
// table both give it, so one cursor serves both.
#pragma once

#include "Rows.h"
#include "paradox/Table.h"
#include "text/Errors.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {

// Text values of a record already in the table's code page, by field position: written as they are.
using StoredTexts = std::map<std::size_t, std::string>;

struct StoredChange
{
    std::size_t position = 0;
    paradox::Record record;
    StoredTexts stored;
};

class Storage
{
public:
    virtual ~Storage() = default;

    // Field names and text values in Windows-1252, whatever the table's code page.
    virtual const std::vector<paradox::Field> &fields() const = 0;
    virtual int keyFieldCount() const = 0;
    // Named secondary indexes the table carries (its index files, else the catalogue).
    virtual const std::vector<paradox::IndexDefinition> &indexes() const = 0;
    virtual bool isReadOnly() const = 0;

    // True when the content changed since the last snapshot.
    virtual bool refresh() = 0;
    virtual std::size_t recordCount() const = 0;
    // In primary order: key order for keyed tables, insertion order otherwise.
    virtual paradox::Record record(std::size_t position) const = 0;
    // Every record, as record() gives them; a table may share them with other readers.
    virtual std::shared_ptr<const Rows> records() const
    {
        std::vector<paradox::Record> all;
        all.reserve(recordCount());
        for (std::size_t position = 0; position < recordCount(); ++position)
            all.push_back(record(position));
        return std::make_shared<const RecordRows>(std::move(all));
    }
    // The whole value of a blob field; memo text in Windows-1252.
    virtual std::string blobData(const paradox::Value &blob, paradox::FieldType type) const = 0;
    // The code page the table stores text in, and a blob value as stored (memo text unconverted).
    virtual int codePage() const { return 1252; }
    virtual std::string storedBlobData(const paradox::Value &blob) const
    {
        return blobData(blob, paradox::FieldType::Blob);
    }
    // Raises platform::DatabaseError when the table cannot store a blob value of `bytes` bytes.
    virtual void requireBlobFits(std::uint64_t /*bytes*/) const {}
    // Raises platform::DatabaseError, naming the field and the character, when the table's code
    // page lacks a character of the Windows-1252 `text` for the field.
    virtual void requireStorable(std::size_t /*field*/, std::string_view /*text*/) const {}
    // Keyed tables: the first position whose leading key fields are >= key.
    virtual paradox::Table::KeySearch lowerBound(const paradox::Record &key) const = 0;
    // The same for a key whose text is in the table's code page, as the records store it.
    virtual paradox::Table::KeySearch lowerBoundStored(const paradox::Record &key) const { return lowerBound(key); }

    virtual std::size_t insert(const paradox::Record &record) = 0;
    virtual std::size_t update(std::size_t position, const paradox::Record &record) = 0;
    // The same, the `stored` texts written as they are instead of the record's values for them.
    virtual std::size_t insertStored(const paradox::Record &record, const StoredTexts &stored)
    {
        return insert(withStored(record, stored));
    }
    virtual std::size_t updateStored(std::size_t position, const paradox::Record &record, const StoredTexts &stored)
    {
        return update(position, withStored(record, stored));
    }
    // updateStored() of each record as one change, all or nothing.
    virtual void updateMany(const std::vector<StoredChange> & /*changes*/)
    {
        throw platform::DatabaseError("This table cannot write several records as one change");
    }
    virtual void remove(std::size_t position) = 0;
    [[nodiscard]] virtual paradox::RecordLock lockRecord(std::size_t position) = 0;

protected:
    static paradox::Record withStored(paradox::Record record, const StoredTexts &stored)
    {
        for (const auto &[field, bytes] : stored) {
            if (field < record.size())
                record[field] = bytes;
        }
        return record;
    }
};

} // namespace db
