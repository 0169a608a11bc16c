// The application's cursor.
#include "core/Misc_Funcs.h"

#include <QCursor>
#include <QGuiApplication>

namespace core {

Qt::CursorShape ShowHourglass()
{
    if (!qGuiApp)
        return Qt::ArrowCursor;
    const QCursor *current = QGuiApplication::overrideCursor();
    // Read before SetScreenCursor empties the override stack; no override reads as the arrow.
    const Qt::CursorShape previous = current ? current->shape() : Qt::ArrowCursor;
    SetScreenCursor(Qt::WaitCursor);
    return previous;
}

void SetScreenCursor(Qt::CursorShape cursor)
{
    if (!qGuiApp)
        return;
    SetScreenCursor(QCursor(cursor));
}

void SetScreenCursor(const QCursor &cursor)
{
    if (!qGuiApp)
        return;
    // Qt stacks its overrides; emptying the stack first leaves at most one, so repeated calls need
    // no matching restores.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    // The arrow means no override, which lets widgets show their own cursors again.
    if (cursor.shape() != Qt::ArrowCursor)
        QGuiApplication::setOverrideCursor(cursor);
}

} // namespace core
