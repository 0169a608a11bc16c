// The places where the contractor simplified printout's area header and area dimension summary
// differ from the Simplified format of the contractor estimate, read from what each page recorded;
// and the body's options around it in both forms: Included Sales Tax against User Notes, Estimate
// unchecked, Page Break Areas numbering the pages per page prefix.
#include "PageText.h"
#include "SimplifiedFormsFixture.h"

#include <testcases/TestCases.h>

#include <db/Dataset.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace contractortest {

namespace {

using report::PageOperation;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

std::string dots(int count)
{
    return std::string(static_cast<std::size_t>(count), '.');
}

class SimplifiedHeaderTest : public SimplifiedFormsFixture
{
protected:
    void SetUp() override
    {
        SimplifiedFormsFixture::SetUp();
        // A short name, so that even the whole leader after it stays inside the 2.9 in cell.
        editRow(claimFolder(), "Areas.db", "UniqueTransaction", KitchenArea, {{"Description", std::string("Bath")}});
    }

    // Every text drawn in the printed document, page after page.
    static std::vector<std::string> allTexts(const report::Document &document)
    {
        std::vector<std::string> texts;
        for (int page = 0; page < document.pageCount(); ++page) {
            for (const PageOperation &text : textsOf(document, page))
                texts.push_back(text.text);
        }
        return texts;
    }
};

// The first cells of the kitchen's sections: the main one's is the area's name and the dot leader
// (a blank and 68 dots). The estimate's header keeps the first (67 - 4) characters of the leader,
// its dimension summary the first (69 - 4); the printout runs the whole leader in both. A window
// two levels down takes the whole leader in every form: the header's 10 points cut it at the
// cell's edge, the summary's 8 points leave it whole.
struct LeaderCase
{
    const char *name;
    SimplifiedForm form;
    bool summary; // the area dimension summary, not the area header
    std::string mainLabel;
    std::string windowLabel; // empty: cut, only its start is known
};

const LeaderCase leaderCases[] = {
    {"EstimateHeader", SimplifiedForm::Estimate, false, "Bath " + dots(62), ""},
    {"PrintoutHeader", SimplifiedForm::Printout, false, "Bath " + dots(68), ""},
    {"EstimateSummary", SimplifiedForm::Estimate, true, "Bath " + dots(64), "    Window " + dots(68)},
    {"PrintoutSummary", SimplifiedForm::Printout, true, "Bath " + dots(68), "    Window " + dots(68)},
};

class MainSectionLeaderTest : public SimplifiedHeaderTest, public testcases::WithCase<LeaderCase>
{
};

CASE_TEST(MainSectionLeaderTest, EachSectionCarriesItsFormsLeader)
{
    const LeaderCase &c = GetParam();
    addKitchenSections({{601, 100, "Bath", 1, {8, 5, 8}}, {602, 103, "Window", 2, {3, 3, 4, 3}}});
    auto form = simplifiedForm(c.form, Dwelling);
    form->CBMain->setChecked(true);
    form->CBEst->setChecked(!c.summary);
    form->CBAreaDimSum->setChecked(c.summary);
    const std::vector<std::string> texts = allTexts(print(*form));
    const auto labelsStarting = [&texts](const std::string &start) {
        std::vector<std::string> labels;
        std::copy_if(texts.begin(), texts.end(), std::back_inserter(labels),
            [&start](const std::string &text) { return text.starts_with(start); });
        return labels;
    };
    EXPECT_EQ(labelsStarting("Bath ."), std::vector<std::string>{c.mainLabel});
    const std::vector<std::string> windows = labelsStarting("    Window .");
    ASSERT_EQ(windows.size(), 1U);
    if (c.windowLabel.empty()) {
        EXPECT_THAT(windows[0], testing::StartsWith("    Window " + dots(40)));
    } else {
        EXPECT_EQ(windows[0], c.windowLabel);
    }
}

INSTANTIATE_CASES(Forms, MainSectionLeaderTest, leaderCases,
    [](const testing::TestParamInfo<LeaderCase> &testInfo) { return std::string(testInfo.param.name); });

// The rules between the area's name and the line items' headings: the one under the name, and the
// one after the sections, which the estimate draws only when a section printed.
struct RuleCase
{
    const char *name;
    SimplifiedForm form;
    bool section;
    int rules;
};

const RuleCase ruleCases[] = {
    {"EstimateWithASection", SimplifiedForm::Estimate, true, 2},
    {"EstimateWithoutSections", SimplifiedForm::Estimate, false, 1},
    {"PrintoutWithASection", SimplifiedForm::Printout, true, 2},
    {"PrintoutWithoutSections", SimplifiedForm::Printout, false, 2},
};

class SectionRuleTest : public SimplifiedHeaderTest, public testcases::WithCase<RuleCase>
{
};

CASE_TEST(SectionRuleTest, TheRuleAfterTheSections)
{
    const RuleCase &c = GetParam();
    if (c.section)
        addKitchenSections({{601, 100, "Bath", 1, {8, 5, 8}}});
    auto form = simplifiedForm(c.form, Dwelling);
    form->CBMain->setChecked(true);
    const report::Document document = print(*form);
    double nameLine = -1;
    double headingLine = -1;
    for (const PageOperation &text : textsOf(document, 0)) {
        if (text.text == "Area Name:" && nameLine < 0)
            nameLine = text.baseline.y();
        if (text.text == "DESCRIPTION" && headingLine < 0)
            headingLine = text.baseline.y();
    }
    ASSERT_GT(nameLine, 0);
    ASSERT_GT(headingLine, nameLine);
    std::set<long> rows; // thousandths of an inch
    for (const PageOperation &operation : report::pageOperations(document, 0)) {
        const QLineF &line = operation.line;
        if (operation.kind == PageOperation::Kind::Line && line.y1() == line.y2() && line.y1() > nameLine
            && line.y1() < headingLine)
            rows.insert(std::lround(line.y1() * 1000));
    }
    EXPECT_EQ(static_cast<int>(rows.size()), c.rules);
}

INSTANTIATE_CASES(Forms, SectionRuleTest, ruleCases,
    [](const testing::TestParamInfo<RuleCase> &testInfo) { return std::string(testInfo.param.name); });

// The seven labels of a room's measures, in the order they print.
struct LabelCase
{
    SimplifiedForm form;
    std::vector<std::string> labels;
};

const LabelCase labelCases[] = {
    {SimplifiedForm::Estimate,
        {" Walls", " Ceiling", " Walls & Ceiling", " Floor", " Flooring", " Floor Perimeter", " Ceil. Perimeter"}},
    {SimplifiedForm::Printout,
        {"Walls", "Ceiling", "Walls & Ceiling", "Floor", "Flooring", "Floor Perimeter", "Ceil. Perimeter"}},
};

class RoomLabelTest : public SimplifiedHeaderTest, public testcases::WithCase<LabelCase>
{
};

CASE_TEST(RoomLabelTest, TheLabelsStartWithABlankOnlyInTheEstimate)
{
    editRow(claimFolder(), "Areas.db", "UniqueTransaction", KitchenArea,
        {{"FloorSQFT", 180.0}, {"WallSQFT", 400.0}, {"CeilingSQFT", 180.0}, {"LowerPerimeter", 54.0},
            {"UpperPerimeter", 54.0}});
    auto form = simplifiedForm(GetParam().form, Dwelling);
    form->CBUOMs->setChecked(true);
    const std::vector<std::string> texts = allTexts(print(*form));
    const std::set<std::string> either = [] {
        std::set<std::string> all;
        for (const LabelCase &c : labelCases)
            all.insert(c.labels.begin(), c.labels.end());
        return all;
    }();
    std::vector<std::string> labels;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(labels),
        [&either](const std::string &text) { return either.contains(text); });
    EXPECT_EQ(labels, GetParam().labels);
}

