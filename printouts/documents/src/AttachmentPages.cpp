#include "AttachmentPages.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace documents {

namespace {

constexpr double HeaderHeight = 0.3; // inches
constexpr double HeaderAdvance = 0.31; // inches the top margin moves down under the header
constexpr double HeaderBottomReserve = 0.3; // inches
constexpr int HeaderCellMargin = 3; // hundredths of an inch
constexpr double PolicyLabelWidth = 1.4; // inches
constexpr double DescriptionWidth = 2.5; // inches
constexpr double FixedCellsWidth = 3.9; // inches the policy number leaves to the other cells
constexpr double PictureOffset = 0.65; // inches below `top`
constexpr double MaxFarX = 7.5; // inches from the paper's left edge
constexpr double MaxFarY = 10.0; // inches from the paper's top edge
constexpr double PictureMargin = 0.3; // inches

std::string policyNumber()
{
    if (!core::ClaimTable || !core::ClaimTable->isActive())
        return {};
    return core::ClaimTable->fieldByName("PolicyNumber").asString();
}

// Each frame gets a reader from the first byte: Qt's TIFF reader, once it has read a frame, fails to
// open the next one from where the device was left.
class PictureReader
{
public:
    explicit PictureReader(const QByteArray &data)
    {
        m_device.setData(data);
        m_device.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_device);
    }
    QImageReader &reader() { return m_reader; }

private:
    QBuffer m_device;
    QImageReader m_reader;
};

} // namespace

void forEachPictureFrame(const std::string &bytes, const std::function<void(const QImage &frame, int index)> &print)
{
    if (bytes.empty())
        return;
    const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // A format that cannot count its frames has the one.
    const int frameCount = std::max(PictureReader(data).reader().imageCount(), 1);
    for (int index = 0; index < frameCount; ++index) {
        const QImage frame = [&] {
            PictureReader picture(data);
            if (index > 0 && !picture.reader().jumpToImage(index))
                return QImage();
            return picture.reader().read();
        }();
        if (frame.isNull())
            return;
        print(frame, index);
    }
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
    report.setMarginTop(top + HeaderAdvance);
    report.setMarginBottom(report.marginBottom() + HeaderBottomReserve);
    report.home();
}

void printPicture(report::Canvas &report, const QImage &picture, double top)
{
    const double width = picture.width();
    const double height = picture.height();
    const double farX = std::min(width * MaxFarY / height, MaxFarX);
    const double farY = std::min(height * MaxFarX / width, MaxFarY);
    // The far corner is a point on the page, not a size: the picture stays inside that rectangle.
    report.printImageFitted(picture, QRectF(QPointF(report.marginLeft(), top + PictureOffset), QPointF(farX, farY)));
}

void setPicturePageMargins(report::Canvas &report)
{
    printing::SetReportMargins(
        report, PictureMargin, report.deviceBorders().bottom + PictureMargin, PictureMargin, PictureMargin);
}

} // namespace documents
