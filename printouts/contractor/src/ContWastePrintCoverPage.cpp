// The contractor simplified printout's cover page: the contractor estimate's blocks for insurance,
// recap, comments and vitals, without building information, valuation or diagram, the
// transaction privilege tax left out of the recap and a deductible always taken off.
#include "ContEstCoverPage.h"
#include "ContractorPrintShared.h"
#include "TForm_ContWastePrint.h"

#include <core/ClaimTables.h>
#include <report/Canvas.h>

namespace contractor {

namespace {

constexpr double WasteRecapHeight = 1.6; // inches: the recap has no privilege tax row
constexpr double CommentsInset = 0.1; // inside the frame on both sides
constexpr int RowFont = 1; // Times Roman 10 points, regular
const char *const CoverFontName = "Times Roman";

} // namespace

void TForm_ContWastePrint::PrintCoverPage(report::Canvas &report)
{
    db::Dataset &row = *core::EstimateTable;
    const double insurance = CBIns->isChecked() ? InsuranceBlockHeight : 0;
    const double recap = CBRecap->isChecked() ? WasteRecapHeight : 0;
    const double vitals = CBVital->isChecked() ? VitalsBlockHeight : 0;
    const double top = report.marginTop();
    const double printableHeight = report.pageHeight() - (top + report.marginBottom());
    const double comments = CBEnote->isChecked()
        ? printableHeight - estimate::CoverTitleStrip - (insurance + recap + vitals) - footerReachAboveMargin(report)
        : 0;

    // Bold from the title on through the block titles.
    estimate::PrintCoverTitle(report, CoverFontName, row.fieldByName("Description").asString());
    Page.setKind(CoverPage);
    estimate::SetCoverBoldFont(report, CoverFontName, estimate::CoverSectionTitleSize);
    estimate::CoverFrameStyle frames;
    frames.shade = 0;
    frames.titlePlacement = estimate::CoverFrameStyle::TitlePlacement::Descent;
    estimate::PrintCoverFrames(report,
        {{"INSURANCE INFORMATION", insurance}, {"ESTIMATE RECAP", recap}, {"ESTIMATE COMMENTS", comments},
            {"ESTIMATE VITALS", vitals}},
        frames);

    report.restoreFont(RowFont);
    double y = top + estimate::CoverTitleStrip;
    if (insurance > 0) {
        PrintInsuranceInformation(report, y);
        y += insurance;
    }
    if (recap > 0) {
        RecapRows rows;
        rows.privilegeTax = false;
        rows.deductible = true;
        PrintEstimateRecap(report, row, CoverPageFigures(row), rows, y);
        y += recap;
    }
    if (comments > 0) {
        estimate::CoverComments style;
        style.fontName = CoverFontName;
        style.printEnd = report.pageWidth() - report.marginRight() - CommentsInset;
        style.overflowWarning = NotesOverflowWarning;
        estimate::PrintCoverComments(report, row.fieldByName("Notes").asText(), y, comments, style);
        report.restoreFont(RowFont);
        y += comments;
    } else if (CBEnote->isChecked()) {
        estimate::ReportCoverBlockWithoutRoom(row, "ESTIMATE COMMENTS");
    }
    if (vitals > 0)
        PrintEstimateVitals(report, row, estimate::ClaimFolderPath(), std::nullopt, y);
    report.restoreFont(RowFont);
}

} // namespace contractor
