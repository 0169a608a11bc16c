#include "printing/TForm_PLVPrint.h"

#include <QKeyEvent>

namespace printing {

TForm_PLVPrint::TForm_PLVPrint(QWidget *parent)
    : core::TPlovexTouchForm(parent)
{
    setWindowTitle(QStringLiteral("Printing..."));
}

TForm_PLVPrint::~TForm_PLVPrint() = default;

void TForm_PLVPrint::SaveOptions(db::Field) {}
void TForm_PLVPrint::LoadOptions(db::Field) {}
void TForm_PLVPrint::OpenTables() {}
void TForm_PLVPrint::CloseTables() {}
void TForm_PLVPrint::PrintBody(report::Canvas &) {}
void TForm_PLVPrint::PrintPageFooter(report::Canvas &) {}
void TForm_PLVPrint::PrintPageHeader(report::Canvas &) {}
void TForm_PLVPrint::PrintNewPage(report::Canvas &) {}
void TForm_PLVPrint::PrepareForEstimate() {}

std::string TForm_PLVPrint::reportDescription() const
{
    return {};
}

void TForm_PLVPrint::keyPressEvent(QKeyEvent *event)
{
    // Embedded in the print screen, Esc is the screen's to answer: taken as this dialog's own
    // cancel, it would hide the form and leave the options panel empty.
    if (!isWindow() && event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    core::TPlovexTouchForm::keyPressEvent(event);
}

} // namespace printing
