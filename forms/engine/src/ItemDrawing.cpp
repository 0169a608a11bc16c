// What each item prints on the form report and draws on the preview page image.
#include "engine/TDrawRect.h"

#include <language/Interpreter2.h>
#include <report/Canvas.h>
#include <text/Errors.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

QColor colorOf(std::int32_t value)
{
    // Blue-green-red, low byte red.
    const auto bits = static_cast<std::uint32_t>(value);
    // The value 0x0080FF gives red 255, green 128 and blue 0.
    return QColor(
        static_cast<int>(bits & 0xFF), static_cast<int>(bits >> 8 & 0xFF), static_cast<int>(bits >> 16 & 0xFF));
}

report::Justify justifyOf(std::int16_t code)
{
    switch (code) {
    case 0:
        return report::Justify::Center;
    case 2:
        return report::Justify::Right;
    case 3:
        return report::Justify::Block;
    // Code 1 and codes not listed above print left-aligned.
    default:
        return report::Justify::Left;
    }
}

// Whole lines of the line height in the height, at least one.
int linesInHeight(double height, double lineHeight)
{
    // Beyond any page; also keeps a damaged height from overflowing the count.
    constexpr double MostLines = 10000;
    if (lineHeight <= 0)
        return 1;
    // A height of 0.5 with lines of 0.2 gives 2.5, so two whole lines.
    const double lines = std::floor(height / lineHeight);
    // Written as a negation so that a NaN, for which each comparison is false, also yields one
    // line.
    if (!(lines >= 1))
        return 1;
    return static_cast<int>(std::min(lines, MostLines));
}

report::ReportFont fontOf(const TDrawText &item, double rotation)
{
    report::ReportFont font;
    font.name = item.FontName;
    font.size = item.FontSize;
    font.color = colorOf(item.Color);
    font.rotation = rotation;
    font.bold = item.Bold;
    font.italic = item.Italic;
    font.underline = item.Underline;
    font.strikeOut = item.Strikeout;
    return font;
}

// The item's box in preview pixels: its parent's origin plus its own coordinates.
QRect previewRectOf(const TDrawRect &item)
{
    const InchPoint parentOrigin = item.Parent == nullptr ? InchPoint{} : item.Parent->GetOrigin();
    const int left = InchesToScreen(parentOrigin.x + item.GetX1());
    const int top = InchesToScreen(parentOrigin.y + item.GetY1());
    const int right = InchesToScreen(parentOrigin.x + item.GetX2());
    const int bottom = InchesToScreen(parentOrigin.y + item.GetY2());
    // QRect counts its bottom right corner as part of the box, hence the minus one: edges at 10
    // and 20 cover pixels 10 to 19, ten in all.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRectF printRectOf(const TDrawRect &item)
{
    // Stays in inches, without the preview's zoom, because the report is addressed in inches.
    const InchPoint parentOrigin = item.Parent == nullptr ? InchPoint{} : item.Parent->GetOrigin();
    return QRectF(QPointF(parentOrigin.x + item.GetX1(), parentOrigin.y + item.GetY1()),
        QPointF(parentOrigin.x + item.GetX2(), parentOrigin.y + item.GetY2()));
}

void printBitmap(const QImage &bitmap, const TDrawRect &item)
{
    // Uses the report without a check, so callers must first make sure that one is printing, as
    // both image classes do.
    CurrentFormReport()->stretchImage(bitmap, printRectOf(item), report::TransparentColor::FromTopLeftPixel);
}

void drawBitmapOnPreview(const QImage &bitmap, const TDrawRect &item)
{
    QImage *page = PreviewPageImage();
    if (bitmap.isNull() || page == nullptr)
        return;
    QPainter painter(page);
    painter.drawImage(previewRectOf(item), bitmap);
}

} // namespace

// Every persisted item

void TDrawRoot::SetSelected(bool value)
{
    Selected = value;
    // Compares with what was last drawn, not with the old Selected. Print() resets DrawnSelected,
    // so selecting an item again after printing redraws it even if Selected was true all along.
    if (DrawnSelected != value)
        DrawOnPreview();
    DrawnSelected = value;
}

