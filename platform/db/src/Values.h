// Not API: field values of a record, as the cursor compares and converts them.
#pragma once

#include "db/Dataset.h"

#include <string>

namespace db {

enum class Case {
    Sensitive,
    Insensitive,
};

// Null first; numbers by value (integers, floats and decimals together); text by its Windows-1252
// bytes, upper-cased when case does not matter; false before true.
int compareValues(const paradox::Value &a, const paradox::Value &b, Case letterCase);

bool isTextType(paradox::FieldType type);
// Text the table keeps in its own code page (a formatted memo is kept as bytes).
bool isCodePageText(paradox::FieldType type);
bool isIntegerType(paradox::FieldType type);
bool isFloatType(paradox::FieldType type);
bool isDateType(paradox::FieldType type);

// The stored form of a value for a field of `field`'s type; raises platform::ConvertError for a
// text that is no number or a value that does not fit.
paradox::Value storedValue(const Value &value, const paradox::Field &field);

// Between the stored date, time and timestamp forms and days since 1899-12-30.
DateTime dateTimeOf(const paradox::Value &value, paradox::FieldType type);
paradox::Value storedDateTime(DateTime value, paradox::FieldType type);

// The text a field shows, as the formatting settings give it: integers in decimal, floats as FloatToStr, dates in
// the short date format, logicals as "True"/"False"; blobs are not handled here.
std::string displayText(const paradox::Value &value, paradox::FieldType type);

std::string upperCp1252(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace db
