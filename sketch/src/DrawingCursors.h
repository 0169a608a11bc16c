// The sketch's two drawing cursors, drawn here: the cross hair shown in keyboard-drawing mode
// (1337, "CROSSHAIR") and the one shown while a keyboard drawing is under way (1338, "CH2").
#pragma once

#include <QCursor>

namespace sketch {

inline constexpr int crCrosshair = 1337;
inline constexpr int crCh2 = 1338;

// REQUIRES: a GUI application; id is crCrosshair or crCh2.
QCursor DrawingCursor(int id);

// The application's cursor becomes the drawing cursor (nothing without a GUI application).
void SetDrawingCursor(int id);

} // namespace sketch
