// The print form of the claim's diagrams: one DIAGS.DB row per form, a page with the claim header,
// the title, the drawing in its frame, the comment box and the orientation box, then the area
// calculation pages when the diagram carries calculations. The diagram form of sketch/ loads the
// row, brings an older diagram up to date and keeps the record in edit until CloseTables.
#pragma once

#include <printing/TForm_PLVPrint.h>

#include <QCheckBox>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QImage;

namespace report {
class Canvas;
}

namespace sketch {
class TForm_Diag32;
class TQKDraw;
} // namespace sketch

namespace documents {

// Draws the bitmap into (Left, Top) with the given size in inches. A size that is not above 0 is
// derived from the other keeping the bitmap's proportions; a derived width never exceeds 6 inches:
// the height shrinks in steps of 0.01 until it fits.
void DrawScaledBitmap(
    report::Canvas &Report, const QImage &Bitmap, double Left, double Top, double Width, double Height);

// The lines of a memo as a list of strings holds them: a final line break starts no further line.
std::vector<std::string> MemoLines(const std::string &memo);

// The title as the diagram pages print it: upper case, a blank after every character.
std::string SpacedTitle(const std::string &description);

class TForm_DiagramPrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    explicit TForm_DiagramPrint(QWidget *parent = nullptr);
    ~TForm_DiagramPrint() override;

    void SaveOptions(db::Field blobField) override;
    void LoadOptions(db::Field blobField) override;
    void OpenTables() override;
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;

    // The sketch control of the open diagram; null outside OpenTables ... CloseTables.
    sketch::TQKDraw *QKDraw1() const;

    QCheckBox *CB_Stretch;

public slots:
    void FormCreate();
    void FormShow();

private:
    // A picture diagram (VersionID from 2) is always stretched: its box checked and locked, whether
    // the dialog was shown or the form only printed, whatever stored options said.
    void fixStretchForPicture(int versionId);
    db::Dataset &TblDiagram() const;
    bool isPrintable() const;

    void printDiagramPage(report::Canvas &report);
    void printTitle(report::Canvas &report);
    void printDrawing(report::Canvas &report);
    void printPicture(report::Canvas &report);
    void printDotGrid(report::Canvas &report);
    void printCommentBox(report::Canvas &report);
    void printOrientationBox(report::Canvas &report);

    void PrintAreaCalculations(report::Canvas &report);
    void PrintCalculationsPage(report::Canvas &report, int Page);
    void printCalculationTotals(report::Canvas &report, double total);
    void printTotalPair(report::Canvas &report, const std::string &label, double value);
    void startPage(report::Canvas &report);

    std::unique_ptr<sketch::TForm_Diag32> m_diagram;
    std::optional<double> m_savedZoom;
    bool m_savedStretch = true;
    double m_printableWidth = 0; // inches
    bool m_firstShow = false;
};

} // namespace documents
