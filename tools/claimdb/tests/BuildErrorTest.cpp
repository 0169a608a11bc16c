/*
 * Feeds faulty JSON descriptions to `claimdb::buildDatabase` and checks which error comes out and
 * what its message says. The rows of `errorCases` run through one parameterised test: it parses
 * the description, lets `raisedMessage` turn the exception into text, and searches that text for
 * the expected parts. Two plain tests follow, one for what a failed build leaves on disk and one
 * for a description file that is not JSON at all.
 */
#include "claimdb/TempFolder.h"
#include "claimdb/ClaimDb.h"

#include <testcases/TestCases.h>

#include <text/Errors.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

namespace {

using claimdb::TempFolder;

// The class of error a case expects. `raisedMessage` ties these values one to one to exception
// types, for example Value to `platform::ConvertError`, so a new value needs its own catch clause
// there.
enum class Kind { Description, Value, Encoding, File, Database };

struct ErrorCase
{
    // Ends up in the test's name through the lambda at the bottom of the table's instantiation, so
    // it has to be unique and made of letters, digits and underscores, as googletest demands.
    const char *name;
    // Must be well-formed JSON: the test parses it before `raisedMessage` is entered, so a syntax
    // error here would end the test with a parser exception instead of the error under test.
    const char *description;
    Kind kind;
    std::vector<std::string> messageParts; // the place and the fault, as the message must name them
};

// Every case builds one table of an Id key and a Name (and a date where it matters); the fault is
// in the one entry that differs.
const ErrorCase errorCases[] = {
    {"UnknownType",
        R"({"tables": [{"file": "claims.db", "fields": [{"name": "Id", "type": "I"}, {"name": "Name", "type": "Q"}]}]})",
        Kind::Description, {"claims.db", "field \"Name\"", "unknown field type \"Q\""}},
    {"AlphaWithoutSize", R"({"tables": [{"file": "claims.db", "fields": [{"name": "Name", "type": "A"}]}]})",
        Kind::Description, {"claims.db", "field \"Name\"", "\"size\""}},
    {"BadDate",
        R"({"tables": [{"file": "claims.db", "fields": [{"name": "Id", "type": "I"}, {"name": "Opened", "type": "D"}],
         "rows": [{"Id": 1, "Opened": "2023-02-28"}, {"Id": 2, "Opened": "2023-02-30"}]}]})",
        Kind::Value, {"claims.db, row 2, field \"Opened\"", "\"2023-02-30\" is not a date"}},
    {"CharacterTheCodePageLacks",
        R"({"tables": [{"file": "claims.db", "codepage": 437, "fields": [{"name": "Name", "type": "A", "size": 10}],
         "rows": [{"Name": "5 €"}]}]})",
        Kind::Encoding, {"claims.db, row 1, field \"Name\"", "U+20AC", "437"}},
    {"FieldNameTheCodePageLacks",
        R"({"tables": [{"file": "claims.db", "codepage": 866, "fields": [{"name": "Prix €", "type": "N"}]}]})",
        Kind::Encoding, {"claims.db, field \"Prix €\"", "U+20AC"}},
    {"UnknownFieldInRow",
        R"({"tables": [{"file": "claims.db", "fields": [{"name": "Name", "type": "A", "size": 10}],
         "rows": [{"Nmae": "Smith"}]}]})",
        Kind::Description, {"claims.db, row 1", "\"Nmae\" is not a field"}},
    {"ShortOutOfRange",
        R"({"tables": [{"file": "claims.db", "fields": [{"name": "Rooms", "type": "S"}], "rows": [{"Rooms": -32768}]}]})",
        Kind::Value, {"claims.db, row 1, field \"Rooms\"", "-32768"}},
    {"TextForANumber",
        R"({"tables": [{"file": "claims.db", "fields": [{"name": "Area", "type": "N"}], "rows": [{"Area": "12"}]}]})",
        Kind::Value, {"claims.db, row 1, field \"Area\"", "not a number"}},
    {"BcdWithTooManyDecimals",
        R"({"tables": [{"file": "claims.db", "fields": [{"name": "Amount", "type": "#", "decimals": 2}],
         "rows": [{"Amount": "1.005"}]}]})",
        Kind::Value, {"claims.db, row 1, field \"Amount\"", "more than 2 decimal places"}},
    {"BytesLongerThanTheField",
        R"({"tables": [{"file": "claims.db", "fields": [{"name": "Flags", "type": "Y", "size": 2}],
         "rows": [{"Flags": "010203"}]}]})",
        Kind::Value, {"claims.db, row 1, field \"Flags\"", "holds 2 bytes"}},
    {"BadBase64",
        R"({"tables": [{"file": "claims.db", "fields": [{"name": "Scan", "type": "B", "size": 10}],
         "rows": [{"Scan": {"base64": "AA=B"}}]}]})",
        Kind::Value, {"claims.db, row 1, field \"Scan\"", "base64"}},
    {"PlainTextForABinaryBlob",
        R"({"tables": [{"file": "claims.db", "fields": [{"name": "Scan", "type": "B", "size": 10}],
         "rows": [{"Scan": "text"}]}]})",
        Kind::Value, {"claims.db, row 1, field \"Scan\"", "only memo fields take plain text"}},
    {"MissingBlobFile",
        R"({"tables": [{"file": "claims.db", "fields": [{"name": "Scan", "type": "B", "size": 10}],
         "rows": [{"Scan": {"file": "no-such.bin"}}]}]})",
        Kind::File, {"claims.db, row 1, field \"Scan\"", "no-such.bin"}},
    {"TableInASubFolder",
        R"({"folders": {"CL0001": {"tables": [{"file": "Estimate.DB", "fields": [{"name": "Done", "type": "L"}],
         "rows": [{"Done": 1}]}]}}})",
        Kind::Value, {"CL0001/Estimate.DB, row 1, field \"Done\"", "not true or false"}},
    {"FolderOutsideTheDatabase", R"({"folders": {"..": {"files": {"x.ini": ""}}}})", Kind::Description,
        {"\"..\" is not a plain file or folder name"}},
    {"TableFileWithAPath", R"({"tables": [{"file": "../claims.db", "fields": [{"name": "Done", "type": "L"}]}]})",
        Kind::Description, {"\"../claims.db\" is not a plain file or folder name"}},
    {"NoFieldsAndNoCatalogue", R"({"tables": [{"file": "claims.db", "rows": [{"Id": 1}]}]})", Kind::Description,
        {"claims.db", "no \"fields\""}},
    {"DuplicateKey",
        R"({"tables": [{"file": "claims.db", "key": 1, "fields": [{"name": "Id", "type": "I"}],
         "rows": [{"Id": 1}, {"Id": 1}]}]})",
        Kind::Database, {"claims.db, row 2"}},
};

