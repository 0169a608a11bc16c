/*
 * Keeps the report and the preview that form items currently draw on, and converts between inches
 * and preview pixels. Both are plain pointers set from outside and never freed here, so their
 * objects must live until the pointer is replaced or set to null. Without a preview the
 * conversions still work, at scale 1, while outlines are not drawn.
 */
#include "engine/FormDrawing.h"

#include <report/Canvas.h>

#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace engine {
namespace {

report::Canvas *formReport = nullptr;
FormPreview *formPreview = nullptr;
constexpr double DefaultScreenPixelsPerInch = 96.0;

double screenPixelsPerInch()
{
    return formPreview == nullptr ? DefaultScreenPixelsPerInch : formPreview->screenPixelsPerInch;
}

} // namespace

bool PrintFieldAnswers = true;

report::Canvas *CurrentFormReport()
{
    return formReport;
}

void SetFormReport(report::Canvas *report)
{
    formReport = report;
}

bool IsFormReportPrinting()
{
    return formReport != nullptr && formReport->isPrinting();
}

FormPreview *CurrentFormPreview()
{
    return formPreview;
}

void SetFormPreview(FormPreview *preview)
{
    formPreview = preview;
}

QImage *PreviewPageImage()
{
    if (formPreview == nullptr || formPreview->pageImage.isNull())
        return nullptr;
    return &formPreview->pageImage;
}

const QPen &FieldOutlinePen()
{
    static const QPen pen(QBrush(QColor(0, 0, 255)), 1, Qt::DotLine, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

double GetPreviewScale()
{
    return formPreview == nullptr ? 1.0 : formPreview->zoomPercent / 100.0;
}

int InchesToScreen(double inches)
{
    // At 50 percent zoom and 96 pixels per inch, 1.5 inches become 1.5 * 0.5 * 96 = 72 pixels.
    return static_cast<int>(std::lround(inches * GetPreviewScale() * screenPixelsPerInch()));
}

double ScreenToInches(int pixels)
{
    return pixels / GetPreviewScale() / screenPixelsPerInch();
}

void DrawOutline(int left, int top, int bottom, int right, OutlineMode mode)
{
    QImage *image = PreviewPageImage();
    if (image == nullptr)
        return;
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Drawing the same outline a second time in this mode restores the pixels below it.
    if (mode == OutlineMode::Xor)
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(FieldOutlinePen());
    // One path, so that no corner is drawn twice: under Xor a doubled pixel would vanish.
    const QPolygon path({QPoint(left, top), QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom)});
    painter.drawPolygon(path);
}

} // namespace engine
