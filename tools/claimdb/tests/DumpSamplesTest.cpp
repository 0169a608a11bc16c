#include "JsonLines.h"
#include "claimdb/ClaimDb.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

namespace {

const std::filesystem::path samples = CLAIMDB_SAMPLES_DIR;

struct SampleCase
{
    const char *table;
    const char *expectedDump;
};

const SampleCase sampleCases[] = {
    {"biolife.db", "biolife.expected.jsonl"}, // 4.x, cp437, sub-allocated memos, graphics
    {"country.db", "country.expected.jsonl"}, // 4.x, cp850, restructured field numbers
    {"TypSammlung.DB", "TypSammlung.expected.jsonl"}, // 7.x, every type but F, O, G; NULLs; negative dates
    {"empty.db", "empty.expected.jsonl"}, // header only
};

class SampleDump : public testcases::TestWithCase<SampleCase>
{
};

CASE_TEST(SampleDump, EqualsTheReferenceDump)
{
    expectSameDump(claimdb::dumpTable(samples / GetParam().table), fileBytes(samples / GetParam().expectedDump));
}

// Beyond equal values: the same text, so that dumps can be compared with diff.
CASE_TEST(SampleDump, IsTheReferenceDumpByteForByte)
{
    EXPECT_EQ(claimdb::dumpTable(samples / GetParam().table), fileBytes(samples / GetParam().expectedDump));
}

INSTANTIATE_CASES(Samples, SampleDump, sampleCases);

} // namespace
