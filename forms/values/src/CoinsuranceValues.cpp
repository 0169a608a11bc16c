/*
 * Works out how a building loss, and on the statements the contents loss too, is settled under a
 * coinsurance requirement, and prints the figures as form answers. The worksheet and statement
 * calculators first build a Settlement from the estimates, then look the prompt up in a table
 * whose rules take that settlement. The order matters: the penalty check may switch the building
 * to replacement cost, and the contents penalty and the rules depend on the outcome. The living
 * expense calculator needs no settlement and reads the estimates directly.
 */
#include "Calculators.h"
#include "PromptRules.h"

#include <core/ClaimTables.h>
#include <db/Dataset.h>
#include <text/Format.h>

#include <array>
#include <optional>
#include <span>

namespace values {

namespace {

using enum EstimateKind;
using Figures = core::EstimateCoverageFigures;

// Printed as it stands for one worksheet prompt; it does not cap the required insurance or the
// penalty.
constexpr double MaximumRcbapInsurance = 250000;

// The form decides which steps settle takes: the worksheet checks the penalty but skips the
// contents, the commercial statement does both, and the homeowner statement reads the contents
// without a penalty check.
enum class Form { RcbapWorksheet, CommercialStatement, HomeownerStatement };

// The settlement of the building, worked out once per call before the prompt is looked at.
struct Settlement
{
    Form form = Form::RcbapWorksheet;
    bool buildingUsed = false;
    // A copy of the estimate's figures, so checkPenalty can turn RccHolds on here without touching
    // the figures other prompts read.
    Figures building;
    double coinsurance = 0;
    double requiredInsurance = 0;
    // A fraction, not a percentage: 0.2 stands for 20 percent.
    double penaltyFactor = 0;
    // True only when the penalty is really charged. The factor and the building penalty can be
    // non-zero while this is false, so test this flag before deducting them.
    bool havePenalty = false;
    double buildingPenalty = 0;
    bool contentsUsed = false;
    Figures contents;
    double contentsPenalty = 0;

