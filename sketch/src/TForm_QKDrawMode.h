// The sketch editor's tool palette ("Tools"), docked at the right of the diagram form: the drawing
// tools set the sketch's mode, the "Swiftdraft" tool prepares keyboard drawing, and the edit tools
// change the selected objects; the edit tools are enabled only while the pointer tool is down and
// something is selected. The same tools also sit on a toolbar, with hints of their own, which the
// diagram form docks above the sketch. Also the "Default Settings" dialog with the values new
// objects take.
#pragma once

#include "ToolIcons.h"

#include <core/TPlovexTouchForm.h>

#include <QPointer>
#include <QWidget>

#include <vector>

class QPushButton;
class QToolBar;
class QToolButton;

namespace sketch {

class TQKDraw;

class TForm_QKDrawMode : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PaletteWidth = 58;
    static constexpr int PaletteHeight = 309;

    // The sketch control and the diagram form's "Swiftdraft" panel; neither is owned.
    TForm_QKDrawMode(TQKDraw &QKDraw, QWidget &SwiftdraftPanel, QWidget *parent = nullptr);
    // The toolbar dies with the palette wherever it was docked.
    ~TForm_QKDrawMode() override;

    // The drawing tools in mode order (0 to 9), then the "Swiftdraft" tool.
    std::vector<QToolButton *> DrawingTools;
    QToolButton *SwiftdraftTool = nullptr;
    std::vector<QToolButton *> EditTools;
    // Tells that the edit tools need selected objects; shown in their place while they are disabled.
    QWidget *Panel1 = nullptr;

    // The toolbar's buttons: the drawing tools in mode order with the "Swiftdraft" tool last, then
    // the edit tools. Each does what its palette button does and shows the same state. The toolbar
    // has no parent until its host docks it.
    QPointer<QToolBar> ToolBar1;
    std::vector<QToolButton *> DrawingToolbarButtons;
    std::vector<QToolButton *> EditToolbarButtons;

    void RefreshEditTools();
    void SwiftdraftClick();

    enum class AutoDimensionTool { Shown, Hidden };
    // The tools in two columns, drawing tools first; freehand drawing has no auto-dimension line,
    // so its tool leaves no gap when hidden.
    void LayOutTools(AutoDimensionTool autoDimension);

private:
    void addDrawingTool(const char *hint, const char *toolbarHint, int mode);
    void addSwiftdraftTool();
    // A toolbar button that clicks its palette button and follows its checked state.
    void addToolbarTwin(QToolButton *paletteTool, const char *toolbarHint);
    void addEditTool(const char *hint, ToolPicture picture, void (TForm_QKDrawMode::*action)());
    void EditTextClick();
    void EditFontClick();
    void EditFillColorClick();
    void EditFillStyleClick();
    void EditPenColorClick();
    void EditPenStyleClick();
    void MoveLabelUpClick();
    void MoveLabelDownClick();
    void ChangeLineTypeClick();
    void BringToFrontClick();
    void SendToBackClick();
    void EraseSelectedClick();

    TQKDraw &m_draw;
    QWidget &m_swiftdraftPanel;
};

class TForm_QKDrawOptions : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    explicit TForm_QKDrawOptions(TQKDraw &QKDraw, QWidget *parent = nullptr);

    // "Canvas", "Text", "Font", "Fill Color", "Fill Style", "Line Color", "Line Style"; the
    // diagram form enables "Canvas" only in scale mode.
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button6 = nullptr;
    QPushButton *Button7 = nullptr;
    QPushButton *BitBtn1 = nullptr;

    void CanvasClick();
    void TextClick();
    void FontClick();
    void FillColorClick();
    void FillStyleClick();
    void LineColorClick();
    void LineStyleClick();

private:
    TQKDraw &m_draw;
};

} // namespace sketch
