/*
 * Turns the lit state of two named keyboard indicators into a two-bit word, asking the X server
 * through Qt's own connection, and answers 0 when no such connection is at hand.
 */
#include "ui/shell/XkbLockKeys.h"

#include <QGuiApplication>

#ifdef TESSARY_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#define TESSARY_READ_XKB 1
#endif
#endif

namespace {

#ifdef TESSARY_READ_XKB
// Whether the named indicator ("Num Lock", "Caps Lock") is lit in the state.
bool IndicatorOn(Display* display, unsigned indicatorState, const char* name)
{
    int index = -1;
    // With True the atom is only looked up, not created, so a server that does not know the name
    // gives None.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None || !XkbGetNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr) || index < 0 ||
        index >= 32)
        return false;
    // An index of 1 tests mask 2; the range check above keeps the shift within 32 bits.
    return (indicatorState & (1u << index)) != 0;
}
#endif

} // namespace

uint32_t ReadXkbLockKeys()
{
#ifdef TESSARY_READ_XKB
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = application != nullptr ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    unsigned state = 0;
    if (display == nullptr || XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success)
        return 0;
    uint32_t keys = 0;
    if (IndicatorOn(display, state, "Num Lock"))
        keys |= 1;
    if (IndicatorOn(display, state, "Caps Lock"))
        keys |= 2;
    return keys;
#else
    return 0;
#endif
}
