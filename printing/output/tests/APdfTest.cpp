// The native PDF page list: attached PDFs registered with their placeholder pages, then put in place
// of the placeholders in the rendered report, read back with pdfinfo and pdftotext.
#include "printing/APdf.h"
#include "printing/PdfOutput.h"

#include <testcases/TestCases.h>

#include "../../blocks/tests/BlocksFixture.h"

#include <PdfReadBack.h>
#include <pdf/PdfDocument.h>

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using blockstest::fileBytes;
using readback::pageText;
using readback::pdfPageCount;
namespace fs = std::filesystem;

// Pages reading "<label> page k of n", so that pdftotext tells every page apart.
void writePdf(
    const fs::path &file, const std::string &label, int pages, const QPageSize &size = QPageSize(QPageSize::Letter))
{
    // The painter is declared after the writer and so is destroyed first, which ends the painting
    // and completes the file before the function returns. Callers read the file straight away and
    // rely on that.
    QPdfWriter writer(QString::fromStdString(file.string()));
    writer.setPageSize(size);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 20));
    for (int page = 1; page <= pages; ++page) {
        // A new QPdfWriter already stands on its first page, so a page is added only from the
        // second one on. Calling newPage every time would put a blank page first and shift every
        // page number the tests compare.
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(400, 800),
            QStringLiteral("%1 page %2 of %3").arg(QString::fromStdString(label)).arg(page).arg(pages));
    }
}

struct Attachment
{
    const char *label;
    int pages;
    int firstPage; // report page of its first placeholder
};

struct ReplaceCase
{
    const char *name;
    int reportPages;
    std::vector<Attachment> attachments;
    // Expected text of every page of the merged file, in order.
    std::vector<std::string> pages;
};

class APdfTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The registered PDFs and the options belong to the process, not to a test object, so both
        // are set here and undone in TearDown. In the options the first flag turns pages by their
        // shape and the second puts attached pages in place of placeholders.
        printing::ClearNativePdfs();
        printing::setNativePdfOverride(printing::NativePdfOptions{true, true});
    }
    void TearDown() override
    {
        printing::ClearNativePdfs();
        printing::setNativePdfOverride(std::nullopt);
    }

    fs::path path(const std::string &name) const { return fs::path(m_folder.path().toStdString()) / name; }

    // RegisterNativePdf takes bytes while QPdfWriter writes files, so the attachment goes through
    // a file named after its label in the temporary folder. The bytes are read at once, so the
    // file does not matter afterwards.
    std::string attachmentBytes(
        const std::string &label, int pages, const QPageSize &size = QPageSize(QPageSize::Letter))
    {
        const fs::path file = path(label + ".pdf");
        writePdf(file, label, pages, size);
        return fileBytes(file);
    }

    QTemporaryDir m_folder;
};

class ReplaceTest : public APdfTest, public testcases::WithCase<ReplaceCase>
{
};

// The rendered report's placeholders are its own blank-looking pages: "Report page k" marks them here
// so that the test sees which pages went.
const ReplaceCase replaceCases[] = {
    {"ThreePagesFromPageFive", 9, {{"Doc", 3, 5}},
        {"Report page 1 of 9", "Report page 2 of 9", "Report page 3 of 9", "Report page 4 of 9", "Doc page 1 of 3",
            "Doc page 2 of 3", "Doc page 3 of 3", "Report page 8 of 9", "Report page 9 of 9"}},
    {"TwoAttachmentsEachAtItsPlace", 8, {{"First", 2, 2}, {"Second", 3, 5}},
        {"Report page 1 of 8", "First page 1 of 2", "First page 2 of 2", "Report page 4 of 8", "Second page 1 of 3",
            "Second page 2 of 3", "Second page 3 of 3", "Report page 8 of 8"}},
    {"AttachmentOnTheLastPages", 3, {{"Tail", 2, 2}}, {"Report page 1 of 3", "Tail page 1 of 2", "Tail page 2 of 2"}},
};

