/*
 * Holds the claim's estimates, coverage, forms and gypsum items against the flood limits and
 * collects a line of text for each discrepancy. EvaluateFloodAudit gives an empty result unless
 * the policy is a flood policy and the claim has an Estimate.db; otherwise one AuditRun goes
 * through valuations, coverageAndForms and gypsum, which append to the same FloodAuditFindings.
 * valuations has to run first, because it picks the building estimate that the other two read.
 * Tables are opened through AuditTable, which closes them when its scope ends. hasIssues then
 * tells whether a finding is of a kind that calls for the user's attention.
 */
#include "printing/FloodAudit.h"

#include "printing/ReportBlocks.h"

#include "Boxes.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <db/Dataset.h>
#include <files/Paths.h>
#include <language/Interpreter2.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <filesystem>
#include <optional>

namespace printing {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t BuildingType = 2;
constexpr std::int32_t ApsType = 8;
constexpr std::int32_t ContentsType = 9;
// Half the valuation is looked at only where there is a valuation at all.
constexpr double LeastValuation = 0.1;
constexpr double HalfShare = 0.5;
// The line items the audit looks at: the first three scopes, outside the user-item numbers.
constexpr std::int32_t LastAuditedScope = 3;
// Both ends belong to the user items: isAuditedItem takes 99999 and 200001 but leaves out 100000
// and 200000.
constexpr std::int32_t UserItemsFrom = 100000;
constexpr std::int32_t UserItemsTo = 200000;
// Compared for equality with the item's figures, which works because 8 and 50 have exact double
// values. The finding's text in gypsum spells both numbers out, so a change here needs one there
// too.
constexpr double GypsumHeight = 8;
constexpr double GypsumWalls = 50;

constexpr std::string_view ProofOfLossForm = "NFIP RC Proof of Loss";
constexpr std::string_view PreliminaryForm = "NFIP Preliminary Report";
// Kept in upper case because answeredX looks for them in upper-cased prompts; a lower-case letter
// here would never match.
constexpr std::string_view SeasonalPrompt = "SEASONAL RESIDENCE X";
constexpr std::string_view GeneralPropertyPrompt = "GEN PROP FORM X";

// A table of a folder, opened through the guarded operations when it exists and closed with them.
class AuditTable
{
public:
    // Names the table without opening it, so that exists can be asked first and a missing table
    // does not reach the guarded open.
    AuditTable(const fs::path &folder, std::string_view name)
    {
        m_table.setDatabaseName(folder);
        m_table.setTableName(name);
    }
    ~AuditTable()
    {
        if (m_table.isActive())
            core::CloseTableGuarded(&m_table, core::GeneralDatabaseException);
    }
    AuditTable(const AuditTable &) = delete;
    AuditTable &operator=(const AuditTable &) = delete;

