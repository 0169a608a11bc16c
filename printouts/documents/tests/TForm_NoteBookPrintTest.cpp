// The claim notebook: a text of about two and a half pages goes on over three pages, each with the
// notebook header and its page number, every line of the text once and in order.
#include "ClaimDocumentsFixture.h"

#include <cstdio>

namespace {

using namespace documentstest;

constexpr int NotebookKind = 1;
constexpr int NotebookLines = 115; // Books.DB row 1 of the fixture

class NoteBookPrintTest : public ClaimDocumentsFixture
{
};

std::string notebookLine(int number)
{
    char text[32];
    std::snprintf(text, sizeof text, "Notebook line %03d:", number);
    return text;
}

TEST_F(NoteBookPrintTest, ALongNotebookGoesOnOverPagesWithItsHeaderAndEveryLineOnce)
{
    const fs::path pdf = print(NotebookKind, "notebook.pdf", 1);

    ASSERT_EQ(pdfPageCount(pdf), 3);
    std::string body;
    for (int page = 1; page <= 3; ++page) {
        const std::string text = pageText(pdf, page);
        EXPECT_NE(text.find("CLAIM NOTEBOOK"), std::string::npos) << page;
        EXPECT_NE(text.find("Storm Damage Notebook"), std::string::npos) << page;
        EXPECT_NE(text.find("Page: " + std::to_string(page)), std::string::npos) << page;
        EXPECT_NE(text.find("NBK-1/"), std::string::npos) << page;
        body += text;
    }
    std::size_t previous = 0;
    for (int number = 1; number <= NotebookLines; ++number) {
        const std::string line = notebookLine(number);
        const std::size_t at = body.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_EQ(body.find(line, at + 1), std::string::npos) << line << " printed twice";
        EXPECT_GT(at, previous) << line << " out of order";
        previous = at;
    }
    // Half a page is left over: the third page holds fewer lines than the first.
    const auto linesOn = [&](int page) {
        const std::string text = pageText(pdf, page);
        int count = 0;
        for (std::size_t at = text.find("Notebook line"); at != std::string::npos;
             at = text.find("Notebook line", at + 1))
            ++count;
        return count;
    };
    EXPECT_GT(linesOn(1), 0);
    EXPECT_EQ(linesOn(1), linesOn(2));
    EXPECT_LT(linesOn(3), linesOn(2));
}

TEST_F(NoteBookPrintTest, AnEmptyNotebookPrintsOnePageWithItsHeader)
{
    const fs::path pdf = print(NotebookKind, "empty-notebook.pdf", 2);

    ASSERT_EQ(pdfPageCount(pdf), 1);
    const std::string text = pageText(pdf, 1);
    EXPECT_NE(text.find("Empty Notebook"), std::string::npos) << text;
    EXPECT_NE(text.find("Page: 1"), std::string::npos) << text;
}

} // namespace
