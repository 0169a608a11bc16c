/*
 * Runs the fill-in over the forms of a stored claim and compares the FORMITEM.DB rows afterwards
 * with what the callback's answers should have left there. A test hands fill() a value callback,
 * either the recording TableCallback or the real values::GetFormFieldValue, and then reads the row
 * back from disk through the fixture. One item's answers share one Text field, each ended by a
 * backslash and a line break, and the bits of Integer3 mark answers edited by hand. The tests
 * therefore follow single segments: which are replaced, which stay byte for byte, and what becomes
 * of the marks.
 */
#include "PrintFixture.h"

#include <testcases/TestCases.h>

#include <formsprint/FillInForm.h>

#include <language/Interpreter2.h>
#include <text/Errors.h>

#include <algorithm>
#include <limits>
#include <map>
#include <ostream>
#include <vector>

namespace formsprinttest {
namespace {

using formsprint::EditedAnswers;

// The defaulted comparison lets a whole run be checked as one vector, so a missing, extra or
// reordered call fails the test.
struct Call
{
    // Owned copies, because the callback gets string views that need not outlive the call.
    std::string prompt;
    std::string description;
    // Counts input calls from 0 within one item and starts again at the next item.
    std::int32_t answerIndex;

    friend bool operator==(const Call &, const Call &) = default;
};

// Answers the prompts it knows from a table, records every call, and counts the calls of an item
// in Integer1 and Real2 so that the carried values can be checked.
class TableCallback
{
public:
    // A prompt mapped to nullopt is found but has no text, while a prompt missing from the map is
    // not found; proc() reports the two differently.
    explicit TableCallback(std::map<std::string, std::optional<std::string>> answers)
        : m_answers(std::move(answers))
    {
    }

    // The returned callable holds this object's address, so the TableCallback must stay alive and
    // in place while the fill-in uses it.
    values::TFormFieldValueProc proc()
    {
        return [this](std::string_view prompt, std::string_view description, std::int32_t index,
                   values::FormFieldValues &values) {
            calls.push_back({std::string(prompt), std::string(description), index});
            // Recorded before the increment, so it shows what was carried into the call: a row
            // stored with 7 gives 7, 8, 9 over three calls.
            integersSeen.push_back(values.Integers[0]);
            values.Integers[0] += 1;
            values.Reals[1] += 1;
            values.Font.bold = true;
            const auto known = m_answers.find(std::string(prompt));
            values.Found = known != m_answers.end();
            // Emptied even for an unknown prompt, so a stored answer that survives does so because
            // Found is false, not because Text still held it.
            values.Text.clear();
            if (values.Found && known->second)
                values.Text = *known->second;
        };
    }

    std::vector<Call> calls;
    std::vector<std::int32_t> integersSeen;

private:
    std::map<std::string, std::optional<std::string>> m_answers;
};

class FillInTest : public PrintFixture
{
protected:
    void SetUp() override
    {
        // The claim is opened before the interpreter is made, and TearDown goes the other way
        // round, so the interpreter lives only while the claim's tables are open.
        PrintFixture::SetUp();
        m_interpreter.emplace();
    }
    void TearDown() override
    {
        m_interpreter.reset();
        PrintFixture::TearDown();
    }

    // The callback is passed by reference for the length of this call, so a temporary from proc()
    // lives long enough.
    void fill(std::int32_t formId, EditedAnswers keep, const values::TFormFieldValueProc &proc)
    {
        formsprint::FillInFormInstance(claimFolder(), formId, keep, proc);
    }

