/*
 * Turns a print-list entry into the form that prints it. Makers are registered by kind number, and
 * CreatePrintForm finds the one for the entry's kind, runs it and fills in the form. An entry that
 * is null, of an unknown kind or without a maker gives a null pointer.
 */
#include "printing/PrintFactory.h"

#include "printing/RunStages.h"

#include <cassert>

namespace printing {

bool IsKnownPrintKind(int kind)
{
    return (kind >= 1 && kind <= 17) || (kind >= 21 && kind <= 28);
}

bool IsEstimatePrintKind(int kind)
{
    return (kind >= 7 && kind <= 9) || kind == 15 || kind == 16 || (kind >= 22 && kind <= 27);
}

void TPrintFormFactory::registerPrintKind(int kind, Maker maker)
{
    assert(IsKnownPrintKind(kind));
    // A second registration of the same kind replaces the first.
    m_makers[kind] = std::move(maker);
}

bool TPrintFormFactory::hasPrintForm(int kind) const
{
    return m_makers.contains(kind);
}

std::unique_ptr<TForm_PLVPrint> TPrintFormFactory::CreatePrintForm(const TSourceIdent *entry) const
{
    if (!entry || !IsKnownPrintKind(entry->Kind))
        return nullptr;
    const auto maker = m_makers.find(entry->Kind);
    if (maker == m_makers.end())
        return nullptr;
    const StageTimer timer(RunStage::Preparation);
    std::unique_ptr<TForm_PLVPrint> form = maker->second(*entry);
    // Has to come before PrepareForEstimate, which finds its estimate by SourceID. PrintKind is
    // set only afterwards, so that method cannot rely on it.
    form->SourceID = entry->ID;
    if (IsEstimatePrintKind(entry->Kind))
        form->PrepareForEstimate();
    form->PrintKind = entry->Kind;
    return form;
}

} // namespace printing
