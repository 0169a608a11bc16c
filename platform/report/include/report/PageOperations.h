// A read-only account of what a page recorded, in the canvas's own units (inches, points, printer
// dots), for tests anywhere that check what was drawn rather than how it looks. Recordings that a
// page replays are expanded in place, shifted by their offset.
#pragma once

#include "report/Document.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <string>
#include <vector>

namespace report {

struct PageOperation
{
    enum class Kind {
        Pen,
        Brush,
        Font,
        Clip,
        Text,
        Line,
        Rectangle,
        FillRectangle,
        FillPolygon, // a filled shape with no outline: the background of turned text
        Ellipse,
        RoundRectangle,
        Arc,
        Chord,
        Pie,
        Polyline,
        Polygon,
        Image,
        Other
    };
    Kind kind = Kind::Other;

    QColor color; // Pen, Brush, Font, FillRectangle, FillPolygon
    Qt::PenStyle penStyle = Qt::SolidLine; // Pen
    double penWidth = 0; // Pen: printer dots (1/96 inch)
    std::vector<double> penDashes; // Pen: printer dots of each dash and gap in turn; none when solid
    Qt::BrushStyle brushStyle = Qt::NoBrush; // Brush, FillRectangle, FillPolygon
    std::string fontName; // Font: the family asked for
    double fontSize = 0; // Font: points
    bool bold = false; // Font
    bool italic = false; // Font
    QPointF baseline; // Text: where its baseline starts, inches
    std::string text; // Text (UTF-8)
    double rotation = 0; // Text: degrees counter-clockwise
    QLineF line; // Line, inches
    QRectF rect; // Rectangle, FillRectangle, Ellipse, RoundRectangle, Arc, Chord, Pie, Image, Clip: inches
    std::vector<QPointF> points; // Polyline, Polygon, FillPolygon: inches
    QSize imageSize; // Image: pixels
    QImage image; // Image: as recorded
};

[[nodiscard]] std::vector<PageOperation> pageOperations(const Document &document, int pageIndex);

} // namespace report
