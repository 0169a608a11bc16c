// The estimate printouts' one in-process print run, for their tests and benchmarks: forms made by
// the print factory from print-list entries, and the print screen's report protocol over them into
// one document. Each form's part starts with OpenTables and PageNumber 1, its body prints once (a
// new page between two forms), every page gets the form's header and footer, and CloseTables ends
// the part when the next one starts and after the last.
#pragma once

#include <printing/PrintFactory.h>

#include <report/Canvas.h>
#include <report/Report.h>

#include <QScopeGuard>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

namespace printrun {

// The form of the entry, made and prepared as the print screen makes it. Raises
// std::logic_error when the factory has no form of that class for the entry's kind.
template <class Form>
std::unique_ptr<Form> createForm(const printing::TPrintFormFactory &factory, const printing::TSourceIdent &entry)
{
    std::unique_ptr<printing::TForm_PLVPrint> made = factory.CreatePrintForm(&entry);
    auto *form = dynamic_cast<Form *>(made.get());
    if (!form)
        throw std::logic_error("The factory made no form of the expected class for this print kind");
    made.release();
    return std::unique_ptr<Form>(form);
}

// The forms' parts of one report, in order.
inline report::Document printForms(const std::vector<printing::TForm_PLVPrint *> &forms)
{
    std::size_t currentIndex = 0;
    printing::TForm_PLVPrint *currentForm = nullptr;
    bool bodyPrinted = false;
    const auto openPart = [&] {
        currentForm = forms[currentIndex];
        currentForm->OpenTables();
        currentForm->PageNumber = 1;
    };
    const auto closePart = [&] {
        if (currentForm)
            currentForm->CloseTables();
        currentForm = nullptr;
    };
    report::ReportEvents events;
    events.print = [&](report::Canvas &report) {
        for (std::size_t index = 0; index < forms.size(); ++index) {
            currentIndex = index;
            if (index > 0)
                report.newPage();
            currentForm->PrintBody(report);
            bodyPrinted = true;
        }
    };
    // The page between two forms moves the report on to the next form's part before its body;
    // page breaks inside a body keep the form.
    events.newPage = [&](report::Canvas &report) {
        if (bodyPrinted) {
            bodyPrinted = false;
            closePart();
            openPart();
        }
        currentForm->PrintNewPage(report);
    };
    events.pageHeader = [&](report::Canvas &report) { currentForm->PrintPageHeader(report); };
    events.pageFooter = [&](report::Canvas &report) {
        currentForm->PrintPageFooter(report);
        ++currentForm->PageNumber;
    };
    openPart();
    const auto closeLast = qScopeGuard(closePart);
    return report::generateReport(events);
}

inline report::Document printForm(printing::TForm_PLVPrint &form)
{
    return printForms({&form});
}

} // namespace printrun
