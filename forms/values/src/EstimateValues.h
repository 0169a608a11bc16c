// The estimates of the claim as the form values read them (not API): an estimate kind is used on
// forms when its first row applies coverage and is marked for forms; every figure is read right
// after the lookup and so belongs to that row.
#pragma once

#include <core/Coverages.h>

#include <string>
#include <string_view>

namespace values {

enum class EstimateKind { Building = 2, Aps = 8, Contents = 9, Ale = 10 };

// Filters EstimateTable on the kind, takes its first row, removes the filter and, when the answer
// is true, leaves the table on that row.
bool EstimateUsedOnForms(EstimateKind kind);

// The money format of the column of the kind's estimate, of 0 when it is not used on forms.
std::string EstimateMoneyText(EstimateKind kind, std::string_view column);
// The column's text, empty when the kind's estimate is not used on forms.
std::string EstimateFieldText(EstimateKind kind, std::string_view column);
// The column's number, 0 when the kind's estimate is not used on forms.
double EstimateFieldValue(EstimateKind kind, std::string_view column);

// The coverage figures of the kind's estimate, or none when it is not used on forms.
std::optional<core::EstimateCoverageFigures> FiguresOf(EstimateKind kind);

// The coverage limit of the kind's estimate, a child coverage's read as 0. REQUIRES: the kind's
// estimate is used on forms.
core::CoverageLimit EstimateCoverageLimit(EstimateKind kind);

// The money format of the system settings ("%m").
std::string MoneyText(double amount);

// Coverage terms of the kind's estimate in the money format; of 0 when it is not used on forms.
std::string LimitText(EstimateKind kind);
std::string DeductibleText(EstimateKind kind);
std::string ReserveText(EstimateKind kind);

} // namespace values
