// claimdb blobs: the blob of each row into a file named by another field, and never a file
// outside the folder or over another.
#include "JsonLines.h"
#include "claimdb/ClaimDb.h"
#include "claimdb/TempFolder.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using claimdb::TempFolder;
using nlohmann::json;

// A print queue in small: the name, a memo that may also name a file, and the stored bytes.
json attachments(const json &rows)
{
    // The data field's size of 10 leaves no leader, so the record itself keeps none of the value.
    // The memo's 20 leaves a leader of 10.
    return json{{"tables",
        json::array({json{{"file", "Attachments.db"}, {"key", 1},
            {"fields",
                json::array(
                    {json{{"name", "Id"}, {"type", "I"}}, json{{"name", "AttachmentName"}, {"type", "A"}, {"size", 80}},
                        json{{"name", "Caption"}, {"type", "M"}, {"size", 20}},
                        json{{"name", "AttachmentData"}, {"type", "B"}, {"size", 10}}})},
            {"rows", rows}}})}};
}

// Puts the same name into both the text field and the memo, so a test can pick either as the
// source of file names. A null `name` or `data` leaves its field without a value.
json row(int id, const json &name, const json &data)
{
    return json{{"Id", id}, {"AttachmentName", name}, {"Caption", name}, {"AttachmentData", data}};
}

// The object form that binary fields require; a bare string would be refused for them.
json bytes(const std::string &base64)
{
    return json{{"base64", base64}};
}