CASE_TEST(ReplaceTest, PutsTheAttachmentsPagesInPlaceOfThePlaceholders)
{
    const ReplaceCase &row = GetParam();
    // Registration comes before the rendered file exists, as page numbers alone tie an attachment
    // to its placeholders. In the first row Doc has 3 pages from page 5, which covers pages 5 to
    // 7, so page 8 is the next one of the report to survive.
    for (const Attachment &attachment : row.attachments)
        ASSERT_TRUE(
            printing::RegisterNativePdf(attachment.firstPage, attachmentBytes(attachment.label, attachment.pages)));
    // An assertion, not an expectation, because the next lines read element 0 of the list.
    ASSERT_EQ(printing::NativePdfList().size(), row.attachments.size());
    EXPECT_EQ(printing::NativePdfList()[0].FirstPage, row.attachments[0].firstPage);
    EXPECT_EQ(printing::NativePdfList()[0].PageCount, row.attachments[0].pages);

    const fs::path rendered = path("HQ-1_Plovex_FILE_260101120000001.PDF");
    writePdf(rendered, "Report", row.reportPages);
    // The merged file lies beside the rendered one, named after its stem with "_new.pdf" added,
    // and the upper-case extension is not carried over.
    const printing::MergeResult merged = printing::MergeNativePdfPages(rendered);

    EXPECT_EQ(merged.result, 1);
    EXPECT_EQ(merged.newFile, path("HQ-1_Plovex_FILE_260101120000001_new.pdf"));
    // Each placeholder gives way to exactly one attached page, so the count does not change: 9
    // pages less 3 placeholders plus 3 attached pages is 9 again.
    EXPECT_EQ(pdfPageCount(merged.newFile), row.reportPages);
    // Pages are counted from 1 by the PDF tools and from 0 in the vector, hence the subtraction.
    for (int page = 1; page <= row.reportPages; ++page)
        EXPECT_EQ(pageText(merged.newFile, page), row.pages[static_cast<std::size_t>(page - 1)]) << "page " << page;
    // A merge uses up the registrations and leaves no current rendered document, so the next
    // report starts from nothing.
    EXPECT_TRUE(printing::NativePdfList().empty());
    EXPECT_EQ(printing::RenderedDocumentID(), -1);
}

INSTANTIATE_CASES(Registrations, ReplaceTest, replaceCases,
    [](const testing::TestParamInfo<ReplaceCase> &row) { return std::string(row.param.name); });

TEST_F(APdfTest, PlaceholdersMissingFromTheRenderedFileLeaveItUnchanged)
{
    // Three pages registered from page 4 of a four-page report: pages 5 and 6 do not exist, and
    // deleting "placeholders" there would cost the report real pages.
    ASSERT_TRUE(printing::RegisterNativePdf(4, attachmentBytes("Doc", 3)));
    const fs::path rendered = path("report.pdf");
    writePdf(rendered, "Report", 4);

    // Result 0 means that nothing was merged, and then no output file is written. The
    // registrations are dropped all the same.
    EXPECT_EQ(printing::ReplaceNativePdfPages(rendered, path("report_new.pdf")), 0);
    EXPECT_FALSE(fs::exists(path("report_new.pdf")));
    EXPECT_TRUE(printing::NativePdfList().empty());
}

TEST_F(APdfTest, NothingRegisteredOrNoRenderedFileMergesNothing)
{
    const fs::path rendered = path("report.pdf");
    writePdf(rendered, "Report", 2);
    // With an empty list there is nothing to do even though the rendered file is there.
    EXPECT_EQ(printing::ReplaceNativePdfPages(rendered, path("report_new.pdf")), 0);

    ASSERT_TRUE(printing::RegisterNativePdf(1, attachmentBytes("Doc", 1)));
    // A rendered file that is missing gives -2, which keeps it apart from the 0 for having nothing
    // to merge.
    EXPECT_EQ(printing::ReplaceNativePdfPages(path("missing.pdf"), path("report_new.pdf")), -2);
    EXPECT_FALSE(fs::exists(path("report_new.pdf")));
    // The failed run's registration does not reach the next rendered file.
    EXPECT_EQ(printing::ReplaceNativePdfPages(rendered, path("report_new.pdf")), 0);
}

