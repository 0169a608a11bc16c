/*
 * Answers one prompt of a claim form and writes the result into the caller's FormFieldValues.
 * GetFormFieldValue upper-cases the prompt and the form title, offers the prompt to the
 * calculators whose dispatch row names that title, and turns to the generic claim fields when none
 * claims it. Integers[2] is read first as a mask of answers to leave alone, and Integers[0]
 * collects one found bit per answer index. ReadOrganisationKind stands apart from this path and
 * reads a setting from the alias file's text.
 */
#include "values/FormFieldValues.h"

#include "Calculators.h"
#include "GenericClaimFields.h"

#include <core/Misc_Funcs.h>
#include <files/IniFile.h>
#include <text/Strings.h>

#include <array>
#include <vector>

namespace values {

namespace {

constexpr int BitsPerInteger = 32;

// Titles are compared with the upper-cased form description, so a title written here with a
// lower-case letter would not match.
struct Dispatch
{
    std::vector<std::string_view> titles;
    // Returns true when it claims the prompt, even if it has no value for it; only false lets a
    // later row or the generic lookup answer.
    Calculator calculator;
};

// Asked in this order; a title listed twice reaches two calculators, the second only for prompts
// the first does not claim.
const std::array dispatchTable{
    Dispatch{{"P.I.L.R.", "P.I.L.R. REPORT"}, CalcPilrReport},
    Dispatch{{"NFIP FINAL REPORT", "NFIP MTG FINAL REPORT", "NFIP FINAL REPORT TENANT", "WNC FINAL REPORT",
                 "(NFIP) FINAL REPORT", "NFIP RCBAP FINAL REPORT"},
        CalcNfipFinalReport},
    Dispatch{{"NFIP RCBAP PENALTY WORK SHEET"}, CalcRcbapPenaltyWorksheet},
    Dispatch{{"NFIP PRELIMINARY REPORT", "WNC PRELIMINARY REPORT", "NFIP MTG PRELIMINARY REPORT",
                 "(NFIP) PRELIMINARY REPORT", "NFIP PRELIMINARY REPORT MENTOR"},
        CalcPrelimReport},
    Dispatch{{"BUILDING RC PROOF OF LOSS", "TWIA - BLDG RC PROOF OF LOSS", "SC RC PROOF OF LOSS",
                 "SC RC PROOF OF LOSS ROOF", "GERM RC PROOF"},
        CalcBuildingRcProofOfLoss},
    Dispatch{{"NFIP MTG RC PROOF OF LOSS", "NFIP RC PROOF OF LOSS", "WNC RC PROOF OF LOSS", "NFIP RC PROOF",
                 "NFIP RCBAP RC POL W/O NOTARY", "ARKANSAS RC PROOF OF LOSS", "REPLACEMENT COST PROOF OF LOSS"},
        CalcNfipRcProofOfLoss},
    Dispatch{{"CONTENTS RC PROOF OF LOSS"}, CalcContentsRcProofOfLoss},
    Dispatch{{"ICC PROOF OF LOSS", "ICC POL W/O NOTARY"}, CalcIccProofOfLoss},
    Dispatch{{"ICC ADJUSTER REPORT"}, CalcIccAdjusterReport},
    Dispatch{{"PROOF OF LOSS", "PROOF OF LOSS W/FRAUD", "PROOF OF LOSS W/FRAUD (CA)", "(NY) PROOF OF LOSS W/FRAUD",
                 "(NFIP) PROOF OF LOSS", "NFIP PROOF OF LOSS", "NFIP POL W/O NOTARY", "NFIP MTG PROOF OF LOSS",
                 "NFIP RCBAP PROOF OF LOSS", "NFIP RCBAP POL W/O NOTARY", "WNC PROOF OF LOSS",
                 "PUBLIC ADJUSTER PROOF OF LOSS", "SWORN PROOF OF LOSS", "TWIA - PROOF OF LOSS",
                 "PROOF OF LOSS W/SUBROGATION", "SWORN STATEMENT OF LOSS W/SUB"},
        CalcProofOfLoss},
    Dispatch{{"SWORN PROOF OF LOSS"}, CalcCoveredDamage},
    Dispatch{{"SHORT FORM REPORT", "HLV SHORT FORM REPORT"}, CalcShortFormReport},
    Dispatch{{"CIGNA < 10 REPORT"}, CalcCignaReport},
    Dispatch{{"NFIP ADJUSTER PRELIM ASSESSMENT"}, CalcAdjusterPrelimAssessment},
    Dispatch{{"PROPERTY LOSS NOTICE"}, CalcPropertyLossNotice},
    Dispatch{{"PROOF OF LOSS PART 1", "PROOF OF LOSS PART 2"}, CalcProofOfLossParts},
    Dispatch{{"TWIA - LIVING EXPENSE WRKSHT"}, CalcLivingExpenseWorksheet},
    Dispatch{{"TWIA - HO STATEMENT OF LOSS"},
        [](std::string_view upperPrompt, std::string &text, bool &found) {
            // The lambda fixes the leading flag, which leaves the three parameters that a
            // Calculator takes.
            return CalcStatementOfLoss(true, upperPrompt, text, found);
        }},
    Dispatch{{"TWIA - COM STATEMENT OF LOSS"},
        [](std::string_view upperPrompt, std::string &text, bool &found) {
            return CalcStatementOfLoss(false, upperPrompt, text, found);
        }},
    Dispatch{{"SWORN STATEMENT OF LOSS W/SUB"}, CalcSwornStatementWithSub},
};

bool namesTitle(const Dispatch &row, std::string_view upperForm)
{
    // The whole title must match: "NFIP FINAL REPORT" does not cover "NFIP FINAL REPORT TENANT",
    // so each variant needs its own entry.
    for (std::string_view title : row.titles)
        if (title == upperForm)
            return true;
    return false;
}

bool offerToCalculators(std::string_view upperPrompt, std::string_view upperForm, FormFieldValues &values)
{
    // The search goes on after a matching title whose calculator returns false. For "SWORN PROOF
    // OF LOSS", the prompt "BLDG. MAIN GROSS LOSS RCV" is refused by CalcProofOfLoss and then
    // answered by CalcCoveredDamage.
    for (const Dispatch &row : dispatchTable)
        if (namesTitle(row, upperForm) && row.calculator(upperPrompt, values.Text, values.Found))
            return true;
    return false;
}

// Only this path can fill PText, because the calculators are handed just Text and Found.
void lookUpGenericField(std::string_view upperPrompt, FormFieldValues &values)
{
    GenericAnswer answer = GenericClaimField(upperPrompt);
    values.Text = std::move(answer.Text);
    values.PText = std::move(answer.PText);
    values.Found = answer.Found;
}

void recordFound(std::int32_t answerIndex, FormFieldValues &values)
{
    // The bit is cleared as well as set, so asking again without success removes an earlier mark.
    // With index 3 and a stored 9 (binary 1001), a prompt not found leaves 1. The work is done
    // unsigned so that bit 31 is handled like the others.
    auto found = static_cast<std::uint32_t>(values.Integers[0]);
    if (values.Found)
        found |= AnswerBit(answerIndex);
    else
        found &= ~AnswerBit(answerIndex);
    values.Integers[0] = static_cast<std::int32_t>(found);
}

} // namespace

std::uint32_t AnswerBit(std::int32_t AnswerIndex)
{
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
    // then 31, and 33 gives 1. The shift thus stays within 0 to 31, and indexes 32 apart share a
    // bit.
    const int position = ((AnswerIndex % BitsPerInteger) + BitsPerInteger) % BitsPerInteger;
    return std::uint32_t{1} << position;
}

void GetFormFieldValue(
    std::string_view Prompt, std::string_view FormDescription, std::int32_t AnswerIndex, FormFieldValues &values)
{
    // Leaving before the reset keeps the caller's Text, PText, Found and found bit as they were.
    if ((static_cast<std::uint32_t>(values.Integers[2]) & AnswerBit(AnswerIndex)) != 0)
        return;
    // The reset must come before the calculators run: a claimed prompt without a value writes
    // nothing, and the previous prompt's answer would show through.
    values.Text.clear();
    values.PText.reset();
    values.Found = false;
    const std::string upperPrompt = text::UpperCase(Prompt);
    const std::string upperForm = text::UpperCase(FormDescription);
    if (!offerToCalculators(upperPrompt, upperForm, values))
        lookUpGenericField(upperPrompt, values);
    recordFound(AnswerIndex, values);
}

OrganisationKind ReadOrganisationKind()
{
    const files::IniText settings = files::IniText::parse(core::ReadAliasFileText());
    const std::string kind = settings.readString("Organisation", "OrganisationKind", "AdjustingCompany");
    // Any text other than "Carrier", in whatever letter case, counts as an adjusting company.
    return text::SameText(kind, "Carrier") ? OrganisationKind::Carrier : OrganisationKind::AdjustingCompany;
}

} // namespace values
