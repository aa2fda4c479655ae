/*
 * Wraps one Xlib connection behind opaque types so tests can inspect and poke windows by their
 * numeric ids. The display pointer is stored as void* and cast back by asDisplay, and every method
 * returns an empty or zero result when the connection did not open. Reads such as sizeOf,
 * isViewable and pixelAt ask the server directly. click builds synthetic button events and only
 * flushes them, without waiting for the server.
 */
#include "X11Windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11test
{
namespace
{
::Display* asDisplay (void* d)
{
    return static_cast<::Display*> (d);
}

// A look at a window that is partly hidden fails; such a failure must not end
// the process, which is what Xlib's own handler does.
int ignoreErrors (::Display*, XErrorEvent*)
{
    // Returning 0 ignores the error so the failing call just reports failure to its caller.
    return 0;
}
} // namespace

Connection::Connection() : display (XOpenDisplay (nullptr))
{
    // Installed even when the open failed; the handler is process-wide in Xlib, not tied to this
    // connection.
    XSetErrorHandler (ignoreErrors);
}

Connection::~Connection()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void Connection::internWindowManagerAtoms() const
{
    static const char* const names[] = {
        "WM_PROTOCOLS",
        "WM_TAKE_FOCUS",
        "WM_DELETE_WINDOW",
        "WM_CHANGE_STATE",
        "WM_STATE",
        "_NET_WM_PING",
        "_NET_WM_WINDOW_TYPE",
        "_NET_WM_WINDOW_TYPE_NORMAL",
        "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_STATE",
        "_NET_WM_STATE_HIDDEN",
        "_NET_WM_STATE_FULLSCREEN",
        "_NET_WM_STATE_SKIP_TASKBAR",
        "_NET_WM_STATE_ABOVE",
        "_NET_FRAME_EXTENTS",
        "_NET_WORKAREA",
        "_NET_WM_ALLOWED_ACTIONS",
        "_NET_WM_ACTION_RESIZE",
        "_NET_WM_ACTION_FULLSCREEN",
        "_NET_WM_ACTION_MINIMIZE",
        "_NET_WM_ACTION_CLOSE",
        "_MOTIF_WM_HINTS",
        "_WIN_HINTS",
        "KWM_WIN_DECORATION",
        "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
    };

    if (display == nullptr)
        return;

    // False as the last argument makes the server create each atom that does not exist yet.
    for (const auto* name : names)
        XInternAtom (asDisplay (display), name, False);

    // Waits until the server has handled every intern request, so the atoms exist when this
    // returns.
    XSync (asDisplay (display), False);
}

unsigned long Connection::firstChild (unsigned long window) const
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;

    if (display == nullptr || XQueryTree (asDisplay (display), window, &root, &parent, &children, &count) == 0)
        return 0;

    // XQueryTree lists children bottom-to-top in stacking order, so this is the bottom-most child.
    const unsigned long first = count > 0 ? children[0] : 0;
    if (children != nullptr)
        XFree (children);
    return first;
}

Connection::Size Connection::sizeOf (unsigned long window) const
{
    XWindowAttributes attributes {};
    if (display == nullptr || XGetWindowAttributes (asDisplay (display), window, &attributes) == 0)
        return {};
    return { attributes.width, attributes.height };
}

bool Connection::isViewable (unsigned long window) const
{
    XWindowAttributes attributes {};
    // map_state is IsViewable only when the window and all its ancestors are mapped.
    return display != nullptr && XGetWindowAttributes (asDisplay (display), window, &attributes) != 0
           && attributes.map_state == IsViewable;
}

std::optional<std::uint32_t> Connection::pixelAt (unsigned long window, int x, int y) const
{
    if (! isViewable (window))
        return std::nullopt;

    // Waits for earlier requests to be handled so the read sees their drawing.
    XSync (asDisplay (display), False);
    XImage* image = XGetImage (asDisplay (display), window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return std::nullopt;

    // The mask keeps only the low 24 bits, so on a 32-bit visual a top alpha byte is dropped.
    const auto pixel = (std::uint32_t) XGetPixel (image, 0, 0) & 0xffffffu;
    XDestroyImage (image);
    return pixel;
}

void Connection::click (unsigned long window, int x, int y) const
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    const ::Window root = DefaultRootWindow (d);
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    // The root coordinates fill x_root and y_root, which a real pointer event carries.
    XTranslateCoordinates (d, window, root, x, y, &rootX, &rootY, &child);

    XEvent event {};
    event.xbutton.display = d;
    event.xbutton.window = window;
    event.xbutton.root = root;
    event.xbutton.time = CurrentTime;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.x_root = rootX;
    event.xbutton.y_root = rootY;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;

    event.type = ButtonPress;
    event.xbutton.state = 0;
    XSendEvent (d, window, True, ButtonPressMask, &event);

    event.type = ButtonRelease;
    // X gives the button state from before the event, so only the release shows Button1 held.
    event.xbutton.state = Button1Mask;
    XSendEvent (d, window, True, ButtonReleaseMask, &event);

    // Sends both events without waiting for the server to process them.
    XFlush (d);
}
} // namespace x11test
