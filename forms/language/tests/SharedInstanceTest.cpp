/*
 * Follows the shared interpreter through nested owners: there is none before the first, both get
 * the same object, and it goes with the last, taking its field callback along.
 */
#include "TestSupport.h"

#include "language/Interpreter2.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

TEST(SharedInstanceTest, LivesWhileAnyOwnerHoldsIt)
{
    EXPECT_FALSE(language::hasInterpreter2());
    EXPECT_THROW(language::Interpreter2(), std::logic_error);
    // An optional, so that reset() can end the outer owner before the scope closes.
    std::optional<language::Interpreter2Owner> printScreen(std::in_place);
    language::TInterpreter2 *const shared = &language::Interpreter2();
    shared->SetFieldValueCallback(languagetest::fieldTexts({{"A", "1"}}));
    {
        const language::Interpreter2Owner pageView;
        EXPECT_EQ(&pageView.interpreter(), shared);
    }
    // The nested owner has gone; the outer one's interpreter, callback and all, stays.
    ASSERT_TRUE(language::hasInterpreter2());
    EXPECT_EQ(&language::Interpreter2(), shared);
    EXPECT_EQ(language::Interpreter2().EvaluateTemplate("A", ""), "1");
    printScreen.reset();
    EXPECT_FALSE(language::hasInterpreter2());

    // A new first owner starts without the callback that found A before.
    const language::Interpreter2Owner next;
    EXPECT_EQ(language::Interpreter2().GetFieldValue("A"), std::nullopt);
}

} // namespace
