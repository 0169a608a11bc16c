// How the claim tables' code ends its work after a guarded step failed.
#pragma once

#include <text/Errors.h>

namespace core {

// The guarded step has shown what went wrong; the empty text only ends the caller's work.
[[noreturn]] inline void raiseReported()
{
    throw platform::DatabaseError("");
}

} // namespace core
