// The phone book and estimate figures kept for one fill-in: a fill-in under a FormValueCacheScope
// gets exactly the answers it gets without one, on every fixture, and the next fill-in reads the
// tables afresh.
#include "ValuesFixture.h"

#include <testcases/TestCases.h>

#include "GenericClaimFields.h"

#include <db/Dataset.h>
#include <text/Errors.h>

#include <ostream>
#include <vector>

namespace valuestest {
namespace {

struct Asked
{
    std::string_view form;
    std::string_view prompt;
};

// Prompts of every calculator family beside the generic ones, each reading estimate figures,
// coverage terms or phone-book entries.
const Asked calculatorPrompts[] = {
    {"NFIP FINAL REPORT", "CONTENTS MAIN RCV"},
    {"NFIP FINAL REPORT", "BLDG. UNIT GROSS LOSS RCV"},
    {"NFIP FINAL REPORT", "BLDG. MAIN CLAIM PAYABLE (ACV)"},
    {"NFIP FINAL REPORT", "R/C CLAIM"},
    {"NFIP FINAL REPORT", "INS. QUAL R/C COV. YES X"},
    {"NFIP PRELIMINARY REPORT", "ALE DEDUCTIBLE AMT"},
    {"NFIP ADJUSTER PRELIM ASSESSMENT", "BLDG. MAIN ACV"},
    {"ICC ADJUSTER REPORT", "AMT PAID ICC COVERAGE D"},
    {"PROOF OF LOSS", "TOTAL POLICY COVERAGE AMT."},
    {"PROOF OF LOSS", "TOTAL LOSS DEDUCTIBLE"},
    {"PROOF OF LOSS", "LOSS MONTH"},
    {"SWORN PROOF OF LOSS", "RC CLAIM"},
    {"BUILDING RC PROOF OF LOSS", "PROPERTY INSURANCE"},
    {"NFIP RC PROOF OF LOSS", "RC CLAIM"},
    {"CONTENTS RC PROOF OF LOSS", "RC CLAIM"},
    {"ICC PROOF OF LOSS", "COST OF COMPLIANCE"},
    {"PROOF OF LOSS PART 1", "RC CLAIM"},
    {"SWORN STATEMENT OF LOSS W/SUB", "RC CLAIM"},
    {"SHORT FORM REPORT", "LIVING AREA"},
    {"PROPERTY LOSS NOTICE", "CONTENTS COVERAGE"},
    {"CIGNA < 10 REPORT", "PRICE PER SF"},
    {"P.I.L.R.", "CLAIM PAYABLE BLDG"},
    {"NFIP RCBAP PENALTY WORK SHEET", "RCBAP_80_COMPLIANCE NO X"},
    {"TWIA - LIVING EXPENSE WRKSHT", "ALE INSURED CARRIED"},
    {"NFIP RCBAP PENALTY WORK SHEET", "PENALTYAMOUNT"},
    {"TWIA - HO STATEMENT OF LOSS", "PENALTYAMOUNT"},
    {"TWIA - COM STATEMENT OF LOSS", "PENALTYAMOUNT"},
    {"TWIA - COM STATEMENT OF LOSS", "CONTENTSPENALTYAMOUNT"},
    {"TWIA - COM STATEMENT OF LOSS", "RECOVERABLE DEPRECIATION"},
};

// A form as a fill-in asks it: the calculators' prompts, every generic prompt, then the
// calculators' prompts again (their second asking answered from what the scope kept).
std::vector<Asked> wholeForm()
{
    std::vector<Asked> form(std::begin(calculatorPrompts), std::end(calculatorPrompts));
    for (std::string_view prompt : values::GenericFieldPrompts())
        form.push_back({"CLAIM FORM", prompt});
    form.insert(form.end(), std::begin(calculatorPrompts), std::end(calculatorPrompts));
    return form;
}

// The answer, or the error it raised: coinsurance-claim.json's claim row lacks most columns the
// generic prompts read, and a scope must raise where the plain read does.
struct Outcome
{
    values::FormFieldValues answer;
    std::string error;

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

void PrintTo(const Outcome &outcome, std::ostream *out)
{
    *out << '"' << outcome.answer.Text << "\" found " << outcome.answer.Found << " raised \"" << outcome.error << '"';
}

Outcome outcomeOf(const Asked &asked)
{
    Outcome outcome;
    try {
        values::GetFormFieldValue(asked.prompt, asked.form, 0, outcome.answer);
    } catch (const platform::Error &error) {
        outcome.error = error.what();
    }
    return outcome;
}

class CacheScopeTest : public ValuesFixture, public testcases::WithCase<const char *>
{
protected:
    std::string fixtureName() const override { return GetParam(); }
};

CASE_TEST(CacheScopeTest, AFillInUnderAScopeGetsTheAnswersOfOneWithout)
{
    const std::vector<Asked> form = wholeForm();
    std::vector<Outcome> uncached;
    for (const Asked &asked : form)
        uncached.push_back(outcomeOf(asked));

    const values::FormValueCacheScope fillIn;
    for (std::size_t index = 0; index < form.size(); ++index)
        EXPECT_EQ(outcomeOf(form[index]), uncached[index]) << form[index].form << ": \"" << form[index].prompt << '"';
}

// values-claim.json has every party and estimate; no-estimates.json neither a carrier nor an
// estimate on forms; coinsurance-claim.json a coinsurance penalty.
INSTANTIATE_CASES(
    Fixtures, CacheScopeTest, testing::Values("values-claim.json", "no-estimates.json", "coinsurance-claim.json"));

class NextFillInTest : public ValuesFixture
{
protected:
    void setTableValue(
        const std::string &table, const std::vector<db::Value> &key, const char *field, const db::Value &value) const
    {
        db::Dataset rows;
        rows.setDatabaseName(folder() / "CLAIMS" / "V1");
        rows.setTableName(table);
        rows.open();
        if (key.empty()) {
            // LOCALPB.DB has no key: the adjuster is its first row.
            rows.first();
        } else {
            ASSERT_TRUE(rows.findKey(key));
        }
        rows.edit();
        rows.fieldByName(field).setValue(value);
        rows.post();
    }
};

TEST_F(NextFillInTest, SeesTheTablesAsTheyAreWhenItStarts)
{
    {
        const values::FormValueCacheScope first;
        EXPECT_EQ(ask("ADJUSTER CELL NUMBER").Text, "251-555-0505");
        EXPECT_EQ(ask("BUILDING RESERVE").Text, "$40,000.00");
        setTableValue("LOCALPB.DB", {}, "Phone 5", "251-555-0599");
        setTableValue("Coverage.db", {1}, "ReserveAmount", 45000.0);
        // Within one fill-in the tables are read once.
        EXPECT_EQ(ask("ADJUSTER CELL NUMBER").Text, "251-555-0505");
        EXPECT_EQ(ask("BUILDING RESERVE").Text, "$40,000.00");
    }
    {
        const values::FormValueCacheScope second;
        EXPECT_EQ(ask("ADJUSTER CELL NUMBER").Text, "251-555-0599");
        EXPECT_EQ(ask("BUILDING RESERVE").Text, "$45,000.00");
    }
    EXPECT_EQ(ask("ADJUSTER CELL NUMBER").Text, "251-555-0599");
}

TEST_F(NextFillInTest, AnInnerScopeStartsAfreshAndGivesTheOuterOneBack)
{
    const values::FormValueCacheScope outer;
    EXPECT_EQ(ask("ADJUSTER CELL NUMBER").Text, "251-555-0505");
    setTableValue("LOCALPB.DB", {}, "Phone 5", "251-555-0599");
    {
        const values::FormValueCacheScope inner;
        EXPECT_EQ(ask("ADJUSTER CELL NUMBER").Text, "251-555-0599");
    }
    EXPECT_EQ(ask("ADJUSTER CELL NUMBER").Text, "251-555-0505");
}

TEST_F(NextFillInTest, AClaimWithoutItsPhoneBookRaisesUnderAScopeToo)
{
    fs::remove(folder() / "CLAIMS" / "V1" / "LOCALPB.DB");
    const values::FormValueCacheScope fillIn;
    values::FormFieldValues given;
    EXPECT_THROW(values::GetFormFieldValue("CARRIER CONTACT", "", 0, given), platform::DatabaseError);
    // A failed read is not kept as an absent party.
    EXPECT_THROW(values::GetFormFieldValue("CARRIER CONTACT", "", 0, given), platform::DatabaseError);
}

} // namespace
} // namespace valuestest
