/*
 * Loads forms from a table of item rows and checks the item tree, the column values and the errors
 * that come out. A test names a form by number, gets its page from loadForm or
 * engine::LoadFormPage, and then looks items up by their row index to compare single fields. The
 * tree's shape is compared as one text dump. Tests of failing loads call LoadFormPage directly,
 * because they need the error itself or the page pointer that is left behind. The
 * DeleteItemsOnFree flag is global, so one test sets it beforehand to see that loading clears it.
 */
#include "FormsFixture.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>

namespace formstest {
namespace {

using engine::TDrawPage;

// forms-claim.json, form 10: the page, its margins, a field box with texts, a line per pen style,
// a diagonal, six turned texts and two images; handles are not listed.
const char *const Form10Tree = "TDrawPage 101 (0, 0)-(8.5, 11)\n"
                               "  TPageMargins 102 (0.5, 0.75)-(8, 10.25)\n"
                               "    TDrawField 103 (0.25, 0.25)-(7.25, 2.25)\n"
                               "      TDynamicText 104 (0.1, 0.1)-(3.5, 0.3)\n"
                               "      TStaticFormText 105 (0.1, 0.4)-(3.5, 0.6)\n"
                               "      TDynamicText 106 (3.6, 0.1)-(6.9, 0.3)\n"
                               "      TDynamicText 107 (0.1, 0.7)-(2, 0.9)\n"
                               "      TDynamicText 108 (2.1, 0.7)-(4, 0.9)\n"
                               "      TDynamicText 109 (4.1, 0.7)-(6, 0.9)\n"
                               "      TDynamicText 110 (0.1, 1)-(3, 1.2)\n"
                               "      TDynamicText 111 (3.1, 1)-(6.9, 1.4)\n"
                               "    TDrawLine 120 (0.25, 2.5)-(3.25, 2.5)\n"
                               "    TDrawLine 121 (0.25, 2.65)-(3.25, 2.65)\n"
                               "    TDrawLine 122 (0.25, 2.8)-(3.25, 2.8)\n"
                               "    TDrawLine 123 (0.25, 2.95)-(3.25, 2.95)\n"
                               "    TDrawLine 124 (0.25, 3.1)-(3.25, 3.1)\n"
                               "    TDrawLine 125 (0.25, 3.25)-(3.25, 3.25)\n"
                               "    TDrawLine 126 (0.25, 3.4)-(3.25, 3.4)\n"
                               "    TDrawLine 127 (4, 2.5)-(7, 3.4)\n"
                               "    TStaticFormText 130 (0.25, 3.8)-(3.25, 4)\n"
                               "    TStaticFormText 131 (4, 3.8)-(4.6, 4.4)\n"
                               "    TStaticFormText 132 (0.25, 4.3)-(0.45, 5.8)\n"
                               "    TStaticFormText 133 (1, 4.3)-(1.6, 4.9)\n"
                               "    TStaticFormText 134 (2, 4.3)-(3.5, 4.5)\n"
                               "    TStaticFormText 135 (4, 4.6)-(4.2, 6.1)\n"
                               "    TStaticImage 140 (5.5, 4.6)-(6.5, 5.1)\n"
                               "    TDynamicImage 141 (6.6, 4.6)-(7.4, 5)\n";

using LoadTest = FormsFixture;

TEST_F(LoadTest, FormTenLoadsAsItsTree)
{
    // The dump covers nesting, types, indexes and boxes in one comparison. Boxes are relative to
    // the parent: text 104 at (0.1, 0.1) lies in field 103 at (0.25, 0.25), which lies in margins
    // at (0.5, 0.75), so on the page it starts at (0.85, 1.1).
    const auto root = loadForm(10);
    EXPECT_EQ(treeDump(*root), Form10Tree);
    EXPECT_EQ(root->FormIndex, 10);
    // Compares addresses: the page must point at the very dataset it was loaded from.
    EXPECT_EQ(root->Table, &items());
    EXPECT_TRUE(m_messages->messages().empty());
}

TEST_F(LoadTest, ItemsReadTheirColumns)
{
    const auto root = loadForm(10);
    // A cast to a reference throws std::bad_cast when the item has another type, so a row built as
    // the wrong class fails here and not at some later field.
    const auto &insured = dynamic_cast<const engine::TDynamicText &>(*engine::FindDrawItemByIndex(root.get(), 104));
    EXPECT_EQ(insured.ItemName, "InsuredName");
    EXPECT_EQ(insured.Prompt.text(), "GET('Insured name')");
    // The literal ends in three characters: a backslash, a carriage return and a line feed. They
    // belong to the stored answer and loading keeps them, whereas the label's text further down
    // has no such ending.
    EXPECT_EQ(insured.Text.text(), "John Smith\\\r\n");
    EXPECT_EQ(insured.FontName, "Arial");
    EXPECT_EQ(insured.FontSize, 10);
    EXPECT_FALSE(insured.Invisible);
    EXPECT_FALSE(insured.NoOutline);

    // Items 110 and 111 each have one of the two flags that are false on 104, so a column read
    // into the wrong flag, or a flag stuck at one value, shows up.
    const auto &hidden = dynamic_cast<const engine::TDynamicText &>(*engine::FindDrawItemByIndex(root.get(), 110));
    EXPECT_TRUE(hidden.Invisible);
    const auto &remarks = dynamic_cast<const engine::TDynamicText &>(*engine::FindDrawItemByIndex(root.get(), 111));
    EXPECT_TRUE(remarks.NoOutline);
    EXPECT_EQ(remarks.Justify, 3);

    const auto &label = dynamic_cast<const engine::TStaticFormText &>(*engine::FindDrawItemByIndex(root.get(), 105));
    EXPECT_TRUE(label.Bold);
    EXPECT_EQ(label.FontSize, 8);
    EXPECT_EQ(label.Text.text(), "Insured");
    const auto &turned = dynamic_cast<const engine::TStaticFormText &>(*engine::FindDrawItemByIndex(root.get(), 135));
    EXPECT_EQ(turned.Angle, 270);

    // Style 0 is stored as 2 hundredths of an inch, the others as 1 printer dot.
    const auto &heavy = dynamic_cast<const engine::TDrawLine &>(*engine::FindDrawItemByIndex(root.get(), 120));
    EXPECT_EQ(heavy.PenStyle, 0);
    // The sign carries the unit: negative widths are hundredths of an inch, positive ones printer
    // dots. So -2 means 0.02 inch and the 1 below means one dot.
    EXPECT_EQ(heavy.PenWidth, -2);
    const auto &dotted = dynamic_cast<const engine::TDrawLine &>(*engine::FindDrawItemByIndex(root.get(), 122));
    EXPECT_EQ(dotted.PenStyle, 2);
    EXPECT_EQ(dotted.PenWidth, 1);

    // small.bmp: 8 x 4, white top-left pixel, red left half, green right half.
    const auto &logo = dynamic_cast<const engine::TStaticImage &>(*engine::FindDrawItemByIndex(root.get(), 140));
    // Stops the test if the size is wrong, since the pixel reads below need columns up to 7 and
    // rows up to 3.
    ASSERT_EQ(logo.Bitmap.size(), QSize(8, 4));
    EXPECT_EQ(logo.Bitmap.pixelColor(0, 0), QColor(255, 255, 255));
    // Pixel (1, 0) is right beside the single white one, so a picture loaded upside down or
    // mirrored would fail on the first pixel or on this one. Pixel (7, 3) is the opposite corner.
    EXPECT_EQ(logo.Bitmap.pixelColor(1, 0), QColor(255, 0, 0));
    EXPECT_EQ(logo.Bitmap.pixelColor(7, 3), QColor(0, 128, 0));
    const auto &photo = dynamic_cast<const engine::TDynamicImage &>(*engine::FindDrawItemByIndex(root.get(), 141));
    EXPECT_EQ(photo.Bitmap.size(), QSize(8, 4));
    EXPECT_EQ(photo.Prompt.text(), "GETIMAGE('Photo')");
}

// One form that must be refused, with the exact error text it must give.
struct OrderCase
{
    std::int32_t formId;
    const char *message;
};

// Form 11 starts with its margins, 12 has its page only, 13 has no rows: without a first row
// there is no page either.
const OrderCase orderCases[] = {
    {11, "First record must be page definition."},
    {12, "Second record must be margin definitions."},
    {13, "First record must be page definition."},
};

class OrderTest : public FormsFixture, public testcases::WithCase<OrderCase>
{
};

CASE_TEST(OrderTest, AFormNotStartingWithPageAndMarginsFails)
{
    // Declared outside the try block so that the page built before the error can still be examined
    // after it.
    std::unique_ptr<TDrawPage> root;
    try {
        engine::LoadFormPage(root, &items(), GetParam().formId);
        // FAIL returns from the test, so a form that loads by mistake never reaches the checks on
        // the page below.
        FAIL() << "form " << GetParam().formId << " loaded";
    } catch (const platform::Error &error) {
        // The text is compared because forms 11 and 12 raise the same error type and differ by
        // message alone.
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    // The page stays, with nothing below it.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Children.count(), 0u);
}

INSTANTIATE_CASES(Forms, OrderTest, orderCases);

TEST_F(LoadTest, FormIdZeroGivesABarePageWithoutTheTable)
{
    // Not open: reading it would raise.
    db::Dataset closed;
    std::unique_ptr<TDrawPage> root = std::make_unique<TDrawPage>();
    // The page starts with a child and the flag starts as true, the opposite of what is expected
    // afterwards. Without that, a load that did nothing would pass the checks on both.
    root->Children.AddItem(std::make_unique<engine::TDrawField>());
    engine::DeleteItemsOnFree = true;
    engine::LoadFormPage(root, &closed, 0);
    EXPECT_FALSE(engine::DeleteItemsOnFree);
    EXPECT_EQ(root->Children.count(), 0u);
    EXPECT_EQ(root->Table, nullptr);
    EXPECT_EQ(root->FormIndex, 0);
}

TEST_F(LoadTest, LateChildHandleAndUnknownRowsAreLeftOut)
{
    const auto root = loadForm(14);
    // Form 14 has seven rows but four items are listed: three rows are passed over without failing
    // the load, and the good rows 506 and 507 still find their places.
    EXPECT_EQ(treeDump(*root),
        "TDrawPage 501 (0, 0)-(8.5, 11)\n"
        "  TPageMargins 502 (0.5, 0.5)-(8, 10.5)\n"
        "    TDrawField 506 (1, 1)-(3, 2)\n"
        "      TStaticFormText 507 (0.1, 0.1)-(1, 0.3)\n");
}

TEST_F(LoadTest, TheRangeIsCancelledAfterLoading)
{
    // Loading narrows the shared dataset to one form's rows. Were the range left on, the count
    // below would be 7, the rows of form 14, instead of 48.
    const auto root = loadForm(14);
    // Every form's rows are visible again: forms 10, 11, 12, 14, 15, 16 and 17.
    EXPECT_EQ(items().recordCount(), 27u + 2 + 1 + 7 + 5 + 3 + 3);
}

TEST_F(LoadTest, DynamicImagesThatDoNotLoadAreIgnored)
{
    // A header announcing 40,000 x 40,000 pixels, text that is no bitmap, and padding alone.
    const auto root = loadForm(15);
    // Getting here already shows that the bad pictures did not stop the load. Each item stays in
    // the tree with a null bitmap and keeps its prompt, which does not depend on the picture.
    for (const std::int32_t index : {603, 604, 605}) {
        const auto &image =
            dynamic_cast<const engine::TDynamicImage &>(*engine::FindDrawItemByIndex(root.get(), index));
        EXPECT_TRUE(image.Bitmap.isNull()) << index;
        EXPECT_EQ(image.Prompt.text(), "GETIMAGE('Photo')");
    }
}

TEST_F(LoadTest, AStaticImageThatDoesNotLoadRaises)
{
    std::unique_ptr<TDrawPage> root;
    // The opposite rule to dynamic images: here the error must leave LoadFormPage and reach the
    // caller.
    EXPECT_THROW(engine::LoadFormPage(root, &items(), 16), platform::DamagedInputError);
}

// Runs the fixture on a table that lacks the Invisible column; the form is again number 10, but
// its items have other indexes.
class OlderTableTest : public FormsFixture
{
protected:
    std::string fixtureName() const override { return "old-formitem.json"; }
};

TEST_F(OlderTableTest, ADynamicTextWithoutInvisibleColumnReportsItsPrompt)
{
    const auto root = loadForm(10);
    const auto &insured = dynamic_cast<const engine::TDynamicText &>(*engine::FindDrawItemByIndex(root.get(), 3));
    // The prompt is lost but the answer text is still read, so the missing column costs one
    // property and one message, not the item.
    EXPECT_TRUE(insured.Prompt.isEmpty());
    EXPECT_EQ(insured.Text.text(), "Ann Lee\\\r\n");
    // Must be an ASSERT: the next lines index the first message, which does not exist if the list
    // is empty.
    ASSERT_EQ(m_messages->messages().size(), 1u);
    EXPECT_EQ(m_messages->messages()[0].text, "Prompt not read for item index 3");
    EXPECT_EQ(m_messages->messages()[0].style, dialogs::Style::Error);
}

} // namespace
} // namespace formstest
