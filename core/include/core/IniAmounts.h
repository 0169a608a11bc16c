// Amounts of the flood report's ini text, as every reader of that text takes them.
#pragma once

#include <string_view>

namespace core {

// A number of the flood report's ini text. A negative money answer is stored there as the money
// text writes it, in parentheses, with "," and "$" removed: "(1234.56)" reads -1234.56 and "(0.00)"
// reads 0. Any other text reads as StrToFloat reads it. Raises platform::ConvertError naming the
// whole text for one that is no number, a sign inside the parentheses included.
double IniAmount(std::string_view text);
// The same; the default for a text that is no number.
double IniAmountDef(std::string_view text, double defaultValue);

} // namespace core
