/*
 * Counts, sums or deletes the records of a dataset that match a filter, using the caller's own
 * cursor. A guard made first in the function puts the filter in force, and its destructor gives
 * the caller's filter and place back on return or exception.
 */
#include "db/TableWalks.h"

namespace db {

namespace {

// The walks filter the table themselves; the caller's filter and place come back afterwards.
class WalkGuard
{
public:
    WalkGuard(Dataset &table, std::string_view filter)
        : m_table(table)
        , m_filter(table.filter())
        , m_filtered(table.isFiltered())
        , m_place(table.bookmark())
    {
        m_table.setFiltered(false);
        m_table.setFilter(filter);
        m_table.setFiltered(true);
    }
    WalkGuard(const WalkGuard &) = delete;
    WalkGuard &operator=(const WalkGuard &) = delete;

    ~WalkGuard()
    {
        m_table.setFiltered(false);
        m_table.setFilter(m_filter);
        m_table.setFiltered(m_filtered);
        // Last, because the bookmark was taken while the caller's own filter stood.
        m_table.gotoBookmark(m_place);
    }

private:
    Dataset &m_table;
    const std::string m_filter;
    const bool m_filtered;
    const Bookmark m_place;
};

} // namespace

std::size_t countWhere(Dataset &table, std::string_view filter)
{
    const WalkGuard guard(table, filter);
    return table.recordCount();
}

std::vector<double> sumWhere(Dataset &table, const std::vector<std::string> &fields, std::string_view filter)
{
    const WalkGuard guard(table, filter);
    std::vector<Field> columns;
    // Looked up once, before the walk; sums[i] belongs to fields[i] and stays 0.0 if nothing
    // matches.
    for (const std::string &name : fields)
        columns.push_back(table.fieldByName(name));
    std::vector<double> sums(fields.size(), 0.0);
    for (table.first(); !table.eof(); table.next()) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            sums[i] += columns[i].asFloat();
    }
    return sums;
}

std::size_t deleteWhere(Dataset &table, std::string_view filter)
{
    const WalkGuard guard(table, filter);
    std::size_t deleted = 0;
    // A deleted record leaves the filtered set, so first() rather than next() finds the following
    // match, until the set is empty.
    for (table.first(); !table.isEmpty(); table.first()) {
        table.deleteRecord();
        ++deleted;
    }
    return deleted;
}

} // namespace db
