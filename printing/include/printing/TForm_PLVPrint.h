// The base of every print form. A print form knows one kind of claim document, keeps its print
// options on its own controls (found by component name through Qt's object model), and prints its
// document onto a report page by page. The print screen never knows the concrete classes: it makes
// forms through the factory (PrintFactory.h) and drives them only through the operations here.
// Print forms are made and used without a display; they are never shown in the unattended run.
#pragma once

#include <core/TPlovexTouchForm.h>
#include <db/Dataset.h>

#include <cstdint>
#include <string>

namespace report {
class Canvas;
}

namespace printing {

class TForm_PLVPrint : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    explicit TForm_PLVPrint(QWidget *parent = nullptr);
    ~TForm_PLVPrint() override;

    // UniqueTransaction of the document's row, or -1 when the kind has no single row.
    std::int32_t SourceID = -1;
    // 1 when the form's part of a report starts, plus 1 after every page footer.
    std::int32_t PageNumber = 0;
    std::int32_t PrintKind = 0;

    // The operations the print screen drives; the base versions do nothing.
    // Writes the form's option settings as ini text into the blob field of a template row.
    virtual void SaveOptions(db::Field blobField);
    virtual void LoadOptions(db::Field blobField);
    // Opens and positions the form's tables on SourceID; CloseTables closes them again, once,
    // after the form's part of the report.
    virtual void OpenTables();
    virtual void CloseTables();
    virtual void PrintBody(report::Canvas &report);
    virtual void PrintPageFooter(report::Canvas &report);
    virtual void PrintPageHeader(report::Canvas &report);
    virtual void PrintNewPage(report::Canvas &report);

    // The estimate-based print kinds are prepared once SourceID is set: the form positions the
    // claim's estimate row, builds its totals and fills its option controls.
    virtual void PrepareForEstimate();
    // The description of the document after OpenTables, where the stored PDF's document code
    // depends on it (the report forms: "CAPTION" or "SUPPLEMENTAL" in the title); empty otherwise.
    virtual std::string reportDescription() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace printing
