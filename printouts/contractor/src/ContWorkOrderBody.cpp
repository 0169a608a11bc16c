// The work order's body frame: tab sets and fonts, the walk over the areas with each area's header
// (group path and notes, section dimension lines, measures), the area totals row, the sign-off block
// after the last area, and the "WORK ORDER" heading.
#include "ContWorkOrder.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <report/Canvas.h>

namespace contractor {

namespace {

using report::BoxLine;
using report::Justify;

constexpr double SpacerSize = 4; // points
constexpr double SmallSpacerSize = 2;
constexpr double HeadingSize = 16;
constexpr double PartySize = 10;
constexpr int CellMargin = 2; // hundredths of an inch
constexpr int DescriptionMargin = 10;
constexpr int HeaderFitReserve = 4;
constexpr int SignOffReserve = 14;
constexpr int SignOffReserveOnNewPage = 13;
constexpr std::size_t RoomTextLength = 80;
const char *const LevelIndent = "  ";

enum TabSetNumber : int {
    ContinuedLine = 1,
    ItemRow = 2,
    TotalsRow = 3,
    HeadingsBelow = 6,
    RoomTotals = 7,
    RoomDimensions = 8,
    Measures = 9,
    HeadingsAbove = 11,
    TradeHeading = 12,
    SubtradeHeading = 13,
    HeaderPath = 14
};
enum FontNumber : int { BodyFont = 2, BoldFont = 4 };

constexpr BoxLine LeftRight = BoxLine::Left | BoxLine::Right;

std::string fixed2(double value)
{
    return core::FormatFixed(1, 2, value);
}

// The line items' columns: Item # (with numbers), Quantity, Units, the Description and the three
// hand-entry columns; `description` replaces the Description cell.
report::TabSet itemColumns(bool numbers, Justify justify, BoxLine lines, int shade,
    const std::vector<report::TabStop> &description, Justify numberJustify)
{
    report::TabSet tabs;
    if (numbers)
        tabs.add(0.425, Justify::Center, lines, CellMargin, shade);
    tabs.add(0.7, numberJustify, lines, CellMargin, shade);
    tabs.add(0.35, numberJustify, lines, CellMargin, shade);
    for (const report::TabStop &stop : description)
        tabs.add(stop);
    for (int column = 0; column < 3; ++column)
        tabs.add(1.0, justify, lines, CellMargin, shade);
    return tabs;
}

report::TabStop stop(double width, Justify justify, BoxLine lines, int margin, int shade)
{
    report::TabStop made;
    made.width = width;
    made.justify = justify;
    made.lines = lines;
    made.margin = margin;
    made.shade = shade;
    return made;
}

} // namespace

std::string WorkOrderRoofSectionText(const SectionRow &section, bool elevation)
{
    const auto feet = [](double value) { return printing::FeetInchesText(value); };
    const auto &m = section.m;
    std::string shape;
    switch (section.type) {
    case 1:
        shape = "Rectangle: " + feet(m[0]) + " x " + feet(m[1]) + " )";
        break;
    case 2:
        shape = "Parallelogram: " + feet(m[0]) + " x " + feet(m[1]) + " )";
        break;
    case 3:
        shape = "Trapezoid: " + feet(m[0]) + " and " + feet(m[1]) + " Bases," + feet(m[2]) + " High)";
        break;
    case 4:
        shape = "Triangle: " + feet(m[0]) + " x " + feet(m[1]) + " High)";
        break;
    case 5:
        shape = "Circle: " + feet(m[0]) + " Radius)";
        break;
    case 6:
        shape = "Cone: " + feet(m[0]) + " Dia. Base, " + feet(m[1]) + " Slope)";
        break;
    case 7:
        shape = "Ground: " + feet(m[0]) + " Run, " + feet(m[1]) + " Rise, " + feet(m[2]) + " Eave, " + feet(m[3])
            + " Length)";
        break;
    default:
        return {};
    }
    const double area = elevation ? section.wallSquareFeet : section.roofingSquares;
    return fixed2(area) + (elevation ? " SF  (" : " SQ  (") + shape;
}

std::string WorkOrderLeaderLabel(const std::string &indent, const std::string &name)
{
    return indent + name + " " + std::string(68, '.');
}

void TForm_ContWrkOrdPrint::wireShells()
{
    MasterShell1.bodyBefore = [this](report::Canvas &report) { MasterShell1BodyBefore(report); };
    MasterShell1.rowPrint = [this](report::Canvas &report, report::RowPrint print) {
        MasterShell1RowPrint(report, print);
    };
    MasterShell1.groupFooter = [this](report::Canvas &report) { MasterShell1GroupFooter(report); };
    MasterShell1.groupAfter = [this](report::Canvas &report) { return MasterShell1GroupAfter(report); };
    MasterShell1.groupAfterLast = [this](report::Canvas &report) { MasterShell1GroupAfterLast(report); };
    MasterShell1.bodyAfter = [this](report::Canvas &report) { MasterShell1BodyAfter(report); };
    MasterShell1.rowSection = {ContinuedLine, BodyFont, 1};
    MasterShell1.footerSection = {TotalsRow, BoldFont, 1};
    MasterShell1.reprintMasterRow = true;
    MasterShell1.detail = &DetailShell2;
    DetailShell2.rowSection = {ItemRow, BodyFont, 2};
    DetailShell2.bodyBefore = [this](report::Canvas &report) { DetailShell2BodyBefore(report); };
    DetailShell2.rowBefore = [this](report::Canvas &report) { return DetailShell2RowBefore(report); };
    DetailShell2.rowPrint = [this](report::Canvas &report, report::RowPrint) { DetailShell2RowPrint(report); };
    DetailShell2.rowAfter = [this](report::Canvas &report) { return DetailShell2RowAfter(report); };
}

void TForm_ContWrkOrdPrint::saveLayout(report::Canvas &report)
{
    const double r = report.pageWidth() - (report.marginLeft() + report.marginRight());
    const int shade = HeaderShade;
    const auto save = [&report](int number, const report::TabSet &tabs) {
        report.setTabs(tabs);
        report.saveTabs(number);
    };
    save(ContinuedLine, report::TabSet().add(r, Justify::Left, BoxLine::All, CellMargin, shade));

    const bool numbers = CBNum->isChecked();
    const double c = 3.0 + 1.05 + (numbers ? 0.425 : 0);
    const double description = r - c;
    m_descriptionLeft = report.marginLeft() + (numbers ? 0.425 : 0) + 1.05;
    m_descriptionRight = m_descriptionLeft + description;
    // Set 3 serves the totals row of every estimate kind: a contents estimate's row needs cells too.
    save(ItemRow,
        itemColumns(numbers, Justify::Center, LeftRight, 0,
            {stop(description, Justify::Left, LeftRight, DescriptionMargin, 0)}, Justify::Right));
    save(HeadingsBelow,
        itemColumns(numbers, Justify::Center, LeftRight | BoxLine::Bottom, 0,
            {stop(description, Justify::Center, LeftRight | BoxLine::Bottom, DescriptionMargin, 0)}, Justify::Center));
    save(HeadingsAbove,
        itemColumns(numbers, Justify::Center, LeftRight | BoxLine::Top, 0,
            {stop(description, Justify::Center, LeftRight | BoxLine::Top, DescriptionMargin, 0)}, Justify::Center));
    report::TabSet totals;
    totals.add(r - 3.0, Justify::Right, BoxLine::All, DescriptionMargin, shade);
    for (int column = 0; column < 3; ++column)
        totals.add(1.0, Justify::Center, BoxLine::All, CellMargin, shade);
    save(TotalsRow, totals);
    save(TradeHeading,
        itemColumns(numbers, Justify::Center, LeftRight, shade,
            {stop(0.15, Justify::Left, BoxLine::None, CellMargin, shade),
                stop(description - 0.15, Justify::Left, BoxLine::Right, CellMargin, shade)},
            Justify::Right));
    save(SubtradeHeading,
        itemColumns(numbers, Justify::Center, LeftRight, 0,
            {stop(0.3, Justify::Left, BoxLine::None, CellMargin, 0),
                stop(description - 0.3, Justify::Left, BoxLine::Right, CellMargin, 0)},
            Justify::Right));

    report::TabSet roomTotals;
    roomTotals.add(1.5, Justify::Left, BoxLine::Left, CellMargin, shade);
    for (int block = 0; block < 2; ++block) {
        roomTotals.add(0.5, Justify::Right, BoxLine::None, CellMargin, shade);
        roomTotals.add(0.5, Justify::Left, BoxLine::None, CellMargin, shade);
        roomTotals.add(1.5, Justify::Left, BoxLine::None, CellMargin, shade);
    }
    roomTotals.add(0.5, Justify::Right, BoxLine::None, CellMargin, shade);
    roomTotals.add(r - 7.0, Justify::Left, BoxLine::Right, CellMargin, shade);
    save(RoomTotals, roomTotals);
    const auto twoCells = [&](double first) {
        return report::TabSet()
            .add(first, Justify::Left, BoxLine::Left, CellMargin, shade)
            .add(r - first, Justify::Left, BoxLine::Right, CellMargin, shade);
    };
    save(RoomDimensions, twoCells(2.9));
    save(Measures, twoCells(2.0));
    save(HeaderPath, twoCells(1.2));
    report.setFont("Arial", 10);
    report.setBold(false);
    report.saveFont(BodyFont);
    report.setBold(true);
    report.saveFont(BoldFont);
    report.setBold(false);
}

void TForm_ContWrkOrdPrint::printSpacer(report::Canvas &report, double size)
{
    report.pushFont();
    report.setFont("Arial", size);
    report.adjustLine();
    report.printTab("");
    report.printTab("");
    report.newLine();
    report.popFont();
    report.adjustLine();
}

void TForm_ContWrkOrdPrint::printLineSpacer(report::Canvas &report)
{
    report.pushFont();
    report.setFont("Arial", SpacerSize);
    report.adjustLine();
    for (std::size_t cell = 0; cell < BlankTabRow.size(); ++cell)
        report.printTab("");
    report.newLine();
    report.popFont();
    report.adjustLine();
}

void TForm_ContWrkOrdPrint::printRule(report::Canvas &report)
{
    report.closeTabBoxes();
}

void TForm_ContWrkOrdPrint::MasterShell1BodyBefore(report::Canvas &report)
{
    BodyPrinting = 1;
    HeaderShade = static_cast<std::uint8_t>(estimate::ShadePercent(*RGShading));
    saveLayout(report);
    core::AreaTable->first();
    if (GroupMode) {
        const estimate::GroupTarget target = estimate::WalkToGroupTarget(
            report, *core::AreaTable, GroupAreaID, GroupNames, GroupNoteBuffers, GroupNameLength);
        GroupTargetIsArea = target.isArea ? 1 : 0;
        GroupLevel = target.level;
    }
    if (CBTradeOrder->isChecked()) {
        // Read once per run; a key search per line item would find the same names.
        const std::filesystem::path priceFolder = core::DBRegistry->GetSelectedDbPath();
        estimate::ScopedTable tradesTable(priceFolder, "Trades.db");
        m_tradeNames = ReadTradeNames(tradesTable.open());
        estimate::ScopedTable subtradesTable(priceFolder, "Subtrade.db");
        m_subtradeNames = ReadSubtradeNames(subtradesTable.open());
        subtradesTable.close();
        tradesTable.close();
    }
}

TForm_ContWrkOrdPrint::AreaKind TForm_ContWrkOrdPrint::areaKind(db::Dataset &area) const
{
    if (!area.fieldByName("IsRoof").asBoolean())
        return AreaKind::Room;
    return area.fieldByName("IsElevation").asBoolean() ? AreaKind::Elevation : AreaKind::Roof;
}

std::string TForm_ContWrkOrdPrint::areaPath(db::Dataset &area) const
{
    std::string path = area.fieldByName("Description").asString();
    for (int level = area.fieldByName("Level").asInteger() - 1; level >= 1; --level)
        path = GroupNames[estimate::GroupSlot(level)] + " : " + path;
    return path;
}

void TForm_ContWrkOrdPrint::MasterShell1RowPrint(report::Canvas &report, report::RowPrint print)
{
    db::Dataset &area = *core::AreaTable;
    if (area.fieldByName("IsGroup").asBoolean()) {
        estimate::RememberGroup(report, area, GroupNames, GroupNoteBuffers, GroupNameLength);
        return;
    }
    const bool continued = print == report::RowPrint::Reprint;
    if (CBBreak->isChecked() && BodyOnPage && !continued)
        report.newPage();
    if (!BodyOnPage && report.pageNumber() > 1)
        PrintWorkOrderHeading(report);
    AreaPagePrefix = area.fieldByName("PagePrefix").asInteger();
    if (CBBreak->isChecked() && AreaPagePrefix != LastPagePrefix)
        BodyPageNumber = 1;
    LastPagePrefix = AreaPagePrefix;
    report.restoreTabs(ContinuedLine);
    report.restoreFont(BodyFont);
    report.adjustLine();
    const std::string path = areaPath(area);
    if (continued) {
        report.printTab(path + " - continued...");
        report.newLine();
        return;
    }
    const std::int32_t areaId = area.fieldByName("UniqueTransaction").asInteger();
    RoofTable.cancelRange();
    RoofTable.setRange({areaId}, {areaId});
    report::MemoBuffer notes(area.fieldByName("notes").asBytes());
    estimate::SetGroupNoteEdges(report, notes);

    const int needed = headerLinesNeeded(report, area, notes) + HeaderFitReserve;
    if (report.linesLeft() < needed && BodyOnPage)
        report.newPage();
    const bool headingDue = WorkOrderHeadingDue && m_firstAreaOfPage;
    m_firstAreaOfPage = false;
    if (report.linesLeft() < needed) {
        if (headingDue)
            PrintWorkOrderHeading(report);
        dialogs::showMessage(dialogs::Style::Warning, "Warning",
            "Header Larger Than Printable Area, Printing Condensed Header.\nArea: " + path, dialogs::Buttons::Ok,
            dialogs::Button::Ok);
        printCondensedHeader(report, path);
        return;
    }
    if (headingDue)
        PrintWorkOrderHeading(report);
    printFullHeader(report, area, notes);
}

int TForm_ContWrkOrdPrint::headerLinesNeeded(report::Canvas &report, db::Dataset &area, report::MemoBuffer &notes)
{
    const int level = area.fieldByName("Level").asInteger();
    int needed = 1;
    for (int k = 1; k < level; ++k) {
        ++needed;
        const int noteLines = report.memoLines(GroupNoteBuffers[estimate::GroupSlot(k)]);
        if (CBGNotes->isChecked() && noteLines > 0)
            needed += noteLines + 1;
    }
    ++needed;
    const int areaNoteLines = report.memoLines(notes);
    if (CBNotes->isChecked() && areaNoteLines > 0)
        needed += areaNoteLines + 1;
    if (CBMain->isChecked()) {
        int sections = 0;
        for (RoofTable.first(); !RoofTable.eof(); RoofTable.next())
            ++sections;
        needed += sections + 1;
    }
    if (CBUOMs->isChecked()) {
        const AreaKind kind = areaKind(area);
        if (kind == AreaKind::Roof && area.fieldByName("RoofingSquares").asFloat() > 0)
            needed += 2;
        else if (kind == AreaKind::Elevation && area.fieldByName("WallSQFT").asFloat() > 0)
            needed += 2;
        else if (kind == AreaKind::Room && area.fieldByName("FloorSQFT").asFloat() > 0)
            needed += 3;
    }
    return needed;
}

void TForm_ContWrkOrdPrint::printCondensedHeader(report::Canvas &report, const std::string &path)
{
    report.restoreTabs(HeaderPath);
    printRule(report);
    report.setBold(true);
    printSpacer(report, SpacerSize);
    report.printTab("Area Name:");
    report.printTab(path);
    report.newLine();
    printSpacer(report, SpacerSize);
    printRule(report);
    report.setBold(false);
}

void TForm_ContWrkOrdPrint::printFullHeader(report::Canvas &report, db::Dataset &area, report::MemoBuffer &notes)
{
    const int level = area.fieldByName("Level").asInteger();
    report.restoreTabs(HeaderPath);
    printRule(report);
    printSpacer(report, SpacerSize);
    for (int e = 1; e < level; ++e) {
        report.setBold(true);
        report.printTab(e == 1 ? std::string("Main Grouping:") : "Sub-group #" + std::to_string(e - 1) + ":");
        report.printTab(GroupNames[estimate::GroupSlot(e)]);
        report.newLine();
        report.setBold(false);
        report::MemoBuffer &groupNotes = GroupNoteBuffers[estimate::GroupSlot(e)];
        if (CBGNotes->isChecked() && report.memoLines(groupNotes) > 0) {
            printSpacer(report, SpacerSize);
            report.printMemo(groupNotes, 0, report::MemoTabs::With);
            printSpacer(report, SpacerSize);
            groupNotes.rewind();
        }
    }
    report.setBold(true);
    report.printTab("Area Name:");
    report.printTab(area.fieldByName("Description").asString());
    report.setBold(false);
    report.newLine();
    if (CBNotes->isChecked() && report.memoLines(notes) > 0) {
        printSpacer(report, SpacerSize);
        report.printMemo(notes, 0, report::MemoTabs::With);
    }
    printSpacer(report, SpacerSize);
    printRule(report);
    if (CBMain->isChecked() || CBUOMs->isChecked()) {
        printSpacer(report, SmallSpacerSize);
        printRule(report);
    }
    report.restoreTabs(Measures);
    if (CBMain->isChecked())
        printSectionLines(report, area);
    if (CBUOMs->isChecked())
        printMeasureLines(report, area);
}

SectionRow TForm_ContWrkOrdPrint::currentSection()
{
    SectionRow section;
    section.type = RoofTable.fieldByName("SectionType").asInteger();
    for (std::size_t i = 0; i < section.m.size(); ++i)
        section.m[i] = RoofTable.fieldByName("M" + std::to_string(i + 1)).asFloat();
    section.isVaulted = RoofTable.fieldByName("IsVaulted").asBoolean();
    section.wallSquareFeet = RoofTable.fieldByName("WallSQFT").asFloat();
    section.roofingSquares = RoofTable.fieldByName("RoofingSquares").asFloat();
    return section;
}

void TForm_ContWrkOrdPrint::printSectionLines(report::Canvas &report, db::Dataset &area)
{
    printSpacer(report, SpacerSize);
    const AreaKind kind = areaKind(area);
    std::string indent;
    for (int k = 1; k < area.fieldByName("Level").asInteger(); ++k)
        indent += LevelIndent;
    for (RoofTable.first(); !RoofTable.eof(); RoofTable.next()) {
        const std::string name = RoofTable.fieldByName("Description").asString();
        const SectionRow section = currentSection();
        if (kind != AreaKind::Room) {
            const std::string text = WorkOrderRoofSectionText(section, kind == AreaKind::Elevation);
            if (text.empty())
                continue;
            report.printTab(name + ":");
            report.printTab(text);
            report.newLine();
            continue;
        }
        if (section.type < 100 || section.type > 107)
            continue;
        std::string text = RoomSectionText(section, true);
        if (text.empty())
            continue;
        if (section.type == 102 && section.m[3] != 0 && section.m[4] != 0)
            text += " (Opening: " + RoomSectionText(section, false) + ")";
        report.restoreTabs(RoomDimensions);
        const std::string label = section.type == 100
            ? WorkOrderLeaderLabel("", area.fieldByName("Description").asString())
            : WorkOrderLeaderLabel(indent, name);
        report.printTab(label);
        report.printTab(text.substr(0, RoomTextLength));
        report.newLine();
    }
    report.restoreTabs(Measures);
    printSpacer(report, SpacerSize);
    printRule(report);
}

void TForm_ContWrkOrdPrint::printMeasureLines(report::Canvas &report, db::Dataset &area)
{
    const AreaKind kind = areaKind(area);
    const double squares = area.fieldByName("RoofingSquares").asFloat();
    const double wall = area.fieldByName("WallSQFT").asFloat();
    const double floor = area.fieldByName("FloorSQFT").asFloat();
    if (kind == AreaKind::Roof && squares > 0) {
        const double waste = area.fieldByName("RoofingWaste").asFloat();
        printSpacer(report, SpacerSize);
        report.printTab("Total Squares:");
        report.printTab(fixed2(core::RoundDecimals(2, (waste / 100 + 1) * squares)) + " SQ (" + fixed2(squares)
            + " with " + fixed2(waste) + "% waste)");
        report.newLine();
        printSpacer(report, SpacerSize);
        printRule(report);
    } else if (kind == AreaKind::Elevation && wall > 0) {
        printSpacer(report, SpacerSize);
        report.printTab("Total Wall SQFT:");
        report.printTab(fixed2(wall) + " SF");
        report.newLine();
        printSpacer(report, SpacerSize);
        printRule(report);
    } else if (kind == AreaKind::Room && floor > 0) {
        printSpacer(report, SpacerSize);
        report.restoreTabs(RoomTotals);
        for (const std::string &cell : {std::string("Lower Perimeter:"),
                 fixed2(area.fieldByName("LowerPerimeter").asFloat()), std::string("LF"), std::string("Floor SF:"),
                 fixed2(floor), std::string("SF"), std::string("Wall SF:"), fixed2(wall), std::string("SF")})
            report.printTab(cell);
        report.newLine();
        for (const std::string &cell :
            {std::string("Upper Perimeter:"), fixed2(area.fieldByName("UpperPerimeter").asFloat()), std::string("LF"),
                std::string("Floor SY:"), fixed2(floor / 9), std::string("SY"), std::string("Ceiling SF:"),
                fixed2(area.fieldByName("CeilingSQFT").asFloat()), std::string("SF")})
            report.printTab(cell);
        report.newLine();
        report.restoreTabs(Measures);
        printSpacer(report, SpacerSize);
        printRule(report);
    }
}

void TForm_ContWrkOrdPrint::PrintWorkOrderHeading(report::Canvas &report)
{
    report.newLine();
    report.pushFont();
    report.setFont("Arial", HeadingSize);
    report.setBold(true);
    report.adjustLine();
    std::string title = "WORK ORDER";
    if (!WorkOrderHeadingPrinted)
        WorkOrderHeadingPrinted = 1;
    else if (report.pageNumber() >= 2)
        title = "WORK ORDER (Continued)";
    report.printCenter(title, report.pageWidth() / 2);
    report.newLine();
    report.setBold(false);
    report.popFont();
    report.adjustLine();
    report.newLine();
    WorkOrderHeadingDue = 0;
}

void TForm_ContWrkOrdPrint::MasterShell1GroupFooter(report::Canvas &report)
{
    db::Dataset &area = *core::AreaTable;
    if (area.fieldByName("IsGroup").asBoolean())
        return;
    const std::string description = area.fieldByName("Description").asString();
    report.printTab((m_contents ? "Total For " : "Totals For ") + description);
    for (int column = 0; column < 3; ++column)
        report.printTab("");
    report.newLine();
    report.newLine();
    BodyOnPage = 1;
}

bool TForm_ContWrkOrdPrint::MasterShell1GroupAfter(report::Canvas &)
{
    core::TAreaTable &areas = *core::AreaTable;
    areas.next();
    if (areas.eof())
        return false;
    if (!GroupMode)
        return true;
    return !GroupTargetIsArea && areas.fieldByName("Level").asInteger() > GroupLevel;
}

void TForm_ContWrkOrdPrint::MasterShell1GroupAfterLast(report::Canvas &report)
{
    if (!CBWrkOrdSignOff->isChecked())
        return;
    int reserve = SignOffReserve;
    if (report.linesLeft() <= SignOffReserveOnNewPage) {
        report.newPage();
        reserve = SignOffReserveOnNewPage;
    }
    const double r = report.pageWidth() - (report.marginLeft() + report.marginRight());
    report.setTabs(report::TabSet().add(r, Justify::Left, BoxLine::Left | BoxLine::Right | BoxLine::Top, CellMargin));
    report.printTab("");
    report.newLine();
    report.setTabs(report::TabSet().add(r, Justify::Left, LeftRight, CellMargin));
    while (report.linesLeft() > reserve) {
        report.printTab("");
        report.newLine();
    }
    report.pushTabs();
    PrintSignatureBlock(report);
    report.popTabs();
}

void TForm_ContWrkOrdPrint::PrintSignatureBlock(report::Canvas &report)
{
    estimate::SignOffVariant variant;
    variant.fontName = "Arial";
    variant.partySize = PartySize;
    variant.shade = HeaderShade;
    variant.nameRule = estimate::SignOffVariant::NameRule::PersonUnlessAdjustingCompany;
    variant.contactRows = estimate::SignOffVariant::ContactRows::Labelled;
    estimate::PrintSignatureBlock(report, variant);
}

void TForm_ContWrkOrdPrint::MasterShell1BodyAfter(report::Canvas &report)
{
    BodyPrinting = 0;
    HeaderShade = static_cast<std::uint8_t>(estimate::ShadePercent(*RGShading));
    report.resetSection();
}

} // namespace contractor
