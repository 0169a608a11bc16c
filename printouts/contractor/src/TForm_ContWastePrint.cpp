// The contractor simplified printout: its reduced dialog, its stored options, the contractor's
// letterhead and the variant points of the Simplified format it prints.
#include "TForm_ContWastePrint.h"

#include "ContractorPrintShared.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <report/Canvas.h>


#include <algorithm>

namespace contractor {

namespace {

// The letterhead's text starts this far right of the left margin; PrintPageHeader leaves the
// column before it empty on each row.
constexpr double LetterheadIndent = 1.0; // the logo's column
constexpr double LetterheadRise = 0.01; // above the top margin
constexpr double NameRuleDrop = 0.05; // below the name's baseline
constexpr double LetterheadPenWidth = 2; // printer dots
constexpr double LogoSide = 1.0; // inches, the longer side
constexpr double LogoCorner = 0.5; // inches from the page's top-left corner
constexpr double BodyTop = 2.0; // inches, the top margin under the letterhead
const char *const ContractorRole = "Contractor";
// The slot UseAppendixRowFont restores from: the row font has to be saved there before the first
// appendix heading prints.
constexpr int SavedRowFont = 1;

std::string phoneBookField(std::string_view name)
{
    return printing::GetPhoneBookField(ContractorRole, name, 0);
}

// Stores one mark under the key given, which applyOptions must read back in the same spelling.
void writeCheck(files::IniText &options, std::string_view key, bool checked)
{
    options.writeString(EstimateOptionsSection, key, estimate::CheckText(checked));
}

} // namespace

// The result has five entries whatever is empty: a missing email or ID leaves an empty string,
// which still takes its row in PrintPageHeader. Phone "555-0100" with extension "12" and fax
// "555-0101" gives "Phone - 555-0100 Ext 12    Fax - 555-0101"; without the extension and the fax
// it is "Phone - 555-0100".
std::vector<std::string> LetterheadLines(const LetterheadFields &f)
{
    std::string phone = "Phone - " + f.phone;
    if (!f.extension.empty())
        phone += " Ext " + f.extension;
    if (!f.fax.empty())
        phone += "    Fax - " + f.fax;
    std::string ids;
    if (!f.taxId.empty())
        ids += "Tax ID - " + f.taxId;
    if (!f.license.empty())
        ids += "     License - " + f.license;
    return {f.address, f.city + ", " + f.state + " " + f.zip, phone, f.email, ids};
}

std::unique_ptr<TForm_ContWastePrint> TForm_ContWastePrint::CreateForEstimate(
    QWidget *Owner, bool GroupMode, std::int32_t GroupAreaID)
{
    return std::make_unique<TForm_ContWastePrint>(GroupMode, GroupAreaID, Owner);
}

TForm_ContWastePrint::TForm_ContWastePrint(bool groupMode, std::int32_t groupAreaID, QWidget *parent)
    : TForm_ContEstPrint(groupMode, groupAreaID, parent)
{
    setObjectName(QStringLiteral("Form_ContWastePrint"));
    setWindowTitle(QStringLiteral("Contractor Simplified Printing Options"));
    // Comes after the base constructor because it works on the option controls directly, and they
    // have to exist by then.
    reduceDialog();
}

void TForm_ContWastePrint::reduceDialog()
{
    // One format, unshaded, in Times Roman: the choices this printout does not offer are hidden
    // and left where the Simplified format needs them.
    RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Simplified));
    for (QWidget *control : std::initializer_list<QWidget *>{RGFormat, RGShading, GBEstimateWide, CBInfo, CBVal,
             GBCostOptions, CBNoUnitCost, CBAreaPics, CBWall, CBor, CBELM, CBZeros, CBCSI, RBUC, RBTC, CBNum, CBDep,
             cb_IncSalesTax, CBRemprot})
        control->hide();
    // Hiding a box does not clear it: isChecked would still report a mark the user can no longer
    // see. CBPrintSpec is cleared too but stays available, and applyOptions may check it again.
    for (QCheckBox *box : {CBSOff, CBDSpace, CB_NoDeduct, CBAreaPics, CBWall, CBor, CBELM, CBCSI, CBNum, CBGMT,
             CBPrintSpec, cb_IncSalesTax})
        box->setChecked(false);
    CBRemprot->setEnabled(false);
    PageControl1->setTabVisible(PageControl1->indexOf(TabAudit), false);
}

void TForm_ContWastePrint::PrepareForEstimate()
{
    // Has to run first: the settings after it override what it chose.
    TForm_ContEstPrint::PrepareForEstimate();
    // The shared preparation chooses a format and may check area pictures: this form has neither.
    RGFormat->setItemIndex(static_cast<int>(ContEstFormat::Simplified));
    CBAreaPics->setChecked(false);
}

