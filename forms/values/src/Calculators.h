// The calculators of the form families (not API). A calculator claims exactly the prompts of its own
// list: for one of them it sets Text and Found and answers true, whatever Found became; for any
// other prompt it changes nothing and answers false. Text and Found arrive cleared.
#pragma once

#include <string>
#include <string_view>

namespace values {

using Calculator = bool (*)(std::string_view upperPrompt, std::string &text, bool &found);

bool CalcNfipFinalReport(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcPrelimReport(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcAdjusterPrelimAssessment(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcIccAdjusterReport(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcBuildingRcProofOfLoss(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcNfipRcProofOfLoss(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcContentsRcProofOfLoss(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcProofOfLoss(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcCoveredDamage(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcProofOfLossParts(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcIccProofOfLoss(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcSwornStatementWithSub(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcShortFormReport(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcPropertyLossNotice(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcCignaReport(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcPilrReport(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcRcbapPenaltyWorksheet(std::string_view upperPrompt, std::string &text, bool &found);
bool CalcLivingExpenseWorksheet(std::string_view upperPrompt, std::string &text, bool &found);
// Homeowner tells the homeowner statement, which never charges a coinsurance penalty, from the
// commercial one.
bool CalcStatementOfLoss(bool homeowner, std::string_view upperPrompt, std::string &text, bool &found);

} // namespace values
