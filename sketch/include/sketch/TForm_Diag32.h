// The diagram form over one record of a claim's diagram table DIAGS.DB. The printouts create it
// hidden: it loads the diagram, converts an older one to sketch text and stamps the record, and
// holds the sketch in QKDraw1 for StretchDrawToReport; diagram id -1 prints a blank diagram page
// instead. The estimating application shares the table, so the form writes only what a diagram
// opened for printing must store, and nothing when it cannot read the diagram. Shown, it is the
// sketch editor: the tool palette, its toolbar and the resize panel dock into it, and its controls
// switch between scale and freehand drawing, join objects, step the orientation, open the
// comments, the compass heading and the area calculator, save to and load from the diagram
// library, and write the history.
#pragma once

#include "sketch/TQKDraw.h"

#include <db/Dataset.h>
#include <printing/TPlovexReportForm.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace printing {
class TDBReportSystem;
}

namespace report {
class Canvas;
}

namespace sketch {

class TForm_QKDrawMode;
class TForm_QKResize;

// The form's texts: the font of the blank page and the sketch default (2319), the name of a new
// diagram (2321) and the error box of a diagram id that is not in the table (2322).
inline constexpr std::string_view DiagramFontName = "Arial";
inline constexpr std::string_view UntitledDiagramName = "untitled";
inline constexpr std::string_view DiagramNotFoundText = "Error in Diagram:Create\nCannot access FindKey for TblImgLib";

// The Scale value, and PicX, PicY and Zoom, of a record whose diagram is sketch text.
inline constexpr std::int32_t ConvertedScale = -6969;
inline constexpr std::int32_t ConvertedPicture = 1;

// The diagram id that prints a blank diagram page, and the one that adds a new diagram.
inline constexpr std::int32_t BlankDiagramID = -1;
inline constexpr std::int32_t NewDiagramID = 0;

class TForm_Diag32 : public printing::TPlovexReportForm
{
    Q_OBJECT

public:
    // The printouts pass the claim folder and "Diags.db". The record stays in edit until FormClose.
    // Raises platform::DatabaseError when a guarded table operation failed (its box has been
    // shown) and EInvalidFieldType when DiagramBlob is no BLOB field.
    [[nodiscard]] static std::unique_ptr<TForm_Diag32> CreateForDiagram(
        QWidget *AOwner, const std::filesystem::path &DatabaseName, std::string_view TableName, std::int32_t DiagramID);
    ~TForm_Diag32() override;

    void DeleteSelection() override;
    // Stores the sketch into the record; answers false, as the editor's callers expect.
    [[nodiscard]] bool SaveDocument() override;
    void DocumentHook() override;
    // The blank diagram page, through ReportSystem1.
    void PrintDocument() override;
    void ReportSystem1Print(report::Canvas &report);

    // What showing the form does to the record, without a window, a palette or a resize panel: the
    // mode update, "Join" from the sketch, and a zoom at which the grid shows. A printout calls it
    // after CreateForDiagram and draws QKDraw1 afterwards; nothing ever becomes visible.
    void ShowWithoutWindow();
    // Showing the form as the editor: docks the resize panel into FP1a, the tool palette into
    // Panel_Tools and its toolbar into Panel_ToolBar (once), runs the mode update, sets "Join" from
    // the sketch and zooms so that the grid shows. Runs whenever the form is shown.
    void FormShow();
    // Posts the record when it is in edit, frees the docked palette and resize panel and closes
    // the table. Raises platform::DatabaseError when the post or the close failed.
    void FormClose();

    // The editor's commands, as their controls run them.
    void ToggleScaleMode();
    void StepOrientation();
    void SettingsClick();
    void DoneClick();
    // These raise platform::DatabaseError when a guarded table step failed (its box has been
    // shown); "Load" raises platform::Error when the chosen library diagram is gone.
    void NotesClick();
    void OrientClick();
    // The roof type is kept per diagram in the claim's settings ("RoofType2", "DiagID-<id>").
    void CalcClick();
    void SaveToLibraryClick();
    void LoadFromLibraryClick();

    // The docked palette and resize panel; null until FormShow and after FormClose.
    TForm_QKDrawMode *ToolPalette() const { return m_palette; }
    TForm_QKResize *ResizePanel() const { return m_resize; }

    int HelpContext = 0;
    db::Dataset TblDiagram;
    TQKDraw *QKDraw1;
    printing::TDBReportSystem *ReportSystem1;
    QCheckBox *CheckBox1;
    QWidget *GS_Scale;
    QWidget *GS_Free;
    QLabel *Label1;
    QLineEdit *EDescription;
    QLabel *OrientationLabel;
    QLabel *w;
    QWidget *Panel_Tools;
    // Hosts the palette's toolbar, above the sketch.
    QWidget *Panel_ToolBar;
    QWidget *FP1a;
    QWidget *GS_QuickDraw;
    QLabel *Label3;
    QPushButton *NotesButton;
    QPushButton *OrientButton;
    QPushButton *CalcButton;
    QPushButton *SaveButton;
    QPushButton *LoadButton;
    QPushButton *SettingsButton;
    QPushButton *HelpButton;
    QPushButton *DoneButton;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TForm_Diag32(QWidget *AOwner);

    void openDiagramTable(const std::filesystem::path &DatabaseName, std::string_view TableName);
    // Steps 4 and 5 for an existing diagram; false when the record is to be left as stored.
    bool loadDiagram(std::int32_t DiagramID);
    bool isConverted();
    bool convertDiagram();
    void stampConverted();
    void addDiagram();
    void applyUserSketchDefaults();
    void storeCanvasAndOrientation();
    // The sketch is shown empty and stores nothing: the record is not the form's to change.
    void detachEmptySketch();
    void UpdateSketchMode();
    void placeControls();
    void connectEditorCommands();
    void dockPanels();
    void showRecordTexts();
    void SketchMouseDown();
    void SketchMouseMove();
    void SketchMouseUp();
    void SketchKeyStroke();
    void DescriptionEdited(const QString &name);

    void editGuarded(std::uint16_t context);
    void postGuarded(std::uint16_t context);

    bool m_freehandValuesSaved = false;
    int m_savedVirtualSize = 0;
    double m_savedUnitsPerDot = 0;
    bool m_savedShowGrid = false;
    TForm_QKDrawMode *m_palette = nullptr;
    TForm_QKResize *m_resize = nullptr;
};

} // namespace sketch
