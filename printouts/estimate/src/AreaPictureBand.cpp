// The band of an area's two pictures below its header, shared by both estimate printouts: a box
// 1.7 in high across the printable width, each picture in its third with its title above it and
// its comment in the half third beside it.
#include "EstimateBodyTexts.h"
#include "EstimatePrintShared.h"

#include <estimate/EstimateKit.h>

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <report/Bitmaps.h>
#include <report/Canvas.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace estimate {

namespace {

constexpr double PictureBandHeight = 1.7;
constexpr double BandPictureInset = 0.05;
constexpr double PictureTop = 0.2; // the picture's top below the band's top
constexpr double PictureBottom = 1.65;
constexpr double PictureTitleBaseline = 0.125;
constexpr double CommentGap = 0.25; // the band's height the comment cannot use
constexpr double CommentFontSize = 7;
constexpr int CommentMargin = 1; // hundredths of an inch

double thirdOfWidth(const report::Canvas &report)
{
    return (report.pageWidth() - (report.marginLeft() + report.marginRight())) / 3;
}

// The comment in its column right of the picture, below the title, in whole 7 pt lines. The
// position pushed by the band comes back afterwards.
void printPictureComment(report::Canvas &report, const std::string &comment, double pictureRight)
{
    const double columnLeft = pictureRight + BandPictureInset;
    const double columnWidth = thirdOfWidth(report) / 2 - 0.03;
    report.popPosition();
    report.pushPosition();
    const double bandBottom = report.lineTop() + PictureBandHeight;
    report.pushTabs();
    report.clearTabs();
    report.setTabs(report::TabSet().addAt(
        columnLeft, columnWidth, report::Justify::Left, report::BoxLine::None, CommentMargin, 0));
    report.newLine();
    report.newLine();
    report.pushFont();
    report.setFont("Arial", CommentFontSize);
    report.adjustLine();
    // The lines end inside the band, their descenders clear of its bottom line: the two lines
    // under the title take more than the gap when the band's font is larger than the comment's.
    const double commentHeight =
        std::min(PictureBandHeight - CommentGap, bandBottom - report::RuledRowRoom - report.lineTop());
    const int commentLines = wholeLines(commentHeight, report.lineHeight());
    if (!comment.empty() && commentLines > 0) {
        report::MemoBuffer memo(comment);
        memo.setPrintStart(columnLeft);
        memo.setPrintEnd(columnLeft + columnWidth);
        report.printMemo(memo, commentLines, report::MemoTabs::Without);
    }
    report.popTabs();
    report.popFont();
    report.adjustLine();
    report.popPosition();
    report.pushPosition();
}

// The height of the spacer line the area headers end with, in the body's font.
double spacerLineHeight(report::Canvas &report)
{
    report.pushFont();
    report.setFont(report.font().name, SpacerSize);
    report.adjustLine();
    const double height = report.lineHeight();
    report.popFont();
    report.adjustLine();
    return height;
}

} // namespace

db::Dataset &AreaPictures::rows()
{
    if (m_images && (*m_images)->isActive())
        return **m_images;
    m_images.emplace(core::AreaTable->databaseName(), "Image.db");
    m_places.clear();
    db::Dataset &table = m_images->open();
    // The first row of an id is the one a search by UniqueTransaction finds.
    for (table.first(); !table.eof(); table.next())
        m_places.emplace(table.fieldByName("UniqueTransaction").asInteger(), table.bookmark());
    return table;
}

bool AreaPictures::close()
{
    m_places.clear();
    if (!m_images)
        return false;
    db::Dataset &table = **m_images;
    const bool failed = table.isActive() && core::CloseTableGuarded(&table, core::GeneralDatabaseException);
    m_images.reset();
    return failed;
}

bool AreaPictures::FindAreaPicture(std::int32_t id)
{
    // No picture row carries number 0: an area without a picture leaves Image.db closed.
    if (id <= 0)
        return false;
    rows();
    return m_places.contains(id);
}

bool AreaPictures::HasAreaPicture(db::Dataset &area)
{
    return FindAreaPicture(area.fieldByName("pic1").asInteger())
        || FindAreaPicture(area.fieldByName("pic2").asInteger());
}

int PictureBandLines(double lineHeight)
{
    return wholeLines(PictureBandHeight, lineHeight) + 1;
}

std::string AreaPictures::PrintAreaPicture(
    report::Canvas &report, std::int32_t id, double left, double top, double right, double bottom)
{
    std::string title;
    db::Dataset &table = rows();
    const auto place = m_places.find(id);
    if (place != m_places.end() && table.gotoBookmark(place->second)) {
        const std::string bytes = table.fieldByName("ImageData").asBytes();
        // The photo is the claim's evidence: it keeps its shape, top left in the box, however the
        // band's box is shaped.
        const QRectF box(QPointF(left, top), QPointF(right, bottom));
        const QSizeF proportions = report::pictureProportions(bytes);
        const QSizeF shown = proportions.isEmpty() ? box.size() : report::fittedPictureSize(proportions, box.size());
        const report::DecodedPicture picture = report::decodePicture(bytes, shown, report.pagePictures());
        if (picture.image.isNull())
            std::cerr << "Image.db row " << id << ": the picture cannot print: " << picture.refusal << '\n';
        else
            report.stretchImage(picture.image, QRectF(box.topLeft(), shown));
        printPictureComment(report, WithoutLineBreaks(table.fieldByName("Comment").asText()), right);
        title = table.fieldByName("description").asString();
    }
    return title;
}

void AreaPictures::PrintPictureBand(report::Canvas &report, db::Dataset &area, const PictureBox &box)
{
    const double third = thirdOfWidth(report);
    const double left = report.marginLeft();
    // Half a line up into the blank line under the rows above, with room for their descenders. That
    // line is the spacer line every area header ends with, lower than half a line of a 10-point
    // body: the band rises no further than it.
    const double halfLine = report.lineHeight() / 2;
    report.setLineTop(report.lineTop() - std::min(halfLine, spacerLineHeight(report)) + report::RuledRowRoom);
    const double top = report.lineTop();
    if (box.pen)
        report.setPen(*box.pen);
    if (box.fill)
        report.setBrush(*box.fill);
    const double boxLeft = box.fromMargin ? left : report.x();
    report.rectangle(boxLeft, top, report.pageWidth() - report.marginRight(), top + PictureBandHeight);
    report.pushPosition();
    const auto picture = [&](std::int32_t id, double pictureLeft, double pictureRight) {
        const std::string title =
            PrintAreaPicture(report, id, pictureLeft, top + PictureTop, pictureRight, top + PictureBottom);
        report.pushFont();
        report.setBold(true);
        report.printXY(pictureLeft, top + PictureTitleBaseline, title);
        report.popFont();
        report.popPosition();
        report.pushPosition();
    };
    const std::int32_t first = area.fieldByName("pic1").asInteger();
    const std::int32_t second = area.fieldByName("pic2").asInteger();
    if (first > 0)
        picture(first, left + BandPictureInset, left + third - BandPictureInset);
    if (second > 0)
        picture(second, left + 1.5 * third + BandPictureInset, left + 2.5 * third - BandPictureInset);
    report.popPosition();
    report.gotoXY(left, top + PictureBandHeight);
    report.setLineTop(top + PictureBandHeight);
    report.newLine();
}

} // namespace estimate
