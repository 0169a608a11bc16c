// Tables written by other software, read through the dataset; expected values are those of the
// dumps beside the samples.
#include "TestTables.h"

#include "db/TableWalks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SampleTablesTest : public testing::Test
{
protected:
    db::Dataset sample(const std::string &fileName)
    {
        return dbtest::openTable(dbtest::sampleFolder(), fileName, db::OpenMode::ReadOnly);
    }
};

TEST_F(SampleTablesTest, FindsByKeyAndReadsMemoAndGraphic)
{
    db::Dataset biolife = sample("BIOLIFE.DB"); // stored as biolife.db
    EXPECT_EQ(biolife.recordCount(), 28u);
    ASSERT_TRUE(biolife.findKey({90030}));
    EXPECT_EQ(biolife.fieldByName("category").asString(), "Snapper");
    EXPECT_DOUBLE_EQ(biolife.fieldByName("Length (cm)").asFloat(), 60); // "Red Emperor"
    biolife.first();
    EXPECT_EQ(biolife.fieldByName("Notes").asString().size(), 701u);
    EXPECT_EQ(biolife.fieldByName("Graphic").asBytes().size(), 38886u);
}

TEST_F(SampleTablesTest, FilterAndSumOverAFieldNameWithBlanks)
{
    db::Dataset biolife = sample("biolife.db");
    // Snappers in the dump: Red Emperor 60, Yellowtail Snapper 75, Dog Snapper 90.
    EXPECT_EQ(db::countWhere(biolife, "Category = 'Snapper'"), 3u);
    EXPECT_EQ(db::sumWhere(biolife, {"Length (cm)"}, "Category = 'Snapper'"), std::vector<double>{225});
    EXPECT_EQ(db::countWhere(biolife, "Length (cm) > 100"), 8u);
    EXPECT_FALSE(biolife.isFiltered());
    EXPECT_EQ(biolife.recordCount(), 28u);
}

TEST_F(SampleTablesTest, EveryFieldTypeReadsAsTheDumpSays)
{
    db::Dataset types = sample("typsammlung.db");
    // Field names come in Windows-1252: "Währung", matched without case.
    EXPECT_DOUBLE_EQ(types.fieldByName("W\xC4HRUNG").asFloat(), 40);
    EXPECT_EQ(types.fieldByName("Alpha").asString(), "AAA Irgendein Text");
    EXPECT_EQ(types.fieldByName("BCD").asString(), "40.000000");
    // 1970-01-01 is day 25569 after 1899-12-30; 11:00 is 11/24 of a day.
    EXPECT_DOUBLE_EQ(types.fieldByName("Datum").asDateTime().days, 25569);
    EXPECT_EQ(types.fieldByName("Datum").asString(), "01/01/1970");
    EXPECT_NEAR(types.fieldByName("Datum/Zeit").asDateTime().days, 25569 + 11.0 / 24, 1e-9); // within a millisecond
    EXPECT_TRUE(types.fieldByName("Logisch").isNull());
    EXPECT_FALSE(types.fieldByName("Logisch").asBoolean());
    EXPECT_EQ(types.fieldByName("Z\xE4hler").asInteger(), 1);
    EXPECT_TRUE(types.fieldByName("Z\xE4hler").isReadOnly());
    types.next();
    EXPECT_EQ(types.fieldByName("Alpha").asString(), "Erste Zeile");
    EXPECT_FALSE(types.fieldByName("Logisch").asBoolean());
    EXPECT_FALSE(types.fieldByName("Logisch").isNull());
    types.next();
    // 01:10:12 of the day.
    EXPECT_NEAR(types.fieldByName("Zeit").asDateTime().days, (3600 + 600 + 12) / 86400.0, 1e-12);
    EXPECT_EQ(types.fieldByName("Memo").asString().size(), 40u);
}

TEST_F(SampleTablesTest, TextOfAnotherCodePageComesAsWindows1252)
{
    db::Dataset country = sample("country.db"); // code page 850
    ASSERT_TRUE(country.locate("Capital", {"brasilia"}, db::LocateOption::CaseInsensitive));
    EXPECT_EQ(country.fieldByName("Name").asString(), "Brazil");
    EXPECT_EQ(country.fieldByName("Continent").asString(), "South America");
}

} // namespace
