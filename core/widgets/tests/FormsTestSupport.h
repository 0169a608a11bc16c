// What the widget tests share: one QApplication for the binary, made when a widget test first
// needs it (another test of the binary makes and ends its own application before then).
#pragma once

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

namespace formstest {

void ensureApplication();

// The application comes first, before any widget member of a derived fixture.
class WidgetTest : public testing::Test
{
protected:
    WidgetTest() { ensureApplication(); }
};

template <typename Row> class WidgetTestWithParam : public testcases::TestWithCase<Row>
{
protected:
    WidgetTestWithParam() { ensureApplication(); }
};

} // namespace formstest
