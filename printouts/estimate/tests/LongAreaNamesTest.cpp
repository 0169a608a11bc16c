// Groups and areas named as long as users name them (41 characters, and 60, the most the area table
// holds) on the summary totals and the summary details: every name and footer label prints whole on
// its row, beside its figures, and no ruled line touches a word on any page. Figures of the
// appendix claim: AppendixFixture.h.
#include "AppendixFixture.h"

#include <testcases/TestCases.h>

#include <PdfReadBack.h>
#include <RuledLines.h>

#include <db/Dataset.h>

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

namespace estimatetest {

namespace {

using testing::HasSubstr;

// Names of the given length, told apart by their last digit.
std::string longName(std::size_t length, int number)
{
    const std::string name = length == 41 ? "Second Floor Master Bedroom and Closets "
                                          : "Second Floor Master Bedroom, Walk-in Closets and Hall Bath ";
    return name + std::to_string(number);
}

const std::vector<const char *> EveryFooterLabel = {
    "Totals for ", "Contractor O & P for ", "Sales Tax for ", "ATP Tax for ", "Grand Totals for "};

struct LongNameCase
{
    const char *name;
    int kind;
    int estimateId;
    std::size_t length;
    bool fmv; // "Sub FMV for ACV": other column titles, the same rows
    std::vector<const char *> footerLabels; // those the estimate's overhead, profit and taxes print
};

const LongNameCase longNameCases[] = {
    {"Building41", BuildingKind, Dwelling, 41, false, EveryFooterLabel},
    {"Building60", BuildingKind, Dwelling, 60, false, EveryFooterLabel},
    {"Building60Fmv", BuildingKind, Dwelling, 60, true, EveryFooterLabel},
    // The contents estimate has neither overhead and profit nor a sales tax rate.
    {"Contents60", ContentsKind, HouseholdContents, 60, false, {"Totals for ", "ATP Tax for ", "Grand Totals for "}},
};

// Runs of blanks as one: pdftotext spaces a row's cells by where they stand.
std::string oneBlank(const std::string &text)
{
    std::string joined;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (blank && (joined.empty() || joined.back() == ' '))
            continue;
        joined += blank ? ' ' : c;
    }
    return joined;
}

class LongAreaNamesTest : public AppendixFixture, public testcases::WithCase<LongNameCase>
{
protected:
    // Each area of the estimate renamed, in area order; the names given back.
    std::vector<std::string> renameAreas()
    {
        db::Dataset areas = openTable("Areas.db");
        std::vector<std::string> names;
        for (areas.first(); !areas.eof(); areas.next()) {
            if (areas.fieldByName("EstimateID").asInteger() != GetParam().estimateId)
                continue;
            names.push_back(longName(GetParam().length, static_cast<int>(names.size()) + 1));
            EXPECT_EQ(names.back().size(), GetParam().length);
            areas.edit();
            areas.fieldByName("description").setAsString(names.back());
            areas.post();
        }
        return names;
    }

    // An ATP percentage, so that every footer label of the details prints.
    void taxForAtp()
    {
        db::Dataset estimates = openTable("estimate.db");
        ASSERT_TRUE(estimates.locate("UniqueTransaction", {GetParam().estimateId}));
        estimates.edit();
        estimates.fieldByName("APT_OR").setAsBoolean(false);
        estimates.fieldByName("APT_Percent").setAsFloat(2);
        estimates.fieldByName("APT_Basis").setAsFloat(100);
        estimates.post();
    }
};

CASE_TEST(LongAreaNamesTest, NamesAndLabelsPrintWholeAndNoRuleTouchesAWord)
{
    const LongNameCase &row = GetParam();
    const std::vector<std::string> names = renameAreas();
    ASSERT_FALSE(names.empty());
    taxForAtp();
    auto form = prepareOnly(row.kind, row.estimateId, {"CBAST", "CBAST2"});
    form->CB_FMV->setChecked(row.fmv);
    const fs::path pdf = writePdf(print(*form), std::string(row.name) + ".pdf");
    const std::string text = oneBlank(readback::layoutText(pdf));

    ASSERT_THAT(text, HasSubstr("ESTIMATE SUMMARY DETAILS"));
    for (const std::string &name : names) {
        // Each row's figures follow its name on its line.
        EXPECT_THAT(text, HasSubstr(name + " $")) << name;
    }
    std::vector<std::string> groups;
    if (row.kind == BuildingKind) {
        // The top-level groups: Main Level and Storage. Main Level's figures are those of the
        // details' own test.
        EXPECT_THAT(text, HasSubstr("Totals for <" + names[0] + "> $1,870.00 $210.00 $1,660.00"));
        EXPECT_THAT(text, HasSubstr("Contractor O & P for <" + names[0] + "> $24.00 $0.00 $24.00"));
        groups = {"<" + names[0] + ">", "<" + names[4] + ">"};
    }
    groups.push_back("Ungrouped Areas");
    for (const std::string &group : groups) {
        for (const char *label : row.footerLabels)
            EXPECT_THAT(text, HasSubstr(label + group + " $")) << label << group;
    }
    const std::vector<readback::WordBesideRule> crossed = readback::wordsCrossedByRules(pdf, folder());
    EXPECT_TRUE(crossed.empty()) << pdfPageCount(pdf) << " pages: " << testing::PrintToString(crossed);
}

INSTANTIATE_CASES(Names, LongAreaNamesTest, longNameCases,
    [](const testing::TestParamInfo<LongNameCase> &row) { return std::string(row.param.name); });

} // namespace

} // namespace estimatetest
