// Not API. What a block draws on: a painter seen through the block's frame. Points are given in
// the block frame and land on the diagram turned with the block; pen widths stay drawing units.
// Lines end flat at their points and corners are mitred, so a symbol covers exactly the span it
// names and no more.
#pragma once

#include "blocks/DiagramModel.h"

#include <QPainter>

#include <vector>

namespace sketch {

class TBlockCanvas
{
public:
    // The painter keeps its state: the canvas restores it when it ends.
    TBlockCanvas(QPainter &painter, const TDiagramBlock &block, bool smooth);
    ~TBlockCanvas();
    TBlockCanvas(const TBlockCanvas &) = delete;
    TBlockCanvas &operator=(const TBlockCanvas &) = delete;

    TBlockPen Pen;
    TBlockBrush Brush;

    bool isSmooth() const { return m_smooth; }

    void Line(QPointF from, QPointF to);
    // Segments from each point to the next, unfilled.
    void Polyline(const std::vector<QPointF> &points);
    // Outlined with the pen and filled with the brush; an open path is filled as if closed.
    void DrawPath(const QPainterPath &path);
    void Rectangle(const QRectF &frameRect);
    // Filled with the brush, no outline.
    void FillRect(const QRectF &frameRect);
    // Lines of text centred on their box; the box sits in the cell frame by the cell's alignments
    // and is written at the given angle about its own centre.
    void Text(const TTextCell &cell, const TBlockFont &font, double angle);

private:
    void applyPen();
    void applyBrush();

    QPainter &m_painter;
    QTransform m_frameToBlock;
    QTransform m_frameToDiagram;
    QTransform m_blockToDiagram;
    bool m_smooth;
};

// The pen on a painter: transparency as alpha, flat ends, mitred corners; a clear or fully
// transparent pen draws nothing.
QPen qtPen(const TBlockPen &pen);

} // namespace sketch
