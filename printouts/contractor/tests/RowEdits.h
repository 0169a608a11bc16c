// Changes a test makes to its copy of the claim's tables before printing: fields of one row found
// by a field's value, and rows appended. Each opens the table, changes it and closes it again, as
// the estimating program would have left it.
#pragma once

#include <db/Dataset.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace contractortest {

using FieldValues = std::vector<std::pair<std::string, db::Value>>;

// An estimate row (in edit) with one group of amounts, "<prefix>RCV" to "<prefix>ACV", at `rcv`
// and no depreciation.
inline void setAmounts(db::Dataset &row, const std::string &prefix, double rcv)
{
    row.fieldByName(prefix + "RCV").setAsFloat(rcv);
    for (const char *suffix : {"REC", "NON"})
        row.fieldByName(prefix + suffix).setAsFloat(0);
    row.fieldByName(prefix + "ACV").setAsFloat(rcv);
}

// The user's deductible in place of the coverage's.
inline void overrideDeductible(db::Dataset &row, double amount)
{
    row.fieldByName("ORDeductible").setAsBoolean(true);
    row.fieldByName("UserDeductible").setAsFloat(amount);
}

inline void editRow(const std::filesystem::path &folder, const std::string &table, const std::string &keyField,
    const db::Value &key, const FieldValues &values)
{
    db::Dataset rows;
    rows.setDatabaseName(folder);
    rows.setTableName(table);
    rows.open();
    ASSERT_TRUE(rows.locate(keyField, {key})) << table << " has no row with that " << keyField;
    rows.edit();
    for (const auto &[field, value] : values)
        rows.fieldByName(field).setValue(value);
    rows.post();
    rows.close();
}

inline void appendRows(
    const std::filesystem::path &folder, const std::string &table, const std::vector<FieldValues> &newRows)
{
    db::Dataset rows;
    rows.setDatabaseName(folder);
    rows.setTableName(table);
    rows.open();
    for (const FieldValues &values : newRows) {
        rows.append();
        for (const auto &[field, value] : values)
            rows.fieldByName(field).setValue(value);
        rows.post();
    }
    rows.close();
}

} // namespace contractortest
