// Keyboard drawing: typed lengths in feet and inches drawn as dimension lines by the arrow keys.
#include "sketch/TQKDraw.h"

#include "DrawingCursors.h"
#include "blocks/FeetInches.h"

#include <core/Misc_Funcs.h>
#include <text/Format.h>

#include <QGuiApplication>

#include <algorithm>

namespace sketch {

namespace {

// Windows virtual-key codes.
constexpr int VkBack = 8;
constexpr int VkSpace = 32;
constexpr int VkEscape = 27;
constexpr int VkLeft = 37;
constexpr int VkUp = 38;
constexpr int VkRight = 39;
constexpr int VkDown = 40;
constexpr int VkDigit0 = 48;
constexpr int VkDigit9 = 57;
constexpr int VkA = 65;
constexpr int VkNumpad0 = 96;
constexpr int VkNumpad9 = 105;
constexpr int VkDecimal = 110;
constexpr int VkPeriod = 190;
constexpr int VkQuote = 222;

// An arrow without a typed length moves the last line's end by this much.
constexpr double NudgeInches = 1;

// The four arrow codes run from 37 to 40 without a gap, so a range test is enough. The arrow
// switches count on it: what is not left, up or right is down.
bool isArrow(int Key)
{
    return Key >= VkLeft && Key <= VkDown;
}

std::string pointText(QPointF point)
{
    return text::FloatToStr(point.x()) + "," + text::FloatToStr(point.y());
}

} // namespace

// Turns a Qt key into the kind of code SwiftdraftKeyDown compares. A digit keeps its source: 5 is
// 48 + 5 = 53 on the main row and 96 + 5 = 101 on the keypad. A key with no case gives 0, which
// matches none of the codes above.
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? VkNumpad0 : VkDigit0) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return VkA + (qtKey - Qt::Key_A);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VkBack;
    case Qt::Key_Escape:
        return VkEscape;
    case Qt::Key_Space:
        return VkSpace;
    case Qt::Key_Left:
        return VkLeft;
    case Qt::Key_Up:
        return VkUp;
    case Qt::Key_Right:
        return VkRight;
    case Qt::Key_Down:
        return VkDown;
    case Qt::Key_Period:
        return keypad ? VkDecimal : VkPeriod;
    case Qt::Key_Comma:
        // The keypad's decimal key reads as a comma under some keyboard layouts.
        return keypad ? VkDecimal : 188;
    // Qt names the character; the key under it is the same with or without Shift.
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return VkQuote;
    default:
        return 0;
    }
}

// The parts start as "0", not empty: digits are appended, so 1 and 2 give "012", which still reads
// as 12, and an untouched part counts as 0.
void TQKDraw::clearSwiftdraftEntry()
{
    m_swiftdraft.entry = "0";
    m_swiftdraft.feet = "0";
    m_swiftdraft.inches = "0";
    m_swiftdraft.length = 0;
}

// Does nothing while a draft is running. The state is 0 when idle, 1 while feet are typed, 2 while
// inches are typed and 3 once the inch mark is in; an arrow is accepted in each of the last three.
void TQKDraw::StartSwiftdraft()
{
    if (m_swiftdraft.state != 0)
        return;
    m_swiftdraft.state = 1;
    clearSwiftdraftEntry();
    const QPointF point(m_surface->ScreenToSnappedX(m_surface->LastMousePixel.x()),
        m_surface->ScreenToSnappedY(m_surface->LastMousePixel.y()));
    m_swiftdraft.current = point;
    m_swiftdraft.start = point;
    m_swiftdraft.status = "STARTING POINT: " + pointText(point) + " ->";
    m_swiftdraft.undo.clear();
    SetDrawingCursor(crCh2);
}

// Ends the draft but keeps the status text, the points and the undo list, which StartSwiftdraft
// renews. Outside the Swiftdraft mode a saved cursor is used once and dropped, so a second reset
// shows the arrow.
void TQKDraw::ResetSwiftdraft()
{
    m_swiftdraft.state = 0;
    clearSwiftdraftEntry();
    if (DrawSurfaceMode() == dmSwiftdraft) {
        SetDrawingCursor(crCrosshair);
    } else if (m_savedCursor) {
        core::SetScreenCursor(*m_savedCursor);
        m_savedCursor.reset();
    } else {
        core::SetScreenCursor(Qt::ArrowCursor);
    }
}

