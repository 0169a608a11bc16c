// Replays an enhanced metafile onto a report page: its lines, shapes, polygons, text and bitmaps
// become the page's own operations, drawn with the metafile's pens, brushes and fonts. The report
// keeps its settings across a playback (fonts, colours, pen, brush, clip); what the metafile draws
// outside the page stays outside.
#pragma once

#include "metafile/Emf.h"

#include <report/PictureBudget.h>

class QPainter;

namespace report {
class Canvas;
}

namespace metafile {

// The caller's placement rectangle; only PlayMetafileToReportAt reads it (right and bottom, in
// 1/10,000 inch, are its origin offset).
struct PlacementRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Draws the metafile where its own coordinates place it, its device units being xUnitsPerInch and
// yUnitsPerInch per inch. A record that cannot be played ends the playback with an information box
// naming the fault; the report's settings are restored either way. The two resolutions are the
// caller's and change nothing.
void PlayMetafileToReport(report::Canvas &canvas, const EmfFile &metafile, const PlacementRect &rect, int xResolution,
    int yResolution, double xUnitsPerInch, double yUnitsPerInch);

// As PlayMetafileToReport, its device units being the report's own resolution; moves, lines, arcs,
// chords and pies are shifted by the rectangle's origin offset.
void PlayMetafileToReportAt(report::Canvas &canvas, const EmfFile &metafile, const PlacementRect &rect, int xResolution,
    int yResolution, double xUnitsPerInch, double yUnitsPerInch);

// The same playback onto a painter in the canvas's device units (1/600 inch from the page's top
// left), as Canvas::paint hands one out: pictures inside a page that is painted in one piece.
void playMetafile(QPainter &painter, const EmfFile &metafile, double xUnitsPerInch, double yUnitsPerInch);
// As playMetafile, its bitmaps taking their pixels from the page's pictures as well as from the
// playback's own budget.
void playMetafile(QPainter &painter, const EmfFile &metafile, double xUnitsPerInch, double yUnitsPerInch,
    report::PixelBudget &pagePictures);

} // namespace metafile
