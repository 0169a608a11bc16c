/*
 * Prints the claim's service invoice from the invoice settings table, the claim table and the
 * phone book. OpenTables reads the rates, the billing mode and the choice of showing the net
 * column; PrintBody then works down the page: heading and parties, claim block, item table, totals
 * and, if wanted, the comments. The steps share the canvas position, m_width and m_shading, so
 * their order matters: the item table is filled with empty rows down to a computed limit, which
 * leaves the room for the totals and the comment box. CloseTables ends the run, while the options
 * travel separately through a blob field and the user preferences.
 */
#include "TForm_InvoicePrint.h"

#include "InvoiceSettings.h"
#include "PrintoutHelpers.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <core/UserPrefs.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/MemoBuffer.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace documents {

namespace {

using printing::NameOrder;
using report::BoxLine;
using report::Justify;

constexpr int InvoiceCellMargin = 3; // hundredths of an inch
constexpr double SmallCellWidth = 1.5; // inches
constexpr double PartyCellWidth = 3.0; // inches, also the right block's distance from the right margin
constexpr double BlankCellWidth = 0.2; // inches
constexpr double LogoSide = 2.0; // inches, the logo's longer side
constexpr double LogoCorner = 0.5; // inches from the paper's top-left corner
constexpr double SpacerHeight = 4.0 / 72.0; // inches: 4 points
// Has to cover the comment box, whose top edge lies 1.3 inches above the bottom margin, with some
// distance to the totals row.
constexpr double CommentsBoxHeight = 1.8; // inches kept free above the bottom for the comments
constexpr double PlainBottomRoom = 0.3; // inches
constexpr double InvoiceTotalsRoom = 0.4; // inches
constexpr double ShareRowsRoom = 0.4; // inches
constexpr int CommentLines = 5;
constexpr char ItemPad[] = "    "; // every item text ends with four blanks
constexpr int MiscCharges = 5;

const BoxLine Boxed = BoxLine::All;
const BoxLine Sides = BoxLine::Left | BoxLine::Right;

// A blank cell for 0.
std::string moneyOrBlank(double amount)
{
    return amount == 0 ? std::string() : money(amount);
}

// The process's money format with other decimals for as long as it lives: every later money text
// of the run keeps the regional decimals, however this one ends.
class MoneyDecimals
{
public:
    // The old value is saved in the initializer, before the body changes the setting. Copying is
    // deleted because a second object would restore the decimals at the wrong moment.
    explicit MoneyDecimals(int decimals)
        : m_saved(text::formatSettings().CurrencyDecimals)
    {
        text::formatSettings().CurrencyDecimals = decimals;
    }
    ~MoneyDecimals() { text::formatSettings().CurrencyDecimals = m_saved; }
    MoneyDecimals(const MoneyDecimals &) = delete;
    MoneyDecimals &operator=(const MoneyDecimals &) = delete;

private:
    int m_saved;
};

// The phone book's flag field of each party an invoice can name.
struct PartyRole
{
    std::string_view choice;
    std::string_view flagField;
    bool isPerson;
};

// The choice texts are compared exactly with the settings' "From" and "To" fields. A person is
// printed by first, middle and last name, the others by company name. "Owner" is not in the list,
// as its address comes from the claims table.
constexpr std::array<PartyRole, 5> PartyRoles{{
    {"Adjuster", "Adjuster", true},
    {"Adjusting Company", "AdjCompany", false},
    {"Contractor", "Contractor", false},
    {"Carrier / Client", "Carrier", false},
    {"Estimator", "MT Bool", true},
}};

// Yields one or two lines: the first is taken even when it is empty, the second if the field has
// one, and further lines are dropped.
std::vector<std::string> streetLines(const db::Field &street)
{
    std::vector<std::string> lines{printing::GetFieldLine(street, 0)};
    if (printing::CountFieldLines(street) >= 2)
        lines.push_back(printing::GetFieldLine(street, 1));
    return lines;
}

} // namespace

