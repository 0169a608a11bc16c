/*
 * Checks FillReportElements element by element against small ini files. A table row gives the
 * report kind, the lines of its section and the text expected at one path; build writes the ini,
 * parses a minimal template and has the report added under its root. The finished document must
 * also pass the schema, so a row fails as well when the elements around its own are wrong. The
 * ReportHeadTest cases use the same build step, or their own template, for what comes from the
 * open claim, for an absent section, for a kind that is neither report and for a root with a
 * namespace.
 */
#include "ExportFixture.h"

#include <testcases/TestCases.h>

#include <floodexport/ReportElements.h>

#include <libxml/parser.h>

namespace exporttest {
namespace {

using floodexport::FinalReport;
using floodexport::PreliminaryReport;

struct ElementCase
{
    const char *name;
    int kind;
    const char *ini; // the section's lines
    const char *path; // below /AdjusterData/report
    // An empty text still requires the element to be there, since a path that finds nothing gives
    // nullopt.
    const char *text;
};

// With two flags set the outcome depends on the element: basementType keeps NONE, controlFailure
// ends as NO. Only the value 1 sets a flag, so X and 2 are passed over in FlagIsOneOnly. Amounts
// get two decimals, and text that is no number gives 0.00. Depreciation is gross loss less the
// CS_CD_ACV amount: 1000 - 250.5 = 749.50. The byte \xe9 in the ini is one character and comes out
// as the two UTF-8 bytes \xc3\xa9. The literal after \x01 is split because the hex escape would
// otherwise take in the "f" of "ft".
const ElementCase elementCases[] = {
    {"FirstSetWins", PreliminaryReport, "Risk_Basement_None=1\r\nRisk_Basement_Finished=1", "basementType", "NONE"},
    {"LastSetWins", PreliminaryReport, "Origin_Failure_Control_Yes=1\r\nOrigin_Failure_Control_No=1", "controlFailure",
        "NO"},
    {"NoneSet", PreliminaryReport, "Risk_Basement_None=0", "basementType", ""},
    // The writer spells the key Risk_Occ_Tenant; the report reads it without regard to case.
    {"KeysAnyCase", PreliminaryReport, "risk_occ_tenant=1", "occupancy", "TENANT"},
    {"FlagIsOneOnly", PreliminaryReport, "Risk_NumFl_1=X\r\nRisk_NumFl_2=2\r\nRisk_NumFl_3=1", "numberOfFloors",
        "3 OR MORE"},
    {"PilesList", PreliminaryReport, "Risk_FS_Piles_Conc=1\r\nRisk_FS_Piles_Steel=1", "foundationType/piles/type",
        "CONC,STEEL"},
    {"WallsOtherBelongsToWalls", PreliminaryReport, "Risk_FS_Other_Text=brick & <mortar>", "foundationType/walls/other",
        "BRICK & <MORTAR>"},
    {"ContentsLocationList", PreliminaryReport, "Risk_Cont_Located_Basement=1\r\nRisk_Cont_Located_SecondAndAbove=1",
        "contentsLocation/type", "BASEMENT,SECOND FLOOR AND ABOVE"},
    {"NegativeAmount", PreliminaryReport, "Ins_Bldg_Reserve=-12.5", "reservesBuilding", "-12.50"},
    // A negative money answer, kept in parentheses in the working file, is written with its "-".
    {"NegativeMoneyAnswer", PreliminaryReport, "Ins_AdvPay_Bldg=(1234.56)", "advancePaymentBuilding", "-1234.56"},
    {"NegativeZero", PreliminaryReport, "Ins_AdvPay_Cont=(0.00)", "advancePaymentContents", "0.00"},
    {"SignInsideParentheses", PreliminaryReport, "Ins_Bldg_Reserve=(-12.5)", "reservesBuilding", "0.00"},
    {"LargeAmount", PreliminaryReport, "Ins_Cont_Coverage=1000000", "coverageContents", "1000000.00"},
    {"MissingAmount", PreliminaryReport, "", "deductibleBuilding", "0.00"},
    {"AmountNoNumber", PreliminaryReport, "Ins_AdvPay_Bldg=$5,000", "advancePaymentBuilding", "0.00"},
    {"Date", PreliminaryReport, "DateInsContacted=03/15/2008", "adjusterInitialContactDate", "20080315"},
    {"NoDateMark", PreliminaryReport, "DateInsContacted=01/01/2001", "adjusterInitialContactDate", ""},
    {"NoDateMarkShort", PreliminaryReport, "DateInsContacted=01/01/01", "adjusterInitialContactDate", ""},
    {"NotADate", PreliminaryReport, "DateLossInspected=soon", "adjusterInitialInspectionDate", ""},
    // Only a-z are upper-cased.
    {"TextUpperCased", PreliminaryReport, "Origin_TimeInBldg=3 days \xe9t\xe9", "timeWaterRemainedInBuilding",
        "3 DAYS \xc3\xa9T\xc3\xa9"},
    // Control characters would make the file unreadable; they are dropped.
    {"ControlsDropped", PreliminaryReport,
        "Origin_Bldg_Ext=4\x01"
        "ft",
        "waterHeightExternal", "4FT"},
    {"GridAmount", FinalReport, "CS_PV_RCV_Bldg_Main=100000", "propValBldgRCVMain", "100000.00"},
    {"GridLastCell", FinalReport, "CS_CP_ACV_Cont_APP=7.5", "claimPayableACVContAprt", "7.50"},
    {"Depreciation", FinalReport, "CS_GL_RCV_Bldg_Main=1000\r\nCS_CD_ACV_Bldg_Main=250.5", "depreciationBldgMain",
        "749.50"},
    {"NegativeGrossLoss", FinalReport, "CS_GL_RCV_Bldg_Main=(1234.56)", "grossLossBldgRCVMain", "-1234.56"},
    // -1,234.56 less 250.50.
    {"DepreciationOfANegativeLoss", FinalReport, "CS_GL_RCV_Bldg_Main=(1234.56)\r\nCS_CD_ACV_Bldg_Main=250.5",
        "depreciationBldgMain", "-1485.06"},
    {"RcQualification", FinalReport, "CS_Ins_Qual_NO=1\r\nCS_Ins_Qual_NA=1", "insQualifiesForRCCovg", "NO"},
    // 21 characters of caption, then the figure.
    {"TotalFromCharacter22", FinalReport, "CS_Total_Bldg=Total Building Claim:   12,345.67", "totalBldgClaim",
        "12,345.67"},
    {"TotalCaptionOnly", FinalReport, "CS_Total_Bldg=Total Building Claim:", "totalBldgClaim", ""},
    {"TotalMissing", FinalReport, "", "totalBldgClaim", "0.00"},
};

class ReportElementsTest : public ExportFixture, public testcases::WithCase<ElementCase>
{
protected:
    XmlDocument build(int kind, const std::string &sectionLines)
    {
        // The section must match the kind, as the report reads its answers from the section of its
        // own kind.
        const std::string section = kind == PreliminaryReport ? "NFIPPRELIM" : "NFIPFINAL";
        const fs::path ini = outputFolder() / "XMLworking.ini";
        writeFile(ini, "[" + section + "]\r\n" + sectionLines + "\r\n");
        // The header element stands in for a template's own content, which lets a test check that
        // the report is added after it.
        XmlDocument doc = parseXml("<?xml version=\"1.0\"?><AdjusterData><header/></AdjusterData>");
        // The ini file has to be complete on disk by now, because the function gets only its path.
        floodexport::FillReportElements(xmlDocGetRootElement(doc.get()), kind, ini);
        return doc;
    }
};

CASE_TEST(ReportElementsTest, WritesTheElementText)
{
    const XmlDocument doc = build(GetParam().kind, GetParam().ini);
    // The optional is compared with the text directly, so a missing element fails even where the
    // row expects "".
    EXPECT_EQ(xpathText(doc.get(), std::string("/AdjusterData/report/") + GetParam().path), GetParam().text);
    EXPECT_EQ(schemaErrors(doc.get()), "");
}

// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_CASES(ReportElements, ReportElementsTest, elementCases,
    [](const testing::TestParamInfo<ElementCase> &testInfo) { return std::string(testInfo.param.name); });

// These tests have no table row: they pass the kind and the lines to build themselves and must not
// call GetParam.
class ReportHeadTest : public ReportElementsTest
{
};

TEST_F(ReportHeadTest, HeadComesFromTheClaimUpperCasedAndEscaped)
{
    // With no answers in the section, the values checked below can come only from the claim that
    // SetUp opened.
    const XmlDocument doc = build(FinalReport, "");
    EXPECT_EQ(xpathText(doc.get(), "/AdjusterData/report/@type"), "FINAL");
    EXPECT_EQ(xpathText(doc.get(), "/AdjusterData/report/insuredName"), "O'NEIL & SONS");
    EXPECT_EQ(xpathText(doc.get(), "/AdjusterData/report/insuredFirstName"), "PAT");
    // The claim's 19 June 2006 is written as year, month and day without separators.
    EXPECT_EQ(xpathText(doc.get(), "/AdjusterData/report/dateOfLoss"), "20060619");
    EXPECT_EQ(xpathText(doc.get(), "/AdjusterData/report/adjusterFileNumber"), "12/34 A.B");
    xmlChar *bytes = nullptr;
    int size = 0;
    // XPath returns text with its entities already resolved, so the escaping of "&" shows only in
    // the serialized bytes.
    xmlDocDumpMemory(doc.get(), &bytes, &size);
    const std::string saved(reinterpret_cast<const char *>(bytes), static_cast<std::size_t>(size));
    // libxml2 allocated the buffer and the caller frees it, after saved has taken its copy.
    xmlFree(bytes);
    EXPECT_NE(saved.find("<insuredName>O'NEIL &amp; SONS</insuredName>"), std::string::npos) << saved;
    // The template's own content stays first.
    EXPECT_STREQ(reinterpret_cast<const char *>(xmlFirstElementChild(xmlDocGetRootElement(doc.get()))->name), "header");
}

// An empty date counts as serial day 0, which is 30 December 1899, and is written as that day and
// not left blank as an empty answer date is.
TEST_F(ReportHeadTest, EmptyDateOfLossIsDayZero)
{
    // This replaces the table opened by SetUp, and it must come before build, which reads
    // whichever claim is open.
    openClaim(3);
    const XmlDocument doc = build(PreliminaryReport, "");
    EXPECT_EQ(xpathText(doc.get(), "/AdjusterData/report/dateOfLoss"), "18991230");
}

TEST_F(ReportHeadTest, EveryElementIsWrittenWithoutTheSection)
{
    for (const int kind : {PreliminaryReport, FinalReport}) {
        const fs::path ini = outputFolder() / "XMLworking.ini";
        // The file exists but has neither report section, so every answer is missing for both
        // kinds.
        writeFile(ini, "[Other]\r\nx=1\r\n");
        XmlDocument doc = parseXml("<?xml version=\"1.0\"?><AdjusterData/>");
        floodexport::FillReportElements(xmlDocGetRootElement(doc.get()), kind, ini);
        // The schema requires every child once, in order.
        EXPECT_EQ(schemaErrors(doc.get()), "") << kind;
    }
}

// The 2 must stay different from the values of both report kinds. The root is written without any
// whitespace inside, so a null children pointer proves that nothing at all was added.
TEST_F(ReportHeadTest, OtherKindsAppendNothing)
{
    XmlDocument doc = parseXml("<?xml version=\"1.0\"?><AdjusterData/>");
    floodexport::FillReportElements(xmlDocGetRootElement(doc.get()), 2, outputFolder() / "XMLworking.ini");
    EXPECT_EQ(xmlDocGetRootElement(doc.get())->children, nullptr);
}

TEST_F(ReportHeadTest, NewElementsTakeTheRootsNamespace)
{
    XmlDocument doc = parseXml("<?xml version=\"1.0\"?><AdjusterData xmlns=\"urn:example:adjuster\"/>");
    // No file none.ini is written: a missing ini still gives a report, filled from the claim.
    floodexport::FillReportElements(xmlDocGetRootElement(doc.get()), PreliminaryReport, outputFolder() / "none.ini");
    const xmlNode *report = xmlDocGetRootElement(doc.get())->children;
    ASSERT_NE(report, nullptr);
    ASSERT_NE(report->ns, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(report->ns->href), "urn:example:adjuster");
    const xmlNode *insuredName = xmlFirstElementChild(const_cast<xmlNode *>(report));
    ASSERT_NE(insuredName, nullptr);
    // The pointers are compared, not the addresses they name, so the child must share the report's
    // namespace object and not carry a second declaration of it.
    EXPECT_EQ(insuredName->ns, report->ns);
}

} // namespace
} // namespace exporttest
