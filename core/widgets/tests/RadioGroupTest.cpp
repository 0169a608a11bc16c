// The radio group: its ItemIndex set from code or by a click fires the same change, and an index
// outside the items selects none.
#include "FormsTestSupport.h"

#include <core/RadioGroup.h>

#include <QApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class RadioGroupTest : public formstest::WidgetTest
{
protected:
    core::RadioGroup m_group{QStringLiteral("Shading"),
        {QStringLiteral("None"), QStringLiteral("5%"), QStringLiteral("10%"), QStringLiteral("15%")}};

    QRadioButton *button(int index) const { return m_group.findChildren<QRadioButton *>().at(index); }
};

TEST_F(RadioGroupTest, CodeAndClickSelectThroughTheSameChange)
{
    QSignalSpy changes(&m_group, &core::RadioGroup::ItemIndexChanged);
    EXPECT_EQ(m_group.ItemIndex(), -1);

    EXPECT_TRUE(m_group.setProperty("ItemIndex", 2));
    EXPECT_TRUE(button(2)->isChecked());
    QTest::mouseClick(button(3), Qt::LeftButton);
    EXPECT_EQ(m_group.property("ItemIndex").toInt(), 3);
    EXPECT_FALSE(button(2)->isChecked());

    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0][0].toInt(), 2);
    EXPECT_EQ(changes[1][0].toInt(), 3);
}

TEST_F(RadioGroupTest, AnIndexOutsideTheItemsSelectsNone)
{
    m_group.setItemIndex(1);
    QSignalSpy changes(&m_group, &core::RadioGroup::ItemIndexChanged);
    m_group.setItemIndex(7);
    EXPECT_EQ(m_group.ItemIndex(), -1);
    for (int index = 0; index < m_group.count(); ++index)
        EXPECT_FALSE(button(index)->isChecked()) << index;
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toInt(), -1);
    // Selecting again after none works as a first selection.
    m_group.setItemIndex(0);
    EXPECT_TRUE(button(0)->isChecked());
}

} // namespace

// Four items in two columns fill the first column top to bottom, then the second; a click still
// selects through the same change.
TEST_F(RadioGroupTest, ColumnsAreFilledTopToBottomThenLeftToRight)
{
    m_group.setColumns(2);
    m_group.show();
    QApplication::processEvents();
    EXPECT_EQ(button(0)->y(), button(2)->y());
    EXPECT_EQ(button(1)->y(), button(3)->y());
    EXPECT_LT(button(0)->y(), button(1)->y());
    EXPECT_LT(button(1)->geometry().right(), button(2)->x());
    QTest::mouseClick(button(3), Qt::LeftButton);
    EXPECT_EQ(m_group.ItemIndex(), 3);
}
