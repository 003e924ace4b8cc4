/*
 * Lists the top-level windows of the X server and finds the rectangle to highlight at a pointer
 * position. onScreenWindows takes Qt's own connection, sends its requests in a batch and turns
 * each visible window into logical bounds through deviceToLogicalRect and a layer through
 * layerForWindowType. Its front-to-back order matters, because highlightRect returns the first
 * window that fits. The layer lookup, the scaling and the search work on their arguments alone,
 * while the listing needs the xcb platform and gives an empty list elsewhere.
 */
#include "SnipWindowList.h"

#include "SnipUtil.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace QVSnip {

// A name in the table wins over the flag, so an override-redirect window typed NORMAL still gets
// 0. A name that is missing from the table, the empty one included, gets 101 with the flag and 0
// without it.
std::int32_t layerForWindowType(const QByteArray &typeName, bool overrideRedirect)
{
    // Built once, on the first call, and then only read, so concurrent callers can share it.
    static const QHash<QByteArray, std::int32_t> layers{
        {"_NET_WM_WINDOW_TYPE_DESKTOP", kDesktopLayer},
        {"_NET_WM_WINDOW_TYPE_NORMAL", 0},
        {"_NET_WM_WINDOW_TYPE_DIALOG", 0},
        {"_NET_WM_WINDOW_TYPE_SPLASH", 0},
        {"_NET_WM_WINDOW_TYPE_UTILITY", 3},
        {"_NET_WM_WINDOW_TYPE_TOOLBAR", 3},
        {"_NET_WM_WINDOW_TYPE_MENU", 3},
        {"_NET_WM_WINDOW_TYPE_DOCK", 20},
        {"_NET_WM_WINDOW_TYPE_NOTIFICATION", 25},
        {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", 101},
        {"_NET_WM_WINDOW_TYPE_POPUP_MENU", 101},
        {"_NET_WM_WINDOW_TYPE_COMBO", 101},
        {"_NET_WM_WINDOW_TYPE_TOOLTIP", 101},
        {"_NET_WM_WINDOW_TYPE_DND", 101},
    };
    if (const auto found = layers.constFind(typeName); found != layers.constEnd())
        return *found;
    // Untyped override-redirect windows are menus and pop-ups that bypass the window manager.
    return overrideRedirect ? 101 : 0;
}

QRectF highlightRect(const QList<SnipWindowInfo> &windows, const QPointF &p, const QRectF &screenFrame,
                     qreal primaryHeight)
{
    const qreal screenArea = screenFrame.width() * screenFrame.height();
    for (const SnipWindowInfo &window : windows) {
        // Bounds count y downwards from the top of the primary screen, p counts it upwards. With a
        // primary height of 1024, a window at y 100 that is 300 high lands at 1024 - 100 - 300 =
        // 624.
        const QRectF rect = SnipUtil::cgWindowRectToScreenRect(window.bounds, primaryHeight);
        if (window.layer < 0)
            continue;
        // A layer 0 window may fill the screen and still be proposed. On higher layers the area
        // must be strictly smaller, so a screen-sized overlay is passed over and the search goes
        // on to the windows beneath it.
        if (SnipUtil::isPointInRect(p, rect) &&
            (window.layer == 0 || screenArea > rect.width() * rect.height()))
            return rect;
    }
    return screenFrame;
}

QRectF deviceToLogicalRect(const QRectF &device, const QList<SnipScreenScale> &screens)
{
    if (screens.isEmpty())
        return device;
    // The corner is kept and only the size is multiplied: a screen at x 1280 with 512 logical
    // pixels at ratio 2 holds the device columns from 1280 up to, but not including, 2304.
    const auto holds = [&device](const SnipScreenScale &screen) {
        const QRectF native(screen.geometry.topLeft(), screen.geometry.size() * screen.devicePixelRatio);
        return SnipUtil::isPointInRect(device.topLeft(), native);
    };
    const auto found = std::find_if(screens.cbegin(), screens.cend(), holds);
    // first() needs a non-empty list, which the early return above guarantees.
    const SnipScreenScale &screen = found != screens.cend() ? *found : screens.first();
    const QPointF origin = screen.geometry.topLeft();
    const qreal ratio = screen.devicePixelRatio;
    // On a ratio 2 screen with its corner at x 1280, device x 1480 becomes 1280 + 200 / 2 = 1380,
    // and a width of 300 becomes 150.
    return QRectF(origin + (device.topLeft() - origin) / ratio, device.size() / ratio);
}

QList<SnipScreenScale> screenScales()
{
    QList<SnipScreenScale> scales;
    // The primary goes in first because deviceToLogicalRect falls back to the first entry for
    // points outside all screens.
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        scales.append({QRectF(primary->geometry()), primary->devicePixelRatio()});
    for (QScreen *screen : QGuiApplication::screens()) {
        // The primary is already in the list and would otherwise appear twice.
        if (screen != primary)
            scales.append({QRectF(screen->geometry()), screen->devicePixelRatio()});
    }
    return scales;
}

xcb_connection_t *x11Connection()
{
    // Other platforms may answer the X11 interface too (offscreen does, without a connection).
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    // The connection belongs to Qt; callers use it but must not close it.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

namespace {

// xcb hands out replies allocated with malloc, so they have to be released with free and not with
// delete. A null reply makes an empty pointer, which the callers test for.
template<class Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;
template<class Reply> ReplyPtr<Reply> owned(Reply *reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    // The 0 asks the server to create the atom if it does not exist yet, so NONE comes back only
    // when the request itself fails.
    auto reply = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray atomName(xcb_connection_t *c, xcb_atom_t atom)
{
    auto reply = owned(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply)
        return {};
    // The name in the reply has no terminating zero, hence the explicit length. The bytes are
    // copied before the reply is freed.
    return QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

// Only sends the request; typeFromReply collects the answer, which lets a caller queue many of
// them first. Length 1 means one 4-byte unit, so just the first atom of the property's list is
// fetched.
xcb_get_property_cookie_t requestType(xcb_connection_t *c, xcb_window_t window, xcb_atom_t typeAtom)
{
    return xcb_get_property(c, 0, window, typeAtom, XCB_ATOM_ATOM, 0, 1);
}

xcb_atom_t typeFromReply(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    auto reply = owned(xcb_get_property_reply(c, cookie, nullptr));
    // A window without the property still sends a reply, with another type and no data. The length
    // check keeps the read below inside the reply.
    if (!reply || reply->type != XCB_ATOM_ATOM || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_ATOM_NONE;
    return *static_cast<xcb_atom_t *>(xcb_get_property_value(reply.get()));
}

// A window manager puts the client inside a frame; the type sits on the client, one level down.
xcb_atom_t clientType(xcb_connection_t *c, xcb_window_t frame, xcb_atom_t typeAtom)
{
    // Costs one round trip for the tree and one more for each child until a typed one turns up, so
    // onScreenWindows calls it only for windows that need it.
    auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr));
    if (!tree)
        return XCB_ATOM_NONE;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (const xcb_atom_t type = typeFromReply(c, requestType(c, children[i], typeAtom)))
            return type;
    }
    return XCB_ATOM_NONE;
}

} // namespace

bool canCaptureScreens()
{
    return x11Connection() != nullptr;
}

QList<SnipWindowInfo> onScreenWindows()
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return {};
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t typeAtom = internAtom(c, "_NET_WM_WINDOW_TYPE");
    auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr));
    if (!tree)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());

    // All requests go out before the first reply is read: one round trip for the whole stack.
    struct Pending
    {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_get_property_cookie_t type;
    };
    std::vector<Pending> pending;
    pending.reserve(count);
    for (int i = 0; i < count; ++i) {
        pending.push_back({children[i], xcb_get_window_attributes(c, children[i]),
                           xcb_get_geometry(c, children[i]), requestType(c, children[i], typeAtom)});
    }

    // Caches atom names, so each distinct type is looked up over the connection once and not once
    // per window.
    QHash<xcb_atom_t, QByteArray> names;
    const QList<SnipScreenScale> scales = screenScales();
    QList<SnipWindowInfo> windows;
    // The tree lists the children bottom to top; the list runs front to back.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        auto attributes = owned(xcb_get_window_attributes_reply(c, it->attributes, nullptr));
        auto geometry = owned(xcb_get_geometry_reply(c, it->geometry, nullptr));
        // All three replies are collected before any window is skipped; otherwise unread ones
        // would pile up in the connection.
        xcb_atom_t type = typeFromReply(c, it->type);
        // A window can vanish after the tree was read, which leaves its replies null. Input-only
        // windows have nothing to show.
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        // Override-redirect windows are not framed by the window manager, so there is no client
        // below them to ask.
        if (type == XCB_ATOM_NONE && !attributes->override_redirect)
            type = clientType(c, it->window, typeAtom);
        if (type != XCB_ATOM_NONE && !names.contains(type))
            names.insert(type, atomName(c, type));
        // X reports a size without the border but a position at the border's outer corner, so both
        // sides are added to the size: 400 wide with a border of 2 gives 404.
        const int border = geometry->border_width;
        // The X server counts device pixels, the pointer and the screens count logical ones.
        const QRectF device(geometry->x, geometry->y, geometry->width + 2 * border,
                            geometry->height + 2 * border);
        // An untyped window has no entry in names, so the empty name goes on and the
        // override-redirect flag decides.
        windows.append({deviceToLogicalRect(device, scales),
                        layerForWindowType(names.value(type), attributes->override_redirect)});
    }
    return windows;
}

} // namespace QVSnip