void TQKDraw::SaveScreenCursor()
{
    const QCursor *current = QGuiApplication::overrideCursor();
    m_savedCursor = current != nullptr ? *current : QCursor(Qt::ArrowCursor);
}

void TQKDraw::SwiftdraftKeyDown(int Key, Qt::KeyboardModifiers Shift, bool &CanHandle)
{
    // Taken once, so that one key makes one step. With the live value, a space after the feet
    // would set state 2 and then at once count as the inch mark too.
    const int state = m_swiftdraft.state;
    if (state == 1 || state == 2)
        swiftdraftDigit(Key, state);
    if (state == 1)
        swiftdraftFeetMark(Key, Shift);
    if (state == 2)
        swiftdraftInchMark(Key, Shift);
    if (state != 0) {
        swiftdraftArrow(Key);
        swiftdraftClose(Key);
        swiftdraftUndo(Key);
    }
    // True when idle, and also for the key that has just closed the draft.
    CanHandle = m_swiftdraft.state == 0;
}

void TQKDraw::swiftdraftDigit(int Key, int state)
{
    std::string &entry = m_swiftdraft.entry;
    std::string &status = m_swiftdraft.status;
    if (Key == VkBack) {
        // The leading "0" is never removed, and the status loses a character only along with the
        // entry, so its prompt stays whole.
        if (entry != "0") {
            entry.pop_back();
            if (!status.empty())
                status.pop_back();
        }
    } else if ((Key >= VkDigit0 && Key <= VkDigit9) || (Key >= VkNumpad0 && Key <= VkNumpad9)) {
        const char digit = static_cast<char>('0' + (Key >= VkNumpad0 ? Key - VkNumpad0 : Key - VkDigit0));
        entry += digit;
        status += digit;
    } else if (Key == VkDecimal || Key == VkPeriod) {
        entry += '.';
        status += '.';
    } else {
        return;
    }
    (state == 1 ? m_swiftdraft.feet : m_swiftdraft.inches) = entry;
}

void TQKDraw::swiftdraftFeetMark(int Key, Qt::KeyboardModifiers Shift)
{
    const bool shifted = Shift.testFlag(Qt::ShiftModifier);
    if (Key == VkSpace || (Key == VkQuote && !shifted)) {
        m_swiftdraft.entry = "0";
        m_swiftdraft.status += "'";
        m_swiftdraft.state = 2;
    } else if (Key == VkQuote) {
        // A double quote right after a number: the number was inches.
        m_swiftdraft.inches = m_swiftdraft.feet;
        // Feet must go back to 0 once its number has moved to the inches, or 30" would count as 30
        // * 12 + 30 = 390 inches.
        m_swiftdraft.feet = "0";
        m_swiftdraft.entry = "0";
        m_swiftdraft.status += '"';
        m_swiftdraft.state = 3;
    }
}

void TQKDraw::swiftdraftInchMark(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == VkSpace || (Key == VkQuote && Shift.testFlag(Qt::ShiftModifier))) {
        m_swiftdraft.entry = "0";
        m_swiftdraft.status += '"';
        m_swiftdraft.state = 3;
    }
}

void TQKDraw::selectOnly(TQKDrawObject *object)
{
    if (object != nullptr)
        object->Selected = true;
}

void TQKDraw::forgetRemovedUndoLines()
{
    // A line of the list may have been erased or replaced by other editing since it was drawn:
    // only lines the surface still holds may be nudged or taken back.
    const TQKDrawObjectList &objects = m_surface->Objects();
    // Compares addresses and never looks into the listed lines, since one of them may already be
    // destroyed.
    std::erase_if(m_swiftdraft.undo, [&](const TQKDrawObject *line) {
        return std::none_of(objects.begin(), objects.end(),
            [line](const std::unique_ptr<TQKDrawObject> &o) { return o.get() == line; });
    });
}