TEST_F(APdfTest, APdfThatCannotBeOpenedRegistersNothing)
{
    std::string damaged = attachmentBytes("Doc", 2);
    // Thirty bytes keep only the start of the file. The cross-reference table and trailer that a
    // PDF ends with are gone.
    damaged.resize(30);
    EXPECT_FALSE(printing::RegisterNativePdf(3, damaged));
    EXPECT_TRUE(printing::NativePdfList().empty());
}

struct RotationCase
{
    const char *name;
    bool landscape;
    // Degrees, set on the attached page before it is registered.
    int rotation;
    // Degrees after normalisation. With the option off the page keeps the value of the field above
    // instead.
    int expected;
};

// A landscape page has to end on a quarter turn and a portrait page upright or upside down. A
// rotation that already fits stays, so 270 is not changed to 90, nor 180 to 0.
const RotationCase rotationCases[] = {
    {"LandscapeUprightTurns", true, 0, 90},
    {"LandscapeOnItsSideStays", true, 270, 270},
    {"PortraitOnItsSideStandsUp", false, 90, 0},
    {"PortraitUpsideDownStays", false, 180, 180},
};

class RotationTest : public APdfTest, public testcases::WithCase<RotationCase>
{
protected:
    // A one-page attachment of the row's shape and rotation.
    std::string rotatedAttachment(const RotationCase &row)
    {
        // 11 x 8.5 inches wide, or Letter upright.
        const QPageSize size = row.landscape
            ? QPageSize(QSizeF(792, 612), QPageSize::Point, QString(), QPageSize::ExactMatch)
            : QPageSize(QPageSize::Letter);
        pdf::Document document = pdf::Document::fromBytes(attachmentBytes("Doc", 1, size), "Doc.pdf");
        // Guards the row itself: the shape is judged by the media box, which a rotation does not
        // change, so a page of the wrong shape would test another case. It is an expectation
        // because the fatal assertions cannot be used in a function that returns a value.
        EXPECT_EQ(document.mediaBox(1).width() > document.mediaBox(1).height(), row.landscape);
        document.setRotation(1, row.rotation);
        return document.bytes();
    }

    // Takes the attachment through a whole merge. It is registered for page 2 of a three-page
    // report, so the rotation read back from page 2 is the attached page's and not one of the
    // report's own.
    int mergedRotation(const RotationCase &row)
    {
        EXPECT_TRUE(printing::RegisterNativePdf(2, rotatedAttachment(row)));
        const fs::path rendered = path("report.pdf");
        writePdf(rendered, "Report", 3);
        EXPECT_EQ(printing::ReplaceNativePdfPages(rendered, path("report_new.pdf")), 1);
        return pdf::Document::fromFile(path("report_new.pdf")).rotation(2);
    }
};

CASE_TEST(RotationTest, NormalisesAPagesRotationByItsShape)
{
    const RotationCase &row = GetParam();
    pdf::Document document = pdf::Document::fromBytes(rotatedAttachment(row), "Doc.pdf");
    printing::NormalizeNativePageRotation(document, 1);
    EXPECT_EQ(document.rotation(1), row.expected);
}

CASE_TEST(RotationTest, NativePagesAreNormalisedWhenTheOptionIsOn)
{
    EXPECT_EQ(mergedRotation(GetParam()), GetParam().expected);
}

CASE_TEST(RotationTest, NativePagesKeepTheirRotationWhenTheOptionIsOff)
{
    // This replaces the override made by SetUp and has to come before the merge. Only the turning
    // is switched off: with the second flag off too, the attached page would not reach the merged
    // file at all.
    printing::setNativePdfOverride(printing::NativePdfOptions{false, true});
    EXPECT_EQ(mergedRotation(GetParam()), GetParam().rotation);
}

INSTANTIATE_CASES(Shapes, RotationTest, rotationCases,
    [](const testing::TestParamInfo<RotationCase> &row) { return std::string(row.param.name); });

} // namespace
