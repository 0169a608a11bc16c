#include "TForm_ReportPrint.h"

#include "PrintoutHelpers.h"

#include <printing/ReportBlocks.h>
#include <printing/StandardHeader.h>
#include <printing/TForm_Header.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <core/ProgInfo.h>
#include <core/UserPrefs.h>
#include <dialogs/MessageBox.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <report/Values.h>
#include <richtext/Editor.h>
#include <text/Errors.h>

#include <QLabel>
#include <QRectF>
#include <QString>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <tuple>
#include <utility>
#include <vector>

namespace documents {

namespace {

constexpr char ReportFile[] = "Report.DB";
constexpr char FieldFile[] = "RPTFIELD.DB";
constexpr char FooterFont[] = "Arial";

// A stored length in inches as whole twips, the fraction dropped. A length past any page is damage:
// kept within one, so that the margins added up stay an int.
constexpr double LargestStoredInches = 1000;

int twips(double inches)
{
    if (!std::isfinite(inches))
        return 0;
    return static_cast<int>(
        std::trunc(std::clamp(inches, -LargestStoredInches, LargestStoredInches) * richtext::TwipsPerInch));
}

std::string inchesText(int twips)
{
    return QString::number(twips / double(richtext::TwipsPerInch), 'f', 2).toStdString();
}

// A stored length as the row holds it, not as it was kept within a page: a damaged row is found by it.
std::string storedText(double inches)
{
    constexpr double LongestFixedText = 1e12;
    return QString::number(inches, std::abs(inches) < LongestFixedText ? 'f' : 'g', 2).toStdString();
}

// A report page smaller than an index card on either side is damage: on it, each line of the report
// breaks into many and each page holds one, so that it would print thousands of pages.
constexpr int SmallestPageTwips = 3 * richtext::TwipsPerInch;
constexpr int PaperWidthTwips = static_cast<int>(report::LetterWidth * richtext::TwipsPerInch);
constexpr int PaperHeightTwips = static_cast<int>(report::LetterHeight * richtext::TwipsPerInch);

// Two opposite margins together take at most half the page, so that the body keeps a sound share of
// it; cut alike where they take more. Returns what was cut, for the row's message.
std::string keepBodyShare(
    int &first, int &second, int pageTwips, const std::string &stored, const char *names, const char *extent)
{
    if (first + second <= pageTwips / 2)
        return {};
    const double share = pageTwips / 2.0 / (first + second);
    first = static_cast<int>(first * share);
    second = static_cast<int>(second * share);
    return std::string("the ") + names + " margins (" + stored + " in) leave the body no room on a page "
        + inchesText(pageTwips) + " in " + extent + ": cut to " + inchesText(first) + " + " + inchesText(second)
        + " in";
}

// The reader takes RTF only; the word processor's own format reads as no document at all.
bool isReadable(const std::string &bytes)
{
    return bytes.empty() || bytes.starts_with("{\\rtf");
}

} // namespace

TForm_ReportPrint::TForm_ReportPrint(QWidget *parent)
    : printing::TForm_PLVPrint(parent)
    , CB_PrintDefs(new QCheckBox(QStringLiteral("Print Merge Fields"), this))
{
    setObjectName(QStringLiteral("Form_ReportPrint"));
    CB_PrintDefs->setObjectName(QStringLiteral("CB_PrintDefs"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Options for Report Printing"), this);
    label->setVisible(false);
    layout->addWidget(label);
    layout->addWidget(CB_PrintDefs);
    // The print screen's options panel is far taller than the one option: it stands at the top.
    layout->setAlignment(Qt::AlignTop);
}

TForm_ReportPrint::~TForm_ReportPrint() = default;

void TForm_ReportPrint::SaveOptions(db::Field blobField)
{
    files::IniText options;
    options.writeString(PlvOptionsSection, "CB_PrintDefs", CB_PrintDefs->isChecked() ? "TRUE" : "FALSE");
    blobField.setBytes(options.bytes());
}

void TForm_ReportPrint::LoadOptions(db::Field blobField)
{
    const files::IniText options = files::IniText::parse(blobField.asBytes());
    CB_PrintDefs->setChecked(options.readString(PlvOptionsSection, "CB_PrintDefs", "FALSE") == "TRUE");
}

void TForm_ReportPrint::OpenTables()
{
    m_description.clear();
    ReportTable.setDatabaseName(files::toPath(core::GetClaimFolder()));
    ReportTable.setTableName(ReportFile);
    raiseOnFailure(core::OpenTableGuarded(&ReportTable, core::GeneralDatabaseException));
    // Without its row the table stands on another report, which must not print under this one's name.
    if (!ReportTable.findKey({SourceID}))
        throw platform::DatabaseError(rowName() + " is missing");
    m_description = ReportTable.fieldByName("Description").asString();

    ReportFieldTable.setDatabaseName(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)));
    ReportFieldTable.setTableName(FieldFile);
    ReportFieldTable.setOpenMode(db::OpenMode::ReadOnly);
    raiseOnFailure(core::OpenTableGuarded(&ReportFieldTable, core::GeneralDatabaseException));

    m_fontName = core::GetUserPrefString("RFontName", "Arial");
    m_fontSize = core::GetUserPrefInt("RFontSize", 10);
    LoadReportDocument();
}

void TForm_ReportPrint::LoadReportDocument()
{
    const bool locked = ReportTable.fieldByName("Locked").asBoolean();
    CB_PrintDefs->setEnabled(!locked);

    // Before the document is read: a page no report can print on fails the entry at once.
    const richtext::PageSetup page = usablePage();
    const std::string bytes = ReportTable.fieldByName(locked ? "lockedreport" : "report").asBytes();
    // An unreadable document would print as an empty report and be stored as the claim's.
    if (!isReadable(bytes))
        throw platform::DatabaseError(rowName() + ": the stored report is not in a format that can be read");
    richtext::RichDocument document = richtext::RichDocument::fromRtf(bytes, reportName());

    document.setPageSetup(page);

    printing::MarkStarParagraphs(document);
    // The fields are filled on a copy: the stored document keeps its fields for the next run.
    if (!locked) {
        document = document.merged([this](const std::string &name,
                                       const std::string &text) { return WPRichText1MailMergeGetText(name, text); },
            Qt::black);
    }
    {
        richtext::Editor header(document, richtext::TextArea::Header);
        printing::InsertStandardHeader(document, header, ReportTable);
        header.reformat();
    }
    {
        richtext::Editor footer(document, richtext::TextArea::Footer);
        footer.setFont(FooterFont, m_fontSize);
        footer.insertText(core::GetCompanyName() + "\nForm REP-1/" + core::GetVersionText());
        footer.endParagraph();
        footer.reformat();
    }
    WPRichText1 = std::move(document);
}

richtext::PageSetup TForm_ReportPrint::usablePage()
{
    const double left = ReportTable.fieldByName("lm").asFloat();
    const double right = ReportTable.fieldByName("rm").asFloat();
    const double top = ReportTable.fieldByName("tm").asFloat();
    const double bottom = ReportTable.fieldByName("bm").asFloat();
    const double width = ReportTable.fieldByName("pw").asFloat();
    const double height = ReportTable.fieldByName("ph").asFloat();
    richtext::PageSetup page;
    page.marginLeft = twips(left);
    page.marginRight = twips(right);
    page.marginTop = twips(top);
    page.marginBottom = twips(bottom);
    page.headerTop = 0;
    page.footerBottom = 0;
    const int storedWidth = twips(width);
    const int storedHeight = twips(height);
    const std::string storedPage = storedText(width) + " x " + storedText(height);

    // A blank or zero size is no page: the report prints on the program's own, as one without a
    // stored page would. A page larger than the paper is laid out on the paper, so that no line falls
    // past its edge.
    std::vector<std::string> changes;
    const richtext::PageSetup standard;
    if (storedWidth <= 0 || storedHeight <= 0) {
        changes.push_back("the stored page of " + storedPage + " in is no page: printed on " + inchesText(standard.width) + " x " + inchesText(standard.height)
            + " in");
    } else if (storedWidth < SmallestPageTwips || storedHeight < SmallestPageTwips) {
        throw platform::DatabaseError(reportName() + ": the stored page of " + storedPage
            + " in is too small to print a report on (" + inchesText(SmallestPageTwips)
            + " in a side at least)");
    } else {
        page.width = std::min(storedWidth, PaperWidthTwips);
        page.height = std::min(storedHeight, PaperHeightTwips);
        if (page.width != storedWidth || page.height != storedHeight)
            changes.push_back("the stored page of " + storedPage + " in is larger than the paper: laid out on " + inchesText(page.width) + " x "
                + inchesText(page.height) + " in");
    }
    // A margin below nought puts the body's edge past the paper's, and its lines off it.
    const std::tuple<int *, double, const char *> margins[] = {{&page.marginTop, top, "top"},
        {&page.marginBottom, bottom, "bottom"}, {&page.marginLeft, left, "left"}, {&page.marginRight, right, "right"}};
    for (const auto &[margin, stored, side] : margins) {
        if (*margin < 0) {
            changes.push_back(std::string("the stored ") + side + " margin (" + storedText(stored)
                + " in) is read as 0.00 in");
            *margin = 0;
        }
    }
    const std::string cuts[] = {keepBodyShare(page.marginTop, page.marginBottom, page.height,
                                    storedText(top) + " + " + storedText(bottom), "top and bottom", "high"),
        keepBodyShare(page.marginLeft, page.marginRight, page.width, storedText(left) + " + " + storedText(right),
            "left and right", "wide")};
    for (const std::string &cut : cuts) {
        if (!cut.empty())
            changes.push_back(cut);
    }
    if (!changes.empty()) {
        std::string message = reportName() + ": ";
        for (std::size_t change = 0; change < changes.size(); ++change)
            message += (change > 0 ? "; " : "") + changes[change];
        std::cerr << message << '\n';
    }
    return page;
}

std::string TForm_ReportPrint::WPRichText1MailMergeGetText(const std::string &fieldName, const std::string &currentText)
{
    if (CB_PrintDefs->isChecked())
        return currentText;
    return printing::ReportMergeFieldText(ReportFieldTable, fieldName, currentText);
}

void TForm_ReportPrint::PrintBody(report::Canvas &report)
{
    const double pageWidth = WPRichText1.pageSetup().width / double(richtext::TwipsPerInch);
    const double pageHeight = WPRichText1.pageSetup().height / double(richtext::TwipsPerInch);
    report.setBrush({Qt::black, report::BrushStyle::Clear, {}});
    report.setPen({Qt::black, report::PenStyle::Solid, 1.0, report::PenMode::Copy});
    report.setFont("Arial", 10);

    // The replay and the stretch both put document page k onto the whole report page: one path
    // serves both.
    const QRectF pageArea(0, 0, pageWidth, pageHeight);
    const int pages = WPRichText1.pageCount();
    for (int page = 0; page < pages; ++page) {
        try {
            WPRichText1.drawPage(report, page, pageArea);
        } catch (const platform::Error &error) {
            dialogs::showMessage(dialogs::Style::Information, "Information",
                std::string(error.what()) + " ReportPrint RSOnPrint Error", dialogs::Buttons::Ok, dialogs::Button::Ok);
        }
        if (page + 1 < pages)
            report.newPage();
    }
}

void TForm_ReportPrint::CloseTables()
{
    raiseOnFailure(core::CloseTableGuarded(&ReportTable, core::GeneralDatabaseException));
    raiseOnFailure(core::CloseTableGuarded(&ReportFieldTable, core::GeneralDatabaseException));
}

std::string TForm_ReportPrint::reportDescription() const
{
    return m_description;
}

std::string TForm_ReportPrint::rowName() const
{
    return std::string(ReportFile) + " row " + std::to_string(SourceID);
}

std::string TForm_ReportPrint::reportName() const
{
    return rowName() + " (\"" + m_description + "\")";
}

} // namespace documents
