// The names and codes the stored PDFs and the archive get, and which claim files the archive skips.
#include "printing/ClaimArchive.h"
#include "printing/PdfOutput.h"
#include "printing/PrintQueue.h"

#include <testcases/TestCases.h>

#include <archive/Zip.h>

#include <gtest/gtest.h>

namespace {

// Checks the file names, document codes and archive rules used when a claim is stored, working on
// given strings and fixed times rather than on a claim database. Most groups are tables: a row
// holds the input and the expected result, the CASE_TEST body runs once per row, and
// INSTANTIATE_CASES ties the two together and names the runs. The plain TESTs cover time stamps,
// counters and failure texts. The last group depends on a process-wide override, which its body
// sets before asking and its TearDown clears again.
struct SanitizeCase
{
    // Becomes part of the GoogleTest name through the lambda below, so it must be unique in its
    // table and hold only letters, digits and underscores.
    const char *name;
    std::string text;
    std::string sanitized;
};

// Trimming has to come before replacing: "  ABC/12:3  " first loses its outer blanks and then
// becomes "ABC_12_3", while the other order would turn those blanks into underscores. Control
// characters are trimmed at the ends too, but a tab inside the text stays.
const SanitizeCase sanitizeCases[] = {
    {"slash_and_colon_between_blanks", "  ABC/12:3  ", "ABC_12_3"},
    {"every_unsafe_character", "a b\"c#d%e&f'g*h/i:j<k=l>m?n\\o^p|q", "a_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p_q"},
    {"control_characters_trimmed", "\t\x01HQ-1\r\n", "HQ-1"},
    {"inner_control_character_kept", "A\tB", "A\tB"},
    {"safe_characters_kept", "HQ-1001.a_b(c)", "HQ-1001.a_b(c)"},
    {"blank_only", "   ", ""},
};

class SanitizeTest : public testcases::TestWithCase<SanitizeCase>
{
};

CASE_TEST(SanitizeTest, ReplacesWhatAFileNameCannotHold)
{
    EXPECT_EQ(printing::SanitizeFileNamePart(GetParam().text), GetParam().sanitized);
}

INSTANTIATE_CASES(FileNamePart, SanitizeTest, sanitizeCases,
    [](const auto &row) { return std::string(row.param.name); });

struct ClaimPartCase
{
    const char *name;
    std::string usersClaimName;
    std::string claimPart;
};

// The fallback name is chosen after trimming, so four blanks count as empty. The forty digits stop
// after the third 9, which is exactly thirty characters.
const ClaimPartCase claimPartCases[] = {
    {"cleaned", "  ABC/12:3  ", "ABC_12_3"},
    {"empty", "", "NO_CLAIM_NUMBER"},
    {"all_blank", "    ", "NO_CLAIM_NUMBER"},
    {"forty_characters_cut_to_thirty", "0123456789012345678901234567890123456789", "012345678901234567890123456789"},
};

class ClaimPartTest : public testcases::TestWithCase<ClaimPartCase>
{
};

CASE_TEST(ClaimPartTest, NamesTheClaimInEveryPdf)
{
    EXPECT_EQ(printing::ClaimFilePart(GetParam().usersClaimName), GetParam().claimPart);
}

INSTANTIATE_CASES(ClaimPart, ClaimPartTest, claimPartCases,
    [](const auto &row) { return std::string(row.param.name); });

// Year 26, month 12, day 13, hour 18, minute 58 and second 37 all differ, so two swapped fields
// would show in the expected names.
text::TDateTime runStart()
{
    return text::combineDateTime(text::EncodeDate(2026, 12, 13), text::EncodeTime(18, 58, 37, 0));
}

TEST(PdfFileNameTest, TheThirdBuildingEstimatePdfOfARun)
{
    // The stamp 261213185837 and the counter 3, padded to 003, are joined without a separator.
    EXPECT_EQ(printing::PdfFileName("ABC", "FEST", printing::RunTimeStamp(runStart()), 3),
        "ABC_Plovex_FEST_261213185837003.PDF");
}

TEST(PdfFileNameTest, CountersPastThreeDigitsKeepEveryDigit)
{
    // Three digits are a minimum width: 42 becomes 042, but 1000 stays whole. Cutting it to three
    // would give files 1000 and 2000 of one run the same ending.
    EXPECT_EQ(printing::PdfFileName("ABC", "BV", "261213185837", 1000), "ABC_Plovex_BV_2612131858371000.PDF");
    EXPECT_EQ(printing::PdfFileName("ABC", "BV", "261213185837", 42), "ABC_Plovex_BV_261213185837042.PDF");
}

TEST(PdfFileNameTest, TheTimeStampHasATwoDigitYearAnd24Hours)
{
    // Single-digit parts show the zero padding: 2009-01-02 03:04:05 has to give 09 01 02 03 04 05
    // run together.
    const text::TDateTime earlyMorning =
        text::combineDateTime(text::EncodeDate(2009, 1, 2), text::EncodeTime(3, 4, 5, 0));
    EXPECT_EQ(printing::RunTimeStamp(earlyMorning), "090102030405");
}

TEST(ArchiveNameTest, NamesTheArchiveByItsRowsPrintDate)
{
    // Unlike the PDF stamp, this one has a four-digit year and an underscore between date and
    // time.
    EXPECT_EQ(printing::ArchiveAttachmentName(runStart()), "Archive_20261213_185837.RQX");
}

struct CodeCase
{
    const char *name;
    int printKind;
    std::string description;
    printing::DocumentCode code;
};

// The description picks the code only for kind 6, where the words are found in either letter case.
// Kinds 6 to 9 also put it before a slash and a fixed word, while kind 10 drops "Hotel" and kind
// 12 drops "Log".
const CodeCase codeCases[] = {
    {"diagrams", 2, "", {"DDIAG", "DDIAG", "Diagrams"}},
    {"photo_sheets", 4, "", {"FPIC", "FPIC", "Photographs"}},
    {"caption_report", 6, "Roof caption", {"CAPT", "CAPT", "Roof caption/Report"}},
    // CAPTION wins over SUPPLEMENTAL.
    {"caption_and_supplemental", 6, "Supplemental CAPTION", {"CAPT", "CAPT", "Supplemental CAPTION/Report"}},
    {"supplemental_report", 6, "supplemental 2", {"INSUP", "INSUP", "supplemental 2/Report"}},
    {"building_estimate", 7, "Dwelling", {"FEST", "FEST", "Dwelling/Building"}},
    {"contents_estimate", 8, "Goods", {"DCEST", "DCEST", "Goods/Contents"}},
    {"aps_estimate", 9, "Shed", {"DAAPS", "DAAPS", "Shed/A.P.S."}},
    {"ale_estimate", 10, "Hotel", {"DALER", "DALER", "ALE Estimate"}},
    {"valuation", 11, "", {"BV", "BV", "Valuation"}},
    // Stored under SOL, sent as FS.
    {"statement_of_loss", 14, "", {"SOL", "FS", "Statement Of Loss"}},
    {"not_produced_by_the_run", 12, "Log", {"", std::nullopt, "Halvorn"}},
};

class DocumentCodeTest : public testcases::TestWithCase<CodeCase>
{
};

CASE_TEST(DocumentCodeTest, FollowsThePrintKindOfTheFirstEntry)
{
    EXPECT_EQ(printing::DocumentCodeFor(GetParam().printKind, GetParam().description), GetParam().code);
}

INSTANTIATE_CASES(PrintKinds, DocumentCodeTest, codeCases,
    [](const auto &row) { return std::string(row.param.name); });

struct SkipCase
{
    const char *name;
    const char *fileName;
    bool skipped;
};

// "lockout" counts anywhere in the name, but "lck" and "net" only as the final extension, so
// "a.lck.db" and "network.txt" stay in the archive. Letter case does not matter.
const SkipCase skipCases[] = {
    {"lockout", "LOCKOUT.TXT", true},
    {"lockout_lower_case_inside", "old-lockout.txt.bak", true},
    {"error_log", "ErrorLog.txt", true},
    {"lock_file", "Estimate.lck", true},
    {"net_file", "PDOXUSRS.NET", true},
    {"table", "estimate.db", false},
    {"net_not_at_the_end", "network.txt", false},
    {"lck_inside_the_name", "a.lck.db", false},
    {"photo", "front.jpg", false},
    // A table a killed run was making from the templates is no part of the claim.
    {"unfinished_table", "ALEAdvances~creating1f2e3d4c.db", true},
    {"unfinished_table_memo", "ALEAdvances~creating1f2e3d4c.MB", true},
};

class ArchiveSkipTest : public testcases::TestWithCase<SkipCase>
{
};

CASE_TEST(ArchiveSkipTest, LeavesLocksLogsAndControlFilesOut)
{
    EXPECT_EQ(printing::IsSkippedArchiveFile(GetParam().fileName), GetParam().skipped);
}

INSTANTIATE_CASES(ClaimFiles, ArchiveSkipTest, skipCases,
    [](const auto &row) { return std::string(row.param.name); });

TEST(ArchiveFailureTextTest, NamesTheOperationCodeAndFile)
{
    // CannotOpen appears as code 4, and the path is reduced to its last part, "roof.jpg".
    const archive::AddFailure failure{archive::AddFailure::CannotOpen, "Permission denied", "/db/CLAIMS/C1/roof.jpg"};
    EXPECT_EQ(
        printing::ArchiveFailureText("Add: ", failure), "Add: ErrorCode : 4 - Permission denied\r\nFilename: roof.jpg");
}

TEST(ArchiveFailureTextTest, PointsAtTheImageTablesWhenTheirMemoCannotBeRead)
{
    // Differs from the failure above only in the file name, so the extra last line comes from
    // "Image.mb" alone.
    const archive::AddFailure failure{archive::AddFailure::CannotOpen, "Permission denied", "/db/CLAIMS/C1/Image.mb"};
    EXPECT_EQ(printing::ArchiveFailureText("Add: ", failure),
        "Add: ErrorCode : 4 - Permission denied\r\nFilename: Image.mb\r\n"
        "Verify your Images and Scan Documents for this claim.");
}

} // namespace

