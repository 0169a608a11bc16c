#include "printing/TForm_Header.h"

#include "printing/MergeFields.h"
#include "printing/ReportBlocks.h"

#include "CoverTemplatePage.h"
#include "Guarded.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/History.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <spell/SpellCheck.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <QRectF>
#include <QString>
#include <QTextDocument>

#include <iostream>

namespace printing {

namespace {

constexpr std::string_view HeaderTableName = "Header.db";
constexpr std::string_view ReportFieldTableName = "RPTFIELD.DB";
constexpr std::string_view HelpScreenName = "Report Template KRV";
constexpr std::string_view TagPrefix = "TAG";
constexpr double HeaderGapAbove = 0.02;
// The room the page keeps for its header when the user has not chosen a template: one inch and
// 0.01.
constexpr double StandardHeaderRoom = 1.01;

// The hourglass for the length of a drawing, restored on every way out.
class HourglassCursor
{
public:
    HourglassCursor()
        : m_previous(core::ShowHourglass())
    {
    }
    ~HourglassCursor() { core::SetScreenCursor(m_previous); }
    HourglassCursor(const HourglassCursor &) = delete;
    HourglassCursor &operator=(const HourglassCursor &) = delete;

private:
    Qt::CursorShape m_previous;
};

} // namespace

void PrintEstimatePageHeader(report::Canvas &Report)
{
    if (core::GetUserPrefInt("Header-Choice", 0) != 1) {
        Report.setMarginTop(Report.marginTop() + StandardHeaderRoom);
    } else {
        TForm_Header form(nullptr, true);
        Report.setMarginTop(form.PrintCustomHeader(Report));
    }
    Report.setMarginBottom(Report.marginBottom() + 0.3);
    Report.home();
}

TForm_Header::TForm_Header(QWidget *Owner, bool printOnly)
    : TPlovexReportForm(Owner)
    , PrintOnly(printOnly)
{
    setObjectName(QStringLiteral("Form_Header"));
    setWindowTitle(QStringLiteral("Estimate Pages Custom Header Template"));
    const auto folder = files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias));

    TemplateEditTable.setDatabaseName(folder);
    TemplateEditTable.setTableName(HeaderTableName);
    raiseOnFailure(core::OpenTableGuarded(&TemplateEditTable, core::GeneralDatabaseException));
    // The print path reads the template only; the one write is the row a new user lacks, so that
    // the editor finds it.
    if (!TemplateEditTable.findKey({core::CurrentUserID})) {
        raiseOnFailure(core::InsertTableGuarded(&TemplateEditTable, core::GeneralDatabaseException));
        TemplateEditTable.fieldByName("UserID").setAsInteger(core::CurrentUserID);
        raiseOnFailure(core::PostTableGuarded(&TemplateEditTable, core::GeneralDatabaseException));
    }
    DBWP1 = richtext::RichDocument::fromRtf(TemplateEditTable.fieldByName("Contents").asBytes(), origin());
    // The editor keeps the markers users type after fields: they are the template's own.
    if (PrintOnly)
        MarkStarParagraphs(DBWP1);

    ReportFieldTable.setDatabaseName(folder);
    ReportFieldTable.setTableName(ReportFieldTableName);
    ReportFieldTable.setOpenMode(db::OpenMode::ReadOnly);
    raiseOnFailure(core::OpenTableGuarded(&ReportFieldTable, core::GeneralDatabaseException));

    HelpContext = GetHelpTopic(HelpScreenName);
    if (!PrintOnly) {
        raiseOnFailure(core::EditTableGuarded(&TemplateEditTable, core::GeneralDatabaseException));
        createEditor();
    }
}

std::string TForm_Header::origin() const
{
    // Appended in place: g++ 12 sees the temporary of `string + char *` write past itself (-Warray-bounds).
    std::string text(HeaderTableName);
    text += " UserID ";
    text += std::to_string(core::CurrentUserID);
    return text;
}

