/*
 * Builds the tool palette with its matching toolbar and the dialog for the default settings, both
 * working on one TQKDraw that holds all sketch state. A drawing tool sets the control's mode and
 * then refreshes the edit tools, whose state depends on the pointer button, the selection and the
 * mode. An edit tool or a default button reads the present value, lets the user change it in a
 * modal dialog, and calls the matching setter only if the dialog was accepted. The choose
 * functions at the top serve both classes and return an empty optional on cancel. Drawing tools
 * are found by mode number, so they must be created in mode order.
 */
#include "TForm_QKDrawMode.h"

#include "TForm_QKStyleDialogs.h"
#include "ToolIcons.h"

#include "sketch/TQKDraw.h"
#include "sketch/TextAttributesForm.h"

#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <text/Encoding.h>

#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace sketch {

namespace {

constexpr int SwiftdraftZoom = 30;
// Twelve rows of tools fill the palette's 309 pixels: six of drawing tools, six of edit tools.
constexpr int ToolRowHeight = 25; // pixels
constexpr QSize ToolIconSize(ToolIconSide, ToolIconSide);

// A palette tool takes its column's width and one row's height and shows its picture.
void dressPaletteTool(QToolButton &tool, ToolPicture picture)
{
    tool.setIcon(ToolIcon(picture));
    tool.setIconSize(ToolIconSize);
    tool.setFixedHeight(ToolRowHeight);
    tool.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}
constexpr int SwiftdraftCanvasInches = 2400;

// Packs red into the lowest byte, then green, then blue: red 255, green 128, blue 0 gives 255 +
// 128 * 256 = 33023. The alpha of the QColor is dropped.
TColor ColorFromQColor(const QColor &color)
{
    return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

// Size is taken as points, which is also what fromQFont reads back. The font's colour has no place
// in a QFont, so fromQFont needs the earlier TQKFont to keep it.
QFont toQFont(const TQKFont &font)
{
    QFont qfont(text::toQString(font.Name), font.Size);
    qfont.setBold(font.Bold);
    qfont.setItalic(font.Italic);
    qfont.setUnderline(font.UnderLine);
    qfont.setStrikeOut(font.StrikeOut);
    return qfont;
}

// The colour stays: the font dialog does not choose one.
TQKFont fromQFont(const QFont &qfont, TQKFont font)
{
    font.Name = text::fromQString(qfont.family());
    font.Size = qfont.pointSize();
    font.Bold = qfont.bold();
    font.Italic = qfont.italic();
    font.UnderLine = qfont.underline();
    font.StrikeOut = qfont.strikeOut();
    return font;
}

// An empty result means cancel. The optional is needed because black packs to 0, which is a real
// choice: callers test for presence, not for a value other than zero.
std::optional<TColor> chooseColor(TColor current)
{
    QColorDialog dialog(ColorToQColor(current));
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (dialogs::showModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return ColorFromQColor(dialog.currentColor());
}

std::optional<TQKFont> chooseFont(const TQKFont &current)
{
    QFontDialog dialog(toQFont(current));
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    if (dialogs::showModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return fromQFont(dialog.currentFont(), current);
}

// BrushStyle carries the value both ways: it is set before FormShow and read again after the
// dialog is accepted. The dialog is a local object, so nothing of a cancelled choice survives.
std::optional<TBrushStyle> chooseFillStyle(TBrushStyle current)
{
    TForm_QKFillStyle dialog;
    dialog.BrushStyle = current;
    dialog.FormShow();
    if (dialogs::showModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.BrushStyle;
}

// Style and thickness are chosen in one dialog, so they are returned together and a cancel drops
// both.
struct LineStyle
{
    TPenStyle style;
    bool thick;
};

std::optional<LineStyle> chooseLineStyle(TPenStyle current, bool thick)
{
    TForm_QKPenStyle dialog;
    dialog.PenStyle = current;
    dialog.Thick = thick;
    dialog.FormShow();
    if (dialogs::showModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return LineStyle{dialog.PenStyle, dialog.Thick};
}

} // namespace

// ---- The palette -----------------------------------------------------------------------------------

TForm_QKDrawMode::TForm_QKDrawMode(TQKDraw &QKDraw, QWidget &SwiftdraftPanel, QWidget *parent)
    : QWidget(parent)
    , ToolBar1(new QToolBar)
    , m_draw(QKDraw)
    , m_swiftdraftPanel(SwiftdraftPanel)
{
    setObjectName(QStringLiteral("Form_QKDrawMode"));
    setWindowTitle(QStringLiteral("Tools"));
    setFixedSize(PaletteWidth, PaletteHeight);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(ToolIconSize);
    auto *layout = new QGridLayout(this);
    // Margins and spacing must stay 0 for the tools to fit: twelve rows of 25 pixels take 300 of
    // the 309, and a gap of a single pixel between rows would already need 311.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The order of these calls is the mode order. LayOutTools finds the auto-dimension tool with
    // DrawingTools[dmDimensionLine], and RefreshEditTools takes the front entry as the pointer
    // tool, so a tool inserted out of order would make both act on the wrong button.
    addDrawingTool("Pointer Tool for Selecting Objects", "Pointer Tool for Selecting Objects", dmSelect);
    addDrawingTool("Line Tool", "Standard Line Mode", dmLine);
    addDrawingTool("Square/Rectangle Tool", "Rectangle Mode", dmRectangle);
    addDrawingTool("Text Tool", "Text Mode", dmText);
    addDrawingTool("Auto-dimension Line Tool", "Dim Line Mode", dmDimensionLine);
    addDrawingTool("Zoom Tool", "Zoom Mode", dmZoom);
    addDrawingTool("Circle/Ellipse Tool", "Ellipse Mode", dmEllipse);
    addDrawingTool("Thick Line Tool", "Thick Line Mode", dmThickLine);
    addDrawingTool("Label Line Tool", "Label Line Mode", dmLabelLine);
    addDrawingTool("Dot Line Tool", "Dot Line", dmDotLine);
    // Added after the ten drawing tools so that its toolbar button comes last in
    // DrawingToolbarButtons and the separator follows it; the palette button itself is not in
    // DrawingTools.
    addSwiftdraftTool();
    ToolBar1->addSeparator();

    // The order here is the order on the palette, two to a row: "Edit Text" and "Edit Font" share
    // the first row of edit tools.
    addEditTool("Edit Text", ToolPicture::EditText, &TForm_QKDrawMode::EditTextClick);
    addEditTool("Edit Font", ToolPicture::EditFont, &TForm_QKDrawMode::EditFontClick);
    addEditTool("Edit Fill Color", ToolPicture::EditFillColor, &TForm_QKDrawMode::EditFillColorClick);
    addEditTool("Edit Fill Style", ToolPicture::EditFillStyle, &TForm_QKDrawMode::EditFillStyleClick);
    addEditTool("Edit Pen Color", ToolPicture::EditPenColor, &TForm_QKDrawMode::EditPenColorClick);
    addEditTool("Edit Pen Style", ToolPicture::EditPenStyle, &TForm_QKDrawMode::EditPenStyleClick);
    addEditTool("Move Dim/Label Up", ToolPicture::MoveLabelUp, &TForm_QKDrawMode::MoveLabelUpClick);
    addEditTool("Move Dim/Label Down", ToolPicture::MoveLabelDown, &TForm_QKDrawMode::MoveLabelDownClick);
    addEditTool("Change Selected Line's Type", ToolPicture::ChangeLineType, &TForm_QKDrawMode::ChangeLineTypeClick);
    addEditTool("Bring To Front", ToolPicture::BringToFront, &TForm_QKDrawMode::BringToFrontClick);
    addEditTool("Send To Back", ToolPicture::SendToBack, &TForm_QKDrawMode::SendToBackClick);
    addEditTool("Erase All Selected", ToolPicture::EraseSelected, &TForm_QKDrawMode::EraseSelectedClick);
    auto *note = new QLabel(QStringLiteral("Select objects to edit them"), this);
    note->setObjectName(QStringLiteral("Panel1"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    Panel1 = note;
    // Needs every tool and Panel1 to exist, since it places them all in the grid.
    LayOutTools(AutoDimensionTool::Shown);
    // setChecked emits toggled but not clicked: the toolbar button follows, while the sketch's
    // mode is not touched. It has to precede RefreshEditTools, which reads this button.
    DrawingTools.front()->setChecked(true);
    RefreshEditTools();
}

// ToolBar1 is a QPointer, so if the widget it was docked in was destroyed first and took the
// toolbar along, the pointer is null and the delete does nothing.
TForm_QKDrawMode::~TForm_QKDrawMode()
{
    // Docked into another widget, the toolbar is no child of ours; docked nowhere, it has no parent.
    delete ToolBar1;
}

// Can be called again at any time: it takes all tools and the note out of the grid and places them
// afresh. Cells are counted from left to right, so cell 5 is row 2, column 1.
void TForm_QKDrawMode::LayOutTools(AutoDimensionTool autoDimension)
{
    constexpr int Columns = 2;
    auto *grid = static_cast<QGridLayout *>(layout());
    QToolButton *autoDimensionTool = DrawingTools[dmDimensionLine];
    const bool autoDimensionShown = autoDimension == AutoDimensionTool::Shown;
    autoDimensionTool->setVisible(autoDimensionShown);
    DrawingToolbarButtons[dmDimensionLine]->setVisible(autoDimensionShown);
    std::vector<QWidget *> tools(DrawingTools.begin(), DrawingTools.end());
    tools.push_back(SwiftdraftTool);
    // removeWidget only ends the grid's hold on a tool, which stays a child of the palette. On the
    // first call the tools are not in the grid yet and nothing happens.
    for (QWidget *tool : tools)
        grid->removeWidget(tool);
    for (QWidget *tool : EditTools)
        grid->removeWidget(tool);
    grid->removeWidget(Panel1);
    // Dropped only after the removal above, so that a hidden tool also gives up the cell it had
    // from an earlier call.
    if (!autoDimensionShown)
        std::erase(tools, autoDimensionTool);

    int cell = 0;
    for (QWidget *tool : tools) {
        grid->addWidget(tool, cell / Columns, cell % Columns);
        ++cell;
    }
    // The edit tools start on a row of their own.
    cell += cell % Columns;
    // With the auto-dimension tool shown, 11 tools end at cell 11, which is rounded up to 12, so
    // the edit tools start in row 6. Hidden, 10 tools end at cell 10 and they start in row 5.
    const int firstEditRow = cell / Columns;
    for (QWidget *tool : EditTools) {
        grid->addWidget(tool, cell / Columns, cell % Columns);
        ++cell;
    }
    cell += cell % Columns;
    // The note stands in the edit tools' place while they cannot be used: there is no room for it
    // below them.
    grid->addWidget(Panel1, firstEditRow, 0, cell / Columns - firstEditRow, Columns);
    // The space left goes below the tools, whichever row ended them last time.
    for (int row = 0; row < grid->rowCount(); ++row)
        grid->setRowStretch(row, 0);
    // This is the first row below the edit tools: row 12 with the auto-dimension tool shown, row
    // 11 without it. The grid never loses rows, so without the reset above row 12 would keep its
    // stretch after a change to the shorter layout.
    grid->setRowStretch(cell / Columns, 1);
}

// The mode number serves three purposes: the object name (mode 0 is "SpeedButton1"), the picture,
// and the mode set on a click. The cast to ToolPicture holds only while that enumeration begins
// with the drawing tools in mode order.
void TForm_QKDrawMode::addDrawingTool(const char *hint, const char *toolbarHint, int mode)
{
    auto *tool = new QToolButton(this);
    tool->setObjectName(QStringLiteral("SpeedButton%1").arg(mode + 1));
    tool->setToolTip(QString::fromLatin1(hint));
    tool->setCheckable(true);
    // Auto-exclusive buttons with the same parent form one group, so the drawing tools and the
    // "Swiftdraft" tool release each other. The edit tools are not checkable and stay out of it.
    tool->setAutoExclusive(true);
    dressPaletteTool(*tool, static_cast<ToolPicture>(mode));
    // Connected to clicked, not toggled, so a click on the tool that is already down sets its mode
    // again, and checking a button from code sets none. The mode comes before the refresh because
    // RefreshEditTools reads it.
    connect(tool, &QToolButton::clicked, this, [this, mode] {
        m_draw.setDrawSurfaceMode(mode);
        // The thick-line tool alone leaves the edit tools as they are.
        if (mode != dmThickLine)
            RefreshEditTools();
    });
    DrawingTools.push_back(tool);
    addToolbarTwin(tool, toolbarHint);
}

void TForm_QKDrawMode::addSwiftdraftTool()
{
    SwiftdraftTool = new QToolButton(this);
    SwiftdraftTool->setObjectName(QStringLiteral("SB_Swiftdraft"));
    SwiftdraftTool->setToolTip(QStringLiteral("Swiftdraft"));
    SwiftdraftTool->setCheckable(true);
    SwiftdraftTool->setAutoExclusive(true);
    dressPaletteTool(*SwiftdraftTool, ToolPicture::Swiftdraft);
    // It has a handler of its own because this tool changes the grid, the zoom and the canvas size
    // besides the mode.
    connect(SwiftdraftTool, &QToolButton::clicked, this, &TForm_QKDrawMode::SwiftdraftClick);
    addToolbarTwin(SwiftdraftTool, "Swiftdraft");
}

// Joins the two buttons in a ring that ends by itself: a toolbar click clicks the palette button,
// whose toggled signal sets the toolbar button's checked state. setChecked emits no clicked, so
// nothing runs a second time.
void TForm_QKDrawMode::addToolbarTwin(QToolButton *paletteTool, const char *toolbarHint)
{
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(QStringLiteral("ToolbarButton%1").arg(DrawingToolbarButtons.size() + 1));
    button->setToolTip(QString::fromLatin1(toolbarHint));
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setIcon(paletteTool->icon());
    ToolBar1->addWidget(button);
    // The palette button stays the one that decides: the pointer tool being down is read from it.
    connect(button, &QToolButton::clicked, paletteTool, &QToolButton::click);
    // toggled also covers changes that no click caused, such as the constructor checking the
    // pointer tool or another tool of the group releasing this one.
    connect(paletteTool, &QToolButton::toggled, button, &QToolButton::setChecked);
    DrawingToolbarButtons.push_back(button);
}

// Both buttons are connected straight to the same function and need no twin link, as they have no
// checked state to share.
void TForm_QKDrawMode::addEditTool(const char *hint, ToolPicture picture, void (TForm_QKDrawMode::*action)())
{
    // The selection is tested again at the click because the enabled state is only as recent as
    // the last RefreshEditTools. Several actions dereference GetSelectedObject without a test of
    // their own and rely on this one.
    const auto run = [this, action] {
        if (m_draw.HasSelection())
            (this->*action)();
    };
    auto *tool = new QToolButton(this);
    tool->setObjectName(QStringLiteral("EditTool%1").arg(EditTools.size() + 1));
    tool->setToolTip(QString::fromLatin1(hint));
    dressPaletteTool(*tool, picture);
    connect(tool, &QToolButton::clicked, this, run);
    EditTools.push_back(tool);

    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(QStringLiteral("EditToolbarButton%1").arg(EditToolbarButtons.size() + 1));
    button->setToolTip(QString::fromLatin1(hint));
    button->setIcon(tool->icon());
    ToolBar1->addWidget(button);
    connect(button, &QToolButton::clicked, this, run);
    EditToolbarButtons.push_back(button);
}

// Takes no notice of selection changes by itself: it must be called after one for the edit tools
// to follow.
void TForm_QKDrawMode::RefreshEditTools()
{
    // Both conditions are needed: with the line tool down, the edit tools stay off even if objects
    // are still selected.
    const bool enabled = DrawingTools.front()->isChecked() && m_draw.HasSelection();
    for (QToolButton *tool : EditTools) {
        tool->setEnabled(enabled);
        // The note takes their place on the palette while they are off.
        tool->setVisible(enabled);
    }
    // The toolbar's edit buttons are only greyed and keep their places; the palette's are hidden,
    // as Panel1 covers the same cells.
    for (QToolButton *button : EditToolbarButtons)
        button->setEnabled(enabled);
    Panel1->setVisible(!enabled);
    // Follows the control's mode and not the checked button, so a caller must set the mode before
    // it calls this.
    m_swiftdraftPanel.setVisible(m_draw.DrawSurfaceMode() == dmSwiftdraft);
}

void TForm_QKDrawMode::SwiftdraftClick()
{
    // The cursor is saved first, while the control is still in its previous mode.
    m_draw.SaveScreenCursor();
    m_draw.setDrawSurfaceMode(dmSwiftdraft);
    m_draw.setDrawSurfaceShowGrid(false);
    m_draw.setDrawSurfaceZoom(SwiftdraftZoom);
    // Only enlarges the canvas: a size of 1200 becomes 2400, while 3000 stays.
    if (m_draw.DrawSurfaceVirtualSize() < SwiftdraftCanvasInches)
        m_draw.setDrawSurfaceVirtualSize(SwiftdraftCanvasInches);
    // Comes last so that the panel's visibility is taken from the mode just set.
    RefreshEditTools();
}

void TForm_QKDrawMode::EditTextClick()
{
    // The pointer is not null here because addEditTool runs the action only while something is
    // selected.
    const TQKDrawObject &selected = *m_draw.GetSelectedObject();
    // This dialog belongs to the drawing surface and is shared with the default text in TextClick,
    // so its angle and text are filled in before each use and nothing is left over from the last
    // one.
    TForm_QKTextSpec &dialog = *m_draw.Surface().TextDialog;
    dialog.TextDialogAngle = selected.Angle;
    dialog.Edit1->setText(text::toQString(selected.Text));
    dialog.Label1->setText(QStringLiteral("Edit Text"));
    const bool accepted = dialogs::showModal(dialog) == QDialog::Accepted;
    // The caption is put back before the result is looked at, so a cancel restores it too;
    // otherwise the next user of the shared dialog would show "Edit Text".
    dialog.Label1->setText(QStringLiteral("Enter Text"));
    if (accepted)
        m_draw.SetSelectedText(text::fromQString(dialog.Edit1->text()), dialog.TextDialogAngle);
}

void TForm_QKDrawMode::EditFontClick()
{
    // The dialog starts from the selected object's font, which also supplies the colour that the
    // font dialog does not offer.
    if (const auto font = chooseFont(m_draw.GetSelectedObject()->Font))
        m_draw.SetSelectedFont(*font);
}

void TForm_QKDrawMode::EditFillColorClick()
{
    if (const auto color = chooseColor(m_draw.GetSelectedObject()->BrushColor))
        m_draw.SetSelectedBrushColor(*color);
}

void TForm_QKDrawMode::EditFillStyleClick()
{
    if (const auto style = chooseFillStyle(m_draw.GetSelectedObject()->BrushStyle))
        m_draw.SetSelectedBrushStyle(*style);
}

void TForm_QKDrawMode::EditPenColorClick()
{
    if (const auto color = chooseColor(m_draw.GetSelectedObject()->PenColor))
        m_draw.SetSelectedPenColor(*color);
}

void TForm_QKDrawMode::EditPenStyleClick()
{
    const TQKDrawObject &selected = *m_draw.GetSelectedObject();
    // The object's style and thickness are copied into the dialog before it opens, so the
    // reference is no longer used once the user can act.
    if (const auto line = chooseLineStyle(selected.PenStyle, selected.Thick)) {
        m_draw.SetSelectedPenStyle(line->style);
        m_draw.SetSelectedThick(line->thick);
    }
}

void TForm_QKDrawMode::MoveLabelUpClick()
{
    // The flag gives the direction: false for up, true for down.
    m_draw.ShiftSelectedTextLocation(false);
}

void TForm_QKDrawMode::MoveLabelDownClick()
{
    m_draw.ShiftSelectedTextLocation(true);
}

void TForm_QKDrawMode::ChangeLineTypeClick()
{
    m_draw.CycleSelectedLineMode();
}

void TForm_QKDrawMode::BringToFrontClick()
{
    m_draw.BringSelectedToFront();
}

void TForm_QKDrawMode::SendToBackClick()
{
    m_draw.SendSelectedToBack();
}

void TForm_QKDrawMode::EraseSelectedClick()
{
    m_draw.DeleteSelected();
}

// ---- Default Settings ------------------------------------------------------------------------------

TForm_QKDrawOptions::TForm_QKDrawOptions(TQKDraw &QKDraw, QWidget *parent)
    : TPlovexTouchForm(parent)
    , m_draw(QKDraw)
{
    setObjectName(QStringLiteral("Form_QKDrawOptions"));
    setWindowTitle(QStringLiteral("Default Settings"));
    auto *layout = new QVBoxLayout(this);
    // Each call creates a button, connects it and appends it to the layout, so the order of the
    // calls below is the order from top to bottom.
    const auto button = [&](const char *name, const char *caption, void (TForm_QKDrawOptions::*action)()) {
        auto *made = new QPushButton(QString::fromLatin1(caption), this);
        made->setObjectName(QString::fromLatin1(name));
        connect(made, &QPushButton::clicked, this, action);
        layout->addWidget(made);
        return made;
    };
    Button1 = button("Button1", "Canvas", &TForm_QKDrawOptions::CanvasClick);
    Button2 = button("Button2", "Text", &TForm_QKDrawOptions::TextClick);
    Button3 = button("Button3", "Font", &TForm_QKDrawOptions::FontClick);
    Button4 = button("Button4", "Fill Color", &TForm_QKDrawOptions::FillColorClick);
    Button5 = button("Button5", "Fill Style", &TForm_QKDrawOptions::FillStyleClick);
    Button6 = button("Button6", "Line Color", &TForm_QKDrawOptions::LineColorClick);
    Button7 = button("Button7", "Line Style", &TForm_QKDrawOptions::LineStyleClick);
    // A pointer to a member of the base class converts to one of this class, so the helper takes
    // accept as well. OK only closes the dialog, since each of the other buttons applies its
    // setting as soon as its own dialog is accepted.
    BitBtn1 = button("BitBtn1", "OK", &QDialog::accept);
}

void TForm_QKDrawOptions::CanvasClick()
{
    TForm_QKCanvasOptions dialog;
    dialog.VirtualSize = m_draw.DrawSurfaceVirtualSize();
    // The dialog works with whole numbers, so the fraction is cut off and not rounded: a zoom of
    // 37.5 enters as 37.
    dialog.Zoom = static_cast<int>(std::trunc(m_draw.DrawSurfaceZoom()));
    dialog.UnitsPerDot = static_cast<int>(std::trunc(m_draw.DrawSurfaceUnitsPerDot()));
    dialog.ShowGrid = m_draw.DrawSurfaceShowGrid();
    dialog.FormShow();
    if (dialogs::showModal(dialog) != QDialog::Accepted)
        return;
    m_draw.setDrawSurfaceVirtualSize(dialog.VirtualSize);
    m_draw.setDrawSurfaceZoom(dialog.Zoom);
    m_draw.setDrawSurfaceUnitsPerDot(dialog.UnitsPerDot);
    m_draw.setDrawSurfaceShowGrid(dialog.ShowGrid);
    // Called after all four setters, so that what is written includes each of the new values.
    m_draw.WriteToDataField();
    if (m_draw.ZoomForVisibleGrid())
        dialogs::showMessage(dialogs::Style::Information, "Information",
            "Due to the small Feet and Inches per Dot your zoom has been adjusted to increase the ease of use.",
            dialogs::Buttons::Ok, dialogs::Button::Ok);
}

void TForm_QKDrawOptions::TextClick()
{
    // The same dialog object as in EditTextClick, here filled with the defaults for new text. Its
    // caption is not set, because EditTextClick always restores "Enter Text".
    TForm_QKTextSpec &dialog = *m_draw.Surface().TextDialog;
    dialog.TextDialogAngle = m_draw.DrawSurfaceAngle();
    dialog.Edit1->setText(text::toQString(m_draw.DrawSurfaceText()));
    if (dialogs::showModal(dialog) != QDialog::Accepted)
        return;
    m_draw.setDrawSurfaceText(text::fromQString(dialog.Edit1->text()));
    m_draw.setDrawSurfaceAngle(dialog.TextDialogAngle);
}

void TForm_QKDrawOptions::FontClick()
{
    if (const auto font = chooseFont(m_draw.DrawSurfaceFont()))
        m_draw.setDrawSurfaceFont(*font);
}

void TForm_QKDrawOptions::FillColorClick()
{
    if (const auto color = chooseColor(m_draw.DrawSurfaceBrushColor()))
        m_draw.setDrawSurfaceBrushColor(*color);
}

void TForm_QKDrawOptions::FillStyleClick()
{
    if (const auto style = chooseFillStyle(m_draw.DrawSurfaceBrushStyle()))
        m_draw.setDrawSurfaceBrushStyle(*style);
}

void TForm_QKDrawOptions::LineColorClick()
{
    if (const auto color = chooseColor(m_draw.DrawSurfacePenColor()))
        m_draw.setDrawSurfacePenColor(*color);
}

void TForm_QKDrawOptions::LineStyleClick()
{
    const auto line = chooseLineStyle(m_draw.DrawSurfacePenStyle(), m_draw.DrawSurfaceThick());
    if (!line)
        return;
    // A thick default line is always solid.
    m_draw.setDrawSurfaceThick(line->thick);
    // Picking a dotted style together with thick stores psSolid; the same style without thick is
    // stored as picked.
    m_draw.setDrawSurfacePenStyle(line->thick ? psSolid : line->style);
}

} // namespace sketch
