/*
 * Checks how the factory picks, fills in and prepares a form, using a recording form in place of
 * real ones. Each registered maker notes the entry it was given, and the form notes the state it
 * was in when PrepareForEstimate ran. Both write into one record owned by the fixture, which the
 * tests read after CreatePrintForm returns.
 */
#include "printing/PrintFactory.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

namespace {

struct Calls
{
    int made = 0;
    std::int32_t sourceIdWhenPrepared = 0;
    int kindWhenPrepared = -1;
    bool prepared = false;
    printing::TSourceIdent entrySeen;
};

class RecordingForm : public printing::TForm_PLVPrint
{
public:
    explicit RecordingForm(Calls &calls)
        : m_calls(calls)
    {
    }
    void PrepareForEstimate() override
    {
        m_calls.prepared = true;
        // Copied at the moment of the call, because the finished form no longer shows whether
        // SourceID was set before or after it.
        m_calls.sourceIdWhenPrepared = SourceID;
        m_calls.kindWhenPrepared = PrintKind;
    }

private:
    // A reference, as the factory returns the form by its base type and the tests read the record
    // from the fixture.
    Calls &m_calls;
};

class PrintFactoryTest : public testing::Test
{
protected:
    void registerRecording(int kind)
    {
        m_factory.registerPrintKind(kind, [this](const printing::TSourceIdent &entry) {
            ++m_calls.made;
            m_calls.entrySeen = entry;
            return std::make_unique<RecordingForm>(m_calls);
        });
    }

    printing::TPrintFormFactory m_factory;
    Calls m_calls;
};

struct KindCase
{
    int kind;
    bool estimate;
};

// Mostly the edges of the estimate ranges: 7 and 9 are in while 6 is out, and 22 and 27 are in
// while 21 and 28 are out.
const KindCase kindCases[] = {
    {7, true},
    {8, true},
    {9, true},
    {15, true},
    {16, true},
    {22, true},
    {27, true},
    {1, false},
    {4, false},
    {6, false},
    {14, false},
    {17, false},
    {21, false},
    {28, false},
};

class FactoryKindTest : public PrintFactoryTest, public testcases::WithCase<KindCase>
{
};

CASE_TEST(FactoryKindTest, SetsSourceAndKindAndPreparesOnlyEstimates)
{
    registerRecording(GetParam().kind);
    const printing::TSourceIdent entry{GetParam().kind, 42, false, 0};
    const auto form = m_factory.CreatePrintForm(&entry);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->SourceID, 42);
    EXPECT_EQ(form->PrintKind, GetParam().kind);
    EXPECT_EQ(m_calls.entrySeen, entry);
    EXPECT_EQ(m_calls.prepared, GetParam().estimate);
    if (GetParam().estimate) {
        // The estimate is positioned from SourceID, which is set by then.
        EXPECT_EQ(m_calls.sourceIdWhenPrepared, 42);
    }
}

INSTANTIATE_CASES(PrintKinds, FactoryKindTest, kindCases);

TEST_F(PrintFactoryTest, KindsWithoutADocumentOrAFormMakeNothing)
{
    // The gap between the two ranges of known kinds, and the values just outside them.
    for (const int kind : {0, -1, 18, 19, 20, 29})
        EXPECT_FALSE(printing::IsKnownPrintKind(kind)) << kind;
    // A known kind, but no maker is registered for it yet.
    const printing::TSourceIdent building{7, 1, false, 0};
    EXPECT_FALSE(m_factory.hasPrintForm(7));
    EXPECT_FALSE(m_factory.CreatePrintForm(&building));
    EXPECT_FALSE(m_factory.CreatePrintForm(nullptr));
    // With one maker present, the refusal of kind 18 does not come from an empty factory, and the
    // count below shows that this maker was not used instead.
    registerRecording(6);
    const printing::TSourceIdent noDocument{18, 1, false, 0};
    EXPECT_FALSE(m_factory.CreatePrintForm(&noDocument));
    EXPECT_EQ(m_calls.made, 0);
}

TEST_F(PrintFactoryTest, TheBaseFormIsAQuietPrintingDialog)
{
    printing::TForm_PLVPrint form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Printing..."));
    // A form that did not come from the factory has no source, which -1 stands for.
    EXPECT_EQ(form.SourceID, -1);
    EXPECT_TRUE(form.reportDescription().empty());
}

} // namespace
