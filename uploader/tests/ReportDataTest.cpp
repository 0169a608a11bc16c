// The flood report data of a packet: a golden JSON per report kind from a full ini fixture
// (tests/fixtures/report-data, written by hand from the mapping tables), compared parsed and in
// member order, and the mapping's edge cases.
#include "UploaderFixture.h"

#include <testcases/TestCases.h>

#include "uploader/ReportData.h"

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace {

using net::OrderedJson;

// UPLOADER_FIXTURE_DIR is a string literal handed in by the build, so the tests find the fixtures
// whatever directory they are run from.
const std::filesystem::path ReportFixtures = std::filesystem::path(UPLOADER_FIXTURE_DIR) / "report-data";

// The description as the pass makes it, with the report data added.
OrderedJson described(std::string_view type, std::string_view iniText)
{
    OrderedJson description = OrderedJson::object();
    // Set before the report data is added, because the golden test checks that this member still
    // stands first afterwards.
    description["assignment-id"] = 41;
    // Works on the description in place. A type without report data, or a proof of loss without a
    // valid date, leaves it without a "report-data" member, and a claim total that is no number
    // leaves by an exception.
    uploader::BuildReportData(type, files::IniText::parse(iniText), description);
    return description;
}

// One report kind with its input and its expected output. Both file names are relative to
// ReportFixtures, and the type goes to BuildReportData unchanged.
struct GoldenCase
{
    const char *type;
    const char *ini;
    const char *golden;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the row in a failure
// message; without it the struct would be printed as raw bytes.
void PrintTo(const GoldenCase &row, std::ostream *out)
{
    *out << row.type;
}

class ReportDataGoldenTest : public testcases::TestWithCase<GoldenCase>
{
};

CASE_TEST(ReportDataGoldenTest, MembersInTableOrder)
{
    const std::string ini = uploadertest::fileBytes(ReportFixtures / GetParam().ini);
    std::ifstream golden(ReportFixtures / GetParam().golden);
    // Parsed into the ordered type, so the members keep the order they have in the golden file.
    // Comparing two ordered objects compares them as sequences: the same members in another order
    // fail the test, while white space in the file does not matter.
    const OrderedJson expected = OrderedJson::parse(golden);

    const OrderedJson description = described(GetParam().type, ini);

    // Has to be an ASSERT: the description is const, and operator[] on a const object may not be
    // asked for a key that is missing.
    ASSERT_TRUE(description.contains("report-data"));
    EXPECT_EQ(description["report-data"], expected) << description["report-data"].dump(1);
    // The report data must be appended behind the members the description already has, not put
    // before them.
    EXPECT_EQ(description.begin().key(), "assignment-id");
}

INSTANTIATE_CASES(Kinds, ReportDataGoldenTest,
    testing::Values(GoldenCase{"FINAL", "final.ini", "final.json"}, GoldenCase{"PRE", "pre.ini", "pre.json"},
        GoldenCase{"ADVPAY", "advpay.ini", "advpay.json"}, GoldenCase{"POL", "pol.ini", "pol.json"},
        // No NFIPFINAL section: the members written always, at their empty values.
        GoldenCase{"FINAL", "pre.ini", "final-empty.json"}),
    [](const testing::TestParamInfo<GoldenCase> &row) {
        // The row index keeps the names unique, which GoogleTest requires: FINAL stands in the
        // table twice and becomes FINAL_0 and FINAL_4.
        return std::string(row.param.type) + "_" + std::to_string(row.index);
    });

// One small ini text and the single member it is about. The name doubles as the test's name, so it
// must be unique and made of letters, digits and underscores.
struct EdgeCase
{
    const char *name;
    const char *type;
    const char *ini;
    // The member path (JSON pointer) looked at, and what it must hold; none: it must be missing.
    const char *pointer;
    // Being optional keeps two outcomes apart: a member that is written with an empty value, such
    // as the 0 of NumberThatIsInfinite, and a member that is not written at all, such as the total
    // of ClaimTotalWithoutLabel.
    std::optional<OrderedJson> expected;
};

void PrintTo(const EdgeCase &row, std::ostream *out)
{
    *out << row.name;
}

// The amount rows of type POL carry a whole date because without one there is no report data to
// look into: a missing year or February 30 drops all of it. Two-digit years turn at 30, so 30
// gives 2030 and 31 gives 1931. In TextsInUtf8 the Windows-1252 byte E9 becomes C3 A9, 80 becomes
// E2 82 AC, and the "-" becomes "/" as in any date of these reports.
const EdgeCase edgeCases[] = {
    {"ClaimTotalAfterItsLabel", "FINAL", "[NFIPFINAL]\r\nCS_Total_Bldg=Total Building Claim:   1234.56\r\n",
        "/report-data/totalBuildingClaimAmount", 1234.56},
    {"ClaimTotalDefaultHasNoLabel", "FINAL", "[NFIPFINAL]\r\n", "/report-data/totalBuildingClaimAmount", std::nullopt},
    {"ClaimTotalWithoutLabel", "FINAL", "[NFIPFINAL]\r\nCS_Total_Bldg=1234.56\r\n",
        "/report-data/totalBuildingClaimAmount", std::nullopt},
    // The label may stand twice; every occurrence goes.
    {"ClaimTotalLabelTwice", "FINAL",
        "[NFIPFINAL]\r\nCS_Total_Bldg=TOTAL BUILDING CLAIM:   Total Building Claim:   7\r\n",
        "/report-data/totalBuildingClaimAmount", 7},
    {"FirstPriorLossDate", "FINAL", "[NFIPFINAL]\r\nPH_PriorLoss1_Date=2019-08-30\r\n", "/report-data/priors/0/date",
        "2019/08/30"},
    {"ThirdPriorLossAlone", "FINAL", "[NFIPFINAL]\r\nPH_PriorLoss3_Date=2019-08-30\r\nPH_PriorLoss3_Amount=12\r\n",
        "/report-data/priors", OrderedJson::parse(R"([{"insuredNoClaim":false,"insured":false,
            "repairsCompleted":false,"amount":12,"date":"2019/08/30"}])")},
    {"FirstDamageRangeSetWins", "FINAL", "[NFIPFINAL]\r\nExc_Dam_Bldg_Val_3=1\r\nExc_Dam_Bldg_Val_5=1\r\n",
        "/report-data/excludedDamages/building/value", "TWO_TO_FIVE_THOUSAND"},
    {"NumberThatIsInfinite", "FINAL", "[NFIPFINAL]\r\nCS_Bldg_RCV=-1e999\r\n", "/report-data/mainBuildingRCV", 0},
    {"PhotographsCounted", "PRE", "[NFIPPRELIM]\r\nEnc_Photos=1\r\nEnc_PhotoWS_Count=4\r\n",
        "/report-data/enclosures/photographs", 4},
    {"PhotographsWithoutCount", "PRE", "[NFIPPRELIM]\r\nEnc_Photos=1\r\n", "/report-data/enclosures/photographs", 0},
    {"NoEnclosures", "PRE", "[NFIPPRELIM]\r\nEnc_PhotoWS_Count=4\r\n", "/report-data/enclosures", std::nullopt},
    {"MobileHome", "PRE", "[NFIPPRELIM]\r\nRisk_TOB_Mobile=1\r\nRisk_TOB_MH_Model=Breeze\r\n",
        "/report-data/risk/building/mobileHome", OrderedJson::parse(R"({"make":"","model":"Breeze","serialNum":""})")},
    {"NoOriginCause", "PRE", "[NFIPPRELIM]\r\n", "/report-data/origin/condition",
        OrderedJson::parse(R"({"cause":"NOT_AVAILABLE","trait":"NOT_AVAILABLE"})")},
    {"ContentsOtherThanHousehold", "PRE", "[NFIPPRELIM]\r\nRisk_Cont_Household=0\r\n", "/report-data/risk/contents",
        OrderedJson::parse(R"({"type":"OTHER"})")},
    {"ProofOfLossWithoutYear", "POL", "[NFIPPOL]\r\nLossMonth=3\r\nLossDay=5\r\n", "/report-data", std::nullopt},
    {"ProofOfLossOnNoDay", "POL", "[NFIPPOL]\r\nLossMonth=2\r\nLossDay=30\r\nLossYear=2024\r\n", "/report-data",
        std::nullopt},
    {"TwoDigitYearUpTo30", "POL", "[NFIPPOL]\r\nLossMonth=12\r\nLossDay=31\r\nLossYear=30\r\n",
        "/report-data/reportDate", "12/31/2030"},
    {"TwoDigitYearAfter30", "POL", "[NFIPPOL]\r\nLossMonth=1\r\nLossDay=2\r\nLossYear=31\r\n",
        "/report-data/reportDate", "01/02/1931"},
    {"FourDigitYear", "POL", "[NFIPPOL]\r\nLossMonth=3\r\nLossDay=5\r\nLossYear=2024\r\n", "/report-data/reportDate",
        "03/05/2024"},
    {"AdvancePaymentWithoutSection", "ADVPAY", "", "/report-data",
        OrderedJson::parse(
            R"({"advanceDate":"","building":{"advance":0,"reserve":0},"contents":{"advance":0,"reserve":0}})")},
    // A negative money answer is kept in the ini text as the money text writes it, in parentheses.
    {"ProofOfLossNegativeAmount", "POL", "[NFIPPOL]\r\nLossMonth=3\r\nLossDay=5\r\nLossYear=24\r\nNetAmt=(1234.56)\r\n",
        "/report-data/lossAmount/netAmount", -1234.56},
    {"ProofOfLossNegativeRepairCost", "POL",
        "[NFIPPOL]\r\nLossMonth=3\r\nLossDay=5\r\nLossYear=24\r\nTotRCVAmt=(10639.40)\r\n",
        "/report-data/lossAmount/repairCost", -10639.40},
    {"AdvancePaymentNegativeAdvance", "ADVPAY", "[NFIPADVPAY]\r\nBuildingAdvance=(1234.56)\r\n",
        "/report-data/building/advance", -1234.56},
    {"FinalReportNegativeGrossLoss", "FINAL", "[NFIPFINAL]\r\nCS_GL_RCV_Bldg_Main=(1234.56)\r\n",
        "/report-data/grossLossRCV/building/main", -1234.56},
    {"FinalReportNegativeClaimTotal", "FINAL",
        "[NFIPFINAL]\r\nCS_Total_Bldg=Total Building Claim:   (1234.56)\r\n", "/report-data/totalBuildingClaimAmount",
        -1234.56},
    // The parentheses are the sign; a sign inside them as well makes no number.
    {"SignInsideParentheses", "FINAL", "[NFIPFINAL]\r\nCS_Bldg_RCV=(-1234.56)\r\n", "/report-data/mainBuildingRCV",
        0},
    {"OtherTypeHasNone", "EST", "[NFIPFINAL]\r\nAdjFileNo=1\r\n", "/report-data", std::nullopt},
    // Letter case counts in the type.
    {"TypeInOtherCase", "final", "[NFIPFINAL]\r\nAdjFileNo=1\r\n", "/report-data", std::nullopt},
    {"TextsInUtf8", "ADVPAY", "[NFIPADVPAY]\r\nAdvPayDate=caf\xE9-\x80\r\n", "/report-data/advanceDate",
        "caf\xC3\xA9/\xE2\x82\xAC"},
};

class ReportDataEdgeTest : public testcases::TestWithCase<EdgeCase>
{
};

CASE_TEST(ReportDataEdgeTest, MemberAsTheTableSays)
{
    const EdgeCase &row = GetParam();
    const OrderedJson description = described(row.type, row.ini);
    // A number in the path is an array index, so "/report-data/priors/0/date" reads the date of
    // the first prior loss. ThirdPriorLossAlone compares the whole array instead, which shows that
    // a lone third loss moves up to the front and leaves no blank entries before it.
    const OrderedJson::json_pointer pointer(row.pointer);

    // With an expected value, a path that leads nowhere yields the null default, so the row fails
    // as a mismatch and prints the description instead of ending in an exception. Without one, the
    // check also holds when a parent is missing, as in the rows that get no report data at all.
    if (row.expected)
        EXPECT_EQ(description.value(pointer, OrderedJson()), *row.expected) << description.dump();
    else
        EXPECT_FALSE(description.contains(pointer)) << description.dump();
}

INSTANTIATE_CASES(Cases, ReportDataEdgeTest, edgeCases,
    [](const testing::TestParamInfo<EdgeCase> &row) { return std::string(row.param.name); });

// The final and preliminary reports go with their data or not at all.
TEST(ReportDataFailureTest, ClaimTotalThatIsNoNumberFailsTheFinalReport)
{
    // The label is there but "n/a" follows it, and that raises an error. A total without its label
    // is merely left out, and a plain amount that cannot be read, like CS_Bldg_RCV=(-1234.56),
    // becomes 0; the three cases must stay distinct.
    EXPECT_THROW(
        described("FINAL", "[NFIPFINAL]\r\nCS_Total_Bldg=Total Building Claim:   n/a\r\n"), platform::ConvertError);
}

} // namespace
