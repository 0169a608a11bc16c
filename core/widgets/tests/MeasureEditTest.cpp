// The measurement edit: lengths shown and read in each unit, the key filter, the list of standard
// lengths, and typing into a real table's field.
#include "FormsTestSupport.h"

#include <testcases/TestCases.h>

#include <core/Misc_Funcs.h>
#include <core/TMagicCalcLM.h>
#include <core/TXXMeasureDBEdit.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <paradox/Table.h>
#include <text/Errors.h>

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <fstream>

namespace {

using core::TMagicMeasurementUnits;
using core::TXXMeasureDBEdit;
using enum core::TMagicMeasurementUnits;
using formstest::WidgetTest;
using formstest::WidgetTestWithParam;

// ---- Format and parse ---------------------------------------------------------------------------

struct MeasureFormatCase
{
    TMagicMeasurementUnits display;
    TMagicMeasurementUnits stored;
    // In stored units, so 12 under muEnglish is twelve feet and shows as 12' 0.00", not as twelve
    // inches.
    double value;
    const char *text;
};

// Feet and inches split the value at the whole foot: 5.5 gives 5 feet and 0.5 x 12 = 6.00 inches.
// The texts are compared exactly, so the blank before the unit and the two decimals are part of
// the expected result.
const MeasureFormatCase measureFormatCases[] = {
    {muEnglish, muEnglish, 5.5, "5' 6.00\""}, {muEnglish, muEnglish, 12, "12' 0.00\""},
    {muMeters, muMeters, 1.2, "1.20 M"}, {muMeters, muEnglish, 10, "3.05 M"}, // 3.048 metres
    {muCentimeters, muEnglish, 1, "30.48 cm"}, {muCentimeters, muMeters, 1.5, "150.00 cm"},
    {muEnglishDecimal, muEnglish, 5.5, "5.50'"},
    {muEnglishDecimal, muCentimeters, 100, "3.28'"}, // 100 x 0.032808 = 3.2808
    {muEnglish, muMeters, 1, "3' 3.37\""}, // 3.2808 feet: 0.2808 x 12 = 3.3696 inches
};

class FormatMeasureTest : public WidgetTestWithParam<MeasureFormatCase>
{
};

CASE_TEST(FormatMeasureTest, ShowsTheStoredValueInDisplayUnits)
{
    // A new control per row, so units set for one row cannot carry over into the next.
    TXXMeasureDBEdit edit;
    edit.setDisplayUnits(GetParam().display);
    edit.setStoredUnits(GetParam().stored);
    EXPECT_EQ(edit.FormatMeasure(GetParam().value), GetParam().text);
}

INSTANTIATE_CASES(Units, FormatMeasureTest, measureFormatCases);

struct MeasureParseCase
{
    TMagicMeasurementUnits display;
    TMagicMeasurementUnits stored;
    const char *text;
    double value;
};

// A unit in the text wins over the display units, and the result is then converted to stored
// units: "1.2M" with feet displayed and metres stored stays 1.2. Inches alone are divided by 12,
// so 66" is 5.5 feet, and either a feet mark or a blank can part feet from inches. Empty text
// reads as 0 and raises nothing.
const MeasureParseCase measureParseCases[] = {
    {muEnglish, muEnglish, "5' 6", 5.5},
    {muEnglish, muEnglish, "5 6", 5.5},
    {muEnglish, muEnglish, "5'6", 5.5},
    {muEnglish, muEnglish, "5' 6.00\"", 5.5},
    {muEnglish, muEnglish, "66\"", 5.5},
    {muEnglish, muEnglish, "5'", 5},
    {muEnglish, muEnglish, "5.5", 5.5},
    {muEnglish, muEnglish, "  7  ", 7},
    {muEnglish, muEnglish, "", 0},
    {muEnglish, muEnglish, "1.2M", 1.2 / 0.3048}, // about 3.937
    {muEnglish, muEnglish, "1.2m", 1.2 / 0.3048},
    {muEnglish, muEnglish, "30CM", 30 / 30.48}, // about 0.984
    // The blank before a unit, as this control writes "1.20 M" and "30.48 cm" itself.
    {muEnglish, muEnglish, "30 cm", 30 / 30.48},
    {muMeters, muMeters, "1.20 M", 1.2},
    {muCentimeters, muMeters, "150.00 cm", 1.5},
    {muMeters, muEnglish, "3", 3 / 0.3048}, // a bare number is in display units
    {muCentimeters, muEnglish, "30", 30 / 30.48},
    {muEnglish, muMeters, "5'", 1.5240185320653499}, // 5 / 3.2808, not 5 x 0.3048 = 1.524
    {muEnglish, muMeters, "1.2M", 1.2},
    {muEnglishDecimal, muEnglish, "5.25", 5.25},
};

class ParseMeasureTest : public WidgetTestWithParam<MeasureParseCase>
{
};

CASE_TEST(ParseMeasureTest, ReadsTheTextInStoredUnits)
{
    TXXMeasureDBEdit edit;
    edit.setDisplayUnits(GetParam().display);
    edit.setStoredUnits(GetParam().stored);
    // This comparison allows a few units in the last place, so it tells the conversion factors
    // apart: 5 / 3.2808 and 5 x 0.3048 differ by about 0.00002, which would fail here.
    EXPECT_DOUBLE_EQ(edit.ParseMeasure(GetParam().text), GetParam().value);
}

INSTANTIATE_CASES(Texts, ParseMeasureTest, measureParseCases);

struct BadMeasureCase
{
    const char *text;
    const char *message;
};

// The messages are matched letter for letter, including the C that stands before the rest of the
// text when none was typed: "1.2MM" is reported as CMM and "3X" as CX. In "5 '6" the blank has
// already ended the feet, as it does in "5 6", so the mark after it is taken for inches.
const BadMeasureCase badMeasureCases[] = {
    {"5'X", "Invalid inch specification"},
    {"5 '6", "Invalid inch specification"},
    {"5' 6X", "X is not a valid inch specifier."},
    {"66\"X", "C\"X is not a value unit spec."},
    {"1.2MM", "CMM is not a value unit spec."},
    {"3CX", "CX is not a valid unit spec."},
    {"3C", "C is not a valid unit spec."},
    // Only pasting brings other letters: they name no unit.
    {"3X", "CX is not a valid unit spec."},
};

class BadMeasureTest : public WidgetTestWithParam<BadMeasureCase>
{
};

CASE_TEST(BadMeasureTest, RaisesTheNamedConversionError)
{
    TXXMeasureDBEdit edit;
    // The error is caught by hand because its text is checked as well as its type. FAIL is reached
    // when nothing was thrown; an exception of another type passes this handler and fails the test
    // in the framework.
    try {
        (void)edit.ParseMeasure(GetParam().text);
        FAIL() << "no error for " << GetParam().text;
    } catch (const platform::ConvertError &error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_CASES(Texts, BadMeasureTest, badMeasureCases);

// What the control writes it reads back: exactly where the text holds the value, otherwise as
// rounded, and the metres-to-feet factors are not the inverses of the feet-to-metres ones.
struct RoundTripCase
{
    TMagicMeasurementUnits display;
    TMagicMeasurementUnits stored;
    double value;
    // In stored units, after the value has gone through the two-decimal text.
    double readBack;
};

const RoundTripCase roundTripCases[] = {
    {muEnglish, muEnglish, 5.5, 5.5},
    {muEnglishDecimal, muEnglish, 5.25, 5.25},
    {muMeters, muMeters, 1.2, 1.2},
    {muCentimeters, muMeters, 1.5, 1.5},
    // 10 ft shows as 3.05 M (3.048 rounded), which reads 3.05 / 0.3048 = 10.00656... ft.
    {muMeters, muEnglish, 10, 3.05 / 0.3048},
    // 1 m shows as 3' 3.37", which reads (3 + 3.37 / 12) / 3.2808 = 1.0000101... m.
    {muEnglish, muMeters, 1, 1.000010160123547},
    // 1 ft shows as 30.48 cm, which reads 30.48 / 30.48: exact.
    {muCentimeters, muEnglish, 1, 1},
};

class RoundTripTest : public WidgetTestWithParam<RoundTripCase>
{
};

CASE_TEST(RoundTripTest, ReadsBackWhatItShows)
{
    TXXMeasureDBEdit edit;
    edit.setDisplayUnits(GetParam().display);
    edit.setStoredUnits(GetParam().stored);
    // The tolerance covers the last digits lost in the arithmetic and nothing more. The rounding
    // of the text is far larger, 0.00656 feet for the ten-foot row, so it has to be written into
    // readBack.
    EXPECT_NEAR(edit.ParseMeasure(edit.FormatMeasure(GetParam().value)), GetParam().readBack, 1e-12);
}

INSTANTIATE_CASES(Units, RoundTripTest, roundTripCases);

struct LineCase
{
    const char *line;
    core::MeasureLineClass kind;
};

// A lone c is enough to make a line metric, while a number without a unit belongs to neither list
// and is ignored, as is an empty line.
const LineCase lineCases[] = {
    {"5'", core::MeasureLineClass::English},
    {"66\"", core::MeasureLineClass::English},
    {"8 ft", core::MeasureLineClass::English},
    {"1.5M", core::MeasureLineClass::Metric},
    {"30 cm", core::MeasureLineClass::Metric},
    {"2.5 c", core::MeasureLineClass::Metric},
    {"3 m'", core::MeasureLineClass::English}, // the feet mark is looked at first
    {"12", core::MeasureLineClass::Ignored},
    {"", core::MeasureLineClass::Ignored},
};

// ClassifyMeasureLine is a free function that takes plain text, so this test needs no widget
// fixture.
class ClassifyLineTest : public testcases::TestWithCase<LineCase>
{
};

CASE_TEST(ClassifyLineTest, ClassesTheLine)
{
    EXPECT_EQ(core::ClassifyMeasureLine(GetParam().line), GetParam().kind);
}

INSTANTIATE_CASES(Lines, ClassifyLineTest, lineCases);

// ---- The list of standard lengths ----------------------------------------------------------------

class DefaultMeasuresTest : public WidgetTest
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test works with a missing
    // directory. The alias name MEASURES stands for the temporary directory until TearDown.
    void SetUp() override
    {
        WidgetTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        core::setAliasPath("MEASURES", m_dir.path().toStdString());
    }
    // Aliases outlive the fixture, so they are cleared here; otherwise later tests would find
    // MEASURES pointing at a deleted directory.
    void TearDown() override { core::clearAliases(); }

    // Write the file before giving the control its alias, because the tests expect the list to be
    // filled straight after that call. Binary mode keeps the line ends as passed, so both \r\n and
    // \n can be tried. The stream closes on return, which puts the whole text in the file. The
    // name's case differs from the control's own DEFLINM.TXT, so the lookup has to find it
    // regardless of case.
    void writeList(const std::string &lines)
    {
        std::ofstream out(m_dir.filePath(QStringLiteral("DefLinM.txt")).toStdString(), std::ios::binary);
        out << lines;
    }

    // Keeps the order of the box, so comparing the result checks the sequence as well as the
    // contents.
    static QStringList items(const TXXMeasureDBEdit &edit)
    {
        QStringList list;
        for (int i = 0; i < edit.comboBox()->count(); ++i)
            list << edit.comboBox()->itemText(i);
        return list;
    }

    QTemporaryDir m_dir;
};

TEST_F(DefaultMeasuresTest, ReadsTheUnitsLinesInFileOrder)
{
    // The first line holds a feet mark but starts with #, so it must stay out of the list. "junk"
    // names no unit and is dropped as well, and the last line ends in a bare \n.
    writeList("# 9' standard lengths\r\n6'\r\n1.5M\r\n5'\r\n30CM\r\n8 ft\r\njunk\r\n66\"\n");
    TXXMeasureDBEdit edit;
    edit.setDefaultMeasuresAlias("MEASURES");
    EXPECT_EQ(items(edit),
        QStringList({QStringLiteral("6'"), QStringLiteral("5'"), QStringLiteral("8 ft"), QStringLiteral("66\"")}));
    // isHidden rather than isVisible: the edit itself is not shown here, so isVisible would be
    // false whether or not the button had been hidden.
    EXPECT_TRUE(edit.calculatorButton()->isHidden());
    // Changing the display units refills the list. Metres and centimetres share the metric lines,
    // so 30CM is listed here too.
    edit.setDisplayUnits(muMeters);
    EXPECT_EQ(items(edit), QStringList({QStringLiteral("1.5M"), QStringLiteral("30CM")}));
}

TEST_F(DefaultMeasuresTest, BlankAliasReadsNothingAndShowsTheCalculator)
{
    // The file is there, which shows that it is the blank alias that keeps the list empty.
    writeList("6'\r\n");
    TXXMeasureDBEdit edit;
    EXPECT_EQ(edit.DefaultMeasuresFileName(), "DEFLINM.TXT");
    EXPECT_EQ(edit.comboBox()->count(), 0);
    EXPECT_FALSE(edit.calculatorButton()->isHidden());
    // With the calculator showing, the box has to give up room: both widths and a gap of 2 pixels
    // must fit inside the edit.
    EXPECT_LE(edit.comboBox()->width() + edit.calculatorButton()->width() + 2, edit.width());
}

TEST_F(DefaultMeasuresTest, MissingFileOrAliasGivesAnEmptyList)
{
    // First the directory exists without the file, then the alias itself is unknown. Neither may
    // throw out of the setter.
    TXXMeasureDBEdit edit;
    edit.setDefaultMeasuresAlias("MEASURES");
    EXPECT_EQ(edit.comboBox()->count(), 0);
    edit.setDefaultMeasuresAlias("NOSUCHALIAS");
    EXPECT_EQ(edit.comboBox()->count(), 0);
}

TEST_F(DefaultMeasuresTest, TypedUnitSwitchesTheDisplayAndTheList)
{
    writeList("5'\r\n1.5M\r\n30CM\r\n");
    TXXMeasureDBEdit edit;
    edit.setDefaultMeasuresAlias("MEASURES");
    edit.setAutoDisplayUnits(true);
    QSignalSpy changes(&edit, &TXXMeasureDBEdit::DisplayUnitsChange);
    // The switch changes what is displayed, not the result: the value still comes back in stored
    // units, here feet.
    EXPECT_DOUBLE_EQ(edit.ParseMeasure("30CM"), 30 / 30.48);
    EXPECT_EQ(edit.DisplayUnits(), muCentimeters);
    EXPECT_EQ(items(edit), QStringList({QStringLiteral("1.5M"), QStringLiteral("30CM")}));
    // ASSERT, since the next line indexes the first signal and would read past the end of an empty
    // list.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].value<TMagicMeasurementUnits>(), muCentimeters);
    (void)edit.ParseMeasure("40CM");
    // The display is already in centimetres, so a second length in that unit changes nothing and
    // must not signal again.
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(DefaultMeasuresTest, UnitsStayWithoutAutomaticSwitching)
{
    // Automatic switching is left at its default, which this test thereby pins as off.
    TXXMeasureDBEdit edit;
    QSignalSpy changes(&edit, &TXXMeasureDBEdit::DisplayUnitsChange);
    (void)edit.ParseMeasure("30CM");
    EXPECT_EQ(edit.DisplayUnits(), muEnglish);
    EXPECT_EQ(changes.size(), 0);
}

struct ListCase
{
    // Becomes part of the test's name, so it may hold letters, digits and underscores but no
    // blanks.
    const char *name;
    const char *file;
    const char *typed;
    // The expected index in the list; -1 leaves the selection unchecked.
    int selected;
    std::vector<const char *> items;
};

// Lengths are placed by value, not by text: 72" is 72 / 12 = 6 feet, so it selects the existing 6'
// at index 1 and adds nothing. 7' equals no item, so it is inserted between 6' and 8' at index 2
// and selected there.
const ListCase listCases[] = {
    {"JoinsBetween", "5'\n6'\n8'\n", "7'", 2, {"5'", "6'", "7'", "8'"}},
    {"JoinsAtTheTop", "8'\n9'\n", "7'", 0, {"7'", "8'", "9'"}},
    {"JoinsAtTheEnd", "5'\n6'\n", "7'", 2, {"5'", "6'", "7'"}},
    {"EqualValueSelected", "5'\n6'\n8'\n", "72\"", 1, {"5'", "6'", "8'"}},
    {"BlankJoinsNothing", "5'\n6'\n", " ", -1, {"5'", "6'"}},
};

class ListSynchronisationTest : public DefaultMeasuresTest, public testcases::WithCase<ListCase>
{
};

CASE_TEST(ListSynchronisationTest, PlacesTheTypedValue)
{
    writeList(GetParam().file);
    TXXMeasureDBEdit edit;
    edit.setDefaultMeasuresAlias("MEASURES");
    // Setting the text sends no key events, so the key filter plays no part and SynchroniseList
    // sees the text exactly as the row gives it.
    edit.comboBox()->setEditText(QString::fromLatin1(GetParam().typed));
    edit.SynchroniseList();
    QStringList expected;
    for (const char *item : GetParam().items)
        expected << QString::fromLatin1(item);
    EXPECT_EQ(items(edit), expected);
    if (GetParam().selected >= 0) {
        EXPECT_EQ(edit.comboBox()->currentIndex(), GetParam().selected);
    }
}

INSTANTIATE_CASES(Lists, ListSynchronisationTest, listCases,
    [](const testing::TestParamInfo<ListCase> &row) { return std::string(row.param.name); });

// ---- Typing into a table's field -----------------------------------------------------------------

class MeasureFieldTest : public WidgetTest
{
protected:
    // Leaves one posted record of 2.25 feet with the table in Browse state. Tests rely on both: a
    // change to Edit shows that the control started editing, and 2.25 shows that the field was
    // left alone. The control is bound last, so it starts out with the posted value.
    void SetUp() override
    {
        WidgetTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        paradox::TableDefinition definition;
        definition.fields = {{"ID", paradox::FieldType::Long, 4}, {"Length", paradox::FieldType::Number, 8}};
        definition.keyFieldCount = 1;
        (void)paradox::Table::create(folder() / "lengths.db", definition);
        m_table = openTable();
        m_table.append();
        m_table.fieldByName("ID").setAsInteger(1);
        m_table.fieldByName("Length").setAsFloat(2.25);
        m_table.post();

        m_edit.setDataSet(&m_table);
        m_edit.setDataField("Length");
    }

    std::filesystem::path folder() const { return std::filesystem::path(m_dir.path().toStdString()); }

    db::Dataset openTable() const
    {
        db::Dataset table;
        table.setDatabaseName(folder());
        table.setTableName("lengths.db");
        table.open();
        return table;
    }

    // Reads through a second dataset, so the result is what was posted to the file and not what is
    // still waiting in the edit buffer of m_table. It takes the record the table opens on, the one
    // record SetUp made.
    double storedLength() const
    {
        db::Dataset reader = openTable();
        return reader.fieldByName("Length").asFloat();
    }

    // The edit is not shown in most of these tests and holds no real focus, so the exit is played
    // by sending the event straight to the inner box.
    void leaveTheBox()
    {
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(m_edit.comboBox(), &focusOut);
    }

    // Clearing goes through the line edit and counts as no typing; the characters then arrive as
    // key events, so the key filter sees them one by one. An empty string just clears the box.
    void typeIntoTheBox(const char *keys)
    {
        m_edit.comboBox()->lineEdit()->clear();
        QTest::keyClicks(m_edit.comboBox(), QString::fromLatin1(keys));
    }

    // The order of these members matters. They are destroyed from the last to the first: the edit
    // goes before the table it points to, and the table before the directory that holds its files.
    QTemporaryDir m_dir;
    db::Dataset m_table;
    TXXMeasureDBEdit m_edit;
};

TEST_F(MeasureFieldTest, ShowsTheFieldValue)
{
    EXPECT_EQ(m_edit.text(), QStringLiteral("2' 3.00\""));
    EXPECT_DOUBLE_EQ(m_edit.Value(), 2.25);
}

TEST_F(MeasureFieldTest, TypingAndLeavingStoresTheLength)
{
    typeIntoTheBox("5' 6");
    // Typing alone already puts the table in Edit; the value itself follows when the box is left.
    EXPECT_EQ(m_table.state(), db::DatasetState::Edit);
    leaveTheBox();
    EXPECT_EQ(m_edit.text(), QStringLiteral("5' 6.00\""));
    EXPECT_DOUBLE_EQ(m_edit.Value(), 5.5);
    m_table.post();
    EXPECT_DOUBLE_EQ(storedLength(), 5.5);
}

TEST_F(MeasureFieldTest, FocusMovingOnStoresTheLength)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The edit is a member of the fixture, not a heap object, and is only lent to the window.
    m_edit.setParent(&window);
    layout->addWidget(&m_edit);
    auto *next = new QLineEdit(&window);
    layout->addWidget(next);
    window.show();
    // Focus events reach widgets of the active window, so the window is activated before the focus
    // is moved.
    QApplication::setActiveWindow(&window);
    m_edit.comboBox()->setFocus(Qt::MouseFocusReason);
    typeIntoTheBox("66\"");
    next->setFocus(Qt::TabFocusReason);
    EXPECT_DOUBLE_EQ(m_table.fieldByName("Length").asFloat(), 5.5);
    EXPECT_EQ(m_edit.text(), QStringLiteral("5' 6.00\""));
    // Take the edit back before the window goes out of scope: a parent deletes its children, and
    // deleting a fixture member would crash.
    m_edit.setParent(nullptr);
}

TEST_F(MeasureFieldTest, AnotherWindowTakingTheFocusIsNoExit)
{
    // The text stays as typed, 7' and not 7' 0.00", which shows that the box was neither read nor
    // reformatted.
    typeIntoTheBox("7'");
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(m_edit.comboBox(), &focusOut);
    EXPECT_DOUBLE_EQ(m_table.fieldByName("Length").asFloat(), 2.25);
    EXPECT_EQ(m_edit.text(), QStringLiteral("7'"));
}

TEST_F(MeasureFieldTest, KeyFilterSwallowsOtherCharacters)
{
    // The x, the minus, the comma and the Q are dropped one by one while the rest goes on: 1, 2,
    // the mark, the blank, 3 and c remain. The c passes because it can begin a unit; whether the
    // whole text makes sense is settled on leaving.
    typeIntoTheBox("1x2-,Q' 3c");
    EXPECT_EQ(m_edit.text(), QStringLiteral("12' 3c"));
}

TEST_F(MeasureFieldTest, BadTextLeavesTheFieldAndShowsZero)
{
    // Set up before the box is left, so that the error message is recorded here instead of waiting
    // for a user.
    dialogs::ScriptedMessages messages;
    // Set as text because the key filter would swallow the X if it were typed.
    m_edit.comboBox()->setEditText(QStringLiteral("5' 6X"));
    leaveTheBox();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].style, dialogs::Style::Error);
    EXPECT_EQ(messages.messages()[0].text, "ConvertError\n\rX is not a valid inch specifier.");
    // Box and field part ways here: the box falls back to zero while the field keeps 2.25, so a
    // bad entry does not overwrite the record.
    EXPECT_EQ(m_edit.text(), QStringLiteral("0' 0.00\""));
    EXPECT_DOUBLE_EQ(m_edit.Value(), 0);
    EXPECT_DOUBLE_EQ(m_table.fieldByName("Length").asFloat(), 2.25);
}

