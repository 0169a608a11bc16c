// The floor plan of one area, drawn from its sections in roofs.db: the main area, offsets, closets
// with their doors, windows, doors, openings and wing walls. It draws in device pixels onto any
// painter; the area header places it beside the dimension lines.
#pragma once

#include <QPainter>

#include <cstdint>
#include <filesystem>

namespace estimate {

struct AreaSectionsDrawing
{
    std::filesystem::path DatabaseName; // the folder of roofs.db (the claim folder)
    std::int32_t AreaID = 0;
    // The section drawn in red when Colored; -1 for none.
    int HighlightSequence = -1;
    QPainter *Canvas = nullptr;
    // The box the plan fills, pixels.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int XPixelsPerInch = 600;
    int YPixelsPerInch = 600;
    int PenWidth = 1; // printer dots of 1/96 inch
    bool FillBackground = false; // the box filled with the canvas brush first
    bool Colored = false; // each kind of section in its own colour
};

// The canvas's brush colour erases walls where openings are. A failed open, index choice or close
// of roofs.db has shown its box and raises core::GuardedStepFailed naming its cause.
// REQUIRES: Canvas is set and active.
void DrawAreaSections(const AreaSectionsDrawing &drawing);

} // namespace estimate