INSTANTIATE_CASES(Forms, RoomLabelTest, labelCases,
    [](const testing::TestParamInfo<LabelCase> &testInfo) { return std::string(formName(testInfo.param.form)); });

// The sofa of the Household Contents with notes of its own: Included Sales Tax prints the notes
// block whole with the tax note at its end, whatever User Notes and the item's Print Notes say.
struct NotesCase
{
    const char *name;
    bool includedSalesTax;
    bool userNotes;
    bool printNotes;
    bool notesShown;
};

const NotesCase notesCases[] = {
    {"SalesTaxWithoutUserNotes", true, false, false, true},
    {"SalesTaxWithUserNotes", true, true, true, true},
    {"UserNotesAndPrintNotes", false, true, true, true},
    {"UserNotesWithoutPrintNotes", false, true, false, false},
    {"PrintNotesWithoutUserNotes", false, false, true, false},
};

class ContentsNotesTest : public SimplifiedHeaderTest, public testcases::WithCase<NotesCase>
{
};

CASE_TEST(ContentsNotesTest, TheNotesBlockFollowsSalesTaxOrUserNotes)
{
    const NotesCase &c = GetParam();
    editRow(claimFolder(), "repairs.db", "Unique", 5,
        {{"notes", std::string("Bought in 2019.")}, {"PrintNotes", c.printNotes}, {"UCTotal", 800.0}});
    auto form = simplifiedForm(SimplifiedForm::Estimate, HouseholdContents, true);
    form->cb_IncSalesTax->setChecked(c.includedSalesTax);
    form->CBUnotes->setChecked(c.userNotes);
    const std::string text = joined(printedPages(print(*form), "notes.pdf"));
    ASSERT_THAT(text, HasSubstr("Sofa"));
    EXPECT_EQ(text.find("NOTES:") != std::string::npos, c.notesShown) << text;
    EXPECT_EQ(text.find("Bought in 2019.") != std::string::npos, c.notesShown);
    EXPECT_EQ(text.find("(Unit Cost Includes Sales Tax - $4.25)") != std::string::npos, c.includedSalesTax);
    if (c.includedSalesTax) {
        EXPECT_LT(text.find("Bought in 2019."), text.find("(Unit Cost Includes Sales Tax"));
    }
}

