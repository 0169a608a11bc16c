// The page frame's rules on the estimate's own table of page kinds, without a report: what a kind
// outside the table prints, the counter the body kinds of the passes share within an area's page
// prefix, and what a pass's restart keeps. The footers of every kind in the table, printed, are
// ReportRunTest's.
#include "TForm_EstimatePrint.h"

#include <estimate/PageFrame.h>

#include <gtest/gtest.h>

namespace {

using estimate::PageFooterTexts;
using estimate::PageFrame;
using estimate::PageLabelOptions;

const PageLabelOptions BreakAreas{.breakAreas = true};

std::string label(const PageFrame &page, const PageLabelOptions &options)
{
    const std::optional<PageFooterTexts> texts = page.footer(options);
    return texts ? texts->label : "(no footer)";
}

TEST(PageFrameTest, AKindOutsideTheTableGetsThePlainPagesFooter)
{
    PageFrame page(estimate::EstimatePageKinds);
    page.setKind(15);
    EXPECT_EQ(page.footer({}), (PageFooterTexts{"", "Form EST-1/"}));
}

TEST(PageFrameTest, TheBodyKindsShareOneCounterThatANewPrefixStartsAgain)
{
    PageFrame page(estimate::EstimatePageKinds);
    EXPECT_TRUE(page.enterArea(4, BreakAreas)) << "the first area: no prefix seen yet";
    page.setKind(estimate::BodyPage);
    page.finishPage();
    page.setKind(estimate::MoldBodyPage);
    EXPECT_EQ(label(page, BreakAreas), "Page: M.4.2");
    page.finishPage();
    EXPECT_FALSE(page.enterArea(4, BreakAreas)) << "the same prefix numbers on";
    page.setKind(estimate::NonMoldBodyPage);
    EXPECT_EQ(label(page, BreakAreas), "Page: N.4.3");
    EXPECT_TRUE(page.enterArea(5, BreakAreas));
    EXPECT_EQ(label(page, BreakAreas), "Page: N.5.1");
    page.finishPage();
    EXPECT_FALSE(page.enterArea(6, {})) << "without Page Break Areas a prefix starts nothing";
    EXPECT_EQ(label(page, {}), "Page: N.2");
}

TEST(PageFrameTest, ARestartSetsEveryCounterToOneAndKeepsTheAreasPrefix)
{
    PageFrame page(estimate::EstimatePageKinds);
    static_cast<void>(page.enterArea(3, BreakAreas));
    page.advance(estimate::PageCounter::Body);
    page.advance(estimate::PageCounter::AdditionalItems);
    page.restartCounters();
    EXPECT_EQ(page.areaPrefix(), 3);
    EXPECT_EQ(page.lastAreaPrefix(), -1);
    page.setKind(estimate::CondensedBodyPage);
    EXPECT_EQ(page.footer(BreakAreas), (PageFooterTexts{"Page: 3.1", "Form CEST-1/"}));
    page.setKind(estimate::AdditionalItemsPage);
    EXPECT_EQ(label(page, {}), "Page: A.1");
}

} // namespace