    // At most one of rcCase and acvCase holds. When RccApplies is false neither does, and the
    // prompts tied to one of them print empty text.
    bool rcCase() const { return buildingUsed && building.RccApplies && building.RccHolds; }
    bool acvCase() const { return building.RccApplies && !building.RccHolds; }
};

// Replacement cost settlement still pays more than actual cash value when the penalty is smaller
// than the recoverable depreciation it lets the insured collect.
void checkPenalty(Settlement &state)
{
    Figures &b = state.building;
    // Nothing to weigh when replacement cost does not apply or already holds. The zero test also
    // keeps the division below from dividing by zero.
    if (!b.RccApplies || b.RccHolds || state.requiredInsurance == 0)
        return;
    // With a limit of 160,000 against 200,000 required, the factor is 1 - 0.8 = 0.2, and a
    // replacement cost loss of 50,000 gives a penalty of 10,000.
    state.penaltyFactor = 1 - b.ActualLimit / state.requiredInsurance;
    state.buildingPenalty = state.penaltyFactor * b.RCVTotal;
    // Both sides start from actual cash value less deductible. With 35,000, a deductible of 1,000,
    // the penalty of 10,000 and 12,000 recoverable, 34,000 is less than 36,000, so replacement
    // cost wins. On a tie actual cash value stays.
    const bool rcPaysMore =
        b.ACVTotal - b.Deductible < b.ACVTotal - b.Deductible - state.buildingPenalty + b.RecoverableTotal;
    // From here on rcCase holds and acvCase does not, which moves the answers from one group of
    // prompts to the other.
    b.RccHolds = rcPaysMore;
    state.havePenalty = rcPaysMore;
}

// Reads the building before the contents, because both come from the one EstimateTable and asking
// for the contents moves it to another row.
Settlement settle(Form form)
{
    Settlement state;
    state.form = form;
    // FiguresOf leaves EstimateTable on the building estimate when it is used.
    const std::optional<Figures> building = FiguresOf(Building);
    state.buildingUsed = building.has_value();
    if (state.buildingUsed) {
        state.building = *building;
        // These two fields are read from the current row, so they must stay between the building's
        // FiguresOf and the contents' one.
        state.coinsurance = core::EstimateTable->fieldByName("coinsurance").asFloat();
        const double replacementValue = core::EstimateTable->fieldByName(VRCV).asFloat();
        // 80 percent of a replacement value of 250,000 requires 200,000, rounded to cents before
        // it is compared with the limit.
        state.requiredInsurance = core::RoundAtPlaces(2, state.coinsurance / 100 * replacementValue);
        if (form != Form::HomeownerStatement)
            checkPenalty(state);
    }
    if (form != Form::RcbapWorksheet) {
        if (const std::optional<Figures> contents = FiguresOf(Contents)) {
            state.contentsUsed = true;
            state.contents = *contents;
            // The contents are charged at the building's factor, and only when the building is: a
            // factor of 0.2 on contents of 10,000 costs 2,000. Otherwise the contents penalty
            // stays 0.
            if (state.havePenalty)
                state.contentsPenalty = state.penaltyFactor * state.contents.RCVTotal;
        }
    }
    return state;
}

using Value = std::optional<std::string>;
using StateRule = Value (*)(const Settlement &);

// The prompt must be in upper case, since it is compared exactly with an upper-cased one.
struct StatePromptRule
{
    std::string_view prompt;
    StateRule rule;
};

// As claimPrompt, the rule reading the call's settlement.
bool claimStatePrompt(std::span<const StatePromptRule> rows, const Settlement &state, std::string_view upperPrompt,
    std::string &text, bool &found)
{
    for (const StatePromptRule &row : rows) {
        if (row.prompt != upperPrompt)
            continue;
        // A rule without a value still claims the prompt but leaves found as it was. An empty
        // string is a value and counts as found.
        if (Value value = row.rule(state)) {
            text = std::move(*value);
            found = true;
        }
        return true;
    }
    return false;
}

// A plain number with two decimals, for the penalty figures that are not printed as currency.
std::string fixed(double value)
{
    return text::FloatToStrF(value, text::TFloatFormat::ffFixed, 15, 2);
}

std::string yesNo(bool yes)
{
    return yes ? "Yes" : "No";
}

// A row whose condition does not hold is claimed and found, with empty text.
Value when(bool condition, double amount)
{
    return condition ? MoneyText(amount) : std::string();
}

// Keeps a deductible larger than the loss from printing a negative claim: a loss of 600 less a
// deductible of 1,000 prints as zero.
Value positiveOrZero(double amount)
{
    return MoneyText(amount > 0 ? amount : 0);
}

// Without a building estimate the prompt is claimed but not found, unlike the rules that answer
// with empty text or zero.
Value coinsurancePercent(const Settlement &s)
{
    if (!s.buildingUsed)
        return std::nullopt;
    return text::Format("%3.0f", {s.coinsurance});
}

// The penalty comes off only when the building is settled with one; an actual cash value
// settlement pays without it.
double claimLine(const Settlement &s)
{
    const Figures &b = s.building;
    // 50,000 less 12,000 recoverable, 3,000 non-recoverable and the deductible of 1,000 leaves
    // 34,000; a charged penalty of 10,000 brings it to 24,000.
    const double line = b.RCVTotal - b.RecoverableTotal - b.NonRecoverableTotal - b.Deductible;
    return s.havePenalty ? line - s.buildingPenalty : line;
}

// The penalty can be taken off without a test, because settle leaves it at 0 unless the building's
// penalty is charged.
double contentsLine(const Settlement &s)
{
    const Figures &c = s.contents;
    return c.RCVTotal - c.RecoverableTotal - c.NonRecoverableTotal - c.Deductible - s.contentsPenalty;
}

// A limit equal to the required insurance is enough.
bool shortOfRequired(const Settlement &s)
{
    return s.requiredInsurance > s.building.ActualLimit;
}

Value havePenalty(const Settlement &s)
{
    return yesNo(s.havePenalty);
}

// Does not look at havePenalty: a factor that was worked out prints even when the settlement falls
// back to actual cash value.
Value penaltyPercent(const Settlement &s)
{
    return fixed(s.penaltyFactor * 100);
}

// Worked out from the factor again, so like the percentage it prints whether or not the penalty is
// charged.
Value penaltyAmount(const Settlement &s)
{
    return fixed(s.penaltyFactor * s.building.RCVTotal);
}

Value contentsPenaltyAmount(const Settlement &s)
{
    return fixed(s.contentsPenalty);
}

// Prints a zero amount, not empty text, when there is no building estimate.
Value coverageAmount(const Settlement &s)
{
    return MoneyText(s.buildingUsed ? s.building.ActualLimit : 0);
}

Value deductible(const Settlement &s)
{
    return MoneyText(s.buildingUsed ? s.building.Deductible : 0);
}

// Asks the estimate itself, not the settlement. This also moves EstimateTable back to the building
// row after settle may have left it on the contents.
Value mainRcv(const Settlement &)
{
    return EstimateMoneyText(Building, VRCV);
}

Value mainAcv(const Settlement &)
{
    return EstimateMoneyText(Building, VACV);
}

// Judged by the limit alone, so a building settled at replacement cost with a penalty still gets
// its X under No. Without a building estimate neither box is marked.
Value compliance80Yes(const Settlement &s)
{
    if (!s.buildingUsed)
        return " ";
    return shortOfRequired(s) ? " " : "X";
}

Value compliance80No(const Settlement &s)
{
    if (!s.buildingUsed)
        return " ";
    return shortOfRequired(s) ? "X" : "";
}

// Claims the prompt as found while printing nothing.
Value emptyText(const Settlement &)
{
    return std::string();
}

Value oneBlank(const Settlement &)
{
    return " ";
}

Value maximumInsurance(const Settlement &)
{
    return MoneyText(MaximumRcbapInsurance);
}

// Answers Yes also when replacement cost holds only because checkPenalty turned it on. Without a
// building estimate the text is empty, not No.
Value rcvCoinsComplies(const Settlement &s)
{
    if (!s.buildingUsed)
        return std::string();
    return yesNo(s.rcCase());
}

Value lossRcv(const Settlement &s)
{
    return when(s.rcCase(), s.building.RCVTotal);
}

Value lossRcv1(const Settlement &s)
{
    return when(s.acvCase(), s.building.RCVTotal);
}

double buildingDepreciationTotal(const Settlement &s)
{
    return s.building.RecoverableTotal + s.building.NonRecoverableTotal;
}

Value lossDepreciation(const Settlement &s)
{
    return when(s.rcCase(), buildingDepreciationTotal(s));
}

Value lossDepreciation1(const Settlement &s)
{
    return when(s.acvCase(), buildingDepreciationTotal(s));
}

Value acvLoss(const Settlement &s)
{
    return when(s.rcCase(), s.building.ACVTotal);
}

Value acvLoss1(const Settlement &s)
{
    return when(s.acvCase(), s.building.ACVTotal);
}

Value acvLoss2(const Settlement &s)
{
    return when(s.buildingUsed, s.building.ACVTotal);
}

// The penalty is shown as part of the deductible. In the replacement cost case it is either 0 or
// really charged, so no test of havePenalty is needed.
Value deductibleRcDetail(const Settlement &s)
{
    return when(s.rcCase(), s.building.Deductible + s.buildingPenalty);
}

Value acvClaim(const Settlement &s)
{
    return s.rcCase() ? positiveOrZero(claimLine(s)) : std::string();
}

Value acvClaim1(const Settlement &s)
{
    return s.acvCase() ? positiveOrZero(claimLine(s)) : std::string();
}

Value acvClaim2(const Settlement &s)
{
    return s.buildingUsed ? positiveOrZero(claimLine(s)) : std::string();
}

Value recoverable(const Settlement &s)
{
    return when(s.rcCase(), s.building.RecoverableTotal);
}

// An actual cash value settlement pays back no depreciation, so it prints a zero amount; in other
// cases the text is empty.
Value recoverable1(const Settlement &s)
{
    return when(s.acvCase(), 0);
}

Value recoverable2(const Settlement &s)
{
    return when(s.buildingUsed, s.rcCase() ? s.building.RecoverableTotal : 0);
}

Value removalProtection(const Settlement &)
{
    return EstimateMoneyText(Building, RemovalProtection);
}

Value salvage(const Settlement &s)
{
    return when(s.buildingUsed, s.building.Salvage);
}

Value contentsCoverage(const Settlement &s)
{
    return when(s.contentsUsed, s.contents.ActualLimit);
}

Value contentsDeductibleAmount(const Settlement &s)
{
    return when(s.contentsUsed, s.contents.Deductible);
}

// The building's settlement answers for the contents too, so this is No when there is no building
// estimate.
Value contentsCoinsComplies(const Settlement &s)
{
    return yesNo(s.rcCase());
}

Value contentsLossRcv(const Settlement &s)
{
    return when(s.contentsUsed && s.rcCase(), s.contents.RCVTotal);
}

Value contentsLossRcv1(const Settlement &s)
{
    return when(s.contentsUsed && s.acvCase(), s.contents.RCVTotal);
}

double contentsDepreciationOf(const Settlement &s)
{
    return s.contents.RecoverableTotal + s.contents.NonRecoverableTotal;
}

Value contentsDepreciation(const Settlement &s)
{
    return when(s.contentsUsed && s.rcCase(), contentsDepreciationOf(s));
}

Value contentsDepreciation1(const Settlement &s)
{
    return when(s.contentsUsed && s.acvCase(), contentsDepreciationOf(s));
}

Value contentsLossAcv(const Settlement &s)
{
    return when(s.contentsUsed && s.rcCase(), s.contents.ACVTotal);
}

Value contentsLossAcv1(const Settlement &s)
{
    return when(s.contentsUsed && s.acvCase(), s.contents.ACVTotal);
}

Value contentsLossAcv2(const Settlement &s)
{
    return MoneyText(s.contents.ACVTotal);
}

Value contentsDeductible(const Settlement &s)
{
    return when(s.contentsUsed && s.rcCase(), s.contents.Deductible + s.contentsPenalty);
}

// The penalty adds nothing here, since a charged penalty rules out the actual cash value case.
Value contentsDeductible1(const Settlement &s)
{
    return when(s.contentsUsed && s.acvCase(), s.contents.Deductible + s.contentsPenalty);
}

Value contentsFinal(const Settlement &s)
{
    return s.contentsUsed && s.rcCase() ? positiveOrZero(contentsLine(s)) : std::string();
}

Value contentsFinal1(const Settlement &s)
{
    return s.contentsUsed && s.acvCase() ? positiveOrZero(contentsLine(s)) : std::string();
}

Value contentsFinal2(const Settlement &s)
{
    return positiveOrZero(contentsLine(s));
}

Value contentsRecoverable(const Settlement &s)
{
    return when(s.contentsUsed && s.rcCase(), s.contents.RecoverableTotal);
}

Value contentsRecoverable1(const Settlement &s)
{
    return when(s.contentsUsed && s.acvCase(), 0);
}

Value contentsRecoverable2(const Settlement &s)
{
    return when(s.contentsUsed, s.rcCase() ? s.contents.RecoverableTotal : 0);
}

// Where a prompt comes in three forms, the bare one answers for replacement cost, the one ending
// in 1 for actual cash value, and the one ending in 2 for any used building. A contents row added
// here would find no figures, as settle skips the contents for this form.
const std::array worksheetRows{
    StatePromptRule{"BLDG. COVERAGE AMT.", coverageAmount},
    StatePromptRule{"REQUIRED COINSURANCE PERCENT", coinsurancePercent},
    StatePromptRule{"BLDG. DEDUCTIBLE", deductible},
    StatePromptRule{"BLDG. MAIN RCV", mainRcv},
    StatePromptRule{"BLDG. MAIN ACV", mainAcv},
    StatePromptRule{"RCBAP_80_COMPLIANCE YES X", compliance80Yes},
    StatePromptRule{"RCBAP_80_COMPLIANCE NO X", compliance80No},
    StatePromptRule{"BLDG. NO UNITS", emptyText},
    StatePromptRule{"AMT MAXIUM INSURANCE", maximumInsurance},
    StatePromptRule{"RCBAP_COMPLIANCE YES X", oneBlank},
    StatePromptRule{"RCBAP_COMPLIANCE NO X", oneBlank},
    StatePromptRule{"HAVEPENALTY", havePenalty},
    StatePromptRule{"PENALTYPERCENT", penaltyPercent},
    StatePromptRule{"PENALTYAMOUNT", penaltyAmount},
    StatePromptRule{"RCV COINS COMPLIES", rcvCoinsComplies},
    StatePromptRule{"BLDG. LOSS RCV", lossRcv},
    StatePromptRule{"BLDG. LOSS RCV1", lossRcv1},
    StatePromptRule{"BLDG. LOSS DEPRECIATION", lossDepreciation},
    StatePromptRule{"BLDG. LOSS DEPRECIATION1", lossDepreciation1},
    StatePromptRule{"BLDG. ACV LOSS RC DETAIL", acvLoss},
    StatePromptRule{"BLDG. ACV LOSS RC DETAIL1", acvLoss1},
    StatePromptRule{"BLDG. ACV LOSS RC DETAIL2", acvLoss2},
    StatePromptRule{"BLDG. DEDUCTIBLE RC DETAIL", deductibleRcDetail},
    StatePromptRule{"BLDG. ACV CLAIM RC DETAIL", acvClaim},
    StatePromptRule{"BLDG. ACV CLAIM RC DETAIL1", acvClaim1},
    StatePromptRule{"BLDG. ACV CLAIM RC DETAIL2", acvClaim2},
    StatePromptRule{"RECOVERABLE DEPRECIATION", recoverable},
    StatePromptRule{"RECOVERABLE DEPRECIATION1", recoverable1},
    StatePromptRule{"RECOVERABLE DEPRECIATION2", recoverable2},
    StatePromptRule{"BLDG. MAIN REMOVAL / PROTECTION", removalProtection},
    StatePromptRule{"BLDG. MAIN SALVAGE", salvage},
};

// Serves both statements. For a homeowner the penalty rows answer No and zero, because settle
// never runs the check.
const std::array statementRows{
    StatePromptRule{"HAVEPENALTY", havePenalty},
    StatePromptRule{"HAVECONTENTSPENALTY", havePenalty},
    StatePromptRule{"PENALTYPERCENT", penaltyPercent},
    StatePromptRule{"PENALTYAMOUNT", penaltyAmount},
    StatePromptRule{"CONTENTSPENALTYAMOUNT", contentsPenaltyAmount},
    StatePromptRule{"BLDG. COVERAGE AMT.", coverageAmount},
    StatePromptRule{"REQUIRED COINSURANCE PERCENT", coinsurancePercent},
    StatePromptRule{"BLDG. DEDUCTIBLE", deductible},
    StatePromptRule{"BLDG. MAIN RCV", mainRcv},
    StatePromptRule{"BLDG. MAIN ACV", mainAcv},
    StatePromptRule{"RCV COINS COMPLIES", rcvCoinsComplies},
    StatePromptRule{"BLDG. LOSS RCV", lossRcv},
    StatePromptRule{"BLDG. LOSS RCV1", lossRcv1},
    StatePromptRule{"BLDG. LOSS DEPRECIATION", lossDepreciation},
    StatePromptRule{"BLDG. LOSS DEPRECIATION1", lossDepreciation1},
    StatePromptRule{"BLDG. ACV LOSS RC DETAIL", acvLoss},
    StatePromptRule{"BLDG. ACV LOSS RC DETAIL1", acvLoss1},
    StatePromptRule{"BLDG. ACV LOSS RC DETAIL2", acvLoss2},
    StatePromptRule{"BLDG. DEDUCTIBLE RC DETAIL", deductibleRcDetail},
    StatePromptRule{"BLDG. ACV CLAIM RC DETAIL", acvClaim},
    StatePromptRule{"BLDG. ACV CLAIM RC DETAIL1", acvClaim1},
    StatePromptRule{"BLDG. ACV CLAIM RC DETAIL2", acvClaim2},
    StatePromptRule{"RECOVERABLE DEPRECIATION", recoverable},
    StatePromptRule{"RECOVERABLE DEPRECIATION1", recoverable1},
    StatePromptRule{"RECOVERABLE DEPRECIATION2", recoverable2},
    StatePromptRule{"CONT. COVERAGE AMT.", contentsCoverage},
    StatePromptRule{"CONTENTS COINSURANCE PERCENT", coinsurancePercent},
    StatePromptRule{"CONT. DEDUCTIBLE AMT", contentsDeductibleAmount},
    StatePromptRule{"CONTENTS RCV COINS COMPLIES", contentsCoinsComplies},
    StatePromptRule{"CONTENTS LOSS RCV", contentsLossRcv},
    StatePromptRule{"CONTENTS LOSS RCV1", contentsLossRcv1},
    StatePromptRule{"CONTENTS DEPRECIATION", contentsDepreciation},
    StatePromptRule{"CONTENTS DEPRECIATION1", contentsDepreciation1},
    StatePromptRule{"CONTENTS LOSS ACV", contentsLossAcv},
    StatePromptRule{"CONTENTS LOSS ACV1", contentsLossAcv1},
    StatePromptRule{"CONTENTS LOSS ACV2", contentsLossAcv2},
    StatePromptRule{"CONTENTS DEDUCTIBLE", contentsDeductible},
    StatePromptRule{"CONTENTS DEDUCTIBLE1", contentsDeductible1},
    StatePromptRule{"CONTENTS ACV FINAL", contentsFinal},
    StatePromptRule{"CONTENTS ACV FINAL1", contentsFinal1},
    StatePromptRule{"CONTENTS ACV FINAL2", contentsFinal2},
    StatePromptRule{"CONTENTS REC DEPRECIATION", contentsRecoverable},
    StatePromptRule{"CONTENTS REC DEPRECIATION1", contentsRecoverable1},
    StatePromptRule{"CONTENTS REC DEPRECIATION2", contentsRecoverable2},
};

// These rules take no settlement; each one looks its estimate up when its prompt is asked for.
const std::array livingExpenseRows{
    PromptRule{"BLDG. MAIN RCV", moneyOf<Building, VRCV>},
    PromptRule{"BLDG. MAIN ACV", moneyOf<Building, VACV>},
    PromptRule{"ALE INSURED CARRIED", limitOf<Ale>},
};

} // namespace

// The settlement is built before the prompt is looked up, so even a prompt missing from the list
// reads the estimates and may move EstimateTable.
bool CalcRcbapPenaltyWorksheet(std::string_view upperPrompt, std::string &text, bool &found)
{
    const Settlement state = settle(Form::RcbapWorksheet);
    return claimStatePrompt(worksheetRows, state, upperPrompt, text, found);
}

// The flag changes only how the settlement is built; the prompt list is the same either way.
bool CalcStatementOfLoss(bool homeowner, std::string_view upperPrompt, std::string &text, bool &found)
{
    const Settlement state = settle(homeowner ? Form::HomeownerStatement : Form::CommercialStatement);
    return claimStatePrompt(statementRows, state, upperPrompt, text, found);
}

bool CalcLivingExpenseWorksheet(std::string_view upperPrompt, std::string &text, bool &found)
{
    return claimPrompt(livingExpenseRows, upperPrompt, text, found);
}

} // namespace values