    bool exists() const
    {
        // The error_code form of exists does not throw: a folder that cannot be read gives false,
        // and the caller goes on as if the table were missing.
        std::error_code error;
        return fs::exists(files::resolvePath(m_table.databaseName(), m_table.tableName()), error);
    }
    // Opens the table and puts it on its first row. The returned reference points into this
    // object, so it must not be used after the AuditTable goes out of scope.
    db::Dataset &open()
    {
        check(core::OpenTableGuarded(&m_table, core::GeneralDatabaseException));
        m_table.first();
        return m_table;
    }

private:
    db::Dataset m_table;
};

// Claims databases of older versions lack some of the figures: a missing one counts 0.
double figure(db::Dataset &row, std::string_view name)
{
    const std::optional<db::Field> field = row.findField(name);
    return field ? field->asFloat() : 0.0;
}

std::int32_t integer(db::Dataset &row, std::string_view name)
{
    const std::optional<db::Field> field = row.findField(name);
    return field ? field->asInteger() : 0;
}

bool flag(db::Dataset &row, std::string_view name)
{
    const std::optional<db::Field> field = row.findField(name);
    return field && field->asBoolean();
}

std::string text(db::Dataset &row, std::string_view name)
{
    const std::optional<db::Field> field = row.findField(name);
    return field ? field->asString() : std::string();
}

std::string money(double value)
{
    return text::FloatToStrF(value, text::ffCurrency, 15, 2);
}

double sumOf(db::Dataset &row, std::initializer_list<std::string_view> names)
{
    double sum = 0;
    for (const std::string_view name : names)
        sum += figure(row, name);
    return sum;
}

// The figures of the first estimate of a type.
struct EstimateFigures
{
    std::int32_t id = 0;
    std::string description;
    std::string databaseName;
    std::string gmtName;
    std::string date;
    double valuationRcv = 0;
    double totalRcv = 0;
    double valuationAcv = 0;
    double totalAcv = 0;
    // The contents estimate's references.
    double upperRcv = 0;
    double upperAcv = 0;
    // The coverage the estimate is under.
    bool applyCoverage = false;
    std::int32_t coverage = 0;
    bool rccApplies = false;
    bool forceRcc = false;
    double coinsurance = 0;
};

// Walks the table from the top and copies the figures of the first row of the wanted type, passing
// over rows with a negative UniqueTransaction. Later estimates of the type are not audited. The
// result is a copy, so the table may move on for the next type; nullopt means there is no such
// estimate.
std::optional<EstimateFigures> firstEstimate(db::Dataset &estimates, std::int32_t type)
{
    for (estimates.first(); !estimates.eof(); estimates.next()) {
        if (estimates.fieldByName("UniqueTransaction").asInteger() < 0
            || estimates.fieldByName("EstimateType").asInteger() != type)
            continue;
        EstimateFigures found;
        found.id = estimates.fieldByName("UniqueTransaction").asInteger();
        found.description = text(estimates, "Description");
        found.databaseName = text(estimates, "DatabaseName");
        found.gmtName = text(estimates, "GMTName");
        found.date = GetDateOfEstimate(&estimates);
        found.valuationRcv = figure(estimates, "VRCV");
        found.totalRcv = sumOf(estimates, {"RCV", "MCA_RCV", "APT_RCV", "O_RCV", "P_RCV", "ADD_RCV", "ST_RCV"});
        found.valuationAcv = figure(estimates, "VACV");
        found.totalAcv = sumOf(estimates, {"ACV", "MCA_ACV", "APT_ACV", "O_ACV", "P_ACV", "ADD_ACV", "ST_ACV"});
        found.upperRcv = figure(estimates, "EstUppRCV");
        found.upperAcv = figure(estimates, "EstUppACV");
        found.applyCoverage = flag(estimates, "ApplyCoverage");
        found.coverage = integer(estimates, "coverage");
        found.rccApplies = flag(estimates, "RccApplies");
        found.forceRcc = flag(estimates, "ForceRCC");
        found.coinsurance = figure(estimates, "coinsurance");
        return found;
    }
    return std::nullopt;
}

std::string estimateName(std::string_view kind, const EstimateFigures &estimate)
{
    return std::string(kind) + " \"" + estimate.description + "\": ";
}

// "RCV $60,000.00 is above the valuation RCV $50,000.00"
std::string comparison(std::string_view measure, double total, std::string_view reference, double referenceValue)
{
    return std::string(measure) + " " + money(total) + " is above the " + std::string(reference) + " "
        + money(referenceValue);
}

class AuditRun
{
public:
    explicit AuditRun(FloodAuditFindings &audit)
        : m_audit(audit)
    {
    }

