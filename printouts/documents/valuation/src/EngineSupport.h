// What the module's source files share (not API).
#pragma once

#include <core/GuardedTables.h>
#include <db/Dataset.h>
#include <printing/ReportBlocks.h>
#include <text/Errors.h>

#include <exception>
#include <string>

namespace valuation {

// Where a failed guarded table step says it came from.
inline constexpr core::ContextMessageId Context = core::GeneralDatabaseException;

// Raises "Nil object detected" for a component that is not there.
void CheckAssigned(const void *component);
// The shared valuation row, checked to be there.
db::Dataset &valueTable();

// The unexpected-exception box of a failed operation: "TVCostForm1." and the operation, then,
// on a line of its own, what failed, so that the box tells the cause and not only the place.
inline void showEngineFailure(const char *operation, const std::exception *failure)
{
    std::string text = std::string("TVCostForm1.") + operation;
    if (failure && *failure->what() != '\0')
        text += std::string("\r\n") + failure->what();
    printing::ShowUnexpectedException(text);
}

// The engine's failure convention: any failure of `body` shows the unexpected-exception box
// naming "TVCostForm1." and the operation, and is raised again, so a failure passing several
// operations shows one box for each.
template <typename Body> auto wrapped(const char *operation, Body body) -> decltype(body())
{
    try {
        return body();
    } catch (const std::exception &failure) {
        showEngineFailure(operation, &failure);
        throw;
    } catch (...) {
        showEngineFailure(operation, nullptr);
        throw;
    }
}

// A guarded step that failed has shown its own box: the error unwinds and names its cause again.
inline void guardedOrRaise(bool failed)
{
    if (failed)
        core::RaiseGuardedFailure();
}

} // namespace valuation
