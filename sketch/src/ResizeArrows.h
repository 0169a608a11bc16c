// The arrow pictures of the resize panel's sculpted buttons, drawn here rather than kept as files.
#pragma once

#include <QImage>

namespace sketch {

enum class ArrowDirection { Up, Left, Down, Right };

// A grey arrow on the see-through colour (the bottom-left pixel), with room around it for the
// widest bevel and the border ring.
QImage ResizeArrowBitmap(ArrowDirection direction);

} // namespace sketch
