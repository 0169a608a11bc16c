// A sketch drawn onto a report page: its objects replayed as the report's own vector calls, fitted
// into a square of the page. The printouts draw diagrams with it. Its rules are the printed ones,
// not the screen's: one scale for the whole sketch, pens of 1 or 10 printer dots, font sizes from
// the scale, and labels of dimension lines laid out for the page.
#pragma once

namespace report {
class Canvas;
}

namespace sketch {

class SketchSurface;

// Draws the sketch into the square of side min(Width, Height) whose top left corner is (Left, Top),
// in the report's inches, on the report's current page. With Draw.StretchPrinting the square is
// filled by the objects' extent and a margin of 25 sketch inches, else by the whole canvas.
// Objects with a negative coordinate are left out; nothing is clipped. The report's pen, brush,
// font and text background mode come back as they were; its text background colour is left white.
void StretchDrawToReport(
    const SketchSurface &Draw, report::Canvas &Report, double Left, double Top, double Width, double Height);

} // namespace sketch
