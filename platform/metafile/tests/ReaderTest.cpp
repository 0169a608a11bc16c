// The reader: a well-formed file read record by record, and damaged files refused with the error
// that names what broke, never read past their bytes.
#include "EmfWriter.h"

#include <testcases/TestCases.h>

#include "metafile/Emf.h"

#include <text/Errors.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using emftest::EmfWriter;
using emftest::Fields;

// Returns a fresh copy on each call, so a test may damage its bytes without touching another's.
// Counting the header and the end record the file holds five records, and the 7 comes back as the
// header's handle count.
std::string threeRecordFile()
{
    return EmfWriter().moveTo(10, 20).lineTo(30, 40).box(emftest::RECTANGLE, 1, 2, 3, 4).bytes(7);
}

TEST(ReaderTest, ReadsTheHeaderAndEveryRecordInOrder)
{
    const metafile::EmfFile file = metafile::EmfFile::fromBytes(threeRecordFile(), "three.emf");
    EXPECT_EQ(file.header().handleCount, 7);
    EXPECT_EQ(file.header().recordCount, 5U);
    EXPECT_EQ(file.header().deviceSize, QSize(5100, 6600));
    std::vector<std::uint32_t> types;
    for (const metafile::EmfRecord &record : file.records())
        types.push_back(record.type);
    EXPECT_EQ(types,
        (std::vector<std::uint32_t>{
            emftest::HEADER, emftest::MOVETOEX, emftest::LINETO, emftest::RECTANGLE, emftest::EOF_}));
    // MOVETOEX: type, size, then its point.
    EXPECT_EQ(file.records()[1].bytes.size(), 16U);
    // The point's x follows two four-byte fields, so it starts at 4 + 4 = 8; the value 10 fits its
    // lowest byte, which little-endian order puts first.
    EXPECT_EQ(file.records()[1].bytes[8], 10);
}

TEST(ReaderTest, BytesAfterTheHeadersFileSizeAreNotTheMetafiles)
{
    // Read as a record, the eight added letters would give a nonsense type and size; the count
    // stays at five only if reading ends where the header says.
    const metafile::EmfFile file = metafile::EmfFile::fromBytes(threeRecordFile() + "trailing", "padded.emf");
    EXPECT_EQ(file.records().size(), 5U);
}

// One way to break the valid file. Offset 108 in the rows is LINETO's size field (104 + 4). The
// oversized values 0xFFFFFFF0 and 0x7FFFFFF8 are multiples of four, so only their range is wrong,
// while 14 is small enough but not a multiple of four.
struct DamageCase
{
    const char *name;
    std::function<void(std::string &)> damage;
    const char *named; // what the message must name
};

// Offsets in the three-record file: header 0-87, MOVETOEX 88, LINETO 104, RECTANGLE 120, EOF 144.
const DamageCase damageCases[] = {
    {"Empty", [](std::string &bytes) { bytes.clear(); }, "header size"},
    {"TruncatedHeader", [](std::string &bytes) { bytes.resize(60); }, "past the end"},
    {"HeaderSizeBelowAHeader", [](std::string &bytes) { emftest::putU32(bytes, 4, 40); }, "header size 40"},
    {"NotAHeaderFirst", [](std::string &bytes) { emftest::putU32(bytes, 0, emftest::LINETO); }, "not the header"},
    {"WrongSignature", [](std::string &bytes) { bytes[40] = 'X'; }, "signature"},
    {"FileSizeZero", [](std::string &bytes) { emftest::putU32(bytes, 48, 0); }, "without the end record"},
    {"FileSizePastTheEnd", [](std::string &bytes) { emftest::putU32(bytes, 48, 0xFFFFFFF0); }, "past the end"},
    {"RecordSizePastTheEnd", [](std::string &bytes) { emftest::putU32(bytes, 108, 0x7FFFFFF8); }, "past the end"},
    {"RecordSizeZero", [](std::string &bytes) { emftest::putU32(bytes, 108, 0); }, "not a whole record"},
    {"RecordSizeNotWords", [](std::string &bytes) { emftest::putU32(bytes, 108, 14); }, "not a whole record"},
    {"TruncatedRecord", [](std::string &bytes) { bytes.resize(130); }, "past the end"},
    {"DescriptionOverflowing",
        [](std::string &bytes) {
            // A character count of two-byte units: 0x80000001 * 2 wraps to 2 in 32 bits, and 8 + 2
            // = 10 would look well inside the file. Only a wider calculation sees the overflow.
            emftest::putU32(bytes, 60, 0x80000001);
            emftest::putU32(bytes, 64, 8);
        },
        "description"},
    {"NoEndRecord",
        [](std::string &bytes) {
            // Cut and claimed size change together; with the old size left in the header, the file
            // would fail as reaching past its end instead.
            bytes.resize(144);
            emftest::putU32(bytes, 48, 144);
        },
        "without the end record"},
    {"SecondHeader", [](std::string &bytes) { emftest::putU32(bytes, 104, emftest::HEADER); }, "second header"},
};

class DamagedFileTest : public testcases::TestWithCase<DamageCase>
{
};

CASE_TEST(DamagedFileTest, IsRefusedNamingWhatBroke)
{
    std::string bytes = threeRecordFile();
    GetParam().damage(bytes);
    try {
        (void)metafile::EmfFile::fromBytes(bytes, "damaged.emf");
        // Reached only when the reader returns normally. An exception of another type is not
        // caught below and fails the test as well.
        FAIL() << "a damaged file was read";
    } catch (const platform::DamagedInputError &error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().named), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("damaged.emf"), std::string::npos) << error.what();
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_CASES(Files, DamagedFileTest, damageCases,
    [](const testing::TestParamInfo<DamageCase> &row) { return std::string(row.param.name); });

} // namespace
