// "Select Merge Field" on the fixture's RPTFIELD.DB and RFGROUPS.DB, played through scripted forms:
// groups "Insured" (1) and "Estimate Totals" (3) are offered, "Other Product Only" (2) is not; group
// 1 holds two offered fields, one not offered here, one of kind 4 and a street field; a field of
// kind 10000 belongs to no group.
#include "MergeFixture.h"

#include "printing/MergeFields.h"
#include "printing/TSelectFieldDlg.h"

#include <text/Encoding.h>
#include <text/Errors.h>

#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace mergetest {

namespace {

// The texts come back from top to bottom, so a comparison checks the order of the rows as well as
// their content. Each row needs an item in column 0, as its text is read without a check.
std::vector<std::string> gridTexts(const QTableWidget *grid)
{
    std::vector<std::string> texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts.push_back(text::fromQString(grid->item(row, 0)->text()));
    return texts;
}

// A step gets its form as a plain QDialog; the cast gives it the dialog's grids, buttons and
// timer. It holds only for steps whose form is the select dialog.
printing::TSelectFieldDlg &selectDialog(QDialog &form)
{
    auto *dialog = qobject_cast<printing::TSelectFieldDlg *>(&form);
    EXPECT_NE(dialog, nullptr);
    return *dialog;
}

using SelectFieldDlgTest = MergeFixture;

TEST_F(SelectFieldDlgTest, OffersTheGroupsAndFieldsOfThisProductAndReturnsTheAcceptedField)
{
    // The step is queued before SelectMergeField is called, because that call shows the form and
    // returns only once the step has closed it.
    m_forms.queueStep([](QDialog &form) {
        printing::TSelectFieldDlg &dialog = selectDialog(form);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Merge Field"));
        EXPECT_EQ(dialog.HelpContext, 8140);
        EXPECT_EQ(gridTexts(dialog.GroupGrid), (std::vector<std::string>{"Insured", "Estimate Totals"}));
        EXPECT_EQ(gridTexts(dialog.FieldGrid),
            (std::vector<std::string>{"Insured Name", "Insured Last First", "Insured Street"}));
        // A new current group must refill the field grid at once: row 1 is "Estimate Totals", so
        // the three insured fields give way to the two building ones.
        dialog.GroupGrid->setCurrentCell(1, 0);
        EXPECT_EQ(gridTexts(dialog.FieldGrid), (std::vector<std::string>{"Building RCV", "Building Reserve"}));
        // Row 1 now means "Building Reserve". Had the dialog kept the first group's list, the same
        // row would give "Insured Last First" and the choice below would not match.
        dialog.FieldGrid->setCurrentCell(1, 0);
        dialog.OKBtn->click();
    });
    const std::optional<printing::MergeFieldChoice> choice = printing::SelectMergeField();
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(*choice, (printing::MergeFieldChoice{700, "BLDGRES", "Building Reserve"}));
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"SelectFieldDlg"});
}

