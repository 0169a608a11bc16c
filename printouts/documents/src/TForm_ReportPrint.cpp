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
#include <richtext/Editor.h>
#include <text/Errors.h>

#include <QLabel>
#include <QRectF>
#include <QVBoxLayout>

#include <cmath>

namespace documents {

namespace {

constexpr char ReportFile[] = "Report.DB";
constexpr char FieldFile[] = "RPTFIELD.DB";
constexpr char FooterFont[] = "Arial";

// A stored length in inches as whole twips, the fraction dropped.
int twips(double inches)
{
    return static_cast<int>(std::trunc(inches * richtext::TwipsPerInch));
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

    const std::string bytes = ReportTable.fieldByName(locked ? "lockedreport" : "report").asBytes();
    // An unreadable document would print as an empty report and be stored as the claim's.
    if (!isReadable(bytes))
        throw platform::DatabaseError(rowName() + ": the stored report is not in a format that can be read");
    richtext::RichDocument document = richtext::RichDocument::fromRtf(bytes, rowName());

    richtext::PageSetup page;
    page.marginLeft = twips(ReportTable.fieldByName("lm").asFloat());
    page.marginRight = twips(ReportTable.fieldByName("rm").asFloat());
    page.marginTop = twips(ReportTable.fieldByName("tm").asFloat());
    page.marginBottom = twips(ReportTable.fieldByName("bm").asFloat());
    page.width = twips(ReportTable.fieldByName("pw").asFloat());
    page.height = twips(ReportTable.fieldByName("ph").asFloat());
    page.headerTop = 0;
    page.footerBottom = 0;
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

} // namespace documents