double TForm_Header::PrintCustomHeader(report::Canvas &Report)
{
    const HourglassCursor hourglass;
    // An empty template (a user's new row holds none) has nothing to draw: its page, Letter by
    // default, would push the cover's sections off the paper.
    if (DBWP1.body().isEmpty() && DBWP1.header().isEmpty() && DBWP1.footer().isEmpty())
        return Report.marginTop() + StandardHeaderRoom;
    // Merging a copy keeps the stored template and its fields as they are, whatever happens to
    // this run.
    richtext::RichDocument merged = DBWP1.merged(
        [this](const std::string &name, const std::string &text) { return DBWP1MailMergeGetText(name, text); },
        Qt::black);

    // Every line that fits in the inch prints: the template's own margins and page give way to its
    // text first. Only text past the inch is cut, and named.
    const CoverTemplatePage page = layOutForCover(merged);
    if (page.cut)
        std::cerr << origin() << ": the header template's text runs past the inch a page keeps for its header: "
                  << "drawn cut to 1.00 in\n";

    Report.setBrush({Qt::black, report::BrushStyle::Clear, {}});
    Report.setPen({Qt::black, report::PenStyle::Solid, 1.0, report::PenMode::Copy});
    Report.setFont("Arial", 10);
    if (merged.pageCount() > 0)
        drawTemplatePage(Report, merged, 0);
    const double height = page.heightTwips / double(richtext::TwipsPerInch);
    return Report.marginTop() + height + 0.04 + 0.01;
}

void TForm_Header::drawTemplatePage(report::Canvas &Report, const richtext::RichDocument &document, int pageIndex)
{
    const double left = (Report.pageWidth() - HeaderBandTwips / double(richtext::TwipsPerInch)) / 2;
    const double width = document.pageSetup().width / double(richtext::TwipsPerInch);
    const double height = document.pageSetup().height / double(richtext::TwipsPerInch);
    const bool alternativeDrawing = core::IsWindows9x() || core::GetUserPrefBool("UseAltReportPrint", false);
    const QRectF frame = alternativeDrawing ? QRectF(0, 0, width, height)
                                            : QRectF(left, Report.marginTop() + HeaderGapAbove, width, height);
    try {
        document.drawPage(Report, pageIndex, frame);
    } catch (const platform::Error &error) {
        dialogs::showMessage(dialogs::Style::Information, "Information",
            std::string(error.what()) + " ReportPrint RSOnPrint Error", dialogs::Buttons::Ok, dialogs::Button::Ok);
    }
}

std::string TForm_Header::DBWP1MailMergeGetText(const std::string &fieldName, const std::string &currentText)
{
    return ReportMergeFieldText(ReportFieldTable, fieldName, currentText);
}

void MarkStarParagraphs(richtext::RichDocument &Document)
{
    Document.removeStarsAfterFields();
}

std::string ReportMergeFieldText(db::Dataset &ReportFieldTable, const std::string &fieldName,
    const std::string &currentText)
{
    bool found = false;
    if (fieldName.starts_with(TagPrefix)) {
        try {
            const int uniqueIndex = text::StrToInt(std::string_view(fieldName).substr(TagPrefix.size()));
            found = ReportFieldTable.locate("UniqueIndex", {uniqueIndex}, db::LocateOption::CaseInsensitive);
        } catch (const platform::ConvertError &) {
            found = false;
        }
    } else {
        found = ReportFieldTable.locate("FieldCode", {fieldName}, db::LocateOption::CaseInsensitive);
    }
    if (!found)
        return "<invalid code: \"" + currentText + "\">";
    if (!core::ClaimTable)
        throw platform::DatabaseError("No claim is open for the report's merge fields");
    return GetMergeFieldValue(ReportFieldTable, *core::ClaimTable);
}

void TForm_Header::DocumentHook() {}

} // namespace printing