    // Building and A.P.S. totals are held against the estimate's own valuation, contents totals
    // against EstUppRCV and EstUppACV. The tests are strict, so a total equal to its reference
    // raises nothing. A reference column the table lacks reads as 0, which lets a positive total
    // raise a finding.
    void valuations(db::Dataset &estimates)
    {
        m_building = firstEstimate(estimates, BuildingType);
        if (m_building)
            buildingValuation(*m_building);
        if (const std::optional<EstimateFigures> aps = firstEstimate(estimates, ApsType)) {
            if (aps->totalRcv > aps->valuationRcv)
                add(FloodFindingKind::ApsRcv,
                    estimateName("A.P.S.", *aps)
                        + comparison("RCV", aps->totalRcv, "valuation RCV", aps->valuationRcv));
            if (aps->totalAcv > aps->valuationAcv)
                add(FloodFindingKind::ApsAcv,
                    estimateName("A.P.S.", *aps)
                        + comparison("ACV", aps->totalAcv, "valuation ACV", aps->valuationAcv));
        }
        if (const std::optional<EstimateFigures> contents = firstEstimate(estimates, ContentsType)) {
            if (contents->totalRcv > contents->upperRcv)
                add(FloodFindingKind::ContentsRcv,
                    estimateName("Contents", *contents)
                        + comparison("RCV", contents->totalRcv, "upper RCV", contents->upperRcv));
            if (contents->totalAcv > contents->upperAcv)
                add(FloodFindingKind::ContentsAcv,
                    estimateName("Contents", *contents)
                        + comparison("ACV", contents->totalAcv, "upper ACV", contents->upperAcv));
        }
        m_audit.reportDate = m_building ? m_building->date : GetDateOfEstimate(nullptr);
    }

    // Needs both forms and at least one of the two marks on the preliminary report. The
    // replacement cost finding is reached only after the first one, so ReplacementCost does not
    // occur without CoverageDiscrepancy.
    void coverageAndForms(const fs::path &claimFolder)
    {
        // Without a building estimate the default RcCoverage has limitPassed false; that keeps the
        // replacement cost branch below from reading an empty m_building.
        const RcCoverage rc = m_building ? coverage(claimFolder, *m_building) : RcCoverage{};
        const FormAnswers answers = formAnswers(claimFolder);
        if (!answers.bothForms || (!answers.seasonal && !answers.generalProperty))
            return;
        add(FloodFindingKind::CoverageDiscrepancy,
            std::string(ProofOfLossForm) + ", but the " + std::string(PreliminaryForm) + " marks "
                + ruledOutBy(answers));
        if (rc.limitPassed && rc.applies)
            add(FloodFindingKind::ReplacementCost,
                estimateName("Building", *m_building) + "replacement cost applies (limit " + money(rc.limit)
                    + ", required " + money(rc.required) + ") despite " + ruledOutBy(answers));
    }

    // Joins the building estimate's repair items to the gypsum list on item number and scope.
    // Repairs.db and Areas.db come from the claim folder, FloodGypsum.db from the folder of the
    // database the estimate names.
    void gypsum(const fs::path &claimFolder)
    {
        // The order of the tests matters: m_building and DBRegistry are checked before they are
        // dereferenced, and Select has to succeed before GetSelectedDbPath is asked for the
        // folder.
        if (!m_building || !core::DBRegistry
            || !core::DBRegistry->Select(m_building->databaseName, m_building->gmtName))
            return;
        AuditTable repairs(claimFolder, "Repairs.db");
        AuditTable gypsumItems(files::toPath(core::DBRegistry->GetSelectedDbPath()), "FloodGypsum.db");
        AuditTable areas(claimFolder, "Areas.db");
        if (!repairs.exists() || !gypsumItems.exists() || !areas.exists())
            return;
        db::Dataset &items = repairs.open();
        db::Dataset &gypsum = gypsumItems.open();
        db::Dataset &areaRows = areas.open();
        for (items.first(); !items.eof(); items.next()) {
            // isAuditedItem comes first, so areas are looked up just for items of this estimate.
            // inWallArea leaves areaRows on the item's area, and the finding takes its description
            // from there, so nothing may move areaRows in between.
            if (!isAuditedItem(items) || !inWallArea(areaRows, items.fieldByName("area").asInteger()))
                continue;
            const std::int32_t unique = items.fieldByName("Unique").asInteger();
            const std::int32_t scope = items.fieldByName("Scope").asInteger();
            // Every joined row is looked at: the list may hold an item once per scope.
            for (gypsum.first(); !gypsum.eof(); gypsum.next()) {
                // Both numbers have to match: item 1200 of scope 2 is not found by a list row with
                // 1200 and scope 1.
                if (gypsum.fieldByName("RUnique").asInteger() == unique
                    && gypsum.fieldByName("Rscope").asInteger() == scope && isFullGypsumRow(items))
                    add(FloodFindingKind::Gypsum,
                        estimateName("Building", *m_building) + "gypsum item " + std::to_string(unique) + ", scope "
                            + std::to_string(scope) + " \"" + text(items, "name") + "\" in \""
                            + text(areaRows, "description") + "\": height 8, walls 50");
            }
        }
    }

private:
    struct RcCoverage
    {
        bool applies = false;
        bool limitPassed = false;
        double limit = 0;
        double required = 0;
    };

