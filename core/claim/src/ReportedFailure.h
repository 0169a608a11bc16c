// How the claim tables' code ends its work after a guarded step failed.
#pragma once

#include "core/GuardedTables.h"

namespace core {

// The guarded step has shown what went wrong; the error ends the caller's work and names it again.
[[noreturn]] inline void raiseReported()
{
    RaiseGuardedFailure();
}

} // namespace core