// Lists folders as well as files, at every depth and relative to `folder`, so an unexpected
// subfolder makes a comparison fail too.
std::set<std::string> filesIn(const fs::path &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

struct CommandRun
{
    int status = 0;
    std::string out;
    std::string err;
};

// Goes through the command line entry point, so that the exit status and both output streams can
// be tested along with the files.
CommandRun runBlobs(const fs::path &table, const std::string &nameField, const fs::path &folder)
{
    std::ostringstream out;
    std::ostringstream err;
    CommandRun run;
    run.status = claimdb::runCommand({"blobs", table.string(), "AttachmentData", nameField, folder.string()}, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(BlobFiles, EachStoredValueBecomesAFileNamedByItsRow)
{
    TempFolder root;
    // "%PDF-1.4" and "PK\x03\x04"; row 3 has no data, row 4 repeats the name of row 1.
    claimdb::buildDatabase(
        attachments(json::array({row(1, "Schäden.pdf", bytes("JVBERi0xLjQ=")), row(2, "archive.zip", bytes("UEsDBA==")),
            row(3, "nothing.pdf", nullptr), row(4, "Schäden.pdf", bytes("b3RoZXI="))})),
        root.path() / "claims", root.path());
    const fs::path out = root.path() / "out";

    // Both field names are given in another letter case than the table has them, which shows that
    // the lookup ignores case.
    const claimdb::BlobFiles files =
        claimdb::writeBlobFiles(root.path() / "claims" / "Attachments.db", "attachmentdata", "ATTACHMENTNAME", out);

    // The name is Windows-1252 in the table and UTF-8 on the disk.
    const std::string schaeden = "Sch\xC3\xA4"
                                 "den.pdf";
    // In row order. Row 3, which has no data, appears neither here nor among the refused rows.
    EXPECT_EQ(files.written, (std::vector<std::string>{schaeden, "archive.zip"}));
    EXPECT_EQ(filesIn(out), (std::set<std::string>{schaeden, "archive.zip"}));
    EXPECT_EQ(fileBytes(out / schaeden), "%PDF-1.4") << "the second row of the name does not overwrite the first";
    EXPECT_EQ(fileBytes(out / "archive.zip"), std::string("PK\x03\x04", 4));
    ASSERT_EQ(files.refused.size(), 1u);
    EXPECT_NE(files.refused[0].find("row 4"), std::string::npos) << files.refused[0];
    EXPECT_NE(files.refused[0].find("exists already"), std::string::npos) << files.refused[0];
}

// `name` is the label of the test case, not a file name; `reason` is a piece of text that the
// error output must contain.
struct RefusedNameCase
{
    const char *name;
    json value; // the refused row's name
    const char *nameField;
    const char *reason;
};

// The NUL case gives its length, 6 + 1 + 4 = 11, because the string would otherwise end at
// "escape". It reads its name from the memo field. The last case collides with the file that row 1
// has just written.
const RefusedNameCase refusedNameCases[] = {
    {"NoName", nullptr, "AttachmentName", "empty"},
    {"Dot", ".", "AttachmentName", "names a folder"},
    {"DotDot", "..", "AttachmentName", "names a folder"},
    {"ParentFolder", "../escape.pdf", "AttachmentName", "folder separator"},
    {"WindowsParentFolder", "..\\escape.pdf", "AttachmentName", "folder separator"},
    {"SubFolder", "sub/escape.pdf", "AttachmentName", "folder separator"},
    {"AbsolutePath", "/tmp/escape.pdf", "AttachmentName", "folder separator"},
    {"DriveLetter", "C:escape.pdf", "AttachmentName", "drive letter"},
    {"NulCharacter", std::string("escape\0.pdf", 11), "Caption", "NUL"},
    {"NameOfTheKeptFile", "kept.pdf", "AttachmentName", "exists already"},
};

// Found by GoogleTest through the argument's type, so a failure shows the case's label and not the
// raw bytes of the struct.
void PrintTo(const RefusedNameCase &test, std::ostream *out)
{
    *out << test.name;
}

class RefusedName : public testcases::TestWithCase<RefusedNameCase>
{
};

// The refused row stands between two good ones: row 3 being written shows that the run goes on,
// and status 1 that the refusal is still reported at the end.
CASE_TEST(RefusedName, LeavesTheRowOutWritesTheOthersAndFails)
{
    const RefusedNameCase &test = GetParam();
    TempFolder root;
    claimdb::buildDatabase(attachments(json::array({row(1, "kept.pdf", bytes("a2VwdA==")),
                               row(2, test.value, bytes("ZXNjYXBl")), row(3, "later.pdf", bytes("bGF0ZXI="))})),
        root.path() / "claims", root.path());
    // Lies two levels below the temporary root, so a file written through "../" would land in
    // "claims", where the search at the end of the test finds it.
    const fs::path out = root.path() / "claims" / "out";

    const CommandRun run = runBlobs(root.path() / "claims" / "Attachments.db", test.nameField, out);

    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("row 2"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(test.reason), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "kept.pdf\nlater.pdf\n");
    EXPECT_EQ(fileBytes(out / "kept.pdf"), "kept");
    EXPECT_EQ(filesIn(out), (std::set<std::string>{"kept.pdf", "later.pdf"}));
    // An absolute name would leave the temporary folder altogether, out of reach of the search
    // below, so it is looked for directly.
    EXPECT_FALSE(fs::exists("/tmp/escape.pdf"));
    for (const std::string &file : filesIn(root.path()))
        EXPECT_EQ(file.find("escape"), std::string::npos) << file;
}

// The labels become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_CASES(Names, RefusedName, refusedNameCases,
    [](const testing::TestParamInfo<RefusedNameCase> &test) { return test.param.name; });

// 5,001 times the letter, as base64: "YWFh" is "aaa". Longer than 2 KB, each value has a block of
// its own in the .MB.
json longValue(const std::string &threeLettersBase64)
{
    std::string base64;
    // Four base64 characters stand for three whole bytes without padding, so the pieces can simply
    // be joined: 1667 times 3 is 5001.
    for (int i = 0; i < 1667; ++i)
        base64 += threeLettersBase64;
    return bytes(base64);
}

TEST(BlobFiles, DamagedValuesAreNamedAndTheSoundRowsAfterThemWritten)
{
    TempFolder root;
    claimdb::buildDatabase(
        attachments(json::array({row(1, "one.bin", longValue("YWFh")), row(2, "two.bin", longValue("YmJi")),
            row(3, "three.bin", longValue("Y2Nj")), row(4, "four.bin", longValue("ZGRk"))})),
        root.path() / "claims", root.path());
    const fs::path mb = root.path() / "claims" / "Attachments.mb";
    std::string blobFile = fileBytes(mb);
    // A value's block starts 9 bytes before the value: its type, its units, its length.
    const std::size_t second = blobFile.find(std::string(100, 'b')) - 9;
    const std::size_t third = blobFile.find(std::string(100, 'c')) - 9;
    // Confirms that the offset really hits a block's type byte before anything is overwritten;
    // otherwise the test could damage some other place and prove nothing.
    ASSERT_EQ(blobFile[second], '\x02');
    blobFile[second] = '\x09'; // no longer a single-value block
    // The length follows one byte of type and two of units, lowest byte first. 5001 is 0x1389, so
    // clearing the 0x89 leaves 0x1300, which is 4864.
    blobFile[third + 3] = '\x00'; // the stored length no longer the record's
    // The temporary stream closes at the end of this statement, so the changed file is complete
    // before the command reads it.
    std::ofstream(mb, std::ios::binary | std::ios::trunc) << blobFile;
    const fs::path out = root.path() / "out";

    const CommandRun run = runBlobs(root.path() / "claims" / "Attachments.db", "AttachmentName", out);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "one.bin\nfour.bin\n");
    EXPECT_EQ(filesIn(out), (std::set<std::string>{"one.bin", "four.bin"}));
    // The last value is compared in full, to show that the damage before it did not shift where it
    // is read from.
    EXPECT_EQ(fileBytes(out / "four.bin"), std::string(5001, 'd'));
    for (const char *damagedRow : {"row 2: ", "row 3: "}) {
        const std::size_t start = run.err.find(damagedRow);
        ASSERT_NE(start, std::string::npos) << damagedRow << run.err;
        // Cuts out the one line about this row, so that the message of the other damaged row
        // cannot satisfy the check.
        const std::string line = run.err.substr(start, run.err.find('\n', start) - start);
        EXPECT_NE(line.find("Attachments.mb: damaged blob file"), std::string::npos) << line;
    }
    // Sound rows must not be mentioned among the errors at all.
    EXPECT_EQ(run.err.find("row 1"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("row 4"), std::string::npos) << run.err;
}

// Two mistakes in the name field: one the table does not have, and Id, which exists but holds
// integers. The first error has to repeat the missing name.
TEST(BlobFiles, AFieldTheTableLacksOrOfTheWrongTypeIsAnError)
{
    TempFolder root;
    claimdb::buildDatabase(
        attachments(json::array({row(1, "kept.pdf", bytes("a2VwdA=="))})), root.path() / "claims", root.path());
    const fs::path table = root.path() / "claims" / "Attachments.db";
    const CommandRun missing = runBlobs(table, "FileName", root.path() / "out");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("FileName"), std::string::npos) << missing.err;
    const CommandRun notText = runBlobs(table, "Id", root.path() / "out");
    EXPECT_EQ(notText.status, 1);
    EXPECT_NE(notText.err.find("not a text field"), std::string::npos) << notText.err;
}

} // namespace
