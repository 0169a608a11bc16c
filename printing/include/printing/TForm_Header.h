// The estimate pages' custom header: each user may keep one page-header template (Header.db, one
// row per user, the template's RTF in Contents) that the estimate and contractor printouts draw at
// the top of a page, its merge fields filled from RPTFIELD.DB for the claim being printed. The
// claim printer only ever uses the form print-only: created, one header drawn, freed.
#pragma once

#include "printing/TPlovexReportForm.h"

#include <db/Dataset.h>
#include <richtext/RichDocument.h>

#include <string>

namespace report {
class Canvas;
}

namespace printing {

// The page-header handler's building block. With the user option "Header-Choice" 1 the user's
// template is drawn and the top margin moved below it; otherwise one inch (and 0.01) is left free
// at the top. Either way the bottom margin rises by 0.3 inch and the print position goes to the
// top left of the margins. Raises platform::DatabaseError when a table step failed (its box has
// been shown).
void PrintEstimatePageHeader(report::Canvas &Report);

// Removes the "*" markers users type after merge fields, so that no printout shows them.
void MarkStarParagraphs(richtext::RichDocument &Document);

// The text of one merge field of a user's document, shared by the header templates and the
// narrative reports: "TAG" and a number name a field by UniqueIndex, any other name by FieldCode
// (both without regard to case), valued for core::ClaimTable. A field RPTFIELD.DB does not know,
// a "TAG" followed by no number included, gives <invalid code: "current text">: one mistyped
// field must not cost the whole document.
std::string ReportMergeFieldText(db::Dataset &ReportFieldTable, const std::string &fieldName,
    const std::string &currentText);

class TForm_Header : public TPlovexReportForm
{
    Q_OBJECT

public:
    // Opens the current user's Header.db row, creating it with an empty template when missing,
    // and RPTFIELD.DB. Raises an empty platform::DatabaseError when a guarded table step failed.
    TForm_Header(QWidget *Owner, bool printOnly);
    ~TForm_Header() override;

    // Draws the template's first page, merged for core::ClaimTable, at the top of the current
    // page: centred on a band 7.25 inches wide, 0.02 inch below the top margin. The top margin the
    // page's body must use: 0.05 inch below the template's page. The template is merged and drawn
    // as a copy: Header.db is neither edited nor posted.
    double PrintCustomHeader(report::Canvas &Report);

    // ReportMergeFieldText on this form's RPTFIELD.DB.
    std::string DBWP1MailMergeGetText(const std::string &fieldName, const std::string &currentText);

    void DocumentHook() override;
    // The template editor's print command; the print-only form is never shown, so never used.
    void PrintDocument() override;

    bool PrintOnly = false;
    int HelpContext = 0;
    db::Dataset TemplateEditTable;
    db::Dataset ReportFieldTable;
    richtext::RichDocument DBWP1;
};

} // namespace printing