    struct FormAnswers
    {
        bool bothForms = false;
        bool seasonal = false;
        bool generalProperty = false;
    };

    void add(FloodFindingKind kind, std::string line) { m_audit.findings.push_back({kind, std::move(line)}); }

    void buildingValuation(const EstimateFigures &building)
    {
        const std::string name = estimateName("Building", building);
        // The floor keeps an estimate with no valuation from counting as over half of 0. With a
        // valuation of 50000, a total of 25000 passes and 25000.01 raises the finding.
        if (building.valuationRcv > LeastValuation && building.totalRcv > HalfShare * building.valuationRcv)
            add(FloodFindingKind::HalfValuation,
                name + "RCV " + money(building.totalRcv) + " is over 50% of the valuation RCV "
                    + money(building.valuationRcv));
        // There is no floor here: with a valuation of 0, a total of 100 raises this finding but
        // not HalfValuation.
        if (building.totalRcv > building.valuationRcv)
            add(FloodFindingKind::BuildingRcv,
                name + comparison("RCV", building.totalRcv, "valuation RCV", building.valuationRcv));
        if (building.totalAcv > building.valuationAcv)
            add(FloodFindingKind::BuildingAcv,
                name + comparison("ACV", building.totalAcv, "valuation ACV", building.valuationAcv));
    }

    // The limit test as the coverage figures make it: the limit covers the required insurance
    // (coinsurance % of the valuation, to the cent) and there is one, or the estimate forces it.
    static RcCoverage coverage(const fs::path &claimFolder, const EstimateFigures &building)
    {
        RcCoverage rc;
        if (!building.applyCoverage)
            return rc;
        AuditTable coverages(claimFolder, "Coverage.db");
        if (!coverages.exists())
            return rc;
        db::Dataset &rows = coverages.open();
        // A coverage id with no row ends the test here, before ForceRCC is looked at.
        if (!rows.locate("UniqueTransaction", {building.coverage}))
            return rc;
        rc.applies = building.rccApplies;
        rc.limit = figure(rows, "ActualLimit");
        // A coinsurance of 80 and a valuation of 100000 require 80000, so a limit of 80000 or more
        // passes. If either is 0 the required sum is 0, and the test for a sum above 0 keeps a
        // limit from passing against nothing.
        rc.required = core::RoundDecimals(2, building.coinsurance / 100 * building.valuationRcv);
        rc.limitPassed = (rc.limit >= rc.required && rc.required > 0) || building.forceRcc;
        return rc;
    }

    // Finds the two forms by name in Form.DB, then reads the items of the first preliminary report
    // for the two marks. A missing table gives empty answers, which coverageAndForms treats as
    // nothing to report.
    static FormAnswers formAnswers(const fs::path &claimFolder)
    {
        FormAnswers answers;
        AuditTable forms(claimFolder, "Form.DB");
        AuditTable formItems(claimFolder, "FormItem.db");
        if (!forms.exists() || !formItems.exists())
            return answers;
        db::Dataset &formRows = forms.open();
        std::optional<std::int32_t> preliminary;
        bool proofOfLoss = false;
        for (formRows.first(); !formRows.eof(); formRows.next()) {
            const std::string description = formRows.fieldByName("Description").asString();
            proofOfLoss = proofOfLoss || text::SameText(description, ProofOfLossForm);
            if (!preliminary && text::SameText(description, PreliminaryForm))
                preliminary = formRows.fieldByName("UniqueTransaction").asInteger();
        }
        answers.bothForms = proofOfLoss && preliminary;
        if (!preliminary)
            return answers;
        const language::Interpreter2Owner interpreter;
        db::Dataset &items = formItems.open();
        for (items.first(); !items.eof(); items.next()) {
            if (items.fieldByName("Index").asInteger() != *preliminary)
                continue;
            const std::string prompt = items.fieldByName("Prompt").asBytes();
            const std::string itemAnswers = items.fieldByName("Text").asBytes();
            answers.seasonal = answers.seasonal || answeredX(interpreter, prompt, itemAnswers, SeasonalPrompt);
            answers.generalProperty =
                answers.generalProperty || answeredX(interpreter, prompt, itemAnswers, GeneralPropertyPrompt);
        }
        return answers;
    }

