/*
 * Answers the prompts of four flood insurance reports, for the most part with money figures of the
 * building, contents and Aps estimates. Each report has a constant table that pairs a prompt with
 * a rule taking no arguments, and its public function hands that table, with the caller's prompt
 * and result references, to claimPrompt. The rules keep no state here: a rule asks for the figures
 * when it runs, through FiguresOf, EstimateFieldValue or the shared rule templates. The rules
 * written out below cover the replacement cost boxes and claim, which combine several figures.
 */
#include "Calculators.h"
#include "PromptRules.h"

#include <algorithm>
#include <array>

namespace values {

namespace {

using enum EstimateKind;
using Figures = core::EstimateCoverageFigures;

// Column names held as named arrays because a string literal cannot be a template argument, while
// an array with static storage can, as in moneyOf<Contents, EstUppRCV>.
constexpr char EstUppRCV[] = "EstUppRCV";
constexpr char EstUppACV[] = "EstUppACV";

// A box that is not ticked yields two spaces, so its text is not empty.
constexpr std::string_view CheckMark = "X";
constexpr std::string_view NoMark = "  ";

std::string mark(bool isSet)
{
    return std::string(isSet ? CheckMark : NoMark);
}

// The building's figures when it is used on forms.
std::optional<Figures> building()
{
    return FiguresOf(Building);
}

// Needs an estimate on forms, RccApplies and RccHolds together. The claim amount and the YES box
// both rest on this test, so they cannot disagree about the same figures.
bool qualifiesForReplacementCost(const std::optional<Figures> &figures)
{
    return figures && figures->RccApplies && figures->RccHolds;
}

// Pays the withheld recoverable amount up to what is left of the limit: 5000 withheld with 3000
// remaining gives 3000. A building that does not qualify, or is not on forms, gives the money
// format of 0 and not an empty optional.
std::optional<std::string> buildingReplacementCostClaim()
{
    const std::optional<Figures> figures = building();
    const double value =
        qualifiesForReplacementCost(figures) ? std::min(figures->WithheldRecoverable, figures->LimitRemaining) : 0.0;
    return MoneyText(value);
}

// Together with the next two rules this splits the cases without overlap, so for the same figures
// exactly one of the three boxes gets the X. Change one condition and the other two must follow.
std::optional<std::string> qualifiesYes()
{
    return mark(qualifiesForReplacementCost(building()));
}

// Ticked when RccApplies is set but RccHolds is not. A building without figures goes to N/A and
// not here.
std::optional<std::string> qualifiesNo()
{
    const std::optional<Figures> figures = building();
    return mark(figures && figures->RccApplies && !figures->RccHolds);
}

// Takes what the other two leave: no building estimate on forms, or one to which RccApplies does
// not extend.
std::optional<std::string> qualifiesNotApplicable()
{
    const std::optional<Figures> figures = building();
    return mark(!figures || !figures->RccApplies);
}

// EstimateFieldValue gives 0 for a building not used on forms, so this still answers, with the
// money format of 0.
std::optional<std::string> buildingValueRcv()
{
    return MoneyText(EstimateFieldValue(Building, VRCV));
}

// The VACV counterpart, with the same answer of 0 for an unused building.
std::optional<std::string> buildingValueAcv()
{
    return MoneyText(EstimateFieldValue(Building, VACV));
}

// In the order tested.
const std::array nfipFinalReportRows{
    PromptRule{"CONTENTS MAIN RCV", moneyOf<Contents, EstUppRCV>},
    PromptRule{"BLDG. UNIT RCV", moneyOf<Aps, VRCV>},
    PromptRule{"BLDG. MAIN RCV", moneyOf<Building, VRCV>},
    PromptRule{"MAIN BUILDING RCV", moneyOf<Building, VRCV>},
    PromptRule{"CONTENTS MAIN ACV", moneyOf<Contents, EstUppACV>},
    PromptRule{"BLDG. UNIT ACV", moneyOf<Aps, VACV>},
    PromptRule{"BLDG. MAIN ACV", moneyOf<Building, VACV>},
    PromptRule{"CONTENTS MAIN GROSS LOSS RCV", figureOf<Contents, &Figures::RCVTotal>},
    PromptRule{"BLDG. UNIT GROSS LOSS RCV", figureOf<Aps, &Figures::RCVTotal>},
    PromptRule{"BLDG. MAIN GROSS LOSS RCV", figureOf<Building, &Figures::RCVTotal>},
    PromptRule{"CONTENTS MAIN COVERED DAMAGE ACV", figureOf<Contents, &Figures::ACVTotal>},
    PromptRule{"BLDG. UNIT COVERED DAMAGE ACV", figureOf<Aps, &Figures::ACVTotal>},
    PromptRule{"BLDG. MAIN COVERED DAMAGE ACV", figureOf<Building, &Figures::ACVTotal>},
    PromptRule{"BLDG. MAIN REMOVAL / PROTECTION", moneyOf<Building, RemovalProtection>},
    PromptRule{"BLDG. UNIT REMOVAL / PROTECTION", moneyOf<Aps, RemovalProtection>},
    PromptRule{"CONTENTS MAIN REMOVAL / PROTECTION", moneyOf<Contents, RemovalProtection>},
    PromptRule{"CONTENTS MAIN SALVAGE", figureOf<Contents, &Figures::Salvage>},
    PromptRule{"BLDG. UNIT SALVAGE", figureOf<Aps, &Figures::Salvage>},
    PromptRule{"BLDG. MAIN SALVAGE", figureOf<Building, &Figures::Salvage>},
    PromptRule{"CONTENTS MAIN DEDUCTIBLE", figureOf<Contents, &Figures::Deductible>},
    PromptRule{"BLDG. UNIT DEDUCTIBLE", figureOf<Aps, &Figures::Deductible>},
    PromptRule{"BLDG. MAIN DEDUCTIBLE", figureOf<Building, &Figures::Deductible>},
    PromptRule{"CONTENTS MAIN EXCESS OVER LIMIT", figureOf<Contents, &Figures::ExcessOverLimit>},
    PromptRule{"BLDG. UNIT EXCESS OVER LIMIT", figureOf<Aps, &Figures::ExcessOverLimit>},
    PromptRule{"BLDG. MAIN EXCESS OVER LIMIT", figureOf<Building, &Figures::ExcessOverLimit>},
    PromptRule{"CONTENTS MAIN CLAIM PAYABLE (ACV)", figureOf<Contents, &Figures::NetClaim>},
    PromptRule{"BLDG. UNIT CLAIM PAYABLE (ACV)", figureOf<Aps, &Figures::NetClaim>},
    PromptRule{"BLDG. MAIN CLAIM PAYABLE (ACV)", figureOf<Building, &Figures::NetClaim>},
    PromptRule{"R/C CLAIM", buildingReplacementCostClaim},
    PromptRule{"INS. QUAL R/C COV. YES X", qualifiesYes},
    PromptRule{"INS. QUAL R/C COV. NO X", qualifiesNo},
    PromptRule{"INS. QUAL R/C COV. N/A X", qualifiesNotApplicable},
};

// The coverage prompt here ends in a full stop; the generic claim fields list it without one and
// compare for equality, so the two are separate prompts.
const std::array prelimReportRows{
    PromptRule{"ALE DEDUCTIBLE AMT", deductibleOf<Ale>},
    PromptRule{"ALE COVERAGE AMT.", limitOf<Ale>},
};

// Repeats three prompts of the NFIP final report, so a change to their meaning there does not
// reach this report.
const std::array adjusterPrelimAssessmentRows{
    PromptRule{"BLDG. MAIN RCV", buildingValueRcv},
    PromptRule{"BLDG. MAIN ACV", buildingValueAcv},
    PromptRule{"BLDG. MAIN GROSS LOSS RCV", figureOf<Building, &Figures::RCVTotal>},
};

// The lambda wraps its text in a filled optional, so a building not used on forms answers with
// empty text and not with an empty optional.
const std::array iccAdjusterReportRows{
    PromptRule{"OCCUPANCY TYPE", [] { return std::optional(EstimateFieldText(Building, "TypeOfRisk")); }},
    PromptRule{"BUILDING COVERAGE", figureOf<Building, &Figures::ActualLimit>},
    PromptRule{"AMT OF COMPLIANCE", figureOf<Building, &Figures::RCVTotal>},
    PromptRule{"AMT PAID ICC COVERAGE D", iccAmountPaid},
};

} // namespace

// The rows are spelled in capitals, hence the upper-case prompt the caller passes in.
bool CalcNfipFinalReport(std::string_view upperPrompt, std::string &text, bool &found)
{
    return claimPrompt(nfipFinalReportRows, upperPrompt, text, found);
}

bool CalcPrelimReport(std::string_view upperPrompt, std::string &text, bool &found)
{
    return claimPrompt(prelimReportRows, upperPrompt, text, found);
}

bool CalcAdjusterPrelimAssessment(std::string_view upperPrompt, std::string &text, bool &found)
{
    return claimPrompt(adjusterPrelimAssessmentRows, upperPrompt, text, found);
}

bool CalcIccAdjusterReport(std::string_view upperPrompt, std::string &text, bool &found)
{
    return claimPrompt(iccAdjusterReportRows, upperPrompt, text, found);
}

} // namespace values
