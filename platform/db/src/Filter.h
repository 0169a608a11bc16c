// Not API: filter expressions in the original syntax, parsed once into a predicate over records.
#pragma once

#include "Rows.h"
#include "paradox/Table.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

struct FilterNode;

class Filter
{
public:
    // fields: the table's fields, names in Windows-1252. Raises platform::DatabaseError naming
    // `tableName` for a syntax error, a field the table lacks or a comparison of unlike values.
    static Filter parse(std::string_view text, const std::vector<paradox::Field> &fields,
                        const std::string &tableName);

    Filter(Filter &&) noexcept;
    Filter &operator=(Filter &&) noexcept;
    ~Filter();

    // Comparisons with a null field: text compares as "" (the tables cannot tell them apart), a
    // logical as False; other nulls equal nothing, differ from everything and order against nothing.
    bool matches(const paradox::Record &record) const;
    bool matches(const Rows &rows, std::size_t position) const;
    // The whole number an integer field must hold for a record to match, where the filter's
    // terms joined by "and" at its top include `field = n`: the matching records then lie among
    // those holding n, which an order on the field finds by a search instead of a walk.
    std::optional<std::int32_t> pinnedInteger(std::size_t field) const;

private:
    explicit Filter(std::unique_ptr<FilterNode> root);
    std::unique_ptr<FilterNode> m_root;
};

} // namespace db
