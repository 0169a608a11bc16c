// Not API: the records of one reading a cursor walks, read a value at a time. A Paradox table's
// records stay as the file stores them and are decoded as they are read; an in-memory table's are
// held decoded.
#pragma once

#include "paradox/Table.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace db {

class Rows
{
public:
    virtual ~Rows() = default;

    virtual std::size_t size() const = 0;
    virtual std::size_t fieldCount() const = 0;
    // Raises std::out_of_range for a position or field the rows lack.
    virtual paradox::Value value(std::size_t position, std::size_t field) const = 0;
    // The value as the table stores it: text in the table's own code page, where value() gives it in
    // Windows-1252.
    virtual paradox::Value storedValue(std::size_t position, std::size_t field) const { return value(position, field); }
    // The value as held, when the rows hold it decoded (so no copy is made); else nullptr.
    virtual const paradox::Value *stored(std::size_t /*position*/, std::size_t /*field*/) const { return nullptr; }
    virtual paradox::Record record(std::size_t position) const
    {
        paradox::Record record;
        record.reserve(fieldCount());
        for (std::size_t field = 0; field < fieldCount(); ++field)
            record.push_back(value(position, field));
        return record;
    }
    // What the rows read: rows over the same stored records give the same object, alive while any
    // of them is. A sort of one is a sort of the other.
    virtual std::shared_ptr<const void> source() const = 0;
};

// Records held decoded.
class RecordRows final : public Rows
{
public:
    explicit RecordRows(std::vector<paradox::Record> records)
        : m_records(std::make_shared<const std::vector<paradox::Record>>(std::move(records)))
    {
    }

    std::size_t size() const override { return m_records->size(); }
    std::size_t fieldCount() const override { return m_records->empty() ? 0 : m_records->front().size(); }
    paradox::Value value(std::size_t position, std::size_t field) const override
    {
        return m_records->at(position).at(field);
    }
    const paradox::Value *stored(std::size_t position, std::size_t field) const override
    {
        return &m_records->at(position).at(field);
    }
    paradox::Record record(std::size_t position) const override { return m_records->at(position); }
    std::shared_ptr<const void> source() const override { return m_records; }

private:
    std::shared_ptr<const std::vector<paradox::Record>> m_records;
};

} // namespace db