TEST_F(MeasureFieldTest, EmptyBoxStoresZero)
{
    typeIntoTheBox("");
    leaveTheBox();
    EXPECT_EQ(m_table.state(), db::DatasetState::Edit);
    EXPECT_DOUBLE_EQ(m_table.fieldByName("Length").asFloat(), 0);
}

TEST_F(MeasureFieldTest, StoredInMetres)
{
    // The typed unit and the stored unit agree, so 1.2 is written without passing through feet.
    m_edit.setStoredUnits(muMeters);
    typeIntoTheBox("1.2M");
    leaveTheBox();
    EXPECT_DOUBLE_EQ(m_table.fieldByName("Length").asFloat(), 1.2);
}

TEST_F(MeasureFieldTest, EscapeRestoresTheFieldValue)
{
    typeIntoTheBox("9");
    QTest::keyClick(m_edit.comboBox(), Qt::Key_Escape);
    EXPECT_EQ(m_edit.text(), QStringLiteral("2' 3.00\""));
}

TEST_F(MeasureFieldTest, OnChangeHandlerTakesThePlaceOfAutomaticEditing)
{
    int typedChanges = 0;
    // Connecting a handler is what turns the automatic editing off: the same typing without one
    // puts the table in Edit. Clearing the box beforehand does not count, hence one change for one
    // key.
    QObject::connect(&m_edit, &TXXMeasureDBEdit::OnChange, [&typedChanges] { ++typedChanges; });
    typeIntoTheBox("4");
    EXPECT_EQ(typedChanges, 1);
    EXPECT_EQ(m_table.state(), db::DatasetState::Browse);
}

