/*
 * Checks the report form base through a minimal descendant that counts its enabled changes. The
 * read-only switch is set by property name, so the property and its setter are tested together. A
 * widget needs a QApplication first, which the fixture's constructor provides if there is none.
 */
#include "printing/TPlovexReportForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

namespace {

// A document form that implements only what every descendant must.
class PlainDocumentForm : public printing::TPlovexReportForm
{
public:
    void DocumentHook() override {}
    void PrintDocument() override {}

    int enabledChanges = 0;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange)
            ++enabledChanges;
        printing::TPlovexReportForm::changeEvent(event);
    }
};

class PlovexReportFormTest : public testing::Test
{
protected:
    // Forms are widgets; the binary may already have its application.
    PlovexReportFormTest()
    {
        if (QCoreApplication::instance() != nullptr)
            return;
        // Static because QApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "printing_tests";
        static char *argv[] = {name, nullptr};
        static QApplication application(argc, argv);
    }
};

TEST_F(PlovexReportFormTest, ReadOnlyActsOnlyOnAChange)
{
    PlainDocumentForm form;
    form.setProperty("bReadOnly", true);
    form.setProperty("bReadOnly", true);
    EXPECT_FALSE(form.isEnabled());
    // Two writes of true make one change: the second returns before setEnabled.
    EXPECT_EQ(form.enabledChanges, 1);
    EXPECT_TRUE(form.property("bReadOnly").toBool());

    form.setProperty("bReadOnly", false);
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(form.enabledChanges, 2);
}

TEST_F(PlovexReportFormTest, BaseStoresNothing)
{
    PlainDocumentForm form;
    EXPECT_FALSE(form.SaveDocument());
}

} // namespace
