// The claim printer's start-up on a claim of fixtures/enclosure-claims.json: the alias from
// DBAlias.ini beside the program, the claim, and the enclosure tree with its parent chains.
#include "printing/TCmdLineRQXPrinter.h"
#include "printing/TrackedBlocks.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// "level caption = value" per node, depth first.
void flatten(const printing::EnclosureNode &node, std::vector<std::string> &lines)
{
    std::string line = std::to_string(node.level) + " " + node.caption;
    if (const auto value = node.blockValue())
        line += " = " + std::to_string(*value);
    if (node.table)
        line += " [" + std::to_string(node.tag) + "]";
    lines.push_back(line);
    for (const printing::EnclosureNode &child : node.children)
        flatten(child, lines);
}

class EnclosureTreeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const fs::path folder(m_folder.path().toStdString());
        claimdb::buildFromFile(fs::path(CLAIMS_FIXTURE_DIR) / "enclosure-claims.json", folder / "db");
        std::ofstream(folder / "DBAlias.ini", std::ios::binary)
            << "[BDEAlias]\r\nKRVCLAIMSDB=" << (folder / "db").string() << "\r\n";
        core::ApplicationFolder = folder;
    }
    void TearDown() override { core::ApplicationFolder.clear(); }

    QTemporaryDir m_folder;
    dialogs::ScriptedMessages m_messages;
    printing::TPrintFormFactory m_factory;
};

TEST_F(EnclosureTreeTest, ElevenKindsWithTheirRowsAndEveryParentOnce)
{
    printing::TCmdLineRQXPrinter printer(m_factory, 3001, {});
    ASSERT_TRUE(printer.SetupDatabaseAlias());
    ASSERT_TRUE(printer.OpenClaim());
    printer.BuildEnclosureTree();
    ASSERT_EQ(printing::EnclosureTree, &printer.ODet());

    std::vector<std::string> lines;
    flatten(printer.ODet(), lines);
    // House's chain runs 100, 101 and would return to 100: it stops there. Shed's parent 102 is
    // its own parent. The zero row and the deleted report are left out.
    const std::vector<std::string> expected = {
        "0 Claim Enclosures",
        "1 CLAIM DATA",
        "2 Loss Information = -1",
        "2 Activity Log/Diary = -2",
        "2 Invoice/Billing = -3",
        "1 NONCON BUILDING ESTIMATE [2]",
        "2 House = 11",
        "3 Scope of Damage = 2",
        "3 Total Page = 3",
        "2 Policy group = 100",
        "2 Master = 101",
        "2 Garage = 12",
        "3 Scope of Damage = 2",
        "3 Total Page = 3",
        "1 A. P. S. ESTIMATE [8]",
        "2 Shed = 21",
        "3 Scope of Damage = 2",
        "3 Total Page = 3",
        "2 Self = 102",
        "1 CONTENTS ESTIMATE [9]",
        "2 Goods = 31",
        "3 Inventory of Items = 2",
        "3 Inventory Summary = 3",
        "1 A. L. E. ESTIMATE [10]",
        "1 SQFT VALUATIONS [6]",
        "1 REPORTS [3]",
        "2 \x01Locked report = 61",
        "2 Open report = 62",
        "1 FORMS [4]",
        "2 \x01"
        "Form A = 71",
        "1 SKETCHES/DIAGRAMS [7]",
        "1 DIGITAL PHOTOS [1]",
        "1 SCANNED DOCUMENTS [READ ON [16]",
        "1 NOTEBOOKS [11]",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(m_messages.messages().empty());
}

TEST_F(EnclosureTreeTest, ReleasingGivesEveryBlockBackAndClosesTheClaim)
{
    printing::TCmdLineRQXPrinter printer(m_factory, 3001, {});
    ASSERT_TRUE(printer.SetupDatabaseAlias());
    ASSERT_TRUE(printer.OpenClaim());
    printer.BuildEnclosureTree();
    ASSERT_TRUE(printing::TrackedBlockList);
    // Claim data 3, building 8 (two rows with two leaves each, two parents), A.P.S. 4, contents 3,
    // reports 2, forms 1.
    EXPECT_EQ(printing::TrackedBlockList->count(), 3u + 8u + 4u + 3u + 2u + 1u);
    EXPECT_TRUE(core::ClaimTable && core::ClaimTable->isActive());
    EXPECT_FALSE(core::EstimateTable->isEmpty());

    printer.ReleaseClaim();
    EXPECT_FALSE(printing::TrackedBlockList);
    EXPECT_FALSE(core::ClaimTable);
    EXPECT_FALSE(core::EstimateTable);
    EXPECT_EQ(printing::EnclosureTree, nullptr);
    // No "Bad Pointer Freed": each block went back exactly once.
    EXPECT_TRUE(m_messages.messages().empty());
}

TEST_F(EnclosureTreeTest, AnUnknownClaimIsReportedAndNothingIsBuilt)
{
    printing::TCmdLineRQXPrinter printer(m_factory, 4242, {});
    ASSERT_TRUE(printer.SetupDatabaseAlias());
    EXPECT_FALSE(printer.OpenClaim());
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text,
        "Print Utility could not locate defined claim to print. \r\nPlease contact Plovex Technical Support.");
    printer.ReleaseClaim();
}

} // namespace
