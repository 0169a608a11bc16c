/*
 * Ties a read-only flag to the widget's enabled state, and supplies a delete that does nothing and
 * a save that reports false.
 */
#include "printing/TPlovexReportForm.h"

namespace printing {

TPlovexReportForm::TPlovexReportForm(QWidget *parent)
    : core::TPlovexTouchForm(parent)
{
}

TPlovexReportForm::~TPlovexReportForm() = default;

void TPlovexReportForm::setbReadOnly(bool value)
{
    // A repeated value stops here, so setEnabled runs only on a real change.
    if (value == m_readOnly)
        return;
    setEnabled(!value);
    m_readOnly = value;
}

void TPlovexReportForm::DeleteSelection() {}

bool TPlovexReportForm::SaveDocument()
{
    return false;
}

} // namespace printing