void TForm_ContWastePrint::takeFormalFormat()
{
    // There is no format to switch to: Yes only keeps the box checked.
}

// All five fields depart from the defaults of SimplifiedHeaderStyle. The measures' first column
// grows from 2.25 to 2.5 in while a figure column shrinks from 1.2 to 1.0 in, so the first two
// together take 3.5 in instead of 3.45.
TForm_ContEstPrint::SimplifiedHeaderStyle TForm_ContWastePrint::simplifiedHeaderStyle() const
{
    SimplifiedHeaderStyle style;
    style.wholeAreaLeader = true;
    style.ruleAfterSectionsAlways = true;
    style.roomLabelBlank = false;
    style.measureFirstWidth = 2.5;
    style.measureFigureWidth = 1.0;
    return style;
}

// Puts the text background, pen and brush back to a plain state before the shared start runs, so
// that whatever the shared start sets itself stands.
void TForm_ContWastePrint::ReportShellWasteReportBefore(report::Canvas &report)
{
    report.setTextBackground(report.textBackground(), Qt::white);
    report.setPen(report::Pen{});
    report.setBrush(report::Brush{});
    TForm_ContEstPrint::ReportShellWasteReportBefore(report);
}

// Fills m_letterheadLines, so it has to run before the first page header; until then a header
// would print the contractor's name with no lines under it.
void TForm_ContWastePrint::OpenTables()
{
    TForm_ContEstPrint::OpenTables();
    // Read once a run: every page prints them, and each field is a lookup in the phone book.
    LetterheadFields fields;
    fields.address = phoneBookField("Address 2");
    fields.city = phoneBookField("City 2");
    fields.state = phoneBookField("State 2");
    fields.zip = phoneBookField("Zip 2");
    fields.phone = phoneBookField("Phone 1");
    fields.extension = phoneBookField("Ext 1");
    fields.fax = phoneBookField("Phone 3");
    fields.email = phoneBookField("Email");
    fields.taxId = phoneBookField("FTID");
    fields.license = phoneBookField("license");
    m_letterheadLines = LetterheadLines(fields);
}

// Draws the letterhead from the ordinary margins, then moves the top margin down so that the body
// starts below it. The pen, the tabs and the 10-point font stay set when it returns, so the code
// printing the body has to set its own.
void TForm_ContWastePrint::PrintPageHeader(report::Canvas &report)
{
    // The previous page's header left the top margin at BodyTop. Without this reset the next
    // letterhead would start there, 2 in down the page.
    printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
    const double left = report.marginLeft();
    const double width = report.pageWidth() - left - report.marginRight();
    report.clearTabs();
    // Two columns fill the width between the margins: 7.5 in of it would give 1.0 in for the logo
    // and 6.5 in for the text.
    report.setTabs(report::TabSet()
                       .addAt(left, LetterheadIndent, report::Justify::Left)
                       .add(width - LetterheadIndent, report::Justify::Left));
    report::Pen pen;
    pen.width = LetterheadPenWidth;
    report.setPen(pen);
    report::ReportFont nameFont;
    nameFont.name = "Times Bold";
    nameFont.size = 12;
    nameFont.bold = true;
    report.setFont(nameFont);
    report.gotoXY(left, report.marginTop() - LetterheadRise);
    report.newLine();
    // The empty cell steps over the logo's column, so the name lands in the second one.
    report.printTab("");
    report.printTab(core::ClaimTable->fieldByName("Contractor").asString());
    // Taken before the line advance that follows the rule, while y is still on the name's row.
    const double rule = report.y() + NameRuleDrop;
    report.line(left + LetterheadIndent, rule, report.pageWidth() - report.marginRight(), rule);
    report.newLine();
    report.setBold(false);

    report.setFont("Times Bold", 10);
    report.adjustLine();
    for (const std::string &line : m_letterheadLines) {
        report.printTab("");
        report.printTab(line);
        report.newLine();
    }

    // A logo with a side of no length has no scale to fit: nothing is drawn.
    if (core::CompanyLogo && core::CompanyLogo->width() > 0 && core::CompanyLogo->height() > 0) {
        const QImage &logo = *core::CompanyLogo;
        // The smaller ratio fits the longer side to 1 in and keeps the proportions: a logo of 300
        // by 150 pixels takes 1/300 and prints 1.0 by 0.5 in. A small logo is enlarged the same
        // way.
        const double scale = std::min(LogoSide / logo.width(), LogoSide / logo.height());
        report.stretchImage(logo, QRectF(LogoCorner, LogoCorner, logo.width() * scale, logo.height() * scale));
    }
    // The margin is set before home, which returns to the top margin and so puts the body's first
    // row under the letterhead.
    report.setMarginTop(BodyTop);
    report.home();
    // The marks start over with the page: no body and no rows are on it yet.
    BodyOnPage = 0;
    FreshPage = 1;
    RowsOnPage = 0;
}

