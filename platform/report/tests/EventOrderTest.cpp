// The order of the run's events, and the print screen's protocol on top of it: a new page between
// two print forms moves the report to the next form before that form's header and body, while a
// form's own page breaks keep the form, and every form's footer counts its own pages from 1.
#include "ReportTestSupport.h"

#include <testcases/TestCases.h>

#include "text/Errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace report {
namespace {

using testing_support::PrintedText;
using testing_support::printedTexts;

// Runs small reports whose handlers write to a log, then compares that log, or the text left on
// the pages, with the expected sequence. The first tests fix when events fire and which page
// number they see. The next ones take pages back from inside the body and check what the run
// keeps, and a table of bodies checks what the canvas counts as drawn. The last test builds a
// miniature print screen that relies on footer, new-page and header events firing in that order.
TEST(EventOrderTest, NewPageClosesTheOldPageBeforeTheNewPageEventAndHeader)
{
    std::vector<std::string> log;
    // Each handler holds the log by reference, so the log must outlive the run; the copied event
    // pointer points at a string literal, which stays valid.
    const auto note = [&log](const char *event) {
        return [&log, event](Canvas &canvas) { log.push_back(event + std::to_string(canvas.pageNumber())); };
    };
    ReportEvents events;
    events.beforeRun = note("before");
    events.newPage = note("newPage");
    events.pageHeader = note("header");
    events.pageFooter = note("footer");
    events.afterRun = note("after");
    events.print = [&log](Canvas &canvas) {
        log.push_back("body");
        canvas.newPage();
        log.push_back("body");
    };
    const Document document = generateReport(events);
    // No page is open in beforeRun, hence number 0. The body's newPage call fires footer1 while
    // the number is still 1, then newPage2 and header2 before the body goes on. footer2 comes from
    // the end of the run, and afterRun still sees 2.
    const std::vector<std::string> expected = {
        "before0", "newPage1", "header1", "body", "footer1", "newPage2", "header2", "body", "footer2", "after2"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(document.pageCount(), 2);
}

TEST(EventOrderTest, ANewPageBeforeTheFirstPageIsRefused)
{
    ReportEvents events;
    events.beforeRun = [](Canvas &canvas) { canvas.newPage(); };
    EXPECT_THROW((void)generateReport(events), platform::Error);
}

// The pages taken back for a print form that printed nothing, and how a driver tells that it did.

std::vector<std::string> pageTexts(const Document &document)
{
    std::vector<std::string> pages;
    for (int index = 0; index < document.pageCount(); ++index) {
        std::string page;
        for (const PrintedText &text : printedTexts(document.page(index)))
            page += (page.empty() ? "" : " ") + text.text;
        pages.push_back(page);
    }
    return pages;
}

ReportEvents loggedEvents(std::vector<std::string> &log)
{
    const auto note = [&log](const char *event) {
        return [&log, event](Canvas &canvas) {
            log.push_back(event + std::to_string(canvas.pageNumber()));
            // The footer also prints a word, so pageTexts shows which pages were closed; comparing
            // as std::string compares characters, not pointers.
            if (std::string(event) == "footer")
                canvas.printXY(1.0, 10.5, "footer");
        };
    };
    ReportEvents events;
    events.newPage = note("newPage");
    events.pageHeader = note("header");
    events.pageFooter = note("footer");
    events.afterRun = note("after");
    return events;
}

TEST(EventOrderTest, TakenBackPagesGetNoFooterAndTheNextPageTakesTheirNumber)
{
    std::vector<std::string> log;
    ReportEvents events = loggedEvents(log);
    events.print = [&log](Canvas &canvas) {
        canvas.printXY(1.0, 1.0, "first");
        canvas.newPage();
        canvas.newPage();
        // Pages 2 and 3 exist here: page 2 is closed with its footer, page 3 is still open. Both
        // go, and the number falls back to 1, a page whose footer is already printed.
        canvas.discardPagesFrom(2);
        log.push_back("taken back to " + std::to_string(canvas.pageNumber()));
        // With no page open, this call fires no footer and starts page 2 again.
        canvas.newPage();
        canvas.printXY(1.0, 1.0, "second");
    };
    const Document document = generateReport(events);
    const std::vector<std::string> expected = {"newPage1", "header1", "footer1", "newPage2", "header2", "footer2",
        "newPage3", "header3", "taken back to 1", "newPage2", "header2", "footer2", "after2"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(pageTexts(document), (std::vector<std::string>{"first footer", "second footer"}));
}

// firstTakenBack counts from 1, so a row keeps firstTakenBack - 1 pages: 3 printed and taken back
// from 2 leaves page 1.
struct TakeBackCase
{
    const char *name;
    int pagesPrinted;
    int firstTakenBack;
    std::vector<std::string> pagesKept;
};

void PrintTo(const TakeBackCase &row, std::ostream *out)
{
    *out << row.name;
}

// A run that ends right after its pages were taken back ends with what it kept: no footer is added
// and no page is left open.
const TakeBackCase takeBackCases[] = {
    {"TheLastPage", 3, 3, {"page 1 footer", "page 2 footer"}},
    {"TheLastTwoPages", 3, 2, {"page 1 footer"}},
    {"EveryPage", 2, 1, {}},
};

class TakeBackAtTheEndTest : public testcases::TestWithCase<TakeBackCase>
{
};

CASE_TEST(TakeBackAtTheEndTest, KeepsThePagesBefore)
{
    std::vector<std::string> log;
    ReportEvents events = loggedEvents(log);
    const TakeBackCase &taken = GetParam();
    events.print = [&taken](Canvas &canvas) {
        for (int page = 1; page <= taken.pagesPrinted; ++page) {
            // The run opens page 1 itself, so 3 pages need only two newPage calls.
            if (page > 1)
                canvas.newPage();
            canvas.printXY(1.0, 1.0, "page " + std::to_string(page));
        }
        canvas.discardPagesFrom(taken.firstTakenBack);
    };
    const Document document = generateReport(events);
    EXPECT_EQ(pageTexts(document), taken.pagesKept);
    // afterRun sees the number of the last page kept, which is 0 when every page was taken back.
    EXPECT_EQ(log.back(), "after" + std::to_string(taken.firstTakenBack - 1));
}

INSTANTIATE_CASES(Run, TakeBackAtTheEndTest, takeBackCases,
    [](const testing::TestParamInfo<TakeBackCase> &row) { return std::string(row.param.name); });

TEST(EventOrderTest, OnlyPrintedPagesCanBeTakenBackAndNotFromAPageEvent)
{
    ReportEvents events;
    // The header fires with page 1 open, so the number itself is in range; the call is refused
    // because a page event makes it.
    events.pageHeader = [](Canvas &canvas) { canvas.discardPagesFrom(1); };
    EXPECT_THROW((void)generateReport(events), platform::Error);
    ReportEvents beyond;
    beyond.print = [](Canvas &canvas) { canvas.discardPagesFrom(2); };
    EXPECT_THROW((void)generateReport(beyond), platform::Error);
    ReportEvents drawing;
    drawing.print = [](Canvas &canvas) {
        // The body may take back every page, but after that drawing needs a newPage first.
        canvas.discardPagesFrom(1);
        canvas.printXY(1.0, 1.0, "no page to draw on");
    };
    EXPECT_THROW((void)generateReport(drawing), platform::Error);
}

struct BodyCase
{
    const char *name;
    std::function<void(Canvas &)> body;
    bool drew;
};

void PrintTo(const BodyCase &row, std::ostream *out)
{
    *out << row.name;
}

const BodyCase bodyCases[] = {
    {"Nothing", [](Canvas &) {}, false},
    // Tools, positions and clips change what later drawing looks like, but draw nothing.
    {"ToolsAndPosition",
        [](Canvas &canvas) {
            canvas.setFont("Arial", 14);
            canvas.setPen(Pen{});
            canvas.setMargins(1, 1, 1, 1);
            canvas.gotoXY(2, 2);
            canvas.newLine();
        },
        false},
    {"Clip", [](Canvas &canvas) { canvas.setClip(1, 1, 2, 2); }, false},
    {"EmptyText", [](Canvas &canvas) { canvas.print(""); }, false},
    {"RecordingNotReplayed",
        [](Canvas &canvas) {
            canvas.beginRecording();
            canvas.printXY(1, 1, "recorded");
            (void)canvas.endRecording();
        },
        false},
    {"Text", [](Canvas &canvas) { canvas.printXY(1, 1, "text"); }, true},
    {"Line", [](Canvas &canvas) { canvas.line(1, 1, 2, 2); }, true},
    {"Tab",
        [](Canvas &canvas) {
            // The text is empty here too, but the cell has box lines to draw, so this row expects
            // true where EmptyText expects false.
            canvas.setTabs(TabSet().add(1.0, Justify::Left, BoxLine::All));
            canvas.printTab("");
        },
        true},
    {"RecordingReplayed",
        [](Canvas &canvas) {
            canvas.beginRecording();
            canvas.printXY(1, 1, "recorded");
            canvas.replay(canvas.endRecording(), 0, 0);
        },
        true},
    {"AfterItsOwnPageBreak",
        [](Canvas &canvas) {
            canvas.newPage();
            canvas.printXY(1, 1, "second page");
        },
        true},
};

class BodyDrawingTest : public testcases::TestWithCase<BodyCase>
{
};

CASE_TEST(BodyDrawingTest, CountsWhatTheBodyDrewButNotThePageEvents)
{
    ReportEvents events;
    const auto frame = [](Canvas &canvas) {
        canvas.printXY(1.0, 0.5, "page " + std::to_string(canvas.pageNumber()));
        canvas.line(1.0, 0.6, 7.5, 0.6);
    };
    events.newPage = frame;
    events.pageHeader = frame;
    events.pageFooter = frame;
    // Stays empty if the body never runs, so the comparison at the end then fails for both
    // expected values instead of taking false for an answer.
    std::optional<bool> drew;
    events.print = [&drew](Canvas &canvas) {
        // Only a change matters, not the count itself: page 1's newPage and header events have
        // already drawn their frames when it is read.
        const std::uint64_t before = canvas.bodyDrawings();
        GetParam().body(canvas);
        drew = canvas.bodyDrawings() != before;
    };
    (void)generateReport(events);
    EXPECT_EQ(drew, std::optional<bool>(GetParam().drew));
}

INSTANTIATE_CASES(Bodies, BodyDrawingTest, bodyCases,
    [](const testing::TestParamInfo<BodyCase> &row) { return std::string(row.param.name); });

// A print form as the print screen drives it (only what the protocol touches).
struct Form
{
    std::string name;
    int pagesOfBody;
    int pageNumber = 0;
};

// m_index is the form the loop has reached, m_current the form whose pages are being written. They
// differ for a moment between two forms, so that the last footer still belongs to the old form.
class PrintScreenProtocol
{
public:
    explicit PrintScreenProtocol(std::vector<Form> forms)
        : m_forms(std::move(forms))
    {
    }

    // The handlers capture this, so the object must outlive the run and stay in place meanwhile.
    ReportEvents events()
    {
        ReportEvents result;
        result.beforeRun = [this](Canvas &) {
            m_current = 0;
            m_log.push_back("open " + form().name);
            form().pageNumber = 1;
            // The first form is opened here and not in newPage: with the flag false, the event for
            // page 1 does nothing.
            m_bodyPrinted = false;
        };
        result.print = [this](Canvas &canvas) {
            for (std::size_t i = 0; i < m_forms.size(); ++i) {
                // Set before newPage, whose event reads it to learn which form comes next.
                m_index = i;
                if (i > 0)
                    canvas.newPage();
                printBody(canvas);
                // Raised only after the whole body, its own page breaks included, so the next
                // newPage event that sees it comes from the loop.
                m_bodyPrinted = true;
            }
        };
        result.newPage = [this](Canvas &) {
            // Between estimate and photos, the footer has already logged "estimate 2" when this
            // runs; then m_current goes from 0 to 1 and the header logs photos. Clearing the flag
            // keeps page breaks inside the new form from closing it.
            if (m_bodyPrinted) {
                m_bodyPrinted = false;
                m_log.push_back("close " + form().name);
                m_current = m_index;
                m_log.push_back("open " + form().name);
                form().pageNumber = 1;
            }
        };
        result.pageHeader = [this](Canvas &) { m_log.push_back("header " + form().name); };
        result.pageFooter = [this](Canvas &) {
            // The number is the form's own, not the canvas's: photos is page 3 of the document but
            // prints 1.
            m_log.push_back("footer " + form().name + " " + std::to_string(form().pageNumber));
            ++form().pageNumber;
        };
        result.afterRun = [this](Canvas &) { m_log.push_back("close " + form().name); };
        return result;
    }

    const std::vector<std::string> &log() const { return m_log; }

private:
    Form &form() { return m_forms.at(m_current); }

    void printBody(Canvas &canvas)
    {
        m_log.push_back("body " + form().name);
        // The form's first page is already open, so a body of 2 pages breaks once and a body of 1
        // page not at all.
        for (int page = 1; page < form().pagesOfBody; ++page)
            canvas.newPage();
    }

    std::vector<Form> m_forms;
    std::vector<std::string> m_log;
    std::size_t m_current = 0;
    std::size_t m_index = 0;
    bool m_bodyPrinted = false;
};

TEST(EventOrderTest, EachPrintFormGetsItsOwnPagesNumberedFromOne)
{
    PrintScreenProtocol screen({{"estimate", 2}, {"photos", 1}, {"report", 2}});
    const ReportEvents events = screen.events();
    const Document document = generateReport(events);
    EXPECT_EQ(document.pageCount(), 5);
    const std::vector<std::string> expected = {
        "open estimate",
        "header estimate",
        "body estimate",
        "footer estimate 1",
        "header estimate",
        "footer estimate 2",
        "close estimate",
        "open photos",
        "header photos",
        "body photos",
        "footer photos 1",
        "close photos",
        "open report",
        "header report",
        "body report",
        "footer report 1",
        "header report",
        "footer report 2",
        "close report",
    };
    EXPECT_EQ(screen.log(), expected);
}

} // namespace
} // namespace report
