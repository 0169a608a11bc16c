#include "SortedOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <list>
#include <mutex>
#include <numeric>

namespace db {

namespace {

// A number that compares equal to every other number breaks the ordering a binary search needs.
bool isUnordered(const paradox::Value &value)
{
    if (const auto *real = std::get_if<double>(&value))
        return std::isnan(*real);
    if (const auto *decimal = std::get_if<paradox::Decimal>(&value))
        return std::isnan(std::strtod(decimal->text.c_str(), nullptr));
    return false;
}

// The table's own order, as it stands: whether it agrees with the key fields is told comparing
// each record with the next, two records decoded at a time (a print queue of 50,000 rows is
// walked so after each of its posts).
SortedOrder inPrimaryOrder(const Rows &rows, const OrderKey &key)
{
    SortedOrder order;
    order.ordered.resize(rows.size());
    std::iota(order.ordered.begin(), order.ordered.end(), std::size_t{0});
    order.rankOf = order.ordered;
    const auto keyOf = [&](std::size_t position, paradox::Record &values) {
        values.clear();
        for (const std::size_t field : key.fields)
            values.push_back(rows.value(position, field));
        return std::none_of(values.begin(), values.end(), isUnordered);
    };
    const auto inOrder = [&](const paradox::Record &earlier, const paradox::Record &later) {
        for (std::size_t i = 0; i < key.fields.size(); ++i) {
            if (const int result = compareValues(earlier[i], later[i], key.letterCase))
                return key.descending ? result > 0 : result < 0;
        }
        return true;
    };
    paradox::Record previous;
    paradox::Record current;
    order.searchable = !key.fields.empty();
    for (std::size_t position = 0; position < rows.size() && order.searchable; ++position) {
        order.searchable = keyOf(position, current) && (position == 0 || inOrder(previous, current));
        std::swap(previous, current);
    }
    return order;
}

SortedOrder sorted(const Rows &rows, const OrderKey &key)
{
    if (key.primary)
        return inPrimaryOrder(rows, key);
    // The key fields decoded once, not at every comparison.
    std::vector<paradox::Record> records(rows.size());
    for (std::size_t position = 0; position < records.size(); ++position) {
        records[position].reserve(key.fields.size());
        for (const std::size_t field : key.fields)
            records[position].push_back(rows.value(position, field));
    }
    const auto precedes = [&](std::size_t a, std::size_t b) {
        for (std::size_t i = 0; i < key.fields.size(); ++i) {
            if (const int result = compareValues(records[a][i], records[b][i], key.letterCase))
                return key.descending ? result > 0 : result < 0;
        }
        return false;
    };
    SortedOrder order;
    order.ordered.resize(records.size());
    std::iota(order.ordered.begin(), order.ordered.end(), std::size_t{0});
    if (!key.primary)
        std::stable_sort(order.ordered.begin(), order.ordered.end(), precedes);
    order.rankOf.resize(order.ordered.size());
    for (std::size_t rank = 0; rank < order.ordered.size(); ++rank)
        order.rankOf[order.ordered[rank]] = rank;
    const bool comparable = std::none_of(records.begin(), records.end(),
        [&](const paradox::Record &record) { return std::any_of(record.begin(), record.end(), isUnordered); });
    order.searchable =
        !key.fields.empty() && comparable && std::is_sorted(order.ordered.begin(), order.ordered.end(), precedes);
    return order;
}

// The orders of the snapshots sorted last. An entry holds its snapshot weakly: a snapshot is never
// changed, a changed table hands out a new one, and once the old one is freed its entry matches
// nothing, not even a new snapshot that happens to take the freed address.
class OrderCache
{
public:
    std::shared_ptr<const SortedOrder> find(const Snapshot &records, const OrderKey &key)
    {
        const std::lock_guard lock(m_mutex);
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
            if (entry->matches(records, key)) {
                m_entries.splice(m_entries.begin(), m_entries, entry);
                return entry->order;
            }
        }
        return nullptr;
    }

    void store(const Snapshot &records, const OrderKey &key, std::shared_ptr<const SortedOrder> order)
    {
        const std::lock_guard lock(m_mutex);
        m_entries.remove_if([&](const Entry &entry) { return entry.records.expired() || entry.matches(records, key); });
        m_entries.push_front(Entry{records->source(), key, std::move(order)});
        while (m_entries.size() > MaximumOrders || storedPositions() > MaximumPositions)
            m_entries.pop_back();
    }

private:
    // A printout walks a few tables in a few orders over and over; a bound keeps the memory flat.
    static constexpr std::size_t MaximumOrders = 16;
    static constexpr std::size_t MaximumPositions = 4 * 1024 * 1024; // 64 MB of positions and ranks

    struct Entry
    {
        std::weak_ptr<const void> records; // the source of the rows sorted
        OrderKey key;
        std::shared_ptr<const SortedOrder> order;

        bool matches(const Snapshot &wanted, const OrderKey &wantedKey) const
        {
            return records.lock() == wanted->source() && key == wantedKey;
        }
    };

    std::size_t storedPositions() const
    {
        std::size_t total = 0;
        for (const Entry &entry : m_entries)
            total += entry.order->ordered.size();
        return total;
    }

    std::mutex m_mutex;
    std::list<Entry> m_entries; // the most recently used first
};

OrderCache &orderCache()
{
    static OrderCache cache;
    return cache;
}

} // namespace

std::shared_ptr<const SortedOrder> sortedOrder(const Snapshot &records, const OrderKey &key)
{
    if (std::shared_ptr<const SortedOrder> found = orderCache().find(records, key))
        return found;
    auto order = std::make_shared<const SortedOrder>(sorted(*records, key));
    orderCache().store(records, key, order);
    return order;
}

} // namespace db
