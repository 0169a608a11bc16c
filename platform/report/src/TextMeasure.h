// Not API: text metrics of the 600-dpi output. Text is measured on a PDF writer of that resolution,
// whose glyph advances are the ones it draws with, so what fits on paper fits in the measurement.
#pragma once

#include "report/Values.h"

#include <QFont>
#include <QString>

namespace report {

QFont toQFont(const ReportFont &font);

struct LineMetrics
{
    double ascent; // inches
    double descent; // inches
    double lineSpacing; // inches: ascent, descent and the font's leading
};

// REQUIRES: a QGuiApplication exists (raises platform::Error otherwise).
double measureText(const QFont &font, const QString &text); // inches
LineMetrics measureLine(const QFont &font);

} // namespace report
