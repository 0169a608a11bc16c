#include "core/KRVDBRegistry.h"

#include <QCloseEvent>
#include <QWidget>

namespace core {
namespace {

// Refuses the close command that comes from the window system (the caption's close button, the
// system menu, Alt+F4); the program's own close() is no spontaneous event and still closes.
class CloseCommandFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void DisableCloseButton(QWidget *window)
{
    if (!window)
        return;
    const bool wasVisible = window->isVisible();
    Qt::WindowFlags flags = window->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags &= ~Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
    // Changing the flags hides a shown window.
    if (wasVisible)
        window->show();
    window->installEventFilter(new CloseCommandFilter(window));
}

} // namespace core
