// The wait boxes: the moving bar's phases, the progress box's steps and size, and the bar box as
// the totaller shows it.
#include "FormsTestSupport.h"
#include "WaitBar.h"

#include <testcases/TestCases.h>

#include <core/TWaitForm.h>

#include <QLabel>
#include <QProgressBar>

#include <vector>

namespace {

using core::TForm_WaitAnim;
using core::TWaitForm;
using core::WaitBarPhases;
using formstest::WidgetTest;
using formstest::WidgetTestWithParam;

// One row is the state expected after exactly that many advance() calls on a new bar of the given
// width; rows don't build on each other.
struct PhaseCase
{
    int width;
    int frames;
    int left;
    int right;
    // In 0 the right edge moves out, in 1 the left edge follows, in 2 the left edge goes back, in
    // 3 the right edge does. At width 100, phase 0 ends only when a step would pass the edge
    // (frame 51), while the other three end on the frame that reaches it (101, 151, 201), so a
    // full round takes 201 frames.
    int phase;
};

// Width 100 moves 2 pixels a frame: the right edge reaches 100 after 50 frames and passes it on
// the 51st; the left edge follows in 50 more, goes back in 50, and the right edge in 50.
const PhaseCase phaseCases[] = {
    {100, 1, 0, 2, 0},
    {100, 50, 0, 100, 0},
    {100, 51, 0, 100, 1},
    {100, 52, 2, 100, 1},
    {100, 101, 100, 100, 2},
    {100, 102, 98, 100, 2},
    {100, 151, 0, 100, 3},
    {100, 152, 0, 98, 3},
    {100, 201, 0, 0, 0},
    {100, 202, 0, 2, 0},
    // 149 / 50 is a step of 2, so the right edge stops at 149 after passing 148.
    {149, 74, 0, 148, 0},
    {149, 75, 0, 149, 1},
    // Narrower than 50 pixels: a step of 0, the bar stays still at width 0.
    {49, 500, 0, 0, 0},
};

class WaitBarPhasesTest : public testcases::TestWithCase<PhaseCase>
{
};

CASE_TEST(WaitBarPhasesTest, EdgesAfterFrames)
{
    WaitBarPhases phases(GetParam().width);
    for (int frame = 0; frame < GetParam().frames; ++frame)
        phases.advance();
    EXPECT_EQ(phases.left(), GetParam().left);
    EXPECT_EQ(phases.right(), GetParam().right);
    EXPECT_EQ(phases.phase(), GetParam().phase);
}

INSTANTIATE_CASES(Frames, WaitBarPhasesTest, phaseCases);

struct ProgressCase
{
    const char *name;
    int step;
    // Made in order on one form, so an earlier call sets what a later one must keep or replace:
    // {3, 60} first puts the bar at 5, which lets a fall to 0 be seen.
    std::vector<std::pair<int, int>> calls; // done, total
    // The bar moves only when the whole percent is a multiple of the step, or 100. With step 10,
    // 15 of 100 leaves it at 0 rather than rounding down to 10, and 20 of 100 moves it to 20; with
    // step 7, 100 still shows.
    int shown;
};

const ProgressCase progressCases[] = {
    {"FivePercentMoves", 5, {{3, 60}}, 5},
    {"SixPercentDoesNot", 5, {{3, 60}, {4, 60}}, 5},
    {"MoreThanTotalIsAll", 5, {{61, 60}}, 100},
    {"NothingDone", 5, {{3, 60}, {0, 60}}, 0},
    {"NegativeDoneIsNothing", 5, {{3, 60}, {-2, 60}}, 0},
    {"NothingOfNothing", 5, {{3, 60}, {0, 0}}, 0},
    {"WholePercentRoundsDown", 1, {{2, 3}}, 66},
    // 29 / 100 * 100 is 28.999... in floating point; 29 of 100 is 29 %.
    {"ExactPercent", 1, {{29, 100}}, 29},
    {"StepOfTen", 10, {{15, 100}, {19, 100}}, 0},
    {"LastStepReached", 10, {{15, 100}, {20, 100}}, 20},
    {"AllDoneOffStep", 7, {{100, 100}}, 100},
};

class WaitFormProgressTest : public WidgetTestWithParam<ProgressCase>
{
};

CASE_TEST(WaitFormProgressTest, BarShowsTheLastStepReached)
{
    TWaitForm form;
    form.SetStep(GetParam().step);
    for (const auto &[done, total] : GetParam().calls)
        form.SetProgress(done, total);
    EXPECT_EQ(form.Gauge1->value(), GetParam().shown);
}

// The row's name becomes part of the test's name, so it must be unique and hold only characters
// GoogleTest accepts there.
INSTANTIATE_CASES(Calls, WaitFormProgressTest, progressCases,
    [](const testing::TestParamInfo<ProgressCase> &row) { return std::string(row.param.name); });

class WaitFormTest : public WidgetTest
{
};

TEST_F(WaitFormTest, ShowsItselfAsTheDesignMade)
{
    TWaitForm form;
    // Nothing here calls show(): constructing the form is enough to bring it up.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Loading Database..."));
    EXPECT_EQ(form.step(), 5);
    EXPECT_EQ(form.width(), 270);
    // isVisibleTo() asks whether the panel would show along with the form, so it tests the panel's
    // own hidden state.
    EXPECT_FALSE(form.Panel2->isVisibleTo(&form));
    EXPECT_EQ(form.height(), 31);
    EXPECT_FALSE(form.Label2->isVisibleTo(&form));
}

TEST_F(WaitFormTest, StepMustBeAboveZero)
{
    TWaitForm form;
    // A refused step leaves the one in force, here the initial 5, instead of being clamped to 1.
    form.SetStep(0);
    EXPECT_EQ(form.step(), 5);
    form.SetStep(-10);
    EXPECT_EQ(form.step(), 5);
    form.SetStep(2);
    EXPECT_EQ(form.step(), 2);
}

TEST_F(WaitFormTest, ShortTitleKeepsTheWidthLongOneWidens)
{
    TWaitForm form;
    form.SetTitle("Loading");
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Loading"));
    EXPECT_EQ(form.width(), 270);
    const std::string longTitle = "Loading Residential Replacement Cost Price Database For The Northeast Region";
    form.SetTitle(longTitle);
    EXPECT_GT(form.width(), 270);
    // The expected width is measured in the label's own font, since the pixel length of a text
    // depends on the fonts installed; 10 pixels are added to it.
    EXPECT_EQ(form.width(), form.Label2->fontMetrics().horizontalAdvance(QString::fromLatin1(longTitle)) + 10);
    EXPECT_FALSE(form.Label2->isVisibleTo(&form));
}

TEST_F(WaitFormTest, MessageLineComesAndGoes)
{
    TWaitForm form;
    form.SetMessage("Price set 2026-Q4");
    EXPECT_TRUE(form.Panel2->isVisibleTo(&form));
    EXPECT_EQ(form.Label1->text(), QStringLiteral(" Price set 2026-Q4"));
    // The message panel adds 29 pixels to the bare 31, giving 60; an empty message takes them away
    // again.
    EXPECT_EQ(form.height(), 29 + 31);
    form.SetMessage("");
    EXPECT_FALSE(form.Panel2->isVisibleTo(&form));
    EXPECT_EQ(form.height(), 31);
}

TEST_F(WaitFormTest, WaitBarShowsTheProcessingLineAboveAll)
{
    std::unique_ptr<TForm_WaitAnim> form =
        core::ShowWaitBar("Building Estimate Totaller for Main House", "Please Wait");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Building Estimate Totaller for Main House"));
    EXPECT_TRUE(form->isStayOnTop());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form->Panel1->isVisible());
    EXPECT_TRUE(form->Label2->isVisible());
    // The line is fixed text: the "Please Wait" passed above does not appear in it.
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Processing please wait ..."));
    EXPECT_FALSE(form->Animate1->isVisible());
    EXPECT_FALSE(form->Label1->isVisible());
    EXPECT_FALSE(form->Image1->isVisible());
    TForm_WaitAnim::HideAndFree(form);
    EXPECT_EQ(form, nullptr);
    // The first call has reset the pointer, so this one checks that freeing twice is harmless.
    TForm_WaitAnim::HideAndFree(form);
}

TEST_F(WaitFormTest, TickWithoutADisplayReturnsAtOnce)
{
    std::unique_ptr<TForm_WaitAnim> form = core::ShowWaitBar("Totaller", "");
    ASSERT_NE(form, nullptr);
    for (int area = 0; area < 100; ++area)
        form->Tick();
    // One advance on a bar at least 50 pixels wide would already put the right edge above 0, so 0
    // shows that the ticks never reached the phases.
    EXPECT_EQ(form->Panel1->phases().right(), 0);
    EXPECT_EQ(form->Panel1->phases().phase(), 0);
}

TEST_F(WaitFormTest, WaitAnimationFillsTheFormAtTheTop)
{
    std::unique_ptr<TForm_WaitAnim> form = core::ShowWaitAnimation("Deleting Claim");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Deleting Claim"));
    EXPECT_FALSE(form->isStayOnTop());
    EXPECT_EQ(form->y(), 40);
    // Both rectangles are in the form's own coordinates, so equality means the animation covers
    // the whole client area.
    EXPECT_EQ(form->Animate1->geometry(), form->rect());
    EXPECT_TRUE(form->Animate1->isVisible());
    EXPECT_FALSE(form->Panel1->isVisible());
}

} // namespace
