// The one shared interpreter. Its owners (the form page view, the print screen around its checks)
// each hold an Interpreter2Owner while they use it; it lives while any owner does, so an owner
// nested in another never frees it under the outer one. Every other user reaches it through
// Interpreter2(). Main thread only.
#pragma once

#include "language/TInterpreter2.h"

namespace language {

class Interpreter2Owner
{
public:
    // Creates the shared instance when no other owner holds it.
    Interpreter2Owner();
    // Frees it when this was the last owner.
    ~Interpreter2Owner();
    Interpreter2Owner(const Interpreter2Owner &) = delete;
    Interpreter2Owner &operator=(const Interpreter2Owner &) = delete;

    TInterpreter2 &interpreter() const;
};

// REQUIRES: an owner holds the shared instance (checked: std::logic_error).
TInterpreter2 &Interpreter2();
bool hasInterpreter2();

} // namespace language
