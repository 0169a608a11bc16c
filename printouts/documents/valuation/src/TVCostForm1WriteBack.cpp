#include "valuation/TVCostForm1.h"

#include "EngineSupport.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/History.h>
#include <files/Paths.h>
#include <text/Errors.h>
#include <text/Format.h>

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

// An estimate row naming the valuation, held in edit on a cursor of its own.
struct EstimateTarget
{
    std::unique_ptr<db::Dataset> row;
    std::array<bool, ValuationLines> lines{};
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

std::vector<EstimateTarget> estimatesNaming(const std::filesystem::path &folder, std::int32_t key)
{
    db::Dataset estimates;
    estimates.setDatabaseName(folder);
    estimates.setTableName("Estimate.DB");
    estimates.setOpenMode(db::OpenMode::ReadOnly);
    guardedOrRaise(core::OpenTableGuarded(&estimates, Context));
    std::vector<EstimateTarget> targets;
    for (estimates.first(); !estimates.eof(); estimates.next()) {
        EstimateTarget target;
        bool named = false;
        for (int line = 1; line <= ValuationLines; ++line) {
            const db::Field id = estimates.fieldByName(lineField("VID", line));
            target.lines[static_cast<std::size_t>(line - 1)] = !id.isNull() && id.asInteger() == key;
            named = named || target.lines[static_cast<std::size_t>(line - 1)];
        }
        if (!named)
            continue;
        target.row = std::make_unique<db::Dataset>();
        target.row->setDatabaseName(folder);
        target.row->setTableName("Estimate.DB");
        guardedOrRaise(core::OpenTableGuarded(target.row.get(), Context));
        if (!target.row->findKey({estimates.fieldByName("UniqueTransaction").asInteger()}))
            throw platform::DatabaseError("Estimate.DB: an estimate naming the valuation is gone");
        targets.push_back(std::move(target));
    }
    return targets;
}

void writeEstimateLines(EstimateTarget &target, const Totals &totals)
{
    db::Dataset &row = *target.row;
    for (int line = 1; line <= ValuationLines; ++line) {
        if (!target.lines[static_cast<std::size_t>(line - 1)])
            continue;
        row.fieldByName(lineField("VSQFT", line)).setAsFloat(totals.area * totals.units);
        row.fieldByName(lineField("VCost", line)).setAsFloat(totals.costPerSquareFoot);
        row.fieldByName(lineField("VDep", line)).setAsFloat(totals.depreciation);
        row.fieldByName(lineField("VTotal", line)).setAsFloat(totals.total);
    }
    core::RecalculateValuationRow(row);
    guardedOrRaise(core::PostTableGuarded(&row, Context));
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
        std::vector<EstimateTarget> estimates;
        if (hasEstimates)
            estimates = estimatesNaming(folder, FDatabaseKey);

        // Every row is held before the first is written: a row held elsewhere leaves all as they were.
        HeldRows held;
        held.add(&value);
        guardedOrRaise(core::EditTableGuarded(&value, Context));
        for (EstimateTarget &target : estimates) {
            held.add(target.row.get());
            guardedOrRaise(core::EditTableGuarded(target.row.get(), Context));
        }

        value.fieldByName("Building Area").setAsFloat(totals.area);
        value.fieldByName("Building CPSF").setAsFloat(totals.costPerSquareFoot);
        value.fieldByName("Building TC").setAsFloat(totals.total);
        value.fieldByName("Building Dep").setAsFloat(totals.depreciation);
        guardedOrRaise(core::PostTableGuarded(&value, Context));
        for (EstimateTarget &target : estimates)
            writeEstimateLines(target, totals);

        if (hasEstimates) {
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
