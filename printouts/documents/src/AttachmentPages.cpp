/*
 * Prints picture files on a report canvas, one frame to a call, under a boxed header line with the
 * policy number. forEachPictureFrame counts the frames and hands each index to the caller's
 * function, from which printPicture can decode and draw that frame. The canvas margins are the
 * state these functions share: the header is placed by the current margins and then narrows them,
 * so a page's own margins have to be set before its header prints.
 */
#include "AttachmentPages.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>

#include <report/Bitmaps.h>

#include <algorithm>
#include <iostream>

namespace documents {

namespace {

constexpr double HeaderHeight = 0.3; // inches
constexpr double HeaderAdvance = 0.31; // inches the top margin moves down under the header
constexpr double HeaderBottomReserve = 0.3; // inches
constexpr int HeaderCellMargin = 3; // hundredths of an inch
constexpr double PolicyLabelWidth = 1.4; // inches
constexpr double DescriptionWidth = 2.5; // inches
// The sum of PolicyLabelWidth and DescriptionWidth, 1.4 + 2.5, so the three cells fill the section
// exactly: a 7.5 inch section leaves 3.6 for the number. Change it together with either width.
constexpr double FixedCellsWidth = 3.9; // inches the policy number leaves to the other cells
constexpr double PictureOffset = 0.65; // inches below `top`
constexpr double MaxFarX = 7.5; // inches from the paper's left edge
constexpr double MaxFarY = 10.0; // inches from the paper's top edge
constexpr double PictureMargin = 0.3; // inches

std::string policyNumber()
{
    // Without an open claim table the number is empty and the header still prints its label and
    // description.
    if (!core::ClaimTable || !core::ClaimTable->isActive())
        return {};
    return core::ClaimTable->fieldByName("PolicyNumber").asString();
}

// The box a picture is fitted into: the body below the header, from its corner to the far corner
// (MaxFarX, MaxFarY), a point on the page, whatever the picture's shape.
QRectF pictureBox(const report::Canvas &report, double top)
{
    const QPointF corner(report.marginLeft(), top + PictureOffset);
    // The far corner never lies before the near one, so the box cannot get a negative size: with
    // `top` at 9.5 the corner is at 10.15 and the height becomes 0.
    const QPointF far(std::max(MaxFarX, corner.x()), std::max(MaxFarY, corner.y()));
    return {corner, far};
}

} // namespace

void forEachPictureFrame(
    const std::string &bytes, std::string_view document, const std::function<void(int index)> &print)
{
    if (bytes.empty())
        return;
    const report::PictureFrames frames = report::pictureFrames(bytes);
    // Bytes with no recognised frame still give one call, with index 0, so that printPicture gets
    // to report why nothing prints.
    const int frameCount = std::max(frames.count, 1);
    for (int index = 0; index < frameCount; ++index)
        print(index);
    if (frames.count > 0 && !frames.unreadableNext.empty())
        std::cerr << document << ": page " << frames.count + 1 << " cannot be read (" << frames.unreadableNext
                  << "); the " << frames.count << (frames.count == 1 ? " page" : " pages") << " before it print.\n";
}

void printPolicyHeader(report::Canvas &report, std::string_view description)
{
    report.setFont("Arial", 10);
    report.clearTabs();
    report.setTabs(report::TabSet()
                       .addAt(report.marginLeft(), PolicyLabelWidth, report::Justify::Left, report::BoxLine::None,
                           HeaderCellMargin)
                       .add(report.sectionWidth() - FixedCellsWidth, report::Justify::Left, report::BoxLine::None,
                           HeaderCellMargin)
                       .add(DescriptionWidth, report::Justify::Right, report::BoxLine::None, HeaderCellMargin));
    const double top = report.marginTop();
    report.rectangle(report.marginLeft(), top, report.pageWidth() - report.marginRight(), top + HeaderHeight);
    report.gotoXY(report.marginLeft(), top);
    report.newLine();
    report.printTab("POLICY NUMBER: ");
    report.printTab(policyNumber());
    report.printTab(description);
    // Both margins build on the current ones: a top margin of 0.3 becomes 0.61, and a second call
    // before they are reset prints its header below the first.
    report.setMarginTop(top + HeaderAdvance);
    report.setMarginBottom(report.marginBottom() + HeaderBottomReserve);
    report.home();
}

void printPicture(report::Canvas &report, std::string_view bytes, int index, double top, std::string_view document)
{
    const QSizeF proportions = report::pictureProportions(bytes, index);
    const QRectF box = pictureBox(report, top);
    const QSizeF shown = report::fittedPictureSize(proportions, box.size());
    const report::DecodedPicture picture = report::decodePicture(bytes, shown, report.pagePictures(), index, report::Bilevel::AsStored);
    if (picture.image.isNull()) {
        std::cerr << document;
        if (report::pictureFrameCount(bytes) > 1)
            std::cerr << ", page " << index + 1;
        std::cerr << ": its picture cannot print: " << picture.refusal << "; the page prints without it.\n";
        return;
    }
    // The picture sits in the box's top left corner, not centred: a square one in a box 7 wide and
    // 8.35 high prints 7 by 7 and leaves 1.35 blank below.
    report.stretchImage(picture.image, QRectF(box.topLeft(), shown));
}

void setPicturePageMargins(report::Canvas &report)
{
    printing::SetReportMargins(
        report, PictureMargin, report.deviceBorders().bottom + PictureMargin, PictureMargin, PictureMargin);
}

} // namespace documents
