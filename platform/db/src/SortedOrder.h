// Not API: a snapshot's records in the order of an index. A printout opens the same unchanged
// table on the same index many times over; the order is sorted once and shared by every dataset of
// the process that walks that snapshot in that order.
#pragma once

#include "Rows.h"
#include "Values.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace db {

using Snapshot = std::shared_ptr<const Rows>;

// What an order depends on besides the records.
struct OrderKey
{
    // The table's own order: positions stay as they are, whatever their key fields compare to.
    bool primary = true;
    std::vector<std::size_t> fields;
    Case letterCase = Case::Sensitive;
    bool descending = false;

    bool operator==(const OrderKey &) const = default;
};

struct SortedOrder
{
    std::vector<std::size_t> ordered; // positions in the snapshot, in the order of the index
    std::vector<std::size_t> rankOf; // position -> index in `ordered`
    // The order agrees with compareValues on the key fields, so a range is the slice between two
    // binary searches; otherwise (a table file collating differently, a NaN in an index field) every
    // record is tested.
    bool searchable = false;
};

// Records with equal keys keep their primary order. A snapshot a table hands out again (rows over
// the same source, not equal records) is not sorted again in an order it was sorted in lately.
std::shared_ptr<const SortedOrder> sortedOrder(const Snapshot &records, const OrderKey &key);

} // namespace db
