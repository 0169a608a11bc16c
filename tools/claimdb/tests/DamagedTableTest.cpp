// claimdb dump on a table the file system cut short: the reader's refusal, never rows made up of
// the missing bytes. A damaged blob is another matter: it is one value, marked in its row, and
// every row is printed.
#include "JsonLines.h"
#include "claimdb/ClaimDb.h"
#include "claimdb/TempFolder.h"

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using claimdb::TempFolder;
using nlohmann::json;

constexpr std::size_t claimsHeaderBytes = 0x800;
// ClaimId, Status, ClaimSubDir, UsersClaimName, PolicyNumber
constexpr std::size_t claimsRecordBytes = 4 + 2 + 40 + 40 + 20;
constexpr int claimsRows = 30;

json claimsDescription()
{
    json rows = json::array();
    for (int id = 1001; id < 1001 + claimsRows; ++id)
        rows.push_back(json{{"ClaimId", id}, {"Status", 2}, {"ClaimSubDir", "CL" + std::to_string(id)},
            {"UsersClaimName", "Claim " + std::to_string(id)}, {"PolicyNumber", "P-" + std::to_string(id)}});
    return json{{"tables",
        json::array({json{{"file", "claims.db"}, {"key", 1},
            {"fields",
                json::array({json{{"name", "ClaimId"}, {"type", "I"}}, json{{"name", "Status"}, {"type", "S"}},
                    json{{"name", "ClaimSubDir"}, {"type", "A"}, {"size", 40}},
                    json{{"name", "UsersClaimName"}, {"type", "A"}, {"size", 40}},
                    json{{"name", "PolicyNumber"}, {"type", "A"}, {"size", 20}}})},
            {"rows", rows}}})}};
}

struct DumpRun
{
    int status = 0;
    std::string out;
    std::string err;
};

DumpRun dumpCommand(const fs::path &table)
{
    std::ostringstream out;
    std::ostringstream err;
    DumpRun run;
    run.status = claimdb::runCommand({"dump", table.string()}, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(DamagedTable, ATableCutInsideItsRecordsIsRefusedNamingTheBlockAndTheBytes)
{
    TempFolder root;
    const fs::path database = root.path() / "claims";
    claimdb::buildDatabase(claimsDescription(), database, root.path());
    const fs::path table = database / "claims.db";
    const DumpRun whole = dumpCommand(table);
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_EQ(jsonLines(whole.out).size(), 1u + claimsRows);

    // Cut in half: the one 4 KB block keeps 1 KB of the 30 records it counts.
    const std::string bytes = fileBytes(table);
    ASSERT_EQ(bytes.size(), claimsHeaderBytes + 4096);
    const std::size_t kept = bytes.size() / 2 - claimsHeaderBytes;
    fs::resize_file(table, bytes.size() / 2);

    const DumpRun cut = dumpCommand(table);
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.out, "") << "no row is printed from a damaged table";
    EXPECT_EQ(cut.err.rfind("claimdb: ", 0), 0u) << cut.err;
    for (const std::string &word : {fs::canonical(table).string(), std::string("block 1"), std::to_string(kept),
             std::to_string(6 + claimsRows * claimsRecordBytes)})
        EXPECT_NE(cut.err.find(word), std::string::npos) << word << " in " << cut.err;
    EXPECT_EQ(fileBytes(table), bytes.substr(0, bytes.size() / 2)) << "reading wrote nothing";
}

// Three notes of 10,000 bytes each: too long for a shared block, each has a block of its own in
// the .MB file.
constexpr std::size_t noteBytes = 10000;
constexpr std::size_t largeBlockHeaderBytes = 9; // type, size in 4 KB units, length, version

json notesDescription()
{
    json rows = json::array();
    for (const char letter : {'a', 'b', 'c'})
        rows.push_back(json{{"Id", letter - 'a' + 1}, {"Note", std::string(noteBytes, letter)}});
    return json{{"tables",
        json::array({json{{"file", "notes.db"}, {"key", 1},
            {"fields",
                json::array(
                    {json{{"name", "Id"}, {"type", "I"}}, json{{"name", "Note"}, {"type", "M"}, {"size", 20}}})},
            {"rows", rows}}})}};
}

TEST(DamagedTable, ADamagedBlobIsMarkedInItsRowAndEveryRowIsPrinted)
{
    TempFolder root;
    claimdb::buildDatabase(notesDescription(), root.path() / "notes", root.path());
    const fs::path table = root.path() / "notes" / "notes.db";
    const DumpRun whole = dumpCommand(table);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::vector<json> wholeLines = jsonLines(whole.out);
    ASSERT_EQ(wholeLines.size(), 4u);

    // The second note's block loses its type byte: the record points at no single-value block.
    const fs::path notes = root.path() / "notes" / "notes.mb";
    std::string blobs = fileBytes(notes);
    const std::size_t second = blobs.find(std::string(noteBytes, 'b'));
    ASSERT_NE(second, std::string::npos);
    blobs[second - largeBlockHeaderBytes] = '\x7F';
    std::ofstream(notes, std::ios::binary | std::ios::trunc) << blobs;

    const DumpRun damaged = dumpCommand(table);
    EXPECT_EQ(damaged.status, 1);
    const std::vector<json> lines = jsonLines(damaged.out);
    ASSERT_EQ(lines.size(), 4u) << damaged.out;
    EXPECT_EQ(lines[0], wholeLines[0]);
    EXPECT_EQ(lines[1], wholeLines[1]);
    EXPECT_EQ(lines[2], (json{{"Id", 2}, {"Note", {{"damaged", true}}}}));
    EXPECT_EQ(lines[3], wholeLines[3]);
    EXPECT_EQ(damaged.err.rfind("claimdb: record 2, field Note: ", 0), 0u) << damaged.err;
    EXPECT_NE(damaged.err.find("is not a single-value block"), std::string::npos) << damaged.err;
    EXPECT_EQ(std::count(damaged.err.begin(), damaged.err.end(), '\n'), 1) << damaged.err;

    // The library's dump refuses the table as a whole, naming the same fault.
    EXPECT_THROW(claimdb::dumpTable(table), platform::DamagedInputError);
}

} // namespace
