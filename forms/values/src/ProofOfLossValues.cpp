/*
 * Works out the amounts that the proof of loss forms and the sworn statement ask for. Each Calc
 * function looks the prompt up in its own constant table, and the matching row's rule computes the
 * value at that moment. The rules draw on two sources, raw estimate columns through fieldValue and
 * computed figures through FiguresOf, and mostly add them over a list of estimate kinds with
 * sumOver. Which kinds are in the list, and which source is read, is what sets similar prompts
 * apart.
 */
#include "Calculators.h"
#include "GenericClaimFields.h"
#include "PromptRules.h"

#include <core/ClaimTables.h>
#include <db/Dataset.h>
#include <text/DateTime.h>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>

namespace values {

namespace {

using enum EstimateKind;
using Figures = core::EstimateCoverageFigures;

// Leaves out Ale, so rules using this list differ from those using AllKinds by the Ale estimate's
// share.
constexpr std::initializer_list<EstimateKind> CoveredKinds = {Building, Aps, Contents};
constexpr std::initializer_list<EstimateKind> AllKinds = {Building, Aps, Contents, Ale};

// Kinds not used on forms add nothing; each term is read while its estimate is the current row.
double sumOver(std::initializer_list<EstimateKind> kinds, const std::function<double(EstimateKind, const Figures &)> &term)
{
    // When no listed kind has figures the sum stays 0, and the prompt is answered with a zero
    // amount instead of being left without a value.
    double sum = 0;
    for (EstimateKind kind : kinds)
        if (const std::optional<Figures> figures = FiguresOf(kind))
            sum += term(kind, *figures);
    return sum;
}

double fieldValue(EstimateKind kind, std::string_view column)
{
    return EstimateFieldValue(kind, column);
}

double rcPart(const Figures &figures)
{
    // Both flags must hold, or the kind adds nothing to a replacement cost claim.
    if (!figures.RccApplies || !figures.RccHolds)
        return 0;
    // The withheld amount is paid only as far as the limit allows: 5000 withheld with 3000 of the
    // limit remaining gives 3000.
    return std::min(figures.WithheldRecoverable, figures.LimitRemaining);
}

// The deductible prompts show more than the policy deductible: 1000 deductible, 200 salvage and
// 300 over the limit give 1500.
double lossDeductions(const Figures &figures)
{
    return figures.Deductible + figures.Salvage + figures.ExcessOverLimit;
}

// For rules that treat one kind differently from the others they add; a kind without figures
// counts as 0, as it does in sumOver.
double figureOrZero(EstimateKind kind, Figure figure)
{
    const std::optional<Figures> figures = FiguresOf(kind);
    return figures ? (*figures).*figure : 0.0;
}

// Gives lambda rules the exact return type that conversion to the Rule pointer needs.
std::optional<std::string> money(double amount)
{
    return MoneyText(amount);
}

std::optional<std::string> occupancy()
{
    // The type of risk is read from the building estimate for the contents form too.
    return EstimateFieldText(Building, "TypeOfRisk");
}

std::optional<std::string> totalPolicyCoverage()
{
    // Ale counts here, since the whole policy's limits are wanted.
    return money(sumOver(AllKinds, [](EstimateKind, const Figures &f) { return f.ActualLimit; }));
}

std::optional<std::string> acvValue()
{
    // Equals the sum of buildingAcv and contentsAcv, because all of them read the same columns; a
    // change to one must be made in the others.
    return money(fieldValue(Building, VACV) + fieldValue(Aps, VACV) + fieldValue(Contents, "EstUPPAcv"));
}

std::optional<std::string> buildingAcv()
{
    return money(fieldValue(Building, VACV) + fieldValue(Aps, VACV));
}

std::optional<std::string> contentsAcv()
{
    return money(fieldValue(Contents, "EstUPPAcv"));
}

std::optional<std::string> totalRcv()
{
    // Removal protection is a column outside RCVTotal and is added kind by kind: a building of
    // 10000 with 500 and contents of 4000 with none give 14500.
    return money(sumOver(CoveredKinds,
        [](EstimateKind kind, const Figures &f) { return f.RCVTotal + fieldValue(kind, "RemovalProtection"); }));
}

std::optional<std::string> totalDepreciation()
{
    // Recoverable and non-recoverable parts are added for the same kinds that
    // nonRecoverableDepreciation covers, so the split prompts add up to this total.
    return money(
        sumOver(CoveredKinds, [](EstimateKind, const Figures &f) { return f.RecoverableTotal + f.NonRecoverableTotal; }));
}

// Only the building's depreciation counts as recoverable on these forms.
std::optional<std::string> nonRecoverableDepreciation()
{
    // The recoverable part of Aps and Contents moves over to this side. With 300 recoverable and
    // 100 not for the building, and 50 and 20 for the contents, this gives 170; the 300 shown as
    // recoverable brings it to the total of 470.
    return money(figureOrZero(Building, &Figures::NonRecoverableTotal)
        + sumOver({Aps, Contents},
            [](EstimateKind, const Figures &f) { return f.NonRecoverableTotal + f.RecoverableTotal; }));
}

std::optional<std::string> totalLossAcv()
{
    return money(sumOver(CoveredKinds, [](EstimateKind kind, const Figures &f) {
        // Ale is not among CoveredKinds, so its ACV column is added once after the sum.
        return f.ACVTotal + fieldValue(kind, "RemovalProtection");
    }) + fieldValue(Ale, "ACV"));
}

std::optional<std::string> totalLossDeductible()
{
    // Includes the Ale deductions, which totalDeductible leaves out. If only Ale has figures, with
    // a deductible of 250, this gives 250 and the other 0.
    return money(sumOver(AllKinds, [](EstimateKind, const Figures &f) { return lossDeductions(f); }));
}

std::optional<std::string> totalDeductible()
{
    return money(sumOver(CoveredKinds, [](EstimateKind, const Figures &f) { return lossDeductions(f); }));
}

// An empty date of loss names no month: day 0 would read as December.
std::optional<std::string> lossMonth()
{
    const db::Field date = core::ClaimTable->fieldByName("DateOfLoss");
    // The empty string is still a value, so the prompt counts as found and prints blank.
    if (date.isNull())
        return std::string();
    return EnglishMonthName(text::DecodeDate(date.asDateTime()).month);
}

std::optional<std::string> fullReplacementCost()
{
    // Reads the value columns, while fullCostOfRepair adds the computed RCVTotal, so the two
    // prompts can show different amounts on one form.
    return money(fieldValue(Building, VRCV) + fieldValue(Aps, VRCV) + fieldValue(Contents, "EstUPPRCV"));
}

std::optional<std::string> fullCostOfRepair()
{
    return money(sumOver(AllKinds, [](EstimateKind, const Figures &f) { return f.RCVTotal; }));
}

std::optional<std::string> replacementCostClaim()
{
    // The cap applies to each kind before adding. With 5000 withheld and 3000 left for the
    // building, and 1000 withheld and 2000 left for the contents, the claim is 4000; capping the
    // totals would give 5000.
    return money(sumOver(CoveredKinds, [](EstimateKind, const Figures &f) { return rcPart(f); }));
}

// The coverage limit of a top-level coverage; a child coverage's reads as 0.
double coverageLimit(EstimateKind kind)
{
    // A kind that is not used on forms counts as 0 and its limit is not looked up.
    if (!EstimateUsedOnForms(kind))
        return 0;
    return EstimateCoverageLimit(kind).limit;
}

double depreciation(const Figures &f)
{
    return f.RecoverableTotal + f.NonRecoverableTotal;
}

// The building forms leave the contents out of every sum.
constexpr std::initializer_list<EstimateKind> BuildingKinds = {Building, Aps};

std::optional<std::string> buildingPropertyInsurance()
{
    // Adds the two limits: 200000 and 20000 give 220000. This uses EstimateCoverageLimit, not the
    // ActualLimit that the proof of loss rows show.
    return money(coverageLimit(Building) + coverageLimit(Aps));
}

std::optional<std::string> buildingReplacementCost()
{
    return money(fieldValue(Building, VRCV) + fieldValue(Aps, VRCV));
}

std::optional<std::string> buildingCostOfRepair()
{
    // The figures' RCVTotal is the repair cost, as against the VRCV columns behind
    // buildingReplacementCost.
    return money(sumOver(BuildingKinds, [](EstimateKind, const Figures &f) { return f.RCVTotal; }));
}

std::optional<std::string> buildingDepreciation()
{
    return money(sumOver(BuildingKinds, [](EstimateKind, const Figures &f) { return depreciation(f); }));
}

std::optional<std::string> buildingDeductible()
{
    // Salvage and the excess over the limit are included through lossDeductions, for each kind
    // that has figures.
    return money(sumOver(BuildingKinds, [](EstimateKind, const Figures &f) { return lossDeductions(f); }));
}

// REC DEP and NONREC DEP split TOTAL DEPRECIATION exactly, because all of them add over
// BuildingKinds. A kind added to one must be added to the others.
const std::array buildingRcRows{
    PromptRule{"RISK TYPE", occupancy},
    PromptRule{"PROPERTY INSURANCE", buildingPropertyInsurance},
    PromptRule{"FULL REPLACEMENT COST", buildingReplacementCost},
    PromptRule{"FULL COST OF REPAIR", buildingCostOfRepair},
    PromptRule{"TOTAL DEPRECIATION", buildingDepreciation},
    PromptRule{"DEDUCTIBLE", buildingDeductible},
    PromptRule{"REC DEP",
        [] { return money(sumOver(BuildingKinds, [](EstimateKind, const Figures &f) { return f.RecoverableTotal; })); }},
    PromptRule{"NONREC DEP",
        [] {
            // The Aps recoverable part stays out of this amount, unlike in nfipRcRows.
            return money(sumOver(BuildingKinds, [](EstimateKind, const Figures &f) { return f.NonRecoverableTotal; }));
        }},
    PromptRule{"RC CLAIM",
        [] { return money(sumOver(BuildingKinds, [](EstimateKind, const Figures &f) { return rcPart(f); })); }},
};

// The flood program pays replacement cost on the main building only: the A.P.S. depreciation is
// all non-recoverable.
const std::array nfipRcRows{
    PromptRule{"RISK TYPE", occupancy},
    PromptRule{"PROPERTY INSURANCE", buildingPropertyInsurance},
    PromptRule{"FULL REPLACEMENT COST", buildingReplacementCost},
    PromptRule{"FULL COST OF REPAIR", buildingCostOfRepair},
    PromptRule{"TOTAL DEPRECIATION", buildingDepreciation},
    PromptRule{"RECOVERABLE DEPRECIATION", figureOf<Building, &Figures::RecoverableTotal>},
    PromptRule{"NON-RECOVERABLE DEPRECIATION",
        [] {
            // All Aps depreciation lands here: 100 non-recoverable for the building plus 40
            // recoverable and 10 non-recoverable for Aps give 150. RC CLAIM leaves Aps out to
            // match.
            return money(figureOrZero(Building, &Figures::NonRecoverableTotal)
                + sumOver({Aps}, [](EstimateKind, const Figures &f) { return depreciation(f); }));
        }},
    PromptRule{"DEDUCTIBLE", buildingDeductible},
    PromptRule{"RC CLAIM", [] { return money(sumOver({Building}, [](EstimateKind, const Figures &f) { return rcPart(f); })); }},
};

// Without a contents estimate the claim is found and left empty.
std::optional<std::string> contentsRcClaim()
{
    // A contents estimate that does not qualify for replacement cost shows a zero amount instead,
    // since rcPart then returns 0.
    const std::optional<Figures> figures = FiguresOf(Contents);
    return figures ? MoneyText(rcPart(*figures)) : std::string();
}

// Without contents figures, the rows built on figureOf or sumOver show a zero amount while RC
// CLAIM stays blank.
const std::array contentsRcRows{
    PromptRule{"RISK TYPE", occupancy},
    PromptRule{"PROPERTY INSURANCE", figureOf<Contents, &Figures::ActualLimit>},
    PromptRule{"FULL REPLACEMENT COST", [] { return std::optional(EstimateMoneyText(Contents, "EstUPPRCV")); }},
    PromptRule{"FULL COST OF REPAIR", figureOf<Contents, &Figures::RCVTotal>},
    PromptRule{"TOTAL DEPRECIATION",
        [] { return money(sumOver({Contents}, [](EstimateKind, const Figures &f) { return depreciation(f); })); }},
    PromptRule{"DEDUCTIBLE",
        [] { return money(sumOver({Contents}, [](EstimateKind, const Figures &f) { return lossDeductions(f); })); }},
    PromptRule{"RC CLAIM", contentsRcClaim},
};

// RECOVERABLE DEP. AMT. takes the building alone because nonRecoverableDepreciation already counts
// the recoverable part of the other kinds. Changing one without the other would count an amount
// twice or lose it.
const std::array proofOfLossRows{
    PromptRule{"OCCUPANCY DETAIL", occupancy},
    PromptRule{"TOTAL POLICY COVERAGE AMT.", totalPolicyCoverage},
    PromptRule{"BLDG. MAIN COVERAGE AMT.", figureOf<Building, &Figures::ActualLimit>},
    PromptRule{"CONTS. COVERAGE AMT.", figureOf<Contents, &Figures::ActualLimit>},
    PromptRule{"ACV VALUE", acvValue},
    PromptRule{"BLDG. ACV AMT.", buildingAcv},
    PromptRule{"CONTS. ACV AMT.", contentsAcv},
    PromptRule{"TOTAL RCV AMT.", totalRcv},
    PromptRule{"TOTAL DEP. AMT.", totalDepreciation},
    PromptRule{"RECOVERABLE DEP. AMT.", figureOf<Building, &Figures::RecoverableTotal>},
    PromptRule{"NON-RECOVERABLE DEP. AMT.", nonRecoverableDepreciation},
    PromptRule{"TOTAL LOSS ACV", totalLossAcv},
    PromptRule{"TOTAL LOSS DEDUCTIBLE", totalLossDeductible},
    PromptRule{"TOTAL DEDUCTIBLE AMT.", totalDeductible},
    PromptRule{"LOSS MONTH", lossMonth},
};

// Each row shows one figure of one kind with no adding up, and a kind without figures shows a zero
// amount. Two calculators use this table, so a change here reaches both.
const std::array coveredDamageRows{
    PromptRule{"BLDG. MAIN COVERED DAMAGE ACV", figureOf<Building, &Figures::ACVTotal>},
    PromptRule{"BLDG. UNIT COVERED DAMAGE ACV", figureOf<Aps, &Figures::ACVTotal>},
    PromptRule{"CONTENTS MAIN COVERED DAMAGE ACV", figureOf<Contents, &Figures::ACVTotal>},
    PromptRule{"BLDG. MAIN GROSS LOSS RCV", figureOf<Building, &Figures::RCVTotal>},
    PromptRule{"BLDG. UNIT GROSS LOSS RCV", figureOf<Aps, &Figures::RCVTotal>},
    PromptRule{"CONTENTS MAIN GROSS LOSS RCV", figureOf<Contents, &Figures::RCVTotal>},
    PromptRule{"BLDG. MAIN CLAIM PAYABLE (ACV)", figureOf<Building, &Figures::NetClaim>},
    PromptRule{"BLDG. UNIT CLAIM PAYABLE (ACV)", figureOf<Aps, &Figures::NetClaim>},
    PromptRule{"CONTENTS MAIN CLAIM PAYABLE (ACV)", figureOf<Contents, &Figures::NetClaim>},
};

// Uses the same rule functions as proofOfLossRows, so these prompts give equal amounts on either
// form.
const std::array proofOfLossPartsRows{
    PromptRule{"ACV VALUE", acvValue},
    PromptRule{"TOTAL RCV AMT.", totalRcv},
    PromptRule{"TOTAL LOSS DEDUCTIBLE", totalLossDeductible},
    PromptRule{"TOTAL LOSS ACV", totalLossAcv},
};

// COST OF COMPLIANCE is the computed RCVTotal, while BLDG RCV AMT is the VRCV column. AMT PAID ICC
// COV D is the smaller of that RCVTotal and the limit: a cost of 40000 under a limit of 30000
// gives 30000.
const std::array iccProofOfLossRows{
    PromptRule{"OCCUPANCY", occupancy},
    PromptRule{"AMT OF BLDG COV", figureOf<Building, &Figures::ActualLimit>},
    PromptRule{"FULL AMOUNT ICC INSURANCE", figureOf<Building, &Figures::ActualLimit>},
    PromptRule{"BLDG RCV AMT", [] { return money(fieldValue(Building, VRCV)); }},
    PromptRule{"ACV BUILDING", [] { return money(fieldValue(Building, VACV)); }},
    PromptRule{"BLDG ACV AMT", [] { return money(fieldValue(Building, VACV)); }},
    PromptRule{"COST OF COMPLIANCE", figureOf<Building, &Figures::RCVTotal>},
    PromptRule{"AMT PAID ICC COV D", iccAmountPaid},
};

// The deductible here includes Ale, but the depreciation and the RC claim do not.
const std::array swornStatementWithSubRows{
    PromptRule{"FULL REPLACEMENT COST", fullReplacementCost},
    PromptRule{"FULL COST OF REPAIR", fullCostOfRepair},
    PromptRule{"TOTAL DEPRECIATION", totalDepreciation},
    PromptRule{"TOTAL LOSS DEDUCTIBLE", totalLossDeductible},
    PromptRule{"RC CLAIM", replacementCostClaim},
};

} // namespace

bool CalcProofOfLoss(std::string_view upperPrompt, std::string &text, bool &found)
{
    // A false result matters for titles that are listed twice in the dispatch table: it passes the
    // prompt on to CalcCoveredDamage or CalcSwornStatementWithSub.
    return claimPrompt(proofOfLossRows, upperPrompt, text, found);
}

bool CalcCoveredDamage(std::string_view upperPrompt, std::string &text, bool &found)
{
    return claimPrompt(coveredDamageRows, upperPrompt, text, found);
}

bool CalcProofOfLossParts(std::string_view upperPrompt, std::string &text, bool &found)
{
    // The tables share no prompt, so the order of the searches does not change an answer.
    return claimPrompt(proofOfLossPartsRows, upperPrompt, text, found)
        || claimPrompt(coveredDamageRows, upperPrompt, text, found);
}

bool CalcIccProofOfLoss(std::string_view upperPrompt, std::string &text, bool &found)
{
    return claimPrompt(iccProofOfLossRows, upperPrompt, text, found);
}

bool CalcBuildingRcProofOfLoss(std::string_view upperPrompt, std::string &text, bool &found)
{
    return claimPrompt(buildingRcRows, upperPrompt, text, found);
}

bool CalcNfipRcProofOfLoss(std::string_view upperPrompt, std::string &text, bool &found)
{
    // Takes the same main prompts as the building form, but its own table counts Aps depreciation
    // as non-recoverable.
    return claimPrompt(nfipRcRows, upperPrompt, text, found);
}

bool CalcContentsRcProofOfLoss(std::string_view upperPrompt, std::string &text, bool &found)
{
    return claimPrompt(contentsRcRows, upperPrompt, text, found);
}

bool CalcSwornStatementWithSub(std::string_view upperPrompt, std::string &text, bool &found)
{
    // For its title CalcProofOfLoss is asked first and answers TOTAL LOSS DEDUCTIBLE, through the
    // same rule function as here; the other prompts of this table are not in proofOfLossRows and
    // arrive here.
    return claimPrompt(swornStatementWithSubRows, upperPrompt, text, found);
}

} // namespace values
