// The merge fields on claims of the fixture database: one table of (claim, merge row, expected
// text) with rows from every group of the catalogue, worked out by hand from the fixture's rows;
// the kinds; the codes that give "error"; the diary against today; the tables that must raise.
#include "MergeFixture.h"

#include <testcases/TestCases.h>

#include "../src/MergeCatalogue.h"

#include "printing/MergeFields.h"

#include <text/Errors.h>
#include <text/Format.h>

#include <QRegularExpression>
#include <QString>

#include <set>

namespace mergetest {

namespace {

struct ValueCase
{
    int claim;
    MergeRow row;
    const char *expected;
};

std::ostream &operator<<(std::ostream &out, const ValueCase &c)
{
    return out << "claim " << c.claim << " kind " << c.row.kind << " code " << c.row.code << " table '" << c.row.table
               << "' field '" << c.row.field << "'";
}

MergeRow code(int uniqueIndex)
{
    return {0, uniqueIndex, "", "", "", 0};
}

MergeRow billing(int uniqueIndex, const char *field, int record)
{
    return {0, uniqueIndex, "", field, "", record};
}

MergeRow otherTable(int kind, int uniqueIndex, const char *field, const char *type, int record)
{
    return {kind, uniqueIndex, "Rm.db", field, type, record};
}

MergeRow claimField(const char *field, const char *type)
{
    return {1, 0, "", field, type, 0};
}

const ValueCase valueCases[] = {
    // Claim row. DClosed is empty: an empty date gives empty text.
    {1, code(190), "03/15/2024"},
    {1, code(191), ""},
    {1, code(192), "03/20/2024"},
    {1, code(268), "F-0017"},
    {1, code(269), "Smith flood"},
    {1, code(270), "Mobile"},
    {1, code(271), "AL"},
    {1, code(272), "12 Harbor Road\r\nUnit 4"},
    {1, code(273), "36602"},
    {1, code(346), "Mobile, AL 36602"},
    {1, code(336), "FL-100200"},
    // "  user defined " in lower case with blanks: the user's own type without its blanks.
    {1, code(450), "Tidal surge"},
    {2, code(450), "Wind"},
    {3, code(450), ""},
    // Parties; the primary insured's street has an empty second line, the secondary's an empty first.
    {1, code(239), "John Q. Smith"},
    {1, code(333), "John Q. Smith"},
    {1, code(240), "Smith, John Q."},
    {1, code(334), "Smith, John Q."},
    {1, code(241), "Ruth Smith"},
    {1, code(244), "Vance, Paul T."},
    {1, code(461), "Mary E. Lowe"},
    {1, code(462), "Lowe, Mary E."},
    {1, code(196), "John"},
    {1, code(278), "Smith"},
    {1, code(279), "Paul"},
    {1, code(245), "12 Harbor Road, Unit 4"},
    {1, code(250), "PO Box 12"},
    {1, code(463), "8 Pine Ct, Apt 2"},
    {1, code(246), "Mobile, AL 36602"},
    {1, code(335), "Mobile, AL 36602"},
    {1, code(251), "Daphne, AL"},
    {1, code(467), "Foley, AL 36535"},
    {1, code(247), "251-555-0101"},
    {1, code(337), "251-555-0101"},
    {1, code(338), "251-555-0102"},
    {1, code(339), "251-555-0103"},
    {1, code(254), "251-555-0202"},
    {1, code(260), "251-555-0303"},
    {1, code(470), "251-555-0403"},
    {1, code(595), "251-555-0104"},
    {1, code(598), "251-555-0404"},
    {1, code(600), "ruth@smith.example"},
    {1, code(602), "mary@lowe.example"},
    // Phone book: the first row of each role; the agent's address has an empty middle line, the
    // carrier's an empty first line. A third-lien mortgagee (MTIndex -9) comes first in the table.
    {1, code(52), "Cole Insurance Agency"},
    {1, code(228), "Mobile West"},
    {1, code(222), "12 Main St, Suite 5"},
    {1, code(223), "Mobile, AL 36602"},
    {1, code(445), "36602"},
    {1, code(224), "251-555-0111 Ext. 7"},
    {1, code(225), "251-555-0112"},
    {1, code(448), "R."},
    {1, code(368), "Dana R. Cole"},
    {1, code(369), "Cole, Dana R."},
    {1, code(329), "AG-1"},
    {1, code(330), "AL"},
    {1, code(69), "Coastal Mutual"},
    {1, code(202), "PO Box 9"},
    {1, code(204), ""},
    {1, code(398), ""},
    {1, code(371), "Moss, Pat"},
    {1, code(441), "claims@coastal.example"},
    {1, code(322), "MS"},
    {1, code(206), "PO Box 77"},
    {1, code(353), "Daphne, AL 36526"},
    {1, code(210), "251-555-0501 Ext. 1"},
    {1, code(216), "Ana l. Reyes"},
    {1, code(348), "Reyes, Ana l."},
    {1, code(208), "5 Oak Ave, Floor 2"},
    {1, code(355), "Spanish Fort, AL 36527"},
    {1, code(212), "251-555-0508 Ext. 8"},
    {1, code(359), "251-555-0509"},
    {1, code(214), "251-555-0506"},
    {1, code(361), "251-555-0507"},
    {1, code(638), "251-555-0505 Ext. 55"},
    {1, code(457), "Y-1234"},
    {1, code(323), "ADJ-9"},
    {1, code(298), "77 Bay St"},
    {1, code(299), "Mobile, AL"},
    {1, code(296), "k."},
    {1, code(293), "Lee k. Tran"},
    {1, code(301), "Theodore, AL 36582"},
    {1, code(305), "251-555-0609 Ext. 9"},
    {1, code(332), "GA"},
    {1, code(364), "1 Bay Rd"},
    {1, code(221), "251-555-0703 Ext. 30"},
    {1, code(637), "office@gulf.example"},
    {1, code(326), "AL"},
    {1, code(233), "Fairhope, AL 36532"},
    {1, code(289), ""},
    {1, code(292), "Ortiz, Sam"},
    {1, code(327), "GC-8"},
    {1, code(237), "First Federal"},
    {1, code(310), "Main Office"},
    {1, code(312), "Mobile, AL 36605"},
    {1, code(313), "251-555-0901"},
    {1, code(238), "Second Savings"},
    {1, code(384), "36604"},
    {1, code(471), "Other Party LLC"},
    {1, code(476), "Loxley, AL 36551"},
    {1, code(481), "B."},
    {1, code(483), "Park, Olga B."},
    {1, code(484), "olga@park.example"},
    {2, code(448), ""},
    // No carrier row in claim 2's phone book.
    {2, code(396), ""},
    // Building: RCV 10,000, depreciation 1,500 + 500, ACV 8,000, salvage 200, removal 300 under
    // coverage 1 (deductible 1,000 in force, 1,250 in its terms, applicable limit 7,000): net
    // 8,000 - 200 - 1,000 + 300 = 7,100, capped at 7,000 with 100 excess.
    {1, code(140), "$10,000.00"},
    {1, code(198), "$10,000.00"},
    {1, code(165), "$2,000.00"},
    {1, code(169), "$8,000.00"},
    {1, code(180), "$1,500.00"},
    {1, code(183), "$100.00"},
    {1, code(199), "$9,000.00"},
    {1, code(143), "$7,000.00"},
    {1, code(171), "$200.00"},
    {1, code(174), "$1,000.00"},
    {1, code(177), "$300.00"},
    {1, code(340), "$1,250.00"},
    {1, code(376), "$100,000.00"},
    {1, code(603), "$25,000.00"},
    // A.P.S.: no coverage, the user's deductible 250: net 1,850 - 250 = 1,600.
    {1, code(141), "$2,000.00"},
    {1, code(200), "$2,000.00"},
    {1, code(167), "$150.00"},
    {1, code(182), "$0.00"},
    {1, code(201), "$1,750.00"},
    {1, code(144), "$1,600.00"},
    {1, code(176), "$250.00"},
    {1, code(341), "$0.00"},
    // Contents under coverage 2 (deductible 500, limit 3,000): net 4,500 - 500 = 4,000 capped at
    // 3,000 with 1,000 excess.
    {1, code(142), "$5,000.00"},
    {1, code(281), "$5,000.00"},
    {1, code(166), "$500.00"},
    {1, code(181), "$400.00"},
    {1, code(184), "$1,000.00"},
    {1, code(282), "$4,500.00"},
    {1, code(392), "$75.50"},
    {1, code(145), "$3,000.00"},
    {1, code(605), "$4,000.00"},
    // A.L.E. without a limit: ACV 1,120 less the deductible 100 (salvage 20 not taken).
    {1, code(189), "$1,200.00"},
    {1, code(188), "$80.00"},
    {1, code(186), "$1,120.00"},
    {1, code(146), "$1,020.00"},
    {1, code(187), "$100.00"},
    {1, code(379), "$0.00"},
    // A.L.E. under a 500 limit: the net claim 1,120 - 20 = 1,100 capped at 500.
    {5, code(146), "$500.00"},
    {5, code(379), "$500.00"},
    // Sums: contents 4,500 + building 9,000; 5,000 + 10,000; 500 + 1,000; 10,000 + 5,000 + 2,000 +
    // A.L.E. ACV 1,120; 2,000 + 500 + 150; 8,000 + 4,500 + 1,850 + 1,120; 1,000 + 500 + 250 + 100;
    // 7,000 + 3,000 + 1,600 + 1,000.
    {1, code(283), "$13,500.00"},
    {1, code(284), "$15,000.00"},
    {1, code(285), "$1,500.00"},
    {1, code(485), "$18,120.00"},
    {1, code(486), "$2,650.00"},
    {1, code(487), "$15,470.00"},
    {1, code(488), "$1,850.00"},
    {1, code(489), "$12,600.00"},
    // A building estimate only, in "estimate.db".
    {2, code(140), "$3,000.00"},
    {2, code(141), "$0.00"},
    {2, code(144), "$0.00"},
    {2, code(487), "$2,500.00"},
    // No Estimate.db; an Estimate.db that is no table.
    {3, code(140), "$0.00"},
    {3, code(283), "$0.00"},
    {3, code(603), "$0.00"},
    {4, code(140), "$0.00"},
    {4, code(487), "$0.00"},
    // Statement of loss: the first row of a type; no row gives empty text; the A.L.E. advance is
    // negative.
    {1, code(490), "$100,000.00"},
    {1, code(491), "$1,000.00"},
    {1, code(492), "YES"},
    {1, code(493), "$150,000.00"},
    {1, code(495), "$120,000.00"},
    {1, code(500), "$8,000.00"},
    {1, code(502), "$1,000.00"},
    {1, code(503), "$300.00"},
    {1, code(505), "$100.00"},
    {1, code(506), "$2,500.00"},
    {1, code(507), "04/01/2024"},
    {1, code(508), "$0.00"},
    {1, code(509), ""},
    {1, code(510), "$4,500.00"},
    {1, code(511), ""},
    {1, code(532), ""},
    {1, code(569), "($50.00)"},
    {1, code(572), "05/02/2024"},
    {1, code(573), "$1,070.00"},
    {1, code(574), "$103,000.00"},
    {1, code(576), "Not Applicable"},
    {1, code(594), "$9,000.00"},
    {3, code(490), "$0.00"},
    {3, code(576), "$0.00"},
    {4, code(492), "$0.00"},
    // Billing, rows (Invoiced, Owed, Paid): (-999, 1,000, 400), (250, 500, 500), (300, 700, 100),
    // (75, 60, 0).
    {1, billing(147, "Invoiced", 0), "$0.00"},
    {1, billing(147, "Owed", 2), "$700.00"},
    {1, billing(164, "Owed", 9), "$60.00"},
    {1, billing(147, "NoSuchField", 0), ""},
    {1, code(152), "$1,000.00"},
    {1, code(154), "$250.00"},
    {1, code(156), "$2,200.00"},
    {1, billing(160, "", 1), "$0.00"},
    {1, billing(161, "", 0), "$600.00"},
    {1, billing(162, "", 5), "$60.00"},
    {1, code(163), "$1,200.00"},
    {1, code(453), "01/10/2024"},
    {1, code(454), "01/20/2024"},
    {1, code(451), "02/10/2024"},
    {1, code(452), "02/20/2024"},
    {1, code(455), "04/10/2024"},
    {1, code(456), "04/12/2024"},
    // One billing row (100, 300, 50): the sums count it once, row 2 is not there.
    {2, code(152), "$50.00"},
    {2, code(154), "$100.00"},
    {2, code(156), "$300.00"},
    {2, code(163), "$250.00"},
    {2, code(451), ""},
    {2, code(452), ""},
    {2, code(453), "06/01/2024"},
    {2, code(456), "06/05/2024"},
    // Fields of other tables: Rm.db rows Kitchen (fin, 120.5), Basement (xyz, 300), Attic (unf, 80).
    {1, otherTable(0, 607, "RoomName", "", 0), "Kitchen"},
    {1, otherTable(0, 608, "RoomName", "", 7), "Attic"},
    {1, otherTable(0, 609, "Area", "CURRENCY", 0), "$120.50"},
    {1, otherTable(0, 611, "Notes", "MEMO", 0), "Cabinets\r\nand counters"},
    {1, otherTable(0, 628, "NoSuchField", "", 0), ""},
    {1, otherTable(0, 610, "Floor", "", 0), "Finished"},
    {1, otherTable(0, 610, "Floor", "", 1), "XYZ"},
    {1, otherTable(0, 610, "Floor", "", 2), "Unfinished"},
    {1, otherTable(2, 0, "RoomName", "", 1), "Basement"},
    {1, otherTable(2, 0, "Area", "currency", 2), "$80.00"},
    {1, otherTable(2, 0, "NoSuchField", "", 0), ""},
    // Kind 1, the claim row's own fields; the type is compared without regard to case.
    {1, claimField("BuildingReserve", "currency"), "$1,234.50"},
    {1, claimField("ClaimNotes", "Memo"), "Roof first.\r\nThen the floors."},
    {1, claimField("ClaimNumber", ""), "F-0017"},
    {1, claimField("NoSuchField", "CURRENCY"), ""},
    // Kinds 3 and 5 are built in as 0 is; 4, 6 and -1 are no kind.
    {1, {3, 268, "", "", "", 0}, "F-0017"},
    {1, {5, 269, "", "", "", 0}, "Smith flood"},
    {1, {4, 268, "", "", "", 0}, "error"},
    {1, {6, 268, "", "", "", 0}, "error"},
    {1, {-1, 268, "", "", "", 0}, "error"},
};

class MergeValueTest : public MergeFixture, public testcases::WithCase<ValueCase>
{
protected:
    void SetUp() override
    {
        MergeFixture::SetUp();
        text::formatSettings() = text::FormatSettings();
    }
};

CASE_TEST(MergeValueTest, GivesTheCataloguedText)
{
    EXPECT_EQ(valueOf(GetParam().claim, GetParam().row), GetParam().expected);
}

INSTANTIATE_CASES(Catalogue, MergeValueTest, valueCases);

// The numbers the catalogue leaves out, as listed for the built-in kinds.
const int errorCodes[] = {0, 3, 263, 265, 274, 275, 276, 308, 309, 315, 344, 345, 349, 350, 351, 362, 363, 372, 373,
    374, 375, 380, 381, 388, 389, 390, 391, 393, 394, 395, 402, 420, 440, 458, 459, 460, 464, 465, 466, 629, 632, 636,
    639, 1000, 32767, -5};

class MergeErrorCodeTest : public MergeFixture, public testcases::WithCase<int>
{
};

CASE_TEST(MergeErrorCodeTest, GivesError)
{
    EXPECT_EQ(valueOf(1, code(GetParam())), "error");
}

INSTANTIATE_CASES(Unlisted, MergeErrorCodeTest, errorCodes);

// Every code the catalogue lists, written out group by group.
std::set<int> listedCodes()
{
    std::set<int> codes = {1, 2, 286, 287, 190, 191, 192, 268, 269, 270, 271, 272, 273, 346, 336, 450};
    const auto add = [&](std::initializer_list<int> more) { codes.insert(more); };
    const auto addRange = [&](int first, int last) {
        for (int code = first; code <= last; ++code)
            codes.insert(code);
    };
    // Parties.
    addRange(239, 244);
    add({333, 334, 461, 462, 196, 197, 277, 278, 279, 280, 245, 250, 256, 463, 246, 335, 251, 257, 467, 247, 337, 253,
        258, 468, 248, 338, 254, 259, 469, 249, 339, 255, 260, 470});
    addRange(595, 602);
    // Phone book.
    add({52, 69, 237, 238, 471, 228, 227, 310, 316, 222, 202, 206, 352, 298, 218, 364, 232, 311, 317, 472, 223, 203,
        207, 353, 299, 219, 365, 233, 312, 318, 476, 443, 399, 385, 382, 473, 444, 400, 386, 383, 474, 445, 401, 387,
        384, 475, 224, 204, 210, 356, 302, 220, 366, 234, 313, 319, 477, 225, 205, 211, 357, 303, 221, 367, 235, 314,
        320, 478, 446, 396, 295, 288, 479, 448, 398, 296, 289, 481, 447, 397, 297, 290, 480, 368, 370, 216, 347, 293,
        291, 482, 369, 371, 217, 348, 294, 292, 483, 449, 441, 442, 637, 484, 329, 321, 323, 331, 325, 327, 330, 322,
        324, 332, 326, 328, 208, 354, 300, 209, 355, 301, 212, 358, 304, 213, 359, 305, 214, 360, 306, 215, 361, 307,
        638, 457});
    // Estimates and their sums.
    add({140, 198, 141, 200, 142, 281, 189, 165, 167, 166, 188, 169, 168, 170, 186, 180, 182, 181, 183, 185, 184, 199,
        201, 282, 392, 143, 144, 145, 146, 171, 173, 172, 174, 176, 175, 187, 177, 179, 178});
    addRange(340, 343);
    addRange(376, 379);
    addRange(603, 606);
    add({283, 284, 285});
    addRange(485, 489);
    // Statement of loss, billing, diary, other tables.
    addRange(490, 594);
    add({147, 164, 152, 154, 156, 160, 161, 162, 163, 451, 452, 453, 454, 455, 456, 264, 266, 267});
    addRange(607, 628);
    return codes;
}

TEST(MergeCatalogueTest, ListsExactlyTheCataloguedCodes)
{
    const std::set<int> expected = listedCodes();
    for (int code = -10; code <= 1100; ++code)
        EXPECT_EQ(printing::merge::findMergeCode(code).has_value(), expected.contains(code)) << "code " << code;
    EXPECT_EQ(printing::merge::mergeCatalogue().size(), expected.size());
}

TEST_F(MergeFixture, DateCodesGiveTodayAndTimeCodeTheTime)
{
    text::formatSettings() = text::FormatSettings();
    for (const int today : {1, 286, 287})
        EXPECT_EQ(valueOf(1, code(today)), dateFromToday(0)) << "code " << today;
    const QString time = QString::fromStdString(valueOf(1, code(2)));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^([1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9] (AM|PM)$")).match(time).hasMatch())
        << time.toStdString();
}

struct DiaryCase
{
    int claim;
    int nextDueInDays; // when there is a next open entry
    bool hasNext;
    const char *description;
    const char *overdue;
};

class MergeDiaryTest : public MergeFixture, public testcases::WithCase<DiaryCase>
{
};

// Claim 1: overdue-open, completed, open due tomorrow, overdue-open: the walk stops at tomorrow's
// entry having passed one open entry. Claim 2: completed, overdue-open, open due today. Claim 3:
// completed only.
const DiaryCase diaryCases[] = {
    {1, 1, true, "Call the insured\r\nabout the roof", "1"},
    {2, 0, true, "Due today", "1"},
    {3, 0, false, "", "0"},
};

CASE_TEST(MergeDiaryTest, FindsTheNextOpenEntryAndCountsTheOverdue)
{
    text::formatSettings() = text::FormatSettings();
    const DiaryCase &c = GetParam();
    EXPECT_EQ(valueOf(c.claim, code(264)), c.hasNext ? dateFromToday(c.nextDueInDays) : std::string());
    EXPECT_EQ(valueOf(c.claim, code(266)), c.description);
    EXPECT_EQ(valueOf(c.claim, code(267)), c.overdue);
}

INSTANTIATE_CASES(Diaries, MergeDiaryTest, diaryCases);

struct RaiseCase
{
    int claim;
    MergeRow row;
    const char *named; // the message names it
};

std::ostream &operator<<(std::ostream &out, const RaiseCase &c)
{
    return out << "claim " << c.claim << " kind " << c.row.kind << " code " << c.row.code << " table '" << c.row.table
               << "'";
}

class MergeRaiseTest : public MergeFixture, public testcases::WithCase<RaiseCase>
{
};

// A kind-2 table name is data: claim 2 reaching claim 1's Rm.db through a path must fail, not
// read it. The phone book, billing and diary tables raise when they are missing.
const RaiseCase raiseCases[] = {
    {2, {2, 0, "../C1/Rm.db", "RoomName", "", 0}, "../C1/Rm.db"},
    {2, {2, 0, "..\\C1\\Rm.db", "RoomName", "", 0}, "..\\C1\\Rm.db"},
    {2, {0, 607, "../C1/Rm.db", "RoomName", "", 0}, "../C1/Rm.db"},
    {1, {2, 0, "/etc/passwd", "RoomName", "", 0}, "/etc/passwd"},
    {1, {2, 0, "C:Rm.db", "RoomName", "", 0}, "C:Rm.db"},
    {1, {2, 0, "..", "RoomName", "", 0}, "\"..\""},
    {1, {2, 0, ".", "RoomName", "", 0}, "\".\""},
    {1, {2, 0, "", "RoomName", "", 0}, "\"\""},
    {1, {2, 0, "Missing.db", "RoomName", "", 0}, "Missing"},
    {3, code(52), "LocalPB"},
    {3, code(152), "MTBill"},
    {4, code(264), "MTDiary"},
};

CASE_TEST(MergeRaiseTest, RaisesTheDatabaseErrorNamingTheTable)
{
    try {
        static_cast<void>(valueOf(GetParam().claim, GetParam().row));
        ADD_FAILURE() << "no error";
    } catch (const platform::DatabaseError &error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().named), std::string::npos)
            << "[" << error.what() << "] lacks [" << GetParam().named << "]";
    }
}

INSTANTIATE_CASES(Tables, MergeRaiseTest, raiseCases);

TEST_F(MergeFixture, PartyNamesAndClaimFolderOfTheRowPassedIn)
{
    db::Dataset &row = claim(1);
    EXPECT_EQ(printing::GetPartyNameOf(row, 3, printing::NameOrder::FirstLast), "Paul T. Vance");
    EXPECT_EQ(printing::GetPartyNameOf(row, 0, printing::NameOrder::FirstLast), "");
    EXPECT_EQ(printing::GetPartyNameOf(row, 5, printing::NameOrder::LastFirst), "");
    EXPECT_EQ(fs::path(printing::GetClaimFolderOf(row)), claimFolder("C1"));
    db::Dataset closed;
    EXPECT_EQ(printing::GetClaimFolderOf(closed), "");
}

} // namespace

} // namespace mergetest
