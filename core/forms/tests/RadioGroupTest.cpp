// The radio group: its ItemIndex set from code or by a click fires the same change, and an index
// outside the items selects none.
#include "FormsTestSupport.h"

#include <core/RadioGroup.h>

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