void TDrawRoot::SetHighlighted(bool value)
{
    Highlighted = value;
    for (std::size_t i = 0; i < Children.count(); ++i) {
        if (auto *child = dynamic_cast<TDrawRoot *>(Children.GetItem(i)))
            child->SetHighlighted(value);
    }
}

void TDrawRoot::DrawOutline(OutlineMode mode) const
{
    const InchPoint origin = GetOrigin();
    engine::DrawOutline(InchesToScreen(origin.x), InchesToScreen(origin.y), InchesToScreen(origin.y + GetHeight()),
        InchesToScreen(origin.x + GetWidth()), mode);
}

void TDrawRoot::DrawOnPreview()
{
    Children.DrawAll();
}

void TDrawRoot::Print()
{
    DrawnSelected = false;
    Children.PrintAll();
}

// Items with handles

void THandleRect::DrawOnPreview()
{
    // Handles are left out here; drawChildren() passes over them, and DrawHandles() is the
    // separate way to reach them.
    drawChildren();
}

void THandleRect::Print()
{
    DrawnSelected = false;
    printChildren();
}

void THandleBox::DrawOnPreview() {}

void TPageMargins::Print()
{
    // Needs only a report, not one that is already printing, unlike the other items. The margins
    // are set before the children print.
    if (report::Canvas *report = CurrentFormReport(); report != nullptr && Parent != nullptr) {
        report->setMarginLeft(X1);
        report->setMarginTop(Y1);
        // The right and bottom margins are distances from the parent's far edges: on a page 8.5
        // wide, an X2 of 8 gives a margin of 0.5.
        report->setMarginRight(Parent->GetX2() - X2);
        report->setMarginBottom(Parent->GetY2() - Y2);
    }
    THandleRect::Print();
}

void TDrawLine::Print()
{
    if (IsFormReportPrinting()) {
        report::Canvas &report = *CurrentFormReport();
        report::Pen pen;
        pen.color = Qt::black;
        pen.style = report::penStyleFromCode(PenStyle);
        pen.mode = report::PenMode::AlwaysBlack;
        pen.width = PenWidth;
        report.setPen(pen);
        // A negative width is a size in hundredths, the sign that LoadFromTable() gives to widths
        // flagged as inches. A PenWidth of -5 is passed on as 5.
        if (PenWidth < 0)
            report.setPenWidthHundredths(-PenWidth);
        const InchPoint origin = GetOrigin();
        report.moveTo(origin.x, origin.y);
        report.lineTo(origin.x + GetWidth(), origin.y + GetHeight());
    }
    THandleRect::Print();
}

// Texts

void TDrawText::SetHighlighted(bool value)
{
    // Exclusive-or: the second change draws the same outline again and so removes it.
    if (PreviewPageImage() != nullptr && value != Highlighted)
        DrawOutline(OutlineMode::Xor);
    // Has to come after the comparison above, which needs the old value of Highlighted. Setting
    // the same value twice must not draw, or the second outline would erase the first.
    THandleRect::SetHighlighted(value);
}

