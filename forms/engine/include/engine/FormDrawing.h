// Where the items of a claim form draw: the report they print on and the preview page image they
// mark (input-field outlines, images), one of each for the whole program, and the scale between
// inches and preview pixels. Main thread only.
#pragma once

#include <QImage>
#include <QPen>

namespace report {
class Canvas;
}

namespace engine {

// The preview the page view shows: its page image, the zoom in percent and the screen's pixels
// per inch. The page view owns it; the items only draw on the image.
struct FormPreview
{
    QImage pageImage; // null while the preview has no page
    double zoomPercent = 100.0;
    double screenPixelsPerInch = 96.0;
};

// The report items print on; none at start. Not owned.
report::Canvas *CurrentFormReport();
void SetFormReport(report::Canvas *report);
// True when there is a report and it is inside its run.
bool IsFormReportPrinting();

// The preview items draw on; none at start. Not owned.
FormPreview *CurrentFormPreview();
void SetFormPreview(FormPreview *preview);
// The current preview's page image, or nullptr when there is no preview or it has no page.
QImage *PreviewPageImage();

// Blue, dotted, one pixel wide.
const QPen &FieldOutlinePen();

// On; when off, dynamic texts print their templates against an empty answers text.
extern bool PrintFieldAnswers;

// Zoom / 100; 1 without a preview.
double GetPreviewScale();
// inches x scale x pixels per inch, rounded to the nearest pixel.
int InchesToScreen(double inches);
double ScreenToInches(int pixels);

// Copy draws the pen's colour; Xor inverts what lies below, so the same outline drawn twice leaves
// the image as it was.
enum class OutlineMode { Copy, Xor };
// A closed rectangle with FieldOutlinePen on the preview page image, pixel edges; nothing without one.
void DrawOutline(int left, int top, int bottom, int right, OutlineMode mode);

} // namespace engine
