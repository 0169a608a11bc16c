// The lock keys' states through X11's keyboard extension, on the display Qt shows its windows on.
// Qt offers no portable query: elsewhere (another platform, no display) there is no reading.
#include "printing/TForm_Header.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Xlib's macros (Bool, None, KeyPress, ...) collide with Qt's names: its headers come last.
#if defined(HEADER_X11_LOCK_KEYS) && QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

namespace printing {

#if defined(HEADER_X11_LOCK_KEYS) && QT_CONFIG(xcb)

namespace {

constexpr int KeymapBytes = 32;
constexpr int BitsPerByte = 8;

std::optional<LockKeyState> lockKeyState(Display *display, const char (&keymap)[KeymapBytes], const char *indicator,
    KeySym key)
{
    const KeyCode code = XKeysymToKeycode(display, key);
    if (code != 0 && (keymap[code / BitsPerByte] & (1 << (code % BitsPerByte))) != 0)
        return LockKeyState::HeldDown;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, XInternAtom(display, indicator, False), nullptr, &on, nullptr, nullptr))
        return std::nullopt;
    return on ? LockKeyState::On : LockKeyState::Off;
}

} // namespace

std::optional<LockKeyStates> readX11LockKeys()
{
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const auto *x11 = app == nullptr ? nullptr : app->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 == nullptr ? nullptr : x11->display();
    if (display == nullptr)
        return std::nullopt;
    char keymap[KeymapBytes] = {};
    XQueryKeymap(display, keymap);
    const std::optional<LockKeyState> capsLock = lockKeyState(display, keymap, "Caps Lock", XK_Caps_Lock);
    const std::optional<LockKeyState> numLock = lockKeyState(display, keymap, "Num Lock", XK_Num_Lock);
    if (!capsLock || !numLock)
        return std::nullopt;
    return LockKeyStates{*capsLock, *numLock};
}

#else

std::optional<LockKeyStates> readX11LockKeys()
{
    return std::nullopt;
}

#endif

} // namespace printing
