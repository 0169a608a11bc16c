// The pictures on the sketch's tool buttons, drawn here when the palette is made: each tool shows
// what it draws or does, so that a tool can be told from its neighbours without its hint.
#pragma once

#include <QIcon>

namespace sketch {

// The drawing tools in mode order (the pointer is mode 0, the dot line mode 9), the "Swiftdraft"
// tool, then the edit tools in the palette's order.
enum class ToolPicture {
    Pointer,
    Line,
    Rectangle,
    Text,
    DimensionLine,
    Zoom,
    Ellipse,
    ThickLine,
    LabelLine,
    DotLine,
    Swiftdraft,
    EditText,
    EditFont,
    EditFillColor,
    EditFillStyle,
    EditPenColor,
    EditPenStyle,
    MoveLabelUp,
    MoveLabelDown,
    ChangeLineType,
    BringToFront,
    SendToBack,
    EraseSelected,
};

inline constexpr int ToolPictureCount = static_cast<int>(ToolPicture::EraseSelected) + 1;
// The side of a tool's picture on the palette and the toolbar, in pixels.
inline constexpr int ToolIconSide = 20;

// REQUIRES: a GUI application.
QIcon ToolIcon(ToolPicture picture);

} // namespace sketch
