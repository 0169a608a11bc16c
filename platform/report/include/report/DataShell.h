// Master and detail printing driven by events: a shell walks its rows, gives each section its
// saved tab set and font, keeps a section's minimum lines together on a page, and prints the master
// row again at the top of a page that a detail row had to start.
#pragma once

#include "report/Canvas.h"

#include <functional>
#include <optional>

namespace report {

struct ShellSection
{
    std::optional<int> tabSet; // a number of Canvas::saveTabs
    std::optional<int> font; // a number of Canvas::saveFont
    int minimumLines = 1;
};

enum class RowPrint { First, Reprint };

// A master shell runs:    bodyBefore, then per row: rowBefore (false ends), row section, rowPrint,
//                         the detail shell, footer section, groupFooter, groupAfter (false ends);
//                         then groupAfterLast and bodyAfter.
// A detail shell runs:    bodyBefore, then while rowBefore: row section, rowPrint, rowAfter (false
//                         ends); then bodyAfter.
class DataShell
{
public:
    std::function<void(Canvas &)> bodyBefore;
    std::function<bool(Canvas &)> rowBefore;
    std::function<void(Canvas &, RowPrint)> rowPrint;
    std::function<bool(Canvas &)> rowAfter;
    std::function<void(Canvas &)> groupFooter;
    std::function<bool(Canvas &)> groupAfter;
    std::function<void(Canvas &)> groupAfterLast;
    std::function<void(Canvas &)> bodyAfter;

    ShellSection rowSection;
    ShellSection footerSection;
    // A detail row that starts a page prints this shell's current row again first.
    bool reprintMasterRow = false;
    DataShell *detail = nullptr;

    // REQUIRES: a detail shell has rowBefore or rowAfter, or it would never end.
    void execute(Canvas &canvas);

private:
    void runAsDetail(Canvas &canvas, DataShell &master);
    static void startSection(Canvas &canvas, const ShellSection &section);
};

} // namespace report
