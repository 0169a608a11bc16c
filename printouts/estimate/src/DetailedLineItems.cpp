// The line items and the area totals row of the Detailed (labour / material / equipment) format:
// what a line item hands the line formatter, and when its block moves to the next page.
#include "TForm_EstimatePrint.h"
#include "estimate/AppendixWalks.h"

#include <core/ClaimTables.h>
#include <report/Canvas.h>
#include <text/Format.h>
#include <text/Strings.h>

namespace estimate {

namespace {

// Room a block leaves below itself on the page, beyond a block of kind 1: the item detail line
// and the totals that may follow.
constexpr double SpecificationAllowance = 0.2; // inches
constexpr double FootAllowance = 1.3;

// The caller's font, tabs and line height, given back on every path once the formatter is done. A
// line height the caller's font made is given back as its font's: a fixed height left the rows
// after the line items at it, so that a totals row given room under its text got none (the
// Detailed format's final totals had a credit's brackets on their rule).
class FormatterScope
{
public:
    explicit FormatterScope(report::Canvas &report)
        : m_report(report)
        , m_lineHeight(report.lineHeight())
        , m_lineHeightMethod(report.lineHeightMethod())
    {
        m_report.pushTabs();
        m_report.pushFont();
    }
    ~FormatterScope()
    {
        m_report.popFont();
        m_report.popTabs();
        if (m_lineHeightMethod == report::LineHeightMethod::Font)
            m_report.setLineHeightMethod(report::LineHeightMethod::Font);
        else
            m_report.setLineHeight(m_lineHeight);
    }
    FormatterScope(const FormatterScope &) = delete;
    FormatterScope &operator=(const FormatterScope &) = delete;

private:
    report::Canvas &m_report;
    const double m_lineHeight;
    const report::LineHeightMethod m_lineHeightMethod;
};

} // namespace

TForm_EstimatePrint::PassValues TForm_EstimatePrint::partValues(db::Dataset &row, const std::string &part) const
{
    const auto value = [&row](const std::string &name) { return row.fieldByName(name).asFloat(); };
    const double rcv = value(part + "_RCV");
    const double dep = value(part + "_DEP");
    const double moldRcv = value("m" + part + "_RCV");
    const double moldDep = value("m" + part + "_DEP");
    // Each part's ACV as the line item stores it, which need not be its RCV less its depreciation.
    const double acv = value(part + "_ACV");
    const double moldAcv = value("m" + part + "_ACV");
    if (MoldPass)
        return {0, moldRcv, moldDep, moldAcv};
    if (NonMoldPass)
        return {0, rcv - moldRcv, dep - moldDep, acv - moldAcv};
    return {0, rcv, dep, acv};
}

void TForm_EstimatePrint::setDetailedSideLines(db::Dataset &row, const PassValues &values)
{
    TAReportPrint &formatter = *LineFormatter;
    if (values.dep == 0)
        return;
    const double materialDepreciation = row.fieldByName("Mat_DEP").asFloat();
    const std::string percent = text::Format("%d", {row.fieldByName("DepreciationPercent").asInteger()});
    formatter.SetSideLine2("Material Age:",
        materialDepreciation != 0 ? text::Format("%d", {row.fieldByName("Age").asInteger()}) + " Years"
                                  : std::string("Not specified"));
    const bool materialOnly =
        row.fieldByName("Depreciation").asFloat() == materialDepreciation && materialDepreciation != 0;
    formatter.SetSideLine3("Total Depreciation %:", percent + (materialOnly ? " % (Material Only)" : " %"));
}

void TForm_EstimatePrint::breakForDetailedBlock(report::Canvas &report)
{
    TAReportPrint &formatter = *LineFormatter;
    const double needed = report.lineTop() + formatter.GetBlockHeight(TAReportPrint::ItemWithTotals)
        + SpecificationAllowance + FootAllowance;
    const bool fits = needed < report.pageHeight();
    if (DetailedHeadingDue) {
        if (fits) {
            formatter.PrintColumnHeadings();
        } else {
            report.newPage();
            continueAreaOnNewPage(report);
            formatter.PrintColumnHeadingsAfterBreak();
        }
        DetailedHeadingDue = 0;
    } else if (!fits) {
        formatter.PrintRule();
        report.newPage();
        continueAreaOnNewPage(report);
        formatter.PrintColumnHeadingsAfterBreak();
    }
}

TForm_EstimatePrint::PassValues TForm_EstimatePrint::printDetailedItem(report::Canvas &report, db::Dataset &row)
{
    TAReportPrint &formatter = *LineFormatter;
    const FormatterScope scope(report);
    const PassValues values = passValues(row);
    const auto unitCost = [&row](const char *name) { return MoneyText(row.fieldByName(name).asFloat()); };
    formatter.Clear();
    setDetailedSideLines(row, values);
    formatter.SetItemColumns(
        text::Format("%.1f", {values.quantity}) + " " + text::UpperCase(row.fieldByName("UOM").asString()),
        row.fieldByName("name").asString(), unitCost("UCTotal"), MoneyText(values.rcv), MoneyText(values.dep),
        MoneyText(values.acv));
    const PassValues labor = partValues(row, "LAB");
    const PassValues material = partValues(row, "MAT");
    const PassValues equipment = partValues(row, "Equip");
    formatter.SetLaborColumns(unitCost("UCLabor"), MoneyText(labor.rcv), MoneyText(labor.dep), MoneyText(labor.acv));
    formatter.SetMaterialColumns(
        unitCost("UCMaterial"), MoneyText(material.rcv), MoneyText(material.dep), MoneyText(material.acv));
    formatter.SetEquipmentColumns(
        unitCost("UCEquipment"), MoneyText(equipment.rcv), MoneyText(equipment.dep), MoneyText(equipment.acv));
    formatter.SetDescription(row.fieldByName("SpecDesc").asText());
    formatter.SetTotalsColumns("", "", "", "");
    breakForDetailedBlock(report);
    formatter.PrintItemBlock();
    ItemPrintedOnPage = 1;
    PageEmpty = 0;
    return values;
}

void TForm_EstimatePrint::printDetailedAreaTotals(report::Canvas &report, const std::string &label)
{
    TAReportPrint &formatter = *LineFormatter;
    formatter.SetTotalsColumns(label, MoneyText(AreaRCVSum), MoneyText(AreaDepSum), MoneyText(AreaACVSum));
    const FormatterScope scope(report);
    formatter.PrintTotalsBlock();
}

} // namespace estimate