// The line is adjusted after the restore, so that it follows the restored font and not the
// heading's.
void TForm_ContWastePrint::UseAppendixRowFont(report::Canvas &report)
{
    report.restoreFont(SavedRowFont);
    report.adjustLine();
}

// Both the row count and the printing take their figures here, so the room reserved and the rows
// printed agree that there is no privilege tax.
TotalsFigures TForm_ContWastePrint::wasteFigures()
{
    TotalsFigures figures = simplifiedFigures();
    figures.privilegeTax = 0;
    return figures;
}

// The canvas goes unused: the count depends on the figures alone.
int TForm_ContWastePrint::CountSimplifiedTotalsRows(report::Canvas &)
{
    return TotalsRowsReserved(wasteFigures(), false);
}

void TForm_ContWastePrint::PrintSimplifiedTotals(report::Canvas &report)
{
    printSimplifiedTotalsRows(report, wasteFigures(), false);
}

// Writes 21 keys, the same ones applyOptions reads; a key added to one belongs in the other. Some
// keys differ from their control's name in case, such as "CBENote" for CBEnote and "CBRemProt" for
// CBRemprot. "CBPrintSpec" takes the PrintSpecAlways field rather than the box, and "RBDetailed"
// holds the trade breakdown's choice as a single mark, false standing for the summary.
files::IniText TForm_ContWastePrint::optionsText()
{
    files::IniText options;
    const std::pair<const char *, bool> checks[] = {{"CBCover", CBCover->isChecked()},
        {"CBRecap", CBRecap->isChecked()}, {"CBENote", CBEnote->isChecked()}, {"CBVital", CBVital->isChecked()},
        {"CBIns", CBIns->isChecked()}, {"CBPrintSpec", PrintSpecAlways != 0}, {"CBEst", CBEst->isChecked()},
        {"CBOrder", CBOrder->isChecked()}, {"CBUOMs", CBUOMs->isChecked()}, {"CBMain", CBMain->isChecked()},
        {"CBNotes", CBNotes->isChecked()}, {"CBGNotes", CBGnotes->isChecked()}, {"CBBreak", CBBreak->isChecked()},
        {"CBUNotes", CBUnotes->isChecked()}, {"CBTPage", CBTPage->isChecked()}, {"CBAddons", CBAddons->isChecked()},
        {"CBRemProt", CBRemprot->isChecked()}, {"CBAST", CBAST->isChecked()},
        {"CBLessTrades", CBLessTrades->isChecked()}, {"CBTrades", CBTrades->isChecked()},
        {"RBDetailed", RGTradeBrkDwn->ItemIndex() == DetailedEntry}};
    for (const auto &[key, checked] : checks)
        writeCheck(options, key, checked);
    return options;
}

// Loads the marks one by one in a fixed order. Setting a box from code runs the same rule as a
// click, so a box loaded early can affect a later one.
void TForm_ContWastePrint::applyOptions(const files::IniText &options)
{
    const auto load = [&options](
                          QCheckBox *box, std::string_view key) { box->setChecked(readEstimateCheck(options, key)); };
    load(CBCover, "CBCover");
    load(CBRecap, "CBRecap");
    load(CBEnote, "CBENote");
    load(CBVital, "CBVital");
    load(CBIns, "CBIns");
    // The diagram is not among the stored keys: the list goes back to its first entry, or to no
    // selection when it is empty.
    LUCB->setCurrentIndex(LUCB->count() > 0 ? 0 : -1);
    load(CBEst, "CBEst");
    load(CBOrder, "CBOrder");
    // A disabled box cannot show a stored mark: it ends unchecked.
    for (const auto &[box, key] : {std::pair{CBUOMs, "CBUOMs"}, {CBMain, "CBMain"}})
        box->setChecked(box->isEnabled() && readEstimateCheck(options, key));
    load(CBNotes, "CBNotes");
    load(CBGnotes, "CBGNotes");
    load(CBBreak, "CBBreak");
    load(CBUnotes, "CBUNotes");
    load(CBTPage, "CBTPage");
    load(CBAddons, "CBAddons");
    load(CBRemprot, "CBRemProt");
    load(CBAST, "CBAST");
    load(CBLessTrades, "CBLessTrades");
    load(CBTrades, "CBTrades");
    // Any state but a stored detailed mark selects the summary entry.
    RGTradeBrkDwn->setItemIndex(readEstimateCheck(options, "RBDetailed") ? DetailedEntry : SummaryEntry);
    load(CBPrintSpec, "CBPrintSpec");
    // Copied here in any case, because setChecked sends no signal when the box already has that
    // state. optionsText writes this field, so it has to match the box.
    PrintSpecAlways = CBPrintSpec->isChecked() ? 1 : 0;
}

} // namespace contractor