namespace {

struct NativeCase
{
    const char *name;
    bool useNativePdfs;
    // Empty when the output goes to a printer or preview, which leaves no extension to judge by.
    std::optional<std::filesystem::path> outputFile;
    bool native;
};

const NativeCase nativeCases[] = {
    {"pdf_file", true, "/tmp/run/ABC.pdf", true},
    {"upper_case_extension", true, "/tmp/run/ABC_Plovex_FEST_261213185837003.PDF", true},
    {"image_file", true, "/tmp/run/page.png", false},
    {"printer_or_preview", true, std::nullopt, false},
    {"option_off", false, "/tmp/run/ABC.PDF", false},
};

class NativePdfOutputTest : public testcases::TestWithCase<NativeCase>
{
protected:
    // The override outlives the test body, so it is cleared here, which also happens after a
    // failed expectation; otherwise later tests in this process would inherit the option.
    void TearDown() override { printing::setNativePdfOverride(std::nullopt); }
};

CASE_TEST(NativePdfOutputTest, NeedsTheOptionAndAPdfFile)
{
    // Has to be set before the question is asked. Only the second option varies by row; the first
    // stays false throughout.
    printing::setNativePdfOverride(printing::NativePdfOptions{false, GetParam().useNativePdfs});
    EXPECT_EQ(printing::IsNativePdfOutput(GetParam().outputFile), GetParam().native);
}

INSTANTIATE_CASES(Output, NativePdfOutputTest, nativeCases,
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
