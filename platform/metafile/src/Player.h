// Not API: one playback of a metafile onto a report painter, from saving the report's settings to
// restoring them.
#pragma once

#include "ReportPainter.h"

#include "metafile/Emf.h"

#include <QPointF>

namespace metafile {

// Message boxes of a failed playback, and of a picture past the pixels a playback or a page may
// decode, go through platform/dialogs. Returns the pixels the playback decoded.
std::int64_t playback(
    ReportPainter &painter, const EmfFile &file, double xUnitsPerInch, double yUnitsPerInch, QPointF originInches);

} // namespace metafile
