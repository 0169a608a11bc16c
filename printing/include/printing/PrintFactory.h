// Print-list entries and the factory that turns them into print forms. Each printout module
// exports a Register...PrintKinds(factory) call that the program's main calls: the registry sits
// here, low, so that the print screen never names a concrete print form.
#pragma once

#include "printing/TForm_PLVPrint.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace printing {

// One entry of the print screen's source lists.
struct TSourceIdent
{
    std::int32_t Kind = 0;
    // UniqueTransaction of the row to print, or -1.
    std::int32_t ID = -1;
    // The entry prints one area of an estimate (never in the claim printer).
    bool SingleArea = false;
    std::int32_t AreaID = 0;

    friend bool operator==(const TSourceIdent &, const TSourceIdent &) = default;
};

// Print kinds 1 to 17 and 21 to 28; 18 to 20 have no document.
bool IsKnownPrintKind(int kind);
// The kinds whose forms are made for an estimate and prepared after SourceID is set:
// 7 to 9, 15, 16, 22 to 27.
bool IsEstimatePrintKind(int kind);

class TPrintFormFactory
{
public:
    // Makes the form of an entry. An estimate kind's maker is the form's estimate constructor: it
    // gets the entry's SingleArea and AreaID.
    using Maker = std::function<std::unique_ptr<TForm_PLVPrint>(const TSourceIdent &entry)>;

    // A later registration of the same kind replaces the earlier one.
    // REQUIRES: IsKnownPrintKind(kind).
    void registerPrintKind(int kind, Maker maker);
    bool hasPrintForm(int kind) const;

    // A new form with SourceID and PrintKind set (an estimate form also prepared), or nullptr for
    // no entry, an unknown kind or a kind without a registered form. Whatever the maker or the
    // preparation raises goes on to the caller.
    [[nodiscard]] std::unique_ptr<TForm_PLVPrint> CreatePrintForm(const TSourceIdent *entry) const;

private:
    std::map<int, Maker> m_makers;
};

} // namespace printing