    // The search in the raw prompt is a quick filter that spares the interpreter, since the wanted
    // text may be part of a longer prompt; the collected prompts are then compared whole. The
    // answer must be exactly "X".
    static bool answeredX(const language::Interpreter2Owner &interpreter, const std::string &prompt,
        const std::string &itemAnswers, std::string_view wanted)
    {
        if (text::UpperCase(prompt).find(wanted) == std::string::npos)
            return false;
        const language::PromptsAndAnswers collected =
            interpreter.interpreter().CollectPromptsAndAnswers(prompt, itemAnswers);
        for (std::size_t i = 0; i < collected.Prompts.size(); ++i) {
            if (text::UpperCase(collected.Prompts[i]) == wanted && collected.Answers[i] == "X")
                return true;
        }
        return false;
    }

    // Needs at least one mark: with neither set it would name the general property form.
    // coverageAndForms returns before that can happen.
    static std::string ruledOutBy(const FormAnswers &answers)
    {
        if (answers.seasonal && answers.generalProperty)
            return "a seasonal residence and the general property form";
        return answers.seasonal ? "a seasonal residence" : "the general property form";
    }

    // Reads m_building without a test, so it may be called only once gypsum has checked that there
    // is one.
    bool isAuditedItem(db::Dataset &items) const
    {
        const std::int32_t scope = items.fieldByName("Scope").asInteger();
        const std::int32_t unique = items.fieldByName("Unique").asInteger();
        return items.fieldByName("estimate").asInteger() == m_building->id && scope >= 1 && scope <= LastAuditedScope
            && (unique < UserItemsFrom || unique > UserItemsTo);
    }

    // Leaves the area table on the item's area.
    static bool inWallArea(db::Dataset &areas, std::int32_t areaId)
    {
        // An item whose area is not found is left out. The flags are read from the row locate has
        // moved to, so locate has to stay the first operand.
        return areas.locate("UniqueTransaction", {areaId}) && !flag(areas, "IsElevation") && !flag(areas, "IsRoof");
    }

    static bool isFullGypsumRow(db::Dataset &items)
    {
        return figure(items, "Height") == GypsumHeight && figure(items, "Walls") == GypsumWalls;
    }

    FloodAuditFindings &m_audit;
    std::optional<EstimateFigures> m_building;
};

} // namespace

// The second group of kinds appears in the report but does not call for it alone. A building RCV
// above a valuation of more than 0.1 still counts, because it is over half of that valuation too
// and so brings HalfValuation with it. A kind not named in the switch counts as no issue.
bool FloodAuditFindings::hasIssues() const
{
    for (const FloodFinding &finding : findings) {
        switch (finding.kind) {
        case FloodFindingKind::HalfValuation:
        case FloodFindingKind::CoverageDiscrepancy:
        case FloodFindingKind::ReplacementCost:
        case FloodFindingKind::BuildingAcv:
        case FloodFindingKind::Gypsum:
            return true;
        case FloodFindingKind::BuildingRcv:
        case FloodFindingKind::ApsRcv:
        case FloodFindingKind::ApsAcv:
        case FloodFindingKind::ContentsRcv:
        case FloodFindingKind::ContentsAcv:
            break;
        }
    }
    return false;
}

FloodAuditFindings EvaluateFloodAudit()
{
    FloodAuditFindings audit;
    if (!IsFloodPolicy())
        return audit;
    const fs::path claimFolder = files::toPath(core::GetClaimFolder());
    AuditTable estimates(claimFolder, "Estimate.db");
    if (!estimates.exists())
        return audit;
    AuditRun run(audit);
    run.valuations(estimates.open());
    run.coverageAndForms(claimFolder);
    run.gypsum(claimFolder);
    return audit;
}

} // namespace printing