// Runs `build` and returns the message if it raised the error of `kind`.
std::optional<std::string> raisedMessage(Kind kind, const std::function<void()> &build)
{
    // The kind is compared inside the handlers, so an error of the wrong kind gives an empty
    // result rather than a message: a ConvertError in a case of `Kind::File` returns nullopt. An
    // exception that matches none of the five clauses leaves the function and fails the test in
    // googletest.
    try {
        build();
    } catch (const platform::DamagedInputError &error) {
        // The text is copied into a string because the exception object, and with it the buffer
        // behind what(), is gone once the handler ends.
        return kind == Kind::Description ? std::optional<std::string>(error.what()) : std::nullopt;
    } catch (const platform::ConvertError &error) {
        return kind == Kind::Value ? std::optional<std::string>(error.what()) : std::nullopt;
    } catch (const platform::EncodingError &error) {
        return kind == Kind::Encoding ? std::optional<std::string>(error.what()) : std::nullopt;
    } catch (const platform::FileError &error) {
        return kind == Kind::File ? std::optional<std::string>(error.what()) : std::nullopt;
    } catch (const platform::DatabaseError &error) {
        return kind == Kind::Database ? std::optional<std::string>(error.what()) : std::nullopt;
    }
    // Reached when `build` finished without an error. The caller cannot tell this from an error of
    // another kind, which is why its failure text covers both.
    return std::nullopt;
}

class BuildError : public testcases::TestWithCase<ErrorCase>
{
};

// The lambda may capture by reference, since `raisedMessage` runs it before returning. The
// database goes into a subfolder of the temporary folder, while the folder itself is passed as the
// last argument.
CASE_TEST(BuildError, NamesThePlaceAndTheFault)
{
    TempFolder folder;
    const auto description = nlohmann::json::parse(GetParam().description);
    const auto message = raisedMessage(
        GetParam().kind, [&] { claimdb::buildDatabase(description, folder.path() / "claims", folder.path()); });
    // Has to be an ASSERT: the loop below dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(message.has_value()) << "no error of the expected kind";
    // The parts are looked up one by one, so their order and the words between them are free. A
    // missing part does not stop the loop, and one run reports all that are absent.
    for (const std::string &part : GetParam().messageParts)
        EXPECT_NE(message->find(part), std::string::npos) << "\"" << part << "\" not in: " << *message;
}

INSTANTIATE_CASES(Description, BuildError, errorCases,
    [](const testing::TestParamInfo<ErrorCase> &row) { return row.param.name; });

// The first row is good and the second is not, so a build that kept what it had written before the
// fault would leave claims.db behind with one row.
TEST(BuildError, FaultyRowLeavesNoTableBehind)
{
    TempFolder folder;
    const auto description = nlohmann::json::parse(R"({"tables": [{"file": "claims.db",
        "fields": [{"name": "Opened", "type": "D"}], "rows": [{"Opened": "2023-01-01"}, {"Opened": "today"}]}]})");
    // Builds straight into the temporary folder, so that the path checked next is where the table
    // would be. The expected exception also shows that the file is absent because of the faulty
    // row, not because nothing was attempted.
    EXPECT_THROW(claimdb::buildDatabase(description, folder.path(), folder.path()), platform::ConvertError);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "claims.db"));
}

TEST(BuildError, DescriptionThatIsNotJsonNamesItsFile)
{
    TempFolder folder;
    const auto file = folder.path() / "broken.json";
    // The stream is a temporary that is destroyed at the end of this statement, so the text is
    // flushed and the file closed before `buildFromFile` opens it. Both the object and the array
    // are left open, which makes the JSON incomplete.
    std::ofstream(file) << R"({"tables": [)";
    try {
        claimdb::buildFromFile(file, folder.path() / "claims");
        // Without this line a build that raised nothing would pass. An exception of another type,
        // such as the JSON parser's own, is not caught below and fails the test as well.
        FAIL() << "no error";
    } catch (const platform::DamagedInputError &error) {
        EXPECT_NE(std::string(error.what()).find("broken.json"), std::string::npos) << error.what();
    }
}

} // namespace