TEST_F(MeasureFieldTest, WithoutAutomaticEditingTheFieldIsNotWritten)
{
    dialogs::ScriptedMessages messages;
    m_edit.setAutoEdit(false);
    typeIntoTheBox("4'");
    leaveTheBox();
    EXPECT_EQ(m_table.state(), db::DatasetState::Browse);
    // Leaving the box with a text that may not be stored gives one message and then brings back
    // the field's value.
    EXPECT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(m_edit.text(), QStringLiteral("2' 3.00\""));
}

TEST_F(MeasureFieldTest, CalculatorResultIsStored)
{
    std::string dialogDisplay;
    // Queued before the click because the click does not return until the modal dialog closes. The
    // timer fires inside the dialog's own event loop, so the captured local is still alive. The
    // keys add one foot to the 2.25 the dialog opened with, giving 3.25, or 3' 3.00".
    QTimer::singleShot(0, [&dialogDisplay] {
        auto *dialog = qobject_cast<core::TMagicCalcLM *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialogDisplay = dialog->GetDisplayText();
        for (const char *name : {"BtnPlus", "Btn1", "BtnFeet", "BtnEquals", "OKBtn"})
            dialog->findChild<QPushButton *>(QString::fromLatin1(name))->click();
    });
    m_edit.calculatorButton()->click();
    EXPECT_EQ(dialogDisplay, "2' 3.00\"");
    EXPECT_EQ(m_table.state(), db::DatasetState::Edit);
    EXPECT_DOUBLE_EQ(m_table.fieldByName("Length").asFloat(), 3.25);
    EXPECT_EQ(m_edit.text(), QStringLiteral("3' 3.00\""));
}

