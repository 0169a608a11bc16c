/*
 * Checks which trade and subtrade headings a material list prints before a record, given the
 * record before it and whether a page has just started. Each case passes its record, that position
 * and the looked-up names to MaterialListHeadings and compares the whole result. The last test
 * calls the two text functions directly for names that are not found.
 */
#include "MaterialListHeadings.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace contractortest {

namespace {

using contractor::ListHeadings;
using contractor::TMatLstRepair;

TMatLstRepair item(std::int32_t trade, std::int32_t subtrade)
{
    TMatLstRepair made;
    made.Trade = trade;
    made.Subtrade = subtrade;
    return made;
}

// Lives at namespace scope because each position holds a pointer to it.
const TMatLstRepair drywallHang = item(9, 2);

struct HeadingCase
{
    const char *name;
    // The record about to be printed, compared with the fixed previous record (9, 2).
    TMatLstRepair record;
    // Wins over the previous record: the First case has the same (9, 2) on both sides and still
    // expects both headings.
    bool first;
    // Brings back headings that would otherwise be left out. Only a heading that has not changed
    // gets "(cont.)", so (9, 3) after (9, 2) gives "9.0 Drywall (cont.)" but a plain "9.3 Finish".
    bool atPageStart;
    ListHeadings expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HeadingCase. Without it a failure would show the bytes of the case.
void PrintTo(const HeadingCase &row, std::ostream *out)
{
    *out << row.name;
}

// Trade 9 is "Drywall", its subtrades 2 "Hang and Tape" and 3 "Finish"; the previous record is (9, 2).
const HeadingCase headingCases[] = {
    {"First", item(9, 2), true, false, {false, "9.0 Drywall", "9.2 Hang and Tape"}},
    {"SameSubtrade", item(9, 2), false, false, {false, std::nullopt, std::nullopt}},
    {"NextSubtrade", item(9, 3), false, false, {true, std::nullopt, "9.3 Finish"}},
    {"NextTrade", item(16, 1), false, false, {true, "16.0 Painting", "16.1 Interior Walls"}},
    {"PageStartSameSubtrade", item(9, 2), false, true, {false, "9.0 Drywall (cont.)", "9.2 Hang and Tape (cont.)"}},
    {"PageStartNextSubtrade", item(9, 3), false, true, {false, "9.0 Drywall (cont.)", "9.3 Finish"}},
    {"PageStartNextTrade", item(16, 1), false, true, {false, "16.0 Painting", "16.1 Interior Walls"}},
};

std::optional<std::string> tradeName(std::int32_t trade)
{
    if (trade == 9)
        return "Drywall";
    if (trade == 16)
        return "Painting";
    return std::nullopt;
}

// Matches on both numbers, because a subtrade number has a meaning only within its trade.
std::optional<std::string> subtradeName(const TMatLstRepair &record)
{
    if (record.Trade == 9 && record.Subtrade == 2)
        return "Hang and Tape";
    if (record.Trade == 9 && record.Subtrade == 3)
        return "Finish";
    if (record.Trade == 16 && record.Subtrade == 1)
        return "Interior Walls";
    return std::nullopt;
}

class MaterialListHeadingsTest : public testcases::TestWithCase<HeadingCase>
{
};

CASE_TEST(MaterialListHeadingsTest, PrintsTheHeadingsTheRecordNeeds)
{
    const HeadingCase &row = GetParam();
    const contractor::ListPosition position{&drywallHang, row.first, row.atPageStart};
    EXPECT_EQ(
        contractor::MaterialListHeadings(row.record, position, tradeName(row.record.Trade), subtradeName(row.record)),
        row.expected);
}

INSTANTIATE_CASES(
    Walk, MaterialListHeadingsTest, headingCases, [](const auto &testInfo) { return testInfo.param.name; });

TEST(MaterialListHeadingTextTest, NamesTheUnknown)
{
    EXPECT_EQ(contractor::TradeHeadingText(item(14, 3), std::nullopt), "14.0 Unknown Trade");
    // With no trade name the subtrade heading is empty, even though a subtrade name is given.
    EXPECT_EQ(contractor::SubtradeHeadingText(item(14, 3), std::nullopt, "Vents"), "");
    EXPECT_EQ(contractor::SubtradeHeadingText(item(9, 7), "Drywall", std::nullopt), "9.7 - Unknown Subtrade");
}

} // namespace

} // namespace contractortest
