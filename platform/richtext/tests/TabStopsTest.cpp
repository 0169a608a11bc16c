// Every tab where RTF puts it on a rich-text page (see TabStopCases.h), and the stops written back
// as they were read, through the editor too.
#include "DrawnPages.h"
#include "RtfSamples.h"
#include "TabStopCases.h"

#include <testcases/TestCases.h>

#include "richtext/RichDocument.h"

#include <PdfWords.h>

#include <report/Report.h>

#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using richtext::RichDocument;

// RTF's own page: the body starts 1.25 in from the paper's left edge.
constexpr double PageBodyLeft = 1.25;

class TabStopsTest : public testcases::TestWithCase<tabstops::StopCase>
{
};

CASE_TEST(TabStopsTest, EveryTabIsWhereRtfPutsIt)
{
    const RichDocument document = RichDocument::fromRtf(rtftest::rtf(tabstops::caseBody(GetParam())), "Stops.db row 1");
    QTemporaryDir folder;
    const std::filesystem::path pdf = std::filesystem::path(folder.path().toStdString()) / "stops.pdf";
    report::renderToPdf(rtftest::drawnPages(document, QRectF(0, 0, 8.5, 11)), pdf);
    tabstops::expectWordsAtStops(readback::pdfWords(pdf), GetParam(), PageBodyLeft);
}

// What is laid out is written back as read: the stops, their kinds and the default stops' distance,
// through the editor's copy and back as well.
CASE_TEST(TabStopsTest, TheStopsAreWrittenBackAsRead)
{
    const std::string stored = rtftest::rtf(tabstops::caseBody(GetParam()));
    RichDocument document = RichDocument::fromRtf(stored, "Stops.db row 1");
    const std::string written = document.toRtf();
    std::string paragraphWords = GetParam().paragraphs;
    paragraphWords = paragraphWords.substr(0, paragraphWords.find(' '));
    EXPECT_NE(written.find(paragraphWords), std::string::npos) << written;
    EXPECT_NE(written.find(GetParam().documentWords), std::string::npos) << written;
    document.setBody(*document.editableBody(150));
    EXPECT_EQ(document.toRtf(), written);
}

INSTANTIATE_CASES(Cases, TabStopsTest, tabstops::stopCases(), tabstops::caseName);

} // namespace
