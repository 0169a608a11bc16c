// Master and detail shells on a page with room for exactly ten lines.
#include "report/DataShell.h"
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

namespace report {
namespace {

struct Area
{
    std::string name;
    int items;
};

class AreaPrintout
{
public:
    explicit AreaPrintout(std::vector<Area> areas)
        : m_areas(std::move(areas))
    {
        m_master.reprintMasterRow = true;
        m_master.rowSection = {1, 1, 1};
        m_master.footerSection = {1, 1, 1};
        m_master.detail = &m_detail;
        m_master.bodyBefore = [this](Canvas &) { m_area = 0; };
        m_master.rowBefore = [this](Canvas &) { return m_area < m_areas.size(); };
        m_master.rowPrint = [this](Canvas &canvas, RowPrint kind) {
            line(canvas, (kind == RowPrint::Reprint ? "area (cont.) " : "area ") + m_areas[m_area].name);
        };
        m_master.groupFooter = [this](Canvas &canvas) { line(canvas, "total " + m_areas[m_area].name); };
        m_master.groupAfter = [this](Canvas &) { return ++m_area < m_areas.size(); };
        m_master.groupAfterLast = [this](Canvas &canvas) { line(canvas, "grand total"); };
        // Each line item needs two lines on the page (its description may wrap).
        m_detail.rowSection = {1, 1, 2};
        m_detail.bodyBefore = [this](Canvas &) { m_item = 0; };
        m_detail.rowBefore = [this](Canvas &) { return m_item < m_areas[m_area].items; };
        m_detail.rowPrint = [this](Canvas &canvas, RowPrint) {
            line(canvas, "item " + m_areas[m_area].name + std::to_string(m_item + 1));
        };
        m_detail.rowAfter = [this](Canvas &) { return ++m_item < m_areas[m_area].items; };
    }

    std::vector<std::string> run()
    {
        ReportEvents events;
        events.print = [this](Canvas &canvas) {
            canvas.setMargins(0.5, 0.5, 0.5, 8.0); // 2.5 in of section: ten lines of 0.25 in
            canvas.setLineHeight(0.25);
            canvas.home();
            canvas.setTabs(TabSet().add(4.0, Justify::Left));
            canvas.saveTabs(1);
            canvas.saveFont(1);
            m_master.execute(canvas);
        };
        events.newPage = [this](Canvas &canvas) { m_log.push_back("page " + std::to_string(canvas.pageNumber())); };
        (void)generateReport(events);
        return m_log;
    }

private:
    void line(Canvas &canvas, const std::string &text)
    {
        m_log.push_back(text);
        canvas.printTab(text);
        canvas.newLine();
    }

    std::vector<Area> m_areas;
    DataShell m_master;
    DataShell m_detail;
    std::size_t m_area = 0;
    int m_item = 0;
    std::vector<std::string> m_log;
};

TEST(DataShellTest, KeepsSectionsTogetherAndReprintsTheMasterRow)
{
    // Page 1: lines 1-10. "area K" 1, items K1-K7 on 2-8, "total K" 9, "area B" 10; item B1 needs
    // two lines and none are left: page 2 starts with the reprinted area row.
    const std::vector<std::string> expected = {
        "page 1",
        "area K",
        "item K1",
        "item K2",
        "item K3",
        "item K4",
        "item K5",
        "item K6",
        "item K7",
        "total K",
        "area B",
        "page 2",
        "area (cont.) B",
        "item B1",
        "total B",
        "grand total",
    };
    EXPECT_EQ(AreaPrintout({{"K", 7}, {"B", 1}}).run(), expected);
}

TEST(DataShellTest, AnAreaWithoutItemsPrintsItsRowAndFooter)
{
    const std::vector<std::string> expected = {"page 1", "area E", "total E", "grand total"};
    EXPECT_EQ(AreaPrintout({{"E", 0}}).run(), expected);
}

} // namespace
} // namespace report
