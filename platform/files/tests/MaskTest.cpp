#include "files/Paths.h"

#include <testcases/TestCases.h>

#include <gtest/gtest.h>

namespace {

struct MaskCase
{
    const char *name;
    const char *mask;
    bool matches;
};

const MaskCase maskCases[] = {
    {"claims.db", "*.*", true},
    {"README", "*.*", true}, // "*.*" also takes names without a dot
    {"arcs1.DB", "arcs1.*", true},
    {"ARCS1.px", "arcs1.*", true},
    {"arcs1", "arcs1.*", true}, // "name.*" takes the bare name too
    {"arcs12.db", "arcs1.*", false},
    {"xarcs1.db", "arcs1.*", false},
    {"mtroofs.MB", "MTROOFS.*", true},
    {"photo7.jpg", "photo?.jpg", true},
    {"photo.jpg", "photo?.jpg", true}, // "?" may stand for nothing before a dot
    {"photo17.jpg", "photo?.jpg", false},
    {"photo.jpg", "pho?to.jpg", false}, // but not inside a name
    {"file1", "file??", true},         // and at its end
    {"Estimate.DB", "*.db", true},
    {"Estimate.DBX", "*.db", false},
    {"a.b.c", "*.c", true},
    {"abcabd", "*abd", true}, // the star must give back what it took
    {"\xC9tat.txt", "\xE9TAT.TXT", true}, // accented letters fold too (E acute)
    {"\x8A" "a.txt", "\x9A" "A.TXT", true}, // S caron, a capital outside the 0xC0 block
    {"", "*", true},
    {"", "?", true},
    {"", "a", false},
    {"aXbXc", "a*b*c", true},
    {"aXbXd", "a*b*c", false},
};

class MaskTest : public testcases::TestWithCase<MaskCase>
{
};

CASE_TEST(MaskTest, MatchesLikeWindows)
{
    EXPECT_EQ(files::matchesMask(GetParam().name, GetParam().mask), GetParam().matches)
        << GetParam().name << " against " << GetParam().mask;
}

INSTANTIATE_CASES(WindowsMasks, MaskTest, maskCases);

} // namespace
