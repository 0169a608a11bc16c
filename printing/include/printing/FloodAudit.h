// The flood audit of the print screen: before a flood claim's documents go out, the claim's first
// building, A.P.S. and contents estimates are held against their valuations, the building
// estimate's coverage against the NFIP forms' answers, and its line items against the price
// database's list of gypsum items (FloodGypsum.db). What it finds is listed, one numbered line a
// finding, in the report "Flood Claim Electronic Audit".
#pragma once

#include <report/Report.h>

#include <string>
#include <vector>

namespace printing {

enum class FloodFindingKind {
    HalfValuation, // the building estimate's RCV is more than half its valuation RCV
    BuildingRcv,
    BuildingAcv,
    ApsRcv,
    ApsAcv,
    ContentsRcv,
    ContentsAcv,
    CoverageDiscrepancy, // an RC proof of loss where the preliminary report rules replacement cost out
    ReplacementCost, // ... and the building estimate's coverage pays replacement cost
    Gypsum, // a gypsum line item 8 high on walls 50
};

struct FloodFinding
{
    FloodFindingKind kind = FloodFindingKind::HalfValuation;
    // One line: the estimate, the figure and what it was held against.
    std::string text;

    friend bool operator==(const FloodFinding &, const FloodFinding &) = default;
};

struct FloodAuditFindings
{
    // In the order of the checks.
    std::vector<FloodFinding> findings;
    // The date the report's header shows: the building estimate's, else today's.
    std::string reportDate;

    // A finding of the kinds that show "Flood Checks" and make the report worth printing; an RCV
    // above its valuation alone (A.P.S., contents, or a building without valuation) is listed but
    // raises no question.
    [[nodiscard]] bool hasIssues() const;
};

// REQUIRES: core::ClaimTable positioned at the claim. No findings for a claim that has no flood
// policy or no estimate.db. Tables that cannot be opened raise platform::Error (an empty one after
// a guarded operation's own box).
[[nodiscard]] FloodAuditFindings EvaluateFloodAudit();

// The audit report's print, page-header and page-footer events; no new-page event.
[[nodiscard]] report::ReportEvents FloodAuditReportEvents(const FloodAuditFindings &audit);

} // namespace printing
