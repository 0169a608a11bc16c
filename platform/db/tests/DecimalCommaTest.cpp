// The programs run under the user's locale (Qt sets the process locale from the environment): a
// locale with a decimal comma must not change a single stored figure.
#include "TestTables.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// A German locale compiled into a temporary folder, so that the test needs no installed locale.
class GermanNumbers
{
public:
    explicit GermanNumbers(const std::filesystem::path &folder)
    {
        const std::string command = "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string()
            + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return;
        const char *previous = std::getenv("LOCPATH");
        m_previousPath = previous ? std::optional<std::string>(previous) : std::nullopt;
        setenv("LOCPATH", folder.c_str(), 1);
        m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~GermanNumbers()
    {
        std::setlocale(LC_NUMERIC, "C");
        if (m_previousPath)
            setenv("LOCPATH", m_previousPath->c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
    std::optional<std::string> m_previousPath;
};

TEST(DecimalCommaTest, ABcdFigureIsStoredTheSameUnderALocaleWithADecimalComma)
{
    dbtest::TempFolder locales;
    GermanNumbers german(locales.path());
    if (!german.isActive())
        GTEST_SKIP() << "localedef could not build de_DE.UTF-8 here";
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");

    dbtest::TempFolder folder;
    paradox::Field amount{"Amount", paradox::FieldType::Bcd, 2};
    const dbtest::TableLayout layout{"Figures.db", {dbtest::typed("ID", paradox::FieldType::Long), amount}, 1, {}};
    dbtest::writeParadoxTable(folder.path() / layout.fileName, layout, {});
    {
        db::Dataset figures = dbtest::openTable(folder.path(), layout.fileName);
        figures.append();
        figures.fieldByName("ID").setAsInteger(1);
        figures.fieldByName("Amount").setAsFloat(1234.5);
        figures.post();
    }
    db::Dataset again = dbtest::openTable(folder.path(), layout.fileName);
    EXPECT_DOUBLE_EQ(again.fieldByName("Amount").asFloat(), 1234.5);
}

} // namespace