TEST_F(SelectFieldDlgTest, ButtonsCarryTheirCaptionsAndHints)
{
    m_forms.queueStep([](QDialog &form) {
        printing::TSelectFieldDlg &dialog = selectDialog(form);
        EXPECT_EQ(dialog.HelpBtn->text(), QStringLiteral("Help"));
        EXPECT_EQ(dialog.CancelBtn->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(dialog.CancelBtn->toolTip(), QStringLiteral("Cancel All Changes To Data And Exit"));
        EXPECT_EQ(dialog.OKBtn->text(), QStringLiteral("Accept"));
        EXPECT_EQ(dialog.OKBtn->toolTip(), QStringLiteral("Accept Current Data And Exit"));
        EXPECT_TRUE(dialog.OKBtn->isDefault());
        dialog.CancelBtn->click();
    });
    EXPECT_FALSE(printing::SelectMergeField().has_value());
}

TEST_F(SelectFieldDlgTest, CancelReturnsNoField)
{
    m_forms.queueStep([](QDialog &form) {
        printing::TSelectFieldDlg &dialog = selectDialog(form);
        // A row other than the first is made current before the cancel, which shows that a
        // selection already made is dropped too.
        dialog.FieldGrid->setCurrentCell(2, 0);
        dialog.CancelBtn->click();
    });
    EXPECT_EQ(printing::SelectMergeField(), std::nullopt);
}

TEST_F(SelectFieldDlgTest, DoubleClickAcceptsTheFieldWhenTheHalfSecondTimerFires)
{
    m_forms.queueStep([](QDialog &form) {
        printing::TSelectFieldDlg &dialog = selectDialog(form);
        // The mouse events below need a window on screen with its cells laid out, so the step
        // shows the form itself and waits for it.
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The spy is attached before the first click, so an acceptance that came too early would
        // be recorded.
        QSignalSpy finished(&form, &QDialog::finished);
        const QRect cell = dialog.FieldGrid->visualRect(dialog.FieldGrid->model()->index(1, 0));
        // Both clicks land on row 1, "Insured Last First", which is the field the call has to
        // return.
        QTest::mouseClick(dialog.FieldGrid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(dialog.FieldGrid->viewport(), Qt::LeftButton, {}, cell.center());
        // The double-click only posts the message: nothing is accepted until it is handled and
        // the timer has run.
        EXPECT_TRUE(finished.isEmpty());
        // This delivers the posted message without running the event loop, so the timer is started
        // but cannot fire yet and its settings can be checked.
        QCoreApplication::sendPostedEvents(&form);
        EXPECT_TRUE(dialog.AcceptTimer->isActive());
        EXPECT_EQ(dialog.AcceptTimer->interval(), 500);
        EXPECT_TRUE(dialog.AcceptTimer->isSingleShot());
        EXPECT_TRUE(finished.isEmpty());
        // The wait runs the event loop until the signal comes. Its limit of 5000 ms is ten times
        // the timer's interval, which leaves room for a slow machine.
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_EQ(finished.first().first().toInt(), QDialog::Accepted);
        EXPECT_FALSE(dialog.AcceptTimer->isActive());
    });
    const std::optional<printing::MergeFieldChoice> choice = printing::SelectMergeField();
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(*choice, (printing::MergeFieldChoice{240, "INSLAST", "Insured Last First"}));
}

// The colour is read from the palette of the grid's vertical header, so a dialog that marks the
// focused grid in another way would need a change here.
QColor indicatorColor(const QTableWidget *grid)
{
    return grid->verticalHeader()->palette().color(QPalette::ButtonText);
}

TEST_F(SelectFieldDlgTest, ShownDialogHasNoCloseButtonAndTheFocusedGridAYellowIndicator)
{
    m_forms.queueStep([](QDialog &form) {
        printing::TSelectFieldDlg &dialog = selectDialog(form);
        form.show();
        EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // Keyboard focus takes effect only in an active window; without this wait the grids might
        // not get the focus change that recolours them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        dialog.GroupGrid->setFocus();
        EXPECT_EQ(indicatorColor(dialog.GroupGrid), QColor(Qt::yellow));
        EXPECT_EQ(indicatorColor(dialog.FieldGrid), QColor(Qt::black));
        dialog.FieldGrid->setFocus();
        EXPECT_EQ(indicatorColor(dialog.GroupGrid), QColor(Qt::black));
        EXPECT_EQ(indicatorColor(dialog.FieldGrid), QColor(Qt::yellow));
        form.reject();
    });
    EXPECT_FALSE(printing::SelectMergeField().has_value());
}

// Before any group is current the field table keeps its design filter: every field below kind
// 10000, offered here or not.
TEST_F(SelectFieldDlgTest, WithoutAGroupTheDesignFilterAlone)
{
    // The dialog is built directly here, not through SelectMergeField, so that its group table can
    // be filtered before FormShow fills the grids.
    printing::TSelectFieldDlg dialog;
    dialog.FieldTable.open();
    dialog.GroupTable.open();
    // The fixture's groups are numbered 1 to 3, so this filter leaves the group table empty and no
    // group can become current.
    dialog.GroupTable.setFilter("FJPGroup = 99");
    dialog.GroupTable.setFiltered(true);
    dialog.FormShow();
    EXPECT_TRUE(gridTexts(dialog.GroupGrid).empty());
    // "Other Product Field" is in the list although its group is not offered; the field of kind
    // 10000 is the one left out.
    EXPECT_EQ(gridTexts(dialog.FieldGrid),
        (std::vector<std::string>{"Insured Name", "Insured Last First", "Old Insured Field", "Broken Field",
            "Insured Street", "Building RCV", "Building Reserve", "Other Product Field"}));
}

TEST_F(SelectFieldDlgTest, MissingFieldTableAbandonsTheCallAfterTheGuardedBox)
{
    fs::remove(folder() / "RPTFIELD.DB");
    EXPECT_THROW(static_cast<void>(printing::SelectMergeField()), platform::DatabaseError);
    // One message and no form: the call fails before the dialog is shown, which is why no step is
    // queued.
    EXPECT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_TRUE(m_forms.formsShown().empty());
}

} // namespace

} // namespace mergetest
