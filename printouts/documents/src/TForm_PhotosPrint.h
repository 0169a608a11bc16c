// The print form of the claim's photo sheets (Image.db): the photos the user put in order print
// 2, 4, 8 or 16 to a page with their captions and comments under the claim header, followed by
// blank photo sheets for photos mounted by hand. Pictures are read as JPEG, PNG, BMP or TIFF;
// annotation objects are not drawn.
#pragma once

#include "ImageListForm.h"

#include <db/Dataset.h>
#include <report/Bitmaps.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QSpinBox>

#include <string>

namespace documents {

// The picture reduced for electronic transfer: a picture larger than 640 x 480 lying or 480 x 640
// standing is resampled to fit within that size, keeping its proportions; others stay as they are.
[[nodiscard]] QImage DownsampleImage(const QImage &picture);
// The size DownsampleImage gives a picture of `size`.
[[nodiscard]] QSize DownsampledSize(const QSize &size);

enum class PhotoDecoding {
    // Decoded for the box it prints in, at 300 pixels an inch of it (never larger than it is).
    FullSize,
    // The picture is downsampled next, whatever its box: a picture larger than that decodes at a
    // half, a quarter or an eighth of its size, never smaller than the downsampled size.
    ForDownsampling,
};

// A photo's stored picture decoded as `decoding` says for a box of `boxInches` (its own
// proportions fitted into it), its cost taken from `budget` (the page's pictures'), turned as a
// camera's orientation tag says; a null image and the reason when it cannot print.
[[nodiscard]] report::DecodedPicture DecodePhoto(
    const std::string &bytes, PhotoDecoding decoding, QSizeF boxInches, report::PixelBudget &budget);

// The picture at the box's top left corner, as large as the box allows at its own `Proportions`
// (report::DecodedPicture's: its pixels may not be square).
void DrawPictureInBox(report::Canvas &Report, const QImage &Picture, QSizeF Proportions, double X, double Y,
    double BoxWidth, double BoxHeight);

class TForm_PhotosPrint : public ImageListForm
{
    Q_OBJECT

public:
    explicit TForm_PhotosPrint(QWidget *parent = nullptr);
    ~TForm_PhotosPrint() override;

    void SaveOptions(db::Field blobField) override;
    void LoadOptions(db::Field blobField) override;
    void OpenTables() override;
    void PrintBody(report::Canvas &report) override;

    void PrintPicture(int PhotoNo, std::int32_t ImageID, int Layout, report::Canvas &report, double X, double Y);
    void PrintBlank(report::Canvas &report);
    void Boxes(report::Canvas &report, double X, double Y, double Width, double Height, double Leg);

    // The page number the photo footers print.
    int PhotoPageCounter = 0;

    db::Dataset PrtImgTable;
    QSpinBox *SE_PageStart;
    QSpinBox *SE_PhotoStart;
    QSpinBox *SE_BlkPhtoSht;
    QComboBox *ComboBox1;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;

public slots:
    void FormCreate();
    void FormDestroy();

protected:
    void selectAfterMovingAll(QListWidget *FromList, QListWidget *ToItems) override;

private:
    void setPhotoPageMargins(report::Canvas &report);
    void printPhotoFooter(report::Canvas &report);
    report::DecodedPicture readPicture(report::Canvas &report, QSizeF box);
    void printComment(report::Canvas &report, int Layout, double left, double right);
    void printWritingLines(report::Canvas &report, double left, double width, int lines);

    bool m_photoPrinted = false;
};

} // namespace documents
