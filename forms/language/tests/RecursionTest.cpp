#include "TestSupport.h"

#include <testcases/TestCases.h>

#include "language/Interpreter2.h"

#include <text/Strings.h>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using language::FieldNameMatch;

// The dynamic texts of one form. A field's value is its own template evaluated against its own
// answers through the shared interpreter, as the page view and the print screen answer.
class FormTemplates
{
public:
    explicit FormTemplates(FieldNameMatch match)
        : m_match(match)
    {
    }

    void add(const std::string &name, const std::string &prompt) { m_prompts.push_back({name, prompt}); }

    language::TFieldValueEvent callback()
    {
        return {[this](const std::string &name) -> std::optional<std::string> {
                    for (const auto &[fieldName, prompt] : m_prompts) {
                        const bool same =
                            m_match == FieldNameMatch::AnyCase ? text::SameText(fieldName, name) : fieldName == name;
                        if (same)
                            return language::Interpreter2().EvaluateTemplate(prompt, "");
                    }
                    return std::nullopt;
                },
            m_match};
    }

private:
    FieldNameMatch m_match;
    std::vector<std::pair<std::string, std::string>> m_prompts;
};

class RecursionTest : public testing::Test
{
protected:
    language::Interpreter2Owner owner;
    dialogs::ScriptedMessages boxes;
};

TEST_F(RecursionTest, SelfReferenceClosesWithSyntaxError5)
{
    FormTemplates form(FieldNameMatch::ExactCase);
    form.add("A", "'x' & A");
    language::Interpreter2().SetFieldValueCallback(form.callback());
    // The printed field looks itself up once; that lookup meets the name it is resolving.
    EXPECT_EQ(language::Interpreter2().EvaluateTemplate("'x' & A", ""), "xxSyntaxError 5");
}

TEST_F(RecursionTest, NamesInOtherLettersAreTheSameFieldForACaseBlindCallback)
{
    FormTemplates form(FieldNameMatch::AnyCase);
    form.add("Total", "'x' & TOTAL");
    language::Interpreter2().SetFieldValueCallback(form.callback());
    EXPECT_EQ(language::Interpreter2().EvaluateTemplate("'x' & total", ""), "xxSyntaxError 5");
}

TEST_F(RecursionTest, CycleThroughAnotherField)
{
    FormTemplates form(FieldNameMatch::ExactCase);
    form.add("A", "'a' & B");
    form.add("B", "'b' & A");
    language::TInterpreter2 &interpreter = language::Interpreter2();
    interpreter.SetFieldValueCallback(form.callback());
    EXPECT_EQ(interpreter.EvaluateTemplate("'a' & B", ""), "abaSyntaxError 5");
    // Every nested evaluation stored its own result on the way; the outer one is last.
    EXPECT_EQ(interpreter.OutputText(), "abaSyntaxError 5");
}

TEST_F(RecursionTest, CycleThroughArithmetic)
{
    FormTemplates form(FieldNameMatch::ExactCase);
    form.add("P", "CURRENCY('Q+1')");
    form.add("Q", "GETNUMBER('P*2')");
    language::Interpreter2().SetFieldValueCallback(form.callback());
    // Inner P fails to evaluate Q (already resolving), so Q reads P's "SyntaxError 3" as 0.
    EXPECT_EQ(language::Interpreter2().EvaluateTemplate("CURRENCY('Q+1')", ""), "$1.00");
    EXPECT_EQ(boxes.messages(),
        std::vector<dialogs::Message>{languagetest::errorBox("Invalid number:  SyntaxError 3\nAnswer set to 0.0")});
}

struct ChainCase
{
    int depth;
    std::string output;
};

void PrintTo(const ChainCase &row, std::ostream *out)
{
    *out << row.depth << " deep";
}

// F1 names F2, ... and the last prints 'end'. At most 32 lookups nest.
const ChainCase chainCases[] = {
    {1, "end"},
    {32, "end"},
    {33, "SyntaxError 5"},
    {40, "SyntaxError 5"},
};

class ChainTest : public RecursionTest, public testcases::WithCase<ChainCase>
{
};

CASE_TEST(ChainTest, NestingStopsAt32Levels)
{
    FormTemplates form(FieldNameMatch::ExactCase);
    const int depth = GetParam().depth;
    for (int link = 1; link < depth; ++link)
        form.add("F" + std::to_string(link), "F" + std::to_string(link + 1));
    form.add("F" + std::to_string(depth), "'end'");
    language::Interpreter2().SetFieldValueCallback(form.callback());
    EXPECT_EQ(language::Interpreter2().EvaluateTemplate("F1", ""), GetParam().output);
    EXPECT_EQ(language::Interpreter2().OutputText(), GetParam().output);
}

INSTANTIATE_CASES(Depths, ChainTest, chainCases);

TEST_F(RecursionTest, AFieldMayBeNamedTwiceSideBySide)
{
    // Only a field inside its own resolution is refused, not a repeated one.
    FormTemplates form(FieldNameMatch::ExactCase);
    form.add("A", "GETNUMBER('2')");
    form.add("B", "A & '+' & A");
    language::Interpreter2().SetFieldValueCallback(form.callback());
    EXPECT_EQ(language::Interpreter2().EvaluateTemplate("B & '=' & CURRENCY('A+A')", ""), "2.00+2.00=$4.00");
}

} // namespace
