// Small values the report canvas is driven with: fonts, tab stops, pens and brushes. Every length
// is in inches unless its name says otherwise; pen widths count the original's printer dots.
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace report {

// The engine's resolution for every output: sizes given in device units mean 1/600 inch.
constexpr double DeviceDpi = 600.0;
constexpr double LetterWidth = 8.5; // inches
constexpr double LetterHeight = 11.0; // inches
// The printouts give their pen widths in the original's printer dots, and its PDF output drew a
// dot as 1/96 inch: a width-1 line is as heavy as the original's, not a 1/600-inch hairline.
constexpr double PenDotsPerInch = 96.0;

enum class Justify { Left, Center, Right, Block };

struct ReportFont
{
    std::string name = "Arial";
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;
    double rotation = 0.0; // degrees, counter-clockwise

    bool operator==(const ReportFont &) const = default;
};

enum class BoxLine : std::uint8_t { None = 0, Left = 1, Right = 2, Top = 4, Bottom = 8, All = 15 };

constexpr BoxLine operator|(BoxLine a, BoxLine b)
{
    return static_cast<BoxLine>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

constexpr bool hasLine(BoxLine lines, BoxLine line)
{
    return (static_cast<std::uint8_t>(lines) & static_cast<std::uint8_t>(line)) != 0;
}

enum class TabPosition { AfterPrevious, Absolute };

struct TabStop
{
    double width = 1.0;
    Justify justify = Justify::Left;
    double margin = 0; // hundredths of an inch between the box and the text, on both sides
    BoxLine lines = BoxLine::None;
    int shade = 0; // percent of the shade colour, 0 = no fill
    TabPosition placement = TabPosition::AfterPrevious;
    double position = 0.0; // inches from the page's left edge, for TabPosition::Absolute

    bool operator==(const TabStop &) const = default;
};

// A row of cells. The first cell that follows "the previous" one starts at the section's left edge.
class TabSet
{
public:
    TabSet &add(double width, Justify justify, BoxLine lines = BoxLine::None, double margin = 0, int shade = 0);
    TabSet &addAt(
        double position, double width, Justify justify, BoxLine lines = BoxLine::None, double margin = 0, int shade = 0);
    TabSet &add(const TabStop &stop);

    const std::vector<TabStop> &stops() const { return m_stops; }
    int count() const { return static_cast<int>(m_stops.size()); }
    bool isEmpty() const { return m_stops.empty(); }

    bool operator==(const TabSet &) const = default;

private:
    std::vector<TabStop> m_stops;
};

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };
// The numbered pen styles stored drawings carry (1 dash … 6 inside frame); any other number,
// such as the user and alternate styles there is no pattern for, draws solid.
PenStyle penStyleFromCode(int code);
// Copy draws the pen's colour; Xor inverts what lies below (image outputs only, a PDF or printer
// draws it as Copy); AlwaysBlack draws black whatever the colour.
enum class PenMode { Copy, Xor, AlwaysBlack };

struct Pen
{
    QColor color = Qt::black;
    PenStyle style = PenStyle::Solid;
    double width = 1.0; // printer dots (1/96 inch); 0 draws the thinnest line the output has
    PenMode mode = PenMode::Copy;

    bool operator==(const Pen &) const = default;
};

enum class BrushStyle {
    Solid,
    Clear,
    Horizontal,
    Vertical,
    ForwardDiagonal,
    BackwardDiagonal,
    Cross,
    DiagonalCross,
    Pattern
};

struct Brush
{
    QColor color = Qt::white;
    BrushStyle style = BrushStyle::Solid;
    QImage pattern; // tiled when style is Pattern

    bool operator==(const Brush &) const = default;
};

// How QPainter fills with `brush`, on the report canvas and in a played metafile alike; a pattern
// brush without its bitmap fills with its colour.
QBrush toQBrush(const Brush &brush);

enum class TextBackground { Transparent, Opaque };

} // namespace report