void TStaticFormText::Print()
{
    if (IsFormReportPrinting()) {
        report::Canvas &report = *CurrentFormReport();
        const InchPoint origin = GetOrigin();
        const double width = GetWidth();
        const double height = GetHeight();
        report.gotoXY(origin.x, origin.y);
        report.setLineHeightMethod(report::LineHeightMethod::Font);
        report.setFont(fontOf(*this, Angle));
        report.adjustLine();

        // Text belongs to the item and is used again for each print, so reading has to restart at
        // its beginning.
        Text.rewind();
        Text.setJustify(justifyOf(Justify));

        // Turned text starts at the corner its baseline runs away from, and may run the diagonal.
        const double diagonal = std::sqrt(width * width + height * height);
        // With width 3 and height 4 the diagonal is 5. At 45 degrees the text then starts at x +
        // 3, may run to x + 8, and has its line bottom at y + 4.
        if (Angle == 0) {
            report.setLineTop(origin.y);
            Text.setPrintStart(origin.x);
            Text.setPrintEnd(origin.x + width);
        } else if (Angle >= 1 && Angle <= 90) {
            report.setLineBottom(origin.y + height);
            Text.setPrintStart(origin.x + width);
            Text.setPrintEnd(origin.x + width + diagonal);
        } else if (Angle >= 91 && Angle <= 179) {
            report.setLineTop(origin.y + height);
            Text.setPrintStart(origin.x + width);
            Text.setPrintEnd(origin.x + width + diagonal);
        } else if (Angle >= 180 && Angle <= 359) {
            report.setLineTop(origin.y);
            Text.setPrintStart(origin.x);
            Text.setPrintEnd(origin.x + diagonal);
        }

        // Only the library's own errors are swallowed; other exceptions still leave the method.
        try {
            report.printMemo(Text, linesInHeight(height, report.lineHeight()), report::MemoTabs::Without);
        } catch (const platform::Error &) {
            // A static text that cannot print leaves its place empty; the rest of the form prints.
        }
    }
    THandleRect::Print();
}

void TDynamicText::DrawOnPreview()
{
    // An invisible text hides its children as well, here and in Print().
    if (Invisible)
        return;
    drawChildren();
    // Only templates that ask the user for input get an outline, which shows where answers can be
    // entered.
    if (PreviewPageImage() != nullptr && !NoOutline && language::Interpreter2().HasInputCalls(Prompt.text()))
        DrawOutline(OutlineMode::Copy);
}

void TDynamicText::Print()
{
    if (Invisible)
        return;
    if (IsFormReportPrinting()) {
        report::Canvas &report = *CurrentFormReport();
        const InchPoint origin = GetOrigin();
        report.gotoXY(origin.x, origin.y);
        report.setFont(fontOf(*this, 0));
        report.adjustLine();
        report.setLineTop(origin.y);

        // The evaluated text goes into a buffer of its own, so Prompt and Text stay as they were
        // loaded.
        report::MemoBuffer printed;
        printed.setJustify(justifyOf(Justify));
        printed.setPrintStart(origin.x);
        printed.setPrintEnd(origin.x + GetWidth());
        // With PrintFieldAnswers off the template is evaluated against an empty answers text, so
        // the stored answers do not reach the paper. Errors from here on are not caught, unlike in
        // TStaticFormText::Print().
        printed.setText(
            language::Interpreter2().EvaluateTemplate(Prompt.text(), PrintFieldAnswers ? Text.text() : std::string()));
        report.printMemo(printed, linesInHeight(GetHeight(), report.lineHeight()), report::MemoTabs::Without);
    }
    THandleRect::Print();
}

// Images

void TStaticImage::SetHighlighted(bool value)
{
    // Only switching the highlight on draws. The outline is a plain copy, so drawing it again
    // would not remove it as it does for texts.
    if (value && PreviewPageImage() != nullptr)
        DrawOutline(OutlineMode::Copy);
    THandleRect::SetHighlighted(value);
}

void TStaticImage::DrawOnPreview()
{
    drawChildren();
    drawBitmapOnPreview(Bitmap, *this);
}

void TStaticImage::Print()
{
    // printBitmap() relies on this check for its report.
    if (Bitmap.isNull() || !IsFormReportPrinting())
        return;
    printBitmap(Bitmap, *this);
    THandleRect::Print();
}

void TDynamicImage::SetHighlighted(bool value)
{
    if (value && PreviewPageImage() != nullptr)
        DrawOutline(OutlineMode::Copy);
    THandleRect::SetHighlighted(value);
}

void TDynamicImage::DrawOnPreview()
{
    drawChildren();
    drawBitmapOnPreview(Bitmap, *this);
}

void TDynamicImage::Print()
{
    // The bitmap is null when the item has no answer or when LoadFromTable() could not read it as
    // a picture.
    if (Bitmap.isNull() || !IsFormReportPrinting())
        return;
    printBitmap(Bitmap, *this);
    THandleRect::Print();
}

} // namespace engine
