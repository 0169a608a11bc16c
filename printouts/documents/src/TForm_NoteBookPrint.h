// The claim notebook: one free text of the claim folder's Books.DB under the claim header and the
// notebook's title on every page, paged to the lines each page leaves. It has no options.
#pragma once

#include <printing/TForm_PLVPrint.h>

#include <db/Dataset.h>

namespace report {
class Canvas;
}

namespace documents {

class TForm_NoteBookPrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    explicit TForm_NoteBookPrint(QWidget *parent = nullptr);
    ~TForm_NoteBookPrint() override;

    void OpenTables() override;
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;
    void PrintPageFooter(report::Canvas &report) override;
    void PrintPageHeader(report::Canvas &report) override;

    db::Dataset TblNotebooks;
};

} // namespace documents
