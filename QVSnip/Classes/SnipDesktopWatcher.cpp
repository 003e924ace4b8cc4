/*
 * Turns property changes on the X11 root window into a signal. The constructor looks up the window
 * and the atom, then installs an application-wide filter that compares native events with both.
 * Without an X connection no filter is installed and the signal is never sent.
 */
#include "SnipDesktopWatcher.h"

#include "SnipWindowList.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace QVSnip {

SnipDesktopWatcher::SnipDesktopWatcher(QObject *parent) : QObject(parent)
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    m_root = screen->root;
    static const char name[] = "_NET_CURRENT_DESKTOP";
    // The 0 creates the atom if it does not exist yet; the length leaves out the terminating null.
    if (auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr)) {
        m_currentDesktopAtom = reply->atom;
        std::free(reply);
    }
    // Qt already listens to the root window's property changes; the filter only picks this one.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

SnipDesktopWatcher::~SnipDesktopWatcher()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool SnipDesktopWatcher::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_currentDesktopAtom)
        return false;
    const auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client, so it is masked off.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (property->window == m_root && property->atom == m_currentDesktopAtom)
        emit activeDesktopChanged();
    // Returning false lets Qt handle the event as well.
    return false;
}

} // namespace QVSnip