TEST_F(MeasureFieldTest, CalculatorStartsAtZeroForAZeroLength)
{
    std::string dialogDisplay;
    QTimer::singleShot(0, [&dialogDisplay] {
        auto *dialog = qobject_cast<core::TMagicCalcLM *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialogDisplay = dialog->GetDisplayText();
        dialog->CancelBtn->click();
    });
    // A zero length opens the calculator with a plain 0 instead of 0' 0.00". Cancelling must leave
    // the table in Browse and the field at 2.25, although the box shows zero.
    m_edit.comboBox()->setEditText(QStringLiteral("0' 0.00\""));
    m_edit.calculatorButton()->click();
    EXPECT_EQ(dialogDisplay, "0");
    EXPECT_EQ(m_table.state(), db::DatasetState::Browse);
    EXPECT_DOUBLE_EQ(m_table.fieldByName("Length").asFloat(), 2.25);
}

TEST_F(MeasureFieldTest, DataChangeFollowsTheRecord)
{
    m_table.append();
    m_table.fieldByName("ID").setAsInteger(2);
    m_table.fieldByName("Length").setAsFloat(10.5);
    m_table.post();
    // The spy starts after the new record is posted, so it counts just the change that DataChange
    // brings: 10.5 feet, shown as 10' 6.00".
    QSignalSpy changes(&m_edit, &TXXMeasureDBEdit::OnChange);
    m_table.last();
    m_edit.DataChange();
    EXPECT_EQ(m_edit.text(), QStringLiteral("10' 6.00\""));
    EXPECT_EQ(changes.size(), 1);
}

} // namespace