TForm_InvoicePrint::TForm_InvoicePrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
    , CB1(new QCheckBox(QStringLiteral("Show Adjuster % on Invoice"), this))
    , CB2(new QCheckBox(QStringLiteral("Turn off Shading on print out"), this))
    , RB_TandE(new QRadioButton(QStringLiteral("Time and Expense"), this))
    , RB_Sch(new QRadioButton(QStringLiteral("Fee Schedule"), this))
    , RGShading(new core::RadioGroup(QStringLiteral("Shading"),
          {QStringLiteral("None"), QStringLiteral("5%"), QStringLiteral("10%"), QStringLiteral("15%"),
              QStringLiteral("20%"), QStringLiteral("25%")},
          this))
    , CheckBox1(new QCheckBox(QStringLiteral("Include Company Logo "), this))
{
    setObjectName(QStringLiteral("Form_InvoicePrint"));
    CB1->setObjectName(QStringLiteral("CB1"));
    CB1->setToolTip(QStringLiteral("Include Net on print out"));
    CB2->setObjectName(QStringLiteral("CB2"));
    RB_TandE->setObjectName(QStringLiteral("RB_TandE"));
    RB_Sch->setObjectName(QStringLiteral("RB_Sch"));
    RGShading->setObjectName(QStringLiteral("RGShading"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    RB_TandE->setChecked(true);
    // These three stay out of the user's sight, but the two radio buttons still carry state:
    // OpenTables checks one of them from the settings, and PrintBody and PrintInvoiceTotals branch
    // on it.
    CB2->hide();
    RB_TandE->hide();
    RB_Sch->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Options for Invoice Printing"), this));
    for (QWidget *control : std::initializer_list<QWidget *>{CB1, CB2, RB_TandE, RB_Sch, RGShading, CheckBox1})
        layout->addWidget(control);
    // Connected before FormCreate selects the stored item, so that a change made there already
    // reaches RGShadingClick.
    connect(RGShading, &core::RadioGroup::ItemIndexChanged, this, &TForm_InvoicePrint::RGShadingClick);
    FormCreate();
}

TForm_InvoicePrint::~TForm_InvoicePrint()
{
    FormDestroy();
}

void TForm_InvoicePrint::FormCreate()
{
    int item = core::GetUserPrefInt("Inv_CB2Shading_Value", DefaultShadingItem);
    // The master setting, when on, takes precedence over the invoice's own preference, and counts
    // as item 0 when it has no stored value.
    if (core::GetUserPrefBool("MasterShading", false))
        item = core::GetUserPrefInt("MasterShading_Value", 0);
    RGShading->setItemIndex(item);
}

void TForm_InvoicePrint::showEvent(QShowEvent *event)
{
    printing::TForm_PLVPrint::showEvent(event);
    m_shownToUser = true;
}

// Runs from the destructor's body, while the child widgets still exist. isHidden asks for the
// group's own state; isVisible would be false here as soon as the form itself is closed.
void TForm_InvoicePrint::FormDestroy()
{
    // A form no user saw holds no user's choice: storing it would overwrite the one in the shared
    // UserP.ini with every invoice printed.
    if (m_shownToUser && !RGShading->isHidden())
        core::SetUserPrefString("Inv_CB2Shading_Value", std::to_string(RGShading->ItemIndex()));
}

void TForm_InvoicePrint::RGShadingClick()
{
    // An index of -1, nothing selected, counts as item 0 and gives no shading.
    m_shading = std::max(RGShading->ItemIndex(), 0) * ShadingStep;
}

void TForm_InvoicePrint::SaveOptions(db::Field blobField)
{
    // The billing mode is not among the options: it belongs to the invoice and is read from the
    // settings table in OpenTables.
    files::IniText options;
    options.writeString(PlvOptionsSection, "CB1", CB1->isChecked() ? "TRUE" : "FALSE");
    options.writeInteger(PlvOptionsSection, "CB2Shading_Value", RGShading->ItemIndex());
    options.writeString(PlvOptionsSection, "CB_Logo", CheckBox1->isChecked() ? "TRUE" : "FALSE");
    blobField.setBytes(options.bytes());
}

void TForm_InvoicePrint::LoadOptions(db::Field blobField)
{
    const files::IniText options = files::IniText::parse(blobField.asBytes());
    // Only the exact text TRUE checks a box, and a missing key gives the defaults. The net column
    // choice must be loaded before OpenTables, which copies it into m_showShare.
    CB1->setChecked(options.readString(PlvOptionsSection, "CB1", "FALSE") == "TRUE");
    RGShading->setItemIndex(options.readInteger(PlvOptionsSection, "CB2Shading_Value", DefaultShadingItem));
    CheckBox1->setChecked(options.readString(PlvOptionsSection, "CB_Logo", "FALSE") == "TRUE");
}

void TForm_InvoicePrint::OpenTables()
{
    OpenInvoiceSettings(Table_MTInv);
    // The rates are read once here and used both for the item rows and for the net total, so the
    // two work from the same figures.
    m_hourly = InvoiceRate(Table_MTInv, "Hourly");
    m_mileage = InvoiceRate(Table_MTInv, "Mileage");
    m_photo = InvoiceRate(Table_MTInv, "Photo");
    // Fixed for the run: the columns, the item rows and the totals all ask m_showShare, and a box
    // changed between them would give rows that do not match their tabs.
    m_showShare = CB1->isChecked();
    // The radio buttons share one parent and exclude each other, so checking one clears the other
    // and testing RB_TandE alone is enough later.
    if (Table_MTInv.fieldByName("TandE Boolean").asBoolean())
        RB_TandE->setChecked(true);
    else
        RB_Sch->setChecked(true);
}

void TForm_InvoicePrint::CloseTables()
{
    if (core::CloseTableGuarded(&Table_MTInv, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
}

std::string TForm_InvoicePrint::fieldText(std::string_view fieldName)
{
    return Table_MTInv.fieldByName(fieldName).asString();
}

double TForm_InvoicePrint::fieldAmount(std::string_view fieldName)
{
    return Table_MTInv.fieldByName(fieldName).asFloat();
}

void TForm_InvoicePrint::PrintBody(report::Canvas &report)
{
    // Takes the shade from the current selection, whether or not a change signal came before.
    RGShadingClick();
    report.resetDrawingTools();
    printing::SetReportMargins(report, PageMargin, PageMargin, PageMargin, PageMargin);
    printing::PrintStandardFooter(report, "Invoice", "INV-1/" + core::GetVersionText());
    // Needs the margins set above. The claim block and the item columns divide this width, so it
    // must be known before either is printed.
    m_width = report.pageWidth() - (report.marginLeft() + report.marginRight());
    PrintInvoiceHeading(report);
    PrintInvoiceClaimBlock(report);
    if (RB_TandE->isChecked())
        PrintTimeAndExpense(report);
    else
        PrintFeeSchedule(report);
    PrintMiscCharges(report);
    PrintInvoiceTotals(report);
    if (Table_MTInv.fieldByName("Include in Notes").asBoolean())
        PrintInvoiceComments(report);
}

TForm_InvoicePrint::Party TForm_InvoicePrint::phoneBookParty(std::string_view choice)
{
    const auto role = std::find_if(
        PartyRoles.begin(), PartyRoles.end(), [&](const PartyRole &known) { return known.choice == choice; });
    // An unknown or empty choice gives an empty party, which prints as blank cells instead of
    // stopping the invoice.
    if (role == PartyRoles.end())
        return {};
    const auto field = [&](std::string_view name, int line = 0) {
        return printing::GetPhoneBookField(role->flagField, name, line);
    };
    Party party;
    party.name = role->isPerson
        ? printing::FormatPersonName(field("First Name"), field("MI"), field("Last Name"), NameOrder::FirstLast)
        : field("Company");
    party.street.push_back(field("Address 2"));
    if (printing::CountPhoneBookFieldLines(role->flagField, "Address 2") >= 2)
        party.street.push_back(field("Address 2", 1));
    party.cityLine = printing::FormatCityStateZip(field("City 2"), field("State 2"), field("Zip 2"));
    party.phone = field("Phone 1");
    party.email = field("Email");
    party.taxId = field("FTID");
    return party;
}

TForm_InvoicePrint::Party TForm_InvoicePrint::ownerParty() const
{
    // A dataset of its own, opened and closed within this call, so the position of the shared
    // claim table is not touched.
    db::Dataset claims;
    claims.setDatabaseName(files::toPath(core::GetClaimFolder()));
    claims.setTableName("Claims");
    if (core::OpenTableGuarded(&claims, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
    Party party;
    party.name = printing::FormatPersonNameFields(
        claims, "Primary Ins First Name", "Primary Ins Initial", "Primary Ins Last Name", NameOrder::FirstLast);
    party.street = streetLines(claims.fieldByName("Primary Ins Street"));
    party.cityLine =
        printing::FormatCityStateZipFields(claims, "Primary Ins City", "Primary Ins State", "Primary Ins Zip");
    if (core::CloseTableGuarded(&claims, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
    return party;
}

void TForm_InvoicePrint::PrintInvoiceHeading(report::Canvas &report)
{
    const double left = report.marginLeft();
    const double top = report.marginTop();
    const double right = report.pageWidth() - report.marginRight();
    report.setFont("Arial", 16);
    report.setX(left);
    report.setLineTop(top);
    report.newLine();
    report.printRight("SERVICE INVOICE", right);
    report.setFont("Arial", 10);
    // The title was set one line down in 16 point type. Going back to the top margin makes the
    // lines below count from there in 10 point type, independent of the title's height.
    report.setX(left);
    report.setLineTop(top);

    if (CheckBox1->isChecked() && core::CompanyLogo) {
        const QImage &logo = *core::CompanyLogo;
        // The smaller factor fits the longer side to 2 inches and keeps the proportions: 400 by
        // 200 pixels give min(0.005, 0.01) = 0.005, so 2.0 by 1.0 inches. A smaller picture is
        // enlarged by the same rule.
        const double scale = std::min(LogoSide / logo.width(), LogoSide / logo.height());
        report.stretchImage(logo, QRectF(LogoCorner, LogoCorner, logo.width() * scale, logo.height() * scale));
    }

    // The right block is 3 inches wide and ends at the right margin; its two small cells of 1.5
    // inches fill it exactly.
    const double blockLeft = right - PartyCellWidth;
    const auto smallCells = [&](BoxLine lines, int shade) {
        return report::TabSet()
            .addAt(blockLeft, SmallCellWidth, Justify::Center, lines, InvoiceCellMargin, shade)
            .add(SmallCellWidth, Justify::Center, lines, InvoiceCellMargin, shade);
    };
    report.setTabs(smallCells(Boxed, m_shading));
    for (int line = 0; line < 4; ++line)
        report.newLine();
    report.printTab("DATE");
    report.printTab("OUR FILE NUMBER");
    // The values go under their captions in the same cells, now without lines and shade. The tabs
    // must change before the new line is printed into.
    report.setTabs(smallCells(BoxLine::None, 0));
    report.newLine();
    report.printTab(core::ClaimTable->fieldByName("DInvoiced").asString());
    report.printTab(core::ClaimTable->fieldByName("ClaimNumber").asString());

    report.newLine();
    report.newLine();
    report.setTabs(report::TabSet()
                       .addAt(blockLeft, SmallCellWidth, Justify::Center, Boxed, InvoiceCellMargin, m_shading)
                       .add(SmallCellWidth, Justify::Center, Boxed, InvoiceCellMargin, 0));
    report.printTab("INVOICE NUMBER");
    report.printTab(fieldText("InvNumber"));
    report.newLine();

    const auto partyCells = [&](BoxLine lines, int shade) {
        return report::TabSet()
            .addAt(left, PartyCellWidth, Justify::Left, lines, InvoiceCellMargin, shade)
            .addAt(blockLeft, PartyCellWidth, Justify::Left, lines, InvoiceCellMargin, shade);
    };
    report.setTabs(partyCells(Boxed, m_shading));
    for (int line = 0; line < 3; ++line)
        report.newLine();
    report.printTab("FROM:");
    report.printTab("TO:");
    report.setTabs(partyCells(BoxLine::None, 0));

    const std::string to = fieldText("To");
    // The owner has to be singled out before the phone book is asked, since phoneBookParty does
    // not know that choice and would return an empty party.
    const Party toParty = to == "Owner" ? ownerParty() : phoneBookParty(to);
    printParties(report, phoneBookParty(fieldText("From")), toParty);
}

void TForm_InvoicePrint::printParties(report::Canvas &report, const Party &from, const Party &to)
{
    report.newLine();
    report.printTab(from.name);
    report.printTab(to.name);
    report.newLine();

    std::vector<std::string> fromLines = from.street;
    // The city line is added even when it is empty, so the sender has at least one line and the
    // size() - 1 below cannot wrap around for an empty party.
    fromLines.push_back(from.cityLine);
    std::vector<std::string> toLines = to.street;
    toLines.push_back(to.cityLine);
    // Both addresses start on one line; the block goes on below the sender's.
    const double top = report.lineTop();
    const std::size_t rows = std::max(fromLines.size(), toLines.size());
    for (std::size_t row = 0; row < rows; ++row) {
        report.printTab(row < fromLines.size() ? fromLines[row] : std::string());
        report.printTab(row < toLines.size() ? toLines[row] : std::string());
        report.newLine();
    }
    // Moves back to the sender's last address line; the two line feeds then leave one blank line.
    // With two sender lines and three recipient lines, the recipient's third stands beside that
    // blank line and the phone follows on the next one.
    report.setLineTop(top + static_cast<double>(fromLines.size() - 1) * report.lineHeight());
    report.newLine();
    report.newLine();

    // From here on just the left cell is filled: the recipient's phone, email and tax number are
    // not printed. Without a tax number the cell stays blank, caption included.
    report.printTab("Phone : " + from.phone);
    report.newLine();
    report.printTab("Email : " + from.email);
    report.newLine();
    report.printTab(from.taxId.empty() ? std::string() : "Fed. Tax ID : " + from.taxId);
}

void TForm_InvoicePrint::PrintInvoiceClaimBlock(report::Canvas &report)
{
    const double cellWidth = m_width / 3;
    const auto cells = [&](int shade) {
        return report::TabSet()
            .addAt(report.marginLeft(), cellWidth, Justify::Left, Boxed, InvoiceCellMargin, shade)
            .add(cellWidth, Justify::Left, Boxed, InvoiceCellMargin, shade)
            .add(cellWidth, Justify::Left, Boxed, InvoiceCellMargin, shade);
    };
    const auto claimDate = [](std::string_view fieldName) {
        const db::Field field = core::ClaimTable->fieldByName(fieldName);
        // A null field and a date of day 0 both mean that no date was entered and print as a blank
        // cell.
        return field.isNull() || field.asDateTime().days == 0 ? std::string() : text::DateToStr(field.asDateTime());
    };
    const std::string adjuster = printing::FormatPersonName(printing::GetPhoneBookField("Adjuster", "First Name", 0),
        printing::GetPhoneBookField("Adjuster", "MI", 0), printing::GetPhoneBookField("Adjuster", "Last Name", 0),
        NameOrder::LastFirst);
    // Captions and values alternate, captions on the even rows, and the loop below takes the
    // shading from that. A new pair must be added as two rows, and the claim amount has to stay
    // the last cell to be printed as a figure.
    const std::array<std::array<std::string, 3>, 6> rows{{
        {"INSURED", "POLICY NUMBER", "CLAIM NUMBER"},
        {printing::GetInsuredName(1, NameOrder::LastFirst), core::ClaimTable->fieldByName("PolicyNumber").asString(),
            core::ClaimTable->fieldByName("UsersClaimName").asString()},
        {"TYPE OF LOSS", "DATE OF LOSS", "ADJUSTER"},
        {printing::GetLossTypeText(), core::ClaimTable->fieldByName("DateOfLoss").asString(), adjuster},
        {"DATE RECEIVED", "DATE CLOSED", "CLAIM AMOUNT"},
        {claimDate("DReceived"), claimDate("DClosed"), moneyOrBlank(fieldAmount("Claim Amount"))},
    }};
    report.newLine();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        report.newLine();
        // The claim number's "Q" and the names' commas keep their tails off the boxes' lines.
        if (row == 0)
            report.setRoomUnderText(report::RuledRowRoom);
        const bool header = row % 2 == 0;
        report.setTabs(cells(header ? m_shading : 0));
        // The claim amount, last of the block, is its one figure.
        const bool amounts = row == rows.size() - 1;
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            if (amounts && column == rows[row].size() - 1)
                report.printFigure(rows[row][column]);
            else
                report.printTab(rows[row][column]);
        }
    }
    report.newLine();
    // Takes the extra room back, so that the item table's rows return to their normal height.
    report.setRoomUnderText(0);
}

// The one source of the item table's layout, so that rows, heading and total line up. Rows have
// side lines only, which join into continuous verticals; Heading and Total share one boxed, shaded
// and centred form. The description and the narrow blank cell leave out the line between them and
// look like one cell.
report::TabSet TForm_InvoicePrint::itemColumns(const report::Canvas &report, ItemCells cells) const
{
    const bool row = cells == ItemCells::Row;
    const int shade = row ? 0 : m_shading;
    const BoxLine whole = row ? Sides : Boxed;
    const BoxLine openRight = row ? BoxLine::Left : BoxLine::Left | BoxLine::Top | BoxLine::Bottom;
    const BoxLine openLeft = row ? BoxLine::Right : BoxLine::Right | BoxLine::Top | BoxLine::Bottom;
    const Justify itemJustify = row ? Justify::Right : Justify::Center;
    const Justify textJustify = row ? Justify::Left : Justify::Center;
    const Justify amountJustify = row ? Justify::Right : Justify::Center;
    report::TabSet columns;
    if (m_showShare) {
        // The two amount cells share the last quarter less the blank cell, plus the half inch
        // taken from the item cell. For a width of 8 inches: 1.5 + 4 + 0.2 + 1.15 + 1.15 = 8.
        const double amountWidth = (m_width / 4 - BlankCellWidth) / 2 + 0.25;
        columns.addAt(report.marginLeft(), m_width / 4 - 0.5, itemJustify, whole, InvoiceCellMargin, shade)
            .add(m_width / 2, textJustify, openRight, InvoiceCellMargin, shade)
            .add(BlankCellWidth, Justify::Left, openLeft, InvoiceCellMargin, shade)
            .add(amountWidth, amountJustify, whole, InvoiceCellMargin, shade)
            .add(amountWidth, amountJustify, whole, InvoiceCellMargin, shade);
    } else if (row) {
        // The amount is split into a figure and a blank tail, which holds the figure off the right
        // line. For 8 inches that is 1.6 + 0.2, the same 1.8 as the single amount cell of the
        // heading below.
        columns.addAt(report.marginLeft(), m_width / 4, itemJustify, whole, InvoiceCellMargin, shade)
            .add(m_width / 2, textJustify, openRight, InvoiceCellMargin, shade)
            .add(BlankCellWidth, Justify::Left, openLeft, InvoiceCellMargin, shade)
            .add(m_width / 4 - 2 * BlankCellWidth, amountJustify, BoxLine::Left, InvoiceCellMargin, shade)
            .add(BlankCellWidth, Justify::Left, BoxLine::Right, InvoiceCellMargin, shade);
    } else {
        columns.addAt(report.marginLeft(), m_width / 4, itemJustify, whole, InvoiceCellMargin, shade)
            .add(m_width / 2, textJustify, openRight, InvoiceCellMargin, shade)
            .add(BlankCellWidth, Justify::Left, openLeft, InvoiceCellMargin, shade)
            .add(m_width / 4 - BlankCellWidth, amountJustify, whole, InvoiceCellMargin, shade);
    }
    return columns;
}

void TForm_InvoicePrint::PrintItemSpacer(report::Canvas &report)
{
    // A thin row of empty cells, printed so that the vertical lines run on through the gap between
    // two items. The line height has to go back to the font's afterwards, or the following rows
    // would be 4 points high too.
    report.setLineHeight(SpacerHeight);
    report.setTabs(itemColumns(report, ItemCells::Row));
    for (int cell = 0; cell < report.tabs().count(); ++cell)
        report.printTab("");
    report.newLine();
    report.setLineHeightMethod(report::LineHeightMethod::Font);
}

void TForm_InvoicePrint::printItemHeading(report::Canvas &report)
{
    report.newLine();
    report.setTabs(itemColumns(report, ItemCells::Heading));
    report.printTab("ITEM");
    report.printTab("DESCRIPTION");
    report.printTab("");
    if (m_showShare) {
        report.printTab("GROSS");
        report.printTab("NET");
    } else {
        report.printTab("AMOUNT");
    }
}

// Starts a row and leaves its tabs set; it must come before printItemRow, which only fills the
// cells. The flag belongs to the caller and keeps the spacer away from the line right under the
// heading.
void TForm_InvoicePrint::printItemLine(report::Canvas &report, bool &firstRow)
{
    report.newLine();
    if (!firstRow)
        PrintItemSpacer(report);
    firstRow = false;
    report.setTabs(itemColumns(report, ItemCells::Row));
}

// Fills the five cells that the row layout has with or without the net column. The net is the
// given percent of the amount: 60 percent of 250.00 prints 150.00.
void TForm_InvoicePrint::printItemRow(
    report::Canvas &report, std::string_view item, std::string_view description, double amount, double sharePercent)
{
    report.printTab(std::string(item) + ItemPad);
    report.printTab(description);
    report.printTab("");
    report.printFigure(money(amount));
    // The plain table ends each row with a blank cell that carries its right line.
    if (m_showShare)
        report.printFigure(money(sharePercent * amount / 100));
    else
        report.printTab("");
}

void TForm_InvoicePrint::PrintTimeAndExpense(report::Canvas &report)
{
    printItemHeading(report);

    const double commission = fieldAmount("Commision");
    const double expense = fieldAmount("Expense");
    bool firstRow = true;
    if (fieldAmount("Total Hours") != 0) {
        std::string description;
        double amount = 0;
        {
            // Lives until the end of the block, so the hourly rate is written with the rate's
            // decimals while printItemRow below formats the amounts with the regional ones again.
            const MoneyDecimals rateDecimals(InvoiceRateDecimals);
            const std::string hours = fieldText("Total Hours");
            description = hours + " Hours @ " + money(m_hourly);
            // Calculates from the same text that is printed as the hours, and rounds to cents:
            // 12.5 hours at 45.00 give 562.50. Hours earn the commission percent, all other items
            // of this table the expense percent.
            amount = core::RoundDecimals(2, core::ParseMoneyText(hours, InvoiceRateDecimals) * m_hourly);
        }
        printItemLine(report, firstRow);
        printItemRow(report, "Services:", description, amount, commission);
    }
    if (fieldAmount("Total Photos") != 0) {
        std::string description;
        {
            const MoneyDecimals rateDecimals(InvoiceRateDecimals);
            description = fieldText("Total Photos") + " Photos @ " + money(m_photo);
        }
        printItemLine(report, firstRow);
        printItemRow(report, "Photographs:", description,
            core::RoundDecimals(InvoiceRateDecimals, fieldAmount("Total Photos") * m_photo), expense);
    }
    if (fieldAmount("Total Miles") != 0) {
        std::string description;
        {
            const MoneyDecimals rateDecimals(InvoiceRateDecimals);
            description = fieldText("Total Miles") + " Miles @ " + money(m_mileage);
        }
        printItemLine(report, firstRow);
        printItemRow(
            report, "Miles:", description, core::RoundDecimals(2, fieldAmount("Total Miles") * m_mileage), expense);
    }
    const std::array<std::pair<const char *, const char *>, 5> expenses{{
        {"Official Reports:", "Total Reports"},
        {"Tolls:", "Total Tolls"},
        {"Phone:", "Total Phone Bill"},
        {"Parking:", "Total Parking"},
        {"Other:", "Total Other"},
    }};
    // These amounts are stored ready-made, so there is no rate to describe and the description
    // stays empty. A zero amount takes no row.
    for (const auto &[item, field] : expenses) {
        const double amount = fieldAmount(field);
        if (amount == 0)
            continue;
        printItemLine(report, firstRow);
        printItemRow(report, item, "", amount, expense);
    }
}

void TForm_InvoicePrint::PrintFeeSchedule(report::Canvas &report)
{
    printItemHeading(report);
    const double subTotal = fieldAmount("Schedule Sub Total");
    // Without a fee the table keeps its heading and gets no row. A fee without a schedule name is
    // printed with an empty description.
    if (subTotal == 0)
        return;
    const std::string name = fieldText("Schedule Name");
    bool firstRow = true;
    printItemLine(report, firstRow);
    printItemRow(
        report, "Services:", name.empty() ? std::string() : "Fee Based on " + name, subTotal, fieldAmount("Commision"));
}

void TForm_InvoicePrint::PrintMiscCharges(report::Canvas &report)
{
    const double expense = fieldAmount("Expense");
    // The field names are built from the number, "Misc Desc1" with "Misc1" up to 5. A charge is
    // left out when both its text and its amount are missing; a text alone prints with blank
    // amount cells, which is why moneyOrBlank is used here.
    for (int charge = 1; charge <= MiscCharges; ++charge) {
        const std::string description = fieldText("Misc Desc" + std::to_string(charge));
        const double amount = fieldAmount("Misc" + std::to_string(charge));
        if (description.empty() && amount == 0)
            continue;
        report.newLine();
        PrintItemSpacer(report);
        report.setTabs(itemColumns(report, ItemCells::Row));
        report.printTab(std::string("Misc:") + ItemPad);
        report.printTab(description);
        report.printTab("");
        report.printFigure(moneyOrBlank(amount));
        if (m_showShare)
            report.printFigure(moneyOrBlank(expense * amount / 100));
        else
            report.printTab("");
    }
}

void TForm_InvoicePrint::PrintInvoiceTotals(report::Canvas &report)
{
    const bool withComments = Table_MTInv.fieldByName("Include in Notes").asBoolean();
    const double commission = fieldAmount("Commision");
    const double expense = fieldAmount("Expense");
    const auto emptyRow = [&] {
        report.setTabs(itemColumns(report, ItemCells::Row));
        for (int cell = 0; cell < report.tabs().count(); ++cell)
            report.printTab("");
    };

    // The lowest position at which another filler row may start. On an 11 inch page with a 0.5
    // inch bottom margin and comments: 11 - 0.5 - 0.4 - 1.8 = 8.3, and 7.9 when the two percent
    // rows come as well.
    double limit = report.pageHeight() - report.marginBottom() - InvoiceTotalsRoom
        - (withComments ? CommentsBoxHeight : PlainBottomRoom);
    if (m_showShare)
        limit -= ShareRowsRoom;
    // Draws the side lines down to the limit, so the totals stand at about the same height however
    // many items there are. A table already below the limit gets no filler.
    while (report.y() <= limit) {
        report.newLine();
        emptyRow();
    }

    if (m_showShare) {
        const auto shareRow = [&](const char *label, const char *field) {
            report.newLine();
            // A percent of 0 still takes its row, left empty, so the totals below do not move up.
            if (fieldAmount(field) == 0) {
                emptyRow();
                return;
            }
            report.setTabs(itemColumns(report, ItemCells::Row));
            report.printTab(std::string(label) + ItemPad);
            report.printFigure(fieldText(field) + "%");
            for (int cell = 2; cell < report.tabs().count(); ++cell)
                report.printTab("");
        };
        shareRow("Commission:", "Commision");
        shareRow("Expense:", "Expense");
    }

    report.newLine();
    report.setTabs(itemColumns(report, ItemCells::Row));
    // The larger bold type is for this row alone; popFont brings back the former font for the
    // totals.
    report.pushFont();
    report.setFont("Arial", 14);
    report.setBold(true);
    report.printTab("");
    report.printTab("THANK YOU");
    for (int cell = 2; cell < report.tabs().count(); ++cell)
        report.printTab("");
    report.popFont();
    report.newLine();
    emptyRow();

    // The gross is the total stored in the settings, not a sum of the printed rows. The net is
    // worked out here: with 60 percent commission, 100 percent expense, 500 of services and 80 of
    // expenses it is 300 + 80 = 380.
    double gross = 0;
    double net = 0;
    if (RB_TandE->isChecked()) {
        gross = fieldAmount("Time and Expense cost");
        const double services = core::ParseMoneyText(fieldText("Total Hours"), 2) * m_hourly;
        const double miles = core::RoundDecimals(2, fieldAmount("Total Miles") * m_mileage);
        const double photos = core::RoundDecimals(2, fieldAmount("Total Photos") * m_photo);
        // The miscellaneous charges are part of this sum because PrintMiscCharges gives them the
        // expense percent too, in either billing mode.
        double expenses = miles + photos;
        for (const char *field :
            {"Total Phone Bill", "Total Tolls", "Total Parking", "Total Reports", "Total Other", "Total Misc"})
            expenses += fieldAmount(field);
        net = commission * services / 100 + expense * expenses / 100;
    } else {
        gross = fieldAmount("Schedule cost");
        net = commission * fieldAmount("Schedule Sub Total") / 100 + expense * fieldAmount("Total Misc") / 100;
    }
    report.newLine();
    // The total layout has one cell less than a row when the net is not shown, so no blank tail
    // follows the gross.
    report.setTabs(itemColumns(report, ItemCells::Total));
    report.printTab("");
    report.printTab(m_showShare ? "Total Amount Due / Amount Due Estimator" : "Total Amount Due");
    report.printTab("");
    report.printFigure(moneyOrBlank(gross));
    if (m_showShare)
        report.printFigure(moneyOrBlank(net));
}

void TForm_InvoicePrint::PrintInvoiceComments(report::Canvas &report)
{
    const double bottom = report.pageHeight() - report.marginBottom();
    const double left = report.marginLeft();
    const double right = report.pageWidth() - report.marginRight();
    // A frame one inch high, placed from the bottom margin and not from the current position; it
    // relies on the room that PrintInvoiceTotals kept free. The text starts 0.2 inches below its
    // top, 0.1 inches in from either side, and stops after five lines.
    report.rectangle(left, bottom - 1.3, right, bottom - 0.3);
    report.gotoXY(left, bottom - 1.1);
    report::MemoBuffer comments(Table_MTInv.fieldByName("comment").asText());
    comments.setPrintStart(left + 0.1);
    comments.setPrintEnd(right - 0.1);
    report.printMemo(comments, CommentLines, report::MemoTabs::Without);
}

} // namespace documents
