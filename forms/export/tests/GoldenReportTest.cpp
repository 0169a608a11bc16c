// Both reports of fixtures/report-answers.ini exported through the dialog as a user would, the
// saved files checked against the schema and then byte for byte against golden/prelim.xml and
// golden/final.xml, written by hand from the report layout (every element, in order, with the
// text its keys give).
#include "ExportFixture.h"

#include <testcases/TestCases.h>

#include <floodexport/TNXE_info.h>

#include <QCheckBox>
#include <QComboBox>

namespace exporttest {
namespace {

// One element tag a line, so that a difference shows as the lines that differ.
std::string tagLines(const std::string &xml)
{
    std::string lines;
    for (const char c : xml) {
        lines += c;
        if (c == '>')
            lines += '\n';
    }
    return lines;
}

struct GoldenCase
{
    const char *type;
    const char *savedName;
    const char *golden;
};

// The preliminary template declares ISO-8859-1 (the "é" of the walls' other text is one byte
// there), the final one UTF-8.
const GoldenCase goldenCases[] = {
    {"Preliminary", "12_34_A_B_Prelim.XML", "prelim.xml"},
    {"Final", "12_34_A_B_Final.XML", "final.xml"},
};

class GoldenReportTest : public ExportFixture, public testcases::WithCase<GoldenCase>
{
};

CASE_TEST(GoldenReportTest, SavedReportMatchesItsGoldenFile)
{
    writeFile(outputFolder() / "XMLworking.ini", fileBytes(fs::path(EXPORT_FIXTURE_DIR) / "report-answers.ini"));
    writeFile(outputFolder() / "XMLworking.pdf", "%PDF-1.4 report");
    floodexport::TNXE_info dialog;
    dialog.ProgramFolder = folder();
    dialog.FormShow();
    dialog.CheckBox1->setChecked(false);
    dialog.ComboBox1->setCurrentIndex(dialog.ComboBox1->findText(QString::fromLatin1(GetParam().type)));
    dialog.BitBtn1Click();
    ASSERT_EQ(dialog.result(), ModalResultYes);

    const std::string saved = fileBytes(outputFolder() / GetParam().savedName);
    const XmlDocument doc = parseXml(saved);
    ASSERT_TRUE(doc) << saved;
    EXPECT_EQ(schemaErrors(doc.get()), "");
    EXPECT_EQ(tagLines(saved), tagLines(fileBytes(fs::path(EXPORT_GOLDEN_DIR) / GetParam().golden)));
}

INSTANTIATE_CASES(Export, GoldenReportTest, goldenCases,
    [](const testing::TestParamInfo<GoldenCase> &testInfo) { return std::string(testInfo.param.type); });

} // namespace
} // namespace exporttest