// Runs for each key of a draft, after a digit has been stored. 12'6" gives 12 * 12 + 6 = 150
// inches; a bare 5 followed by an arrow is taken as feet, 60 inches. A positive length draws a new
// line from the current point; with length 0 an arrow moves the last line's end instead.
void TQKDraw::swiftdraftArrow(int Key)
{
    m_swiftdraft.length = text::StrToFloat(m_swiftdraft.feet) * InchesPerFoot + text::StrToFloat(m_swiftdraft.inches);
    QPointF point = m_swiftdraft.current;
    const double length = m_swiftdraft.length;
    if (length > 0) {
        if (!isArrow(Key))
            return;
        std::string prefix;
        switch (Key) {
        case VkLeft:
            point.rx() -= length;
            prefix = "Drawn Left CURRENT POINT: ";
            break;
        case VkUp:
            point.ry() -= length;
            prefix = "Drawn Up, CURRENT POINT: ";
            break;
        case VkRight:
            point.rx() += length;
            prefix = "Drawn Right, CURRENT POINT: ";
            break;
        default:
            point.ry() += length;
            prefix = "Drawn Down, CURRENT POINT: ";
            break;
        }
        TQKDrawObject &line =
            AddDimensionLine(m_swiftdraft.current.x(), m_swiftdraft.current.y(), point.x(), point.y());
        m_swiftdraft.current = point;
        // The next length starts with feet again. The starting point is left alone, since
        // swiftdraftClose draws back to it.
        m_swiftdraft.state = 1;
        clearSwiftdraftEntry();
        m_swiftdraft.status = prefix + pointText(point) + " ->";
        selectOnly(&line);
        m_surface->update();
        // The surface owns the line and this list holds a plain pointer, which is why
        // forgetRemovedUndoLines runs before a listed line is used.
        m_swiftdraft.undo.push_back(&line);
        return;
    }
    forgetRemovedUndoLines();
    if (isArrow(Key) && !m_swiftdraft.undo.empty()) {
        TQKDrawObject &line = *m_swiftdraft.undo.back();
        QPointF end = line.RealPts[1];
        switch (Key) {
        case VkLeft:
            end.rx() -= NudgeInches;
            // The current point follows the end along the moved axis, so the next line starts
            // where this one stops.
            m_swiftdraft.current.setX(end.x());
            break;
        case VkUp:
            end.ry() -= NudgeInches;
            m_swiftdraft.current.setY(end.y());
            break;
        case VkRight:
            end.rx() += NudgeInches;
            m_swiftdraft.current.setX(end.x());
            break;
        default:
            end.ry() += NudgeInches;
            m_swiftdraft.current.setY(end.y());
            break;
        }
        line.SetPoints(line.RealPts[0].x(), line.RealPts[0].y(), end.x(), end.y());
    }
    m_surface->update();
}

// Draws the last side, from the current point to the starting point, and ends the draft. Nothing
// happens while the two are equal, as right after the start. A typed length not yet drawn is
// dropped.
void TQKDraw::swiftdraftClose(int Key)
{
    if (Key != VkA || m_swiftdraft.current == m_swiftdraft.start)
        return;
    TQKDrawObject &line = AddDimensionLine(
        m_swiftdraft.current.x(), m_swiftdraft.current.y(), m_swiftdraft.start.x(), m_swiftdraft.start.y());
    selectOnly(&line);
    m_surface->update();
    m_swiftdraft.status = "Closing Swiftdraft Area...";
    ResetSwiftdraft();
}

// Escape takes back one line at a time, and the draft goes on from where that line began. With no
// line left it does nothing, so it never ends the draft.
void TQKDraw::swiftdraftUndo(int Key)
{
    if (Key != VkEscape)
        return;
    forgetRemovedUndoLines();
    if (m_swiftdraft.undo.empty())
        return;
    TQKDrawObject *line = m_swiftdraft.undo.back();
    // Read before the erase below, which destroys the line along with its points.
    m_swiftdraft.current = line->RealPts[0];
    TQKDrawObjectList &objects = m_surface->Objects();
    m_swiftdraft.undo.pop_back();
    std::erase_if(objects, [line](const std::unique_ptr<TQKDrawObject> &o) { return o.get() == line; });
    m_swiftdraft.status = "Last Drawn Item Removed...";
    if (!m_swiftdraft.undo.empty())
        selectOnly(m_swiftdraft.undo.back());
    m_surface->update();
}

} // namespace sketch
