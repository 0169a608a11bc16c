// The page operations of the run's reports as claim_print --operations records them and the drawing
// floor replays them: per report true, its file name and its pages, per page its operations, each a
// kind and its values in QDataStream's own encoding of Qt's types, then EndPage; false after the
// last report. An image is stored once per cache
// key and named by it afterwards, so the floor shares an image where the run's pages share it.
#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>

namespace pageoperations {

// The file's first value, then QDataStream::Qt_6_0 throughout.
constexpr quint32 Magic = 0x50474f50; // "PGOP"

enum class Kind : quint8 {
    SetPen, // QPen
    SetBrush, // QBrush
    SetFont, // QFont, QColor (the text's)
    SetClip, // bool, QRectF when true
    Text, // QPointF baseline, QString, double rotation (degrees, counter-clockwise)
    Line, // QLineF
    Rect, // QRectF
    FillRect, // QRectF, QBrush
    FillPolygon, // QPolygonF, QBrush
    RoundRect, // QRectF, double corner width, double corner height
    Ellipse, // QRectF
    Arc, // quint8 (0 arc, 1 chord, 2 pie), QRectF, qint32 start, qint32 span (1/16 degree)
    Polyline, // QPolygonF
    Polygon, // QPolygonF
    Image, // QRectF target, qint64 key, bool new, QImage when new
    Picture, // QPicture
    BeginReplay, // QPointF offset: the operations up to EndReplay drawn moved by it
    EndReplay,
    EndPage,
};

// What the comparison of the run and the floor counts: drawing, not state.
enum class Counted : std::size_t { TextRuns, LineSegments, Rectangles, Images, OtherShapes, Count };
using Counts = std::array<unsigned long long, static_cast<std::size_t>(Counted::Count)>;

constexpr const char *CountedNames[] = {"text runs", "line segments", "rectangles", "image draws", "other shapes"};

} // namespace pageoperations