    TableCallback m_callback{{{"Known A", "A!"}, {"Known B", "B!"}, {"Known C", "C!"}, {"No Picture", std::nullopt}}};

private:
    // Optional so that SetUp and TearDown decide its lifetime, not the construction of the fixture
    // object.
    std::optional<language::Interpreter2Owner> m_interpreter;
};

// Item 2503 has three input calls with an unknown prompt in the middle, 2504 has none, 2505 is an
// image, and 2506 has three calls with its middle answer marked as edited.
constexpr std::int32_t CallbackForm = 25;

// The stored text holds a0, b0 and c0. Answers 0 and 2 are replaced, and b0 stays at index 1
// because its prompt is not found.
TEST_F(FillInTest, AnUnknownPromptKeepsItsStoredAnswerInPlace)
{
    fill(CallbackForm, EditedAnswers::Keep, m_callback.proc());
    EXPECT_EQ(item(CallbackForm, 2503).Text, "A!\\\r\nb0\\\r\nC!\\\r\n");
}

TEST_F(FillInTest, CallsComeInItemAndCallOrderWithTheFormsDescription)
{
    fill(CallbackForm, EditedAnswers::Keep, m_callback.proc());
    const std::string form = "Callback cases";
    // Three calls come from item 2503, one from the image 2505 and three from 2506. Known B is
    // asked although its answer is marked and will be kept, so the callback must expect calls
    // whose result is not stored.
    const std::vector<Call> expected{{"Known A", form, 0}, {"Unknown", form, 1}, {"Known C", form, 2},
        {"No Picture", form, 0}, {"Known A", form, 0}, {"Known B", form, 1}, {"Known C", form, 2}};
    EXPECT_EQ(m_callback.calls, expected);
}

TEST_F(FillInTest, WorkingValuesCarryWithinAnItemAndStartAfreshFromTheNextRow)
{
    fill(CallbackForm, EditedAnswers::Keep, m_callback.proc());
    // Gap starts at Integer1 = 7 and counts three calls; the image row starts at 0, Edited at 0.
    EXPECT_EQ(m_callback.integersSeen, (std::vector<std::int32_t>{7, 8, 9, 0, 0, 1, 2}));
    const ItemRow gap = item(CallbackForm, 2503);
    // The carried value is stored after the last call: 7 plus three calls is 10.
    EXPECT_EQ(gap.Integer1, 10);
    EXPECT_DOUBLE_EQ(gap.Real2, 3.0);
    // What the callback did not touch is written back as it was read.
    EXPECT_TRUE(gap.Logical1);
    EXPECT_DOUBLE_EQ(gap.Real1, 1.5);
    // Unlike its neighbours here, this field is set by the callback, through Font.bold.
    EXPECT_TRUE(gap.Bold);
    EXPECT_DOUBLE_EQ(gap.FontSize, 10.0);
}

// Integer3 = 2 has only bit 1 set, so answer 1 keeps HAND while answers 0 and 2 are filled.
TEST_F(FillInTest, KeepingEditedAnswersLeavesTheMarkedOneAndItsMark)
{
    fill(CallbackForm, EditedAnswers::Keep, m_callback.proc());
    const ItemRow edited = item(CallbackForm, 2506);
    EXPECT_EQ(edited.Text, "A!\\\r\nHAND\\\r\nC!\\\r\n");
    EXPECT_EQ(edited.Integer3, 2);
}

// Refill ignores the mark that Keep would honour: B! replaces HAND and Integer3 drops from 2 to 0.
TEST_F(FillInTest, RefillingClearsTheMarksAndFillsEveryAnswer)
{
    fill(CallbackForm, EditedAnswers::Refill, m_callback.proc());
    const ItemRow edited = item(CallbackForm, 2506);
    EXPECT_EQ(edited.Text, "A!\\\r\nB!\\\r\nC!\\\r\n");
    EXPECT_EQ(edited.Integer3, 0);
}

// Without an input call there are no answers to write, so not even a separator or line break is
// added.
TEST_F(FillInTest, ATextWithoutInputCallsKeepsItsText)
{
    fill(CallbackForm, EditedAnswers::Keep, m_callback.proc());
    EXPECT_EQ(item(CallbackForm, 2504).Text, "kept as is");
}

// Found with an empty Text counts as an answer, so the image is overwritten with nothing instead
// of being left as stored.
TEST_F(FillInTest, AnImageFoundWithoutImageDataBecomesEmpty)
{
    fill(CallbackForm, EditedAnswers::Keep, m_callback.proc());
    EXPECT_EQ(item(CallbackForm, 2505).ImageData, "");
}

// The last answer gets the separator and line break too, so three answers give three endings.
TEST_F(FillInTest, AnswersAreWrittenEachWithItsSeparatorAndLineBreak)
{
    TableCallback callback({{"Known A", "A"}, {"Known B", "B"}, {"Known C", "C"}});
    fill(CallbackForm, EditedAnswers::Refill, callback.proc());
    EXPECT_EQ(item(CallbackForm, 2506).Text, "A\\\r\nB\\\r\nC\\\r\n");
}

// The backslash separates answers, so one inside an answer is stored as a slash. Kept as it was,
// it would split x\y in two and move C from index 2 to index 3.
TEST_F(FillInTest, ABackslashInsideAnAnswerCannotMoveTheAnswersAfterIt)
{
    TableCallback callback({{"Known A", "x\\y"}, {"Known C", "C"}});
    fill(CallbackForm, EditedAnswers::Keep, callback.proc());
    const std::string answers = item(CallbackForm, 2503).Text;
    EXPECT_EQ(answers, "x/y\\\r\nb0\\\r\nC\\\r\n");
    EXPECT_EQ(language::TInterpreter2::GetNthAnswer(2, answers), "C");
}

TEST_F(FillInTest, TheClaimsValuesFillTheFinalReport)
{
    // The bitmap has to be on disk before the fill-in for the image item 211 to receive it.
    storeSignature();
    fill(20, EditedAnswers::Keep, values::GetFormFieldValue);
    EXPECT_EQ(item(20, 203).Text, "John Q. Smith\\\r\n");
    EXPECT_EQ(item(20, 204).Text, "$200,000.00\\\r\n");
    EXPECT_EQ(item(20, 205).Text, "$250.00\\\r\n");
    // The middle answer was typed by hand (Integer3 = 2) and stays.
    EXPECT_EQ(item(20, 207).Text, "P-100\\\r\nHand Typed\\\r\nFL-2024-0315\\\r\n");
    EXPECT_EQ(item(20, 207).Integer3, 2);
    // Mortgagee1 is "Smith\Jones Bank" in the claim.
    EXPECT_EQ(item(20, 208).Text, "Smith/Jones Bank\\\r\nSecond Savings\\\r\n");
    // From the claim folder's phone book.
    EXPECT_EQ(item(20, 212).Text, "Y-1234\\\r\n");
    // A BMP file's base64 text starts with that of "BM".
    EXPECT_EQ(item(20, 211).ImageData.substr(0, 2), "Qk");
}

// More answers in one item than Integer3 has bits: the value callback takes answer j's mark from
// bit j mod 32, and the fill-in must keep the same answers it leaves alone.
constexpr std::size_t ManyAnswers = 34;
constexpr std::int32_t EditedItem = 2506;

// The first call is written outside the loop so that no & leads the expression; the loop adds the
// other 33.
std::string claimNumberCalls()
{
    std::string prompt = "GET('CLAIM NUMBER')";
    for (std::size_t j = 1; j < ManyAnswers; ++j)
        prompt += " & GET('CLAIM NUMBER')";
    return prompt;
}

// Each answer is numbered, so one that lands in the wrong place shows in the comparison.
std::string handAnswer(std::size_t j)
{
    return "hand" + std::to_string(j);
}

// Uses the same ending the fill-in writes, so kept and replaced answers can be compared as one
// string.
std::string handAnswers()
{
    std::string answers;
    for (std::size_t j = 0; j < ManyAnswers; ++j)
        answers += handAnswer(j) + "\\\r\n";
    return answers;
}

struct WrappedMarkCase
{
    const char *what;
    std::int32_t integer3;
    // Indices of the answers whose bit, j mod 32, is set in integer3, in a form the test need not
    // compute itself.
    std::vector<std::size_t> kept;
};

// With 34 answers, 32 and 33 wrap round to bits 0 and 1. The value 2 therefore keeps answers 1 and
// 33, and the value 1 keeps 0 and 32.
const WrappedMarkCase wrappedMarkCases[] = {
    {"BitOne", 2, {1, 33}},
    {"BitZero", 1, {0, 32}},
    // The sign bit is a mark like any other (alone it would be the field's blank, so with bit 1).
    {"BitsOneAndThirtyOne", std::numeric_limits<std::int32_t>::min() | 2, {1, 31, 33}},
};

class WrappedMarkTest : public FillInTest, public testcases::WithCase<WrappedMarkCase>
{
};

CASE_TEST(WrappedMarkTest, KeepsTheAnswersTheValueCallbackLeftAlone)
{
    // Every prompt asks for the claim number, so each answer not kept becomes the same text and
    // the kept ones stand out.
    rewriteItem(CallbackForm, EditedItem, claimNumberCalls(), handAnswers(), GetParam().integer3);
    fill(CallbackForm, EditedAnswers::Keep, values::GetFormFieldValue);
    std::string expected;
    for (std::size_t j = 0; j < ManyAnswers; ++j) {
        const bool kept = std::find(GetParam().kept.begin(), GetParam().kept.end(), j) != GetParam().kept.end();
        expected += (kept ? handAnswer(j) : std::string("FL-2024-0315")) + "\\\r\n";
    }
    const ItemRow edited = item(CallbackForm, EditedItem);
    EXPECT_EQ(edited.Text, expected);
    // Keep must leave the whole mark word as it was, the sign bit included.
    EXPECT_EQ(edited.Integer3, GetParam().integer3);
}

INSTANTIATE_CASES(AnswersPastThirtyTwo, WrappedMarkTest, wrappedMarkCases,
    [](const testing::TestParamInfo<WrappedMarkCase> &marks) { return std::string(marks.param.what); });

// An answer in a table's code page, with characters Windows-1252 lacks, and its stored bytes.
struct KeptAnswerCase
{
    const char *name;
    int codePage;
    const char *answer; // UTF-8
    std::string stored;
};

// A hex escape takes in every hex digit after it, so a new row whose escaped byte is followed by a
// digit or a letter from a to f needs its literal split there.
const KeptAnswerCase keptAnswerCases[] = {
    {"CodePage850", 850, "Yıldız Sıla", "Y\xD5ld\xD5z S\xD5la"},
    {"CodePage866", 866, "Иванова Анна", "\x88\xA2\xA0\xAD\xAE\xA2\xA0 \x80\xAD\xAD\xA0"},
    {"CodePage437", 437, "≥ 5 π", "\xF2 5 \xE3"},
};

// Found by googletest through the type's namespace, so a failing case is named instead of dumped
// as bytes.
void PrintTo(const KeptAnswerCase &row, std::ostream *out)
{
    *out << row.name;
}

class KeptAnswerTest : public FillInTest, public testcases::WithCase<KeptAnswerCase>
{
};

CASE_TEST(KeptAnswerTest, KeepsTheStoredBytesOfTheAnswersItLeavesAlone)
{
    // Item 2503 asks for a prompt the callback does not know; 2506's middle answer was typed by hand.
    const std::string answers = std::string("a0\\\r\n") + GetParam().answer + "\\\r\nc0\\\r\n";
    // Only Text and the code page change, so item 2506 still has its mark in Integer3. Both rows
    // get the same text and so share one expected value.
    rebuildFormItems(GetParam().codePage, {{2503, answers}, {EditedItem, answers}});
    fill(CallbackForm, EditedAnswers::Keep, m_callback.proc());
    const std::string expected = "A!\\\r\n" + GetParam().stored + "\\\r\nC!\\\r\n";
    // Read as the raw bytes of the blob, so an answer that lost characters in a conversion on the
    // way would show.
    EXPECT_EQ(storedItemText(CallbackForm, 2503), expected);
    EXPECT_EQ(storedItemText(CallbackForm, EditedItem), expected);
    EXPECT_EQ(item(CallbackForm, EditedItem).Integer3, 2);
}

INSTANTIATE_CASES(CodePages, KeptAnswerTest, keptAnswerCases,
    [](const testing::TestParamInfo<KeptAnswerCase> &row) { return std::string(row.param.name); });

TEST_F(FillInTest, AnErrorOfTheCallbackLeavesNothingOpen)
{
    const auto failing = [](std::string_view, std::string_view, std::int32_t, values::FormFieldValues &) {
        throw platform::DatabaseError("Invalid Phone Book Field - Adjuster");
    };
    // Used directly instead of through fill(), so that its tables can still be looked at after the
    // throw.
    formsprint::TFillInFormForm fillIn;
    EXPECT_THROW(fillIn.FillInForm(claimFolder(), CallbackForm, failing, EditedAnswers::Keep), platform::DatabaseError);
    EXPECT_FALSE(fillIn.FormItemTable.isActive());
    EXPECT_FALSE(fillIn.FormTable.isActive());
    // The callback fails on its first call, so no answer of this item may have been written.
    EXPECT_EQ(item(CallbackForm, 2503).Text, "a0\\\r\nb0\\\r\nc0\\\r\n");
    // The local form is still alive at this point, yet the shared accessor must already give null.
    EXPECT_EQ(formsprint::FillInFormForm(), nullptr);
}

} // namespace
} // namespace formsprinttest
