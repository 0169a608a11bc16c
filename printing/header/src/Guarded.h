// Not API: a guarded table operation of the header forms gives true when it failed, after its own box.
#pragma once

#include <text/Errors.h>

namespace printing {

inline void raiseOnFailure(bool failed, const char *message = "")
{
    if (failed)
        throw platform::DatabaseError(message);
}

} // namespace printing
