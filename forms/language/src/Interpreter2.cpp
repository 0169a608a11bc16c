/*
 * Keeps one interpreter behind a plain owner count, so nested owners share its callback and texts
 * until the count returns to 0.
 */
#include "language/Interpreter2.h"

#include <memory>
#include <stdexcept>

namespace language {
namespace {

std::unique_ptr<TInterpreter2> sharedInstance;
int ownerCount = 0;

} // namespace

Interpreter2Owner::Interpreter2Owner()
{
    if (ownerCount == 0)
        sharedInstance = std::make_unique<TInterpreter2>();
    // Counted last: if make_unique throws, no destructor runs for this owner to take the count
    // back.
    ++ownerCount;
}

Interpreter2Owner::~Interpreter2Owner()
{
    if (--ownerCount == 0)
        sharedInstance.reset();
}

TInterpreter2 &Interpreter2Owner::interpreter() const
{
    // Needs no check, since this owner's own count keeps the instance alive.
    return *sharedInstance;
}

TInterpreter2 &Interpreter2()
{
    if (!sharedInstance)
        throw std::logic_error("The field-template interpreter is used with no owner holding it");
    return *sharedInstance;
}

bool hasInterpreter2()
{
    return sharedInstance != nullptr;
}

} // namespace language
