// Small text functions that the field-template interpreter and the form items share. Blank
// trimming is core's (TrimLeadingBlanks, TrimTrailingBlanks, TrimBlanks: spaces only).
#pragma once

#include <string_view>

namespace language {

// True for an empty text or one of spaces only.
bool IsAllBlanks(std::string_view text);

// A money answer as a number: every "$" and "," dropped, each capital letter O read as the
// digit 0, blanks and control characters around it trimmed; nothing left reads as 0. The rest is
// read in the number format of text::formatSettings(). A text with a parenthesis is the negative
// form the currency format prints, "($1,234.50)": it reads as core::ParseSignedMoneyText reads it.
// Raises platform::ConvertError for a text that is no finite number ("1e999" included).
double MoneyTextToFloat(std::string_view text);

} // namespace language
