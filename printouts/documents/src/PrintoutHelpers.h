// What several claim document printouts share (not API): the page margin, the common section of
// the options text, the "Shading" group's steps, money text and the raise after a failed guarded
// table step.
#pragma once

#include <core/GuardedTables.h>
#include <text/Format.h>

#include <string>

namespace documents {

inline constexpr double PageMargin = 0.5; // inches, on every side
// The forms without an options section of their own save their options here.
inline constexpr char PlvOptionsSection[] = "PLVPrint";

// The "Shading" group: none, then 5% to 25%.
inline constexpr int ShadingStep = 5; // percent per item of RGShading
inline constexpr int DefaultShadingItem = 2;

inline std::string money(double amount)
{
    return text::Format("%m", {amount});
}

// The guarded step has shown its box already: the error unwinds and names its cause again.
inline void raiseOnFailure(bool failed)
{
    if (failed)
        core::RaiseGuardedFailure();
}

} // namespace documents
