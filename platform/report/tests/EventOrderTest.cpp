// The order of the run's events, and the print screen's protocol on top of it: a new page between
// two print forms moves the report to the next form before that form's header and body, while a
// form's own page breaks keep the form, and every form's footer counts its own pages from 1.
#include "ReportTestSupport.h"

#include "text/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace report {
namespace {

TEST(EventOrderTest, NewPageClosesTheOldPageBeforeTheNewPageEventAndHeader)
{
    std::vector<std::string> log;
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

// A print form as the print screen drives it (only what the protocol touches).
struct Form
{
    std::string name;
    int pagesOfBody;
    int pageNumber = 0;
};

class PrintScreenProtocol
{
public:
    explicit PrintScreenProtocol(std::vector<Form> forms)
        : m_forms(std::move(forms))
    {
    }

    ReportEvents events()
    {
        ReportEvents result;
        result.beforeRun = [this](Canvas &) {
            m_current = 0;
            m_log.push_back("open " + form().name);
            form().pageNumber = 1;
            m_bodyPrinted = false;
        };
        result.print = [this](Canvas &canvas) {
            for (std::size_t i = 0; i < m_forms.size(); ++i) {
                m_index = i;
                if (i > 0)
                    canvas.newPage();
                printBody(canvas);
                m_bodyPrinted = true;
            }
        };
        result.newPage = [this](Canvas &) {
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
