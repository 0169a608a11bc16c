#include "valuation/TVCostForm1.h"

#include "EngineSupport.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/History.h>
#include <files/Paths.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <vector>

namespace valuation {

namespace {

constexpr int ValuationLines = 3;

struct Totals
{
    double area = 0;
    double costPerSquareFoot = 0;
    double total = 0;
    double depreciation = 0;
    std::int32_t units = 0;
};

// Rows still held when the write-back stops are let go unchanged.
class HeldRows
{
public:
    HeldRows() = default;
    HeldRows(const HeldRows &) = delete;
    HeldRows &operator=(const HeldRows &) = delete;
    ~HeldRows()
    {
        for (db::Dataset *row : m_rows) {
            if (row->isEditing())
                row->cancel();
        }
    }
    void add(db::Dataset *row) { m_rows.push_back(row); }

private:
    std::vector<db::Dataset *> m_rows;
};

std::string lineField(const char *name, int line)
{
    return name + std::to_string(line);
}

using NamedLines = std::array<bool, ValuationLines>;

// The valuation lines of the current estimate row that name the valuation.
NamedLines linesNaming(db::Dataset &estimates, std::int32_t key)
{
    NamedLines lines{};
    for (int line = 1; line <= ValuationLines; ++line) {
        const db::Field id = estimates.fieldByName(lineField("VID", line));
        lines[static_cast<std::size_t>(line - 1)] = !id.isNull() && id.asInteger() == key;
    }
    return lines;
}

bool namesAny(const NamedLines &lines)
{
    return std::find(lines.begin(), lines.end(), true) != lines.end();
}

void writeEstimateLines(db::Dataset &row, const NamedLines &lines, const Totals &totals)
{
    for (int line = 1; line <= ValuationLines; ++line) {
        if (!lines[static_cast<std::size_t>(line - 1)])
            continue;
        row.fieldByName(lineField("VSQFT", line)).setAsFloat(totals.area * totals.units);
        row.fieldByName(lineField("VCost", line)).setAsFloat(totals.costPerSquareFoot);
        row.fieldByName(lineField("VDep", line)).setAsFloat(totals.depreciation);
        row.fieldByName(lineField("VTotal", line)).setAsFloat(totals.total);
    }
    core::RecalculateValuationRow(row);
}

// One pass over the estimates: each row naming the valuation is held and given its new figures,
// which wait on the cursor (cached updates) until every row is held. A row held elsewhere stops
// the pass before anything is written.
void holdEstimateLines(db::Dataset &estimates, std::int32_t key, const Totals &totals)
{
    estimates.setCachedUpdates(true);
    for (estimates.first(); !estimates.eof(); estimates.next()) {
        const NamedLines lines = linesNaming(estimates, key);
        if (!namesAny(lines))
            continue;
        guardedOrRaise(core::EditTableGuarded(&estimates, Context));
        writeEstimateLines(estimates, lines, totals);
        guardedOrRaise(core::PostTableGuarded(&estimates, Context));
    }
}

} // namespace

void TVCostForm1::WriteBack()
{
    wrapped("FormDestroy", [this] {
        db::Dataset &value = valueTable();
        CheckAssigned(core::EstimateTable.get());
        if (!FHasCostData || !isPositioned())
            return;
        // The report may have moved ValueTable: another valuation's row must not take these totals.
        if (!value.isActive() || value.eof() || value.fieldByName("UniqueTransaction").asInteger() != FDatabaseKey)
            throw platform::DatabaseError(text::Format(
                "Value.DB does not stand on valuation %d: its totals were not written back", {FDatabaseKey}));

        const Totals totals{GetArea(), GetTotalSFValuation(), GetTotalValuation(), GetDepreciation(), GetUnits()};
        const std::filesystem::path folder = files::toPath(FDatabaseName);
        const bool hasEstimates = std::filesystem::exists(files::resolvePath(folder, "Estimate.DB"));

        // Every row is held before the first is written: a row held elsewhere leaves all as they were.
        db::Dataset estimates;
        HeldRows held;
        held.add(&value);
        guardedOrRaise(core::EditTableGuarded(&value, Context));
        if (hasEstimates) {
            estimates.setDatabaseName(folder);
            estimates.setTableName("Estimate.DB");
            guardedOrRaise(core::OpenTableGuarded(&estimates, Context));
            held.add(&estimates);
            holdEstimateLines(estimates, FDatabaseKey, totals);
        }

        value.fieldByName("Building Area").setAsFloat(totals.area);
        value.fieldByName("Building CPSF").setAsFloat(totals.costPerSquareFoot);
        value.fieldByName("Building TC").setAsFloat(totals.total);
        value.fieldByName("Building Dep").setAsFloat(totals.depreciation);
        guardedOrRaise(core::PostTableGuarded(&value, Context));

        if (hasEstimates) {
            // The estimate rows as one change.
            estimates.applyUpdates();
            // Whatever runs next finds the estimate table on the claim folder's estimates, after
            // the last row.
            db::Dataset &estimateTable = *core::EstimateTable;
            guardedOrRaise(core::CloseTableGuarded(&estimateTable, Context));
            estimateTable.setDatabaseName(folder);
            estimateTable.setTableName("Estimate.DB");
            guardedOrRaise(core::OpenTableGuarded(&estimateTable, Context));
            estimateTable.last();
            estimateTable.next();
        }
    });
}

} // namespace valuation