INSTANTIATE_CASES(Options, ContentsNotesTest, notesCases,
    [](const testing::TestParamInfo<NotesCase> &testInfo) { return std::string(testInfo.param.name); });

class SimplifiedFormTest : public SimplifiedHeaderTest, public testcases::WithCase<SimplifiedForm>
{
protected:
    std::vector<std::string> pages(contractor::TForm_ContEstPrint &form, const std::string &name)
    {
        return printedPages(print(form), name);
    }
};

// Estimate unchecked: the cover page, then on a page of its own the appendix; no area header, no
// line item, no totals block.
CASE_TEST(SimplifiedFormTest, WithoutEstimateTheCoverPageAndTheAppendicesStillPrint)
{
    auto form = simplifiedForm(GetParam(), Dwelling);
    form->CBEst->setChecked(false);
    form->CBRecap->setChecked(true);
    form->CBTrades->setChecked(true);
    const std::vector<std::string> texts = pages(*form, "no-estimate.pdf");
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_THAT(texts[0], HasSubstr("ESTIMATE RECAP"));
    EXPECT_THAT(texts[1], HasSubstr("DETAILED TRADE BREAKDOWN"));
    for (const std::string &page : texts) {
        for (const char *body : {"Area Name:", "REMOVE", "Totals For :", "FINAL TOTAL"})
            EXPECT_THAT(page, Not(HasSubstr(body)));
    }
    EXPECT_THAT(texts[0], ContainsRegex("Page: 1\\b"));
    EXPECT_THAT(texts[1], ContainsRegex("Page: 2\\b"));
}

// Page Break Areas after a cover page: the cover is page 1; the kitchen's page starts again at 1,
// its prefix differing from none at all; the roof goes on counting under the same prefix and starts
// again under another.
struct BreakCase
{
    const char *name;
    SimplifiedForm form;
    int roofPrefix; // the kitchen's is 1
    std::vector<int> pageNumbers;
};

const BreakCase breakCases[] = {
    {"EstimateSamePrefix", SimplifiedForm::Estimate, 1, {1, 1, 2}},
    {"EstimateNewPrefix", SimplifiedForm::Estimate, 2, {1, 1, 1}},
    {"PrintoutSamePrefix", SimplifiedForm::Printout, 1, {1, 1, 2}},
    {"PrintoutNewPrefix", SimplifiedForm::Printout, 2, {1, 1, 1}},
};

class SimplifiedPageBreakTest : public SimplifiedHeaderTest, public testcases::WithCase<BreakCase>
{
};

CASE_TEST(SimplifiedPageBreakTest, TheCounterRestartsWhenThePrefixChanges)
{
    const BreakCase &c = GetParam();
    editRow(claimFolder(), "Areas.db", "UniqueTransaction", KitchenArea, {{"PagePrefix", std::string("1")}});
    editRow(claimFolder(), "Areas.db", "UniqueTransaction", RoofArea, {{"PagePrefix", std::to_string(c.roofPrefix)}});
    auto form = simplifiedForm(c.form, Dwelling);
    m_boxes->queueAnswer(dialogs::Button::Yes);
    form->CBBreak->setChecked(true);
    // In the estimate, Yes chooses the Formal format and its pages: the Simplified format again.
    form->RGFormat->setItemIndex(static_cast<int>(contractor::ContEstFormat::Simplified));
    form->CBTPage->setChecked(false);
    form->CBRecap->setChecked(true);
    ASSERT_TRUE(form->CBBreak->isChecked());
    ASSERT_TRUE(form->CBCover->isChecked());
    const std::vector<std::string> texts = printedPages(print(*form), "break.pdf");
    ASSERT_EQ(texts.size(), c.pageNumbers.size());
    EXPECT_THAT(texts[0], HasSubstr("ESTIMATE RECAP"));
    EXPECT_THAT(texts[1], HasSubstr("Totals For : Bath"));
    EXPECT_THAT(texts[2], HasSubstr("Totals For : Roof"));
    for (std::size_t page = 0; page < texts.size(); ++page) {
        EXPECT_THAT(texts[page], ContainsRegex("Page: " + std::to_string(c.pageNumbers[page]) + "\\b"))
            << "page " << page + 1;
    }
}

INSTANTIATE_CASES(Forms, SimplifiedPageBreakTest, breakCases,
    [](const testing::TestParamInfo<BreakCase> &testInfo) { return std::string(testInfo.param.name); });

INSTANTIATE_CASES(Forms, SimplifiedFormTest, testing::Values(SimplifiedForm::Estimate, SimplifiedForm::Printout),
    [](const testing::TestParamInfo<SimplifiedForm> &testInfo) { return std::string(formName(testInfo.param)); });

} // namespace

} // namespace contractortest
