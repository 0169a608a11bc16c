// The claim forms' print kind for the print factory: kind 5 prints one form instance (the entry's
// ID), filled from the claim's data unless it is locked.
#pragma once

#include <printing/PrintFactory.h>

namespace formsprint {

inline constexpr int FormsPrintKind = 5;

void RegisterFormsPrintKinds(printing::TPrintFormFactory &factory);

} // namespace formsprint
