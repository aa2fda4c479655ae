#pragma once

// Looks into and clicks on windows of the X display the way a user's pointer
// would, for tests whose window belongs to another copy of the framework (a
// plug-in's editor inside a host). No X types leak out of here.

#include <cstdint>
#include <optional>

namespace x11test
{
class Connection
{
public:
    Connection(); // to $DISPLAY
    ~Connection();

    Connection (const Connection&) = delete;
    Connection& operator= (const Connection&) = delete;

    bool isOpen() const noexcept { return display != nullptr; }

    // Makes the window manager's atoms exist on the server. The framework's
    // windows look several of them up without creating them and fail on a
    // bare X server (Xvfb without a window manager) when they are missing;
    // call this before the framework first talks to the display.
    void internWindowManagerAtoms() const;

    // The first child window of a window, 0 when it has none.
    unsigned long firstChild (unsigned long window) const;

    struct Size
    {
        int width = 0;
        int height = 0;
    };

    // The size of a window, and whether it is mapped and all its ancestors are.
    Size sizeOf (unsigned long window) const;
    bool isViewable (unsigned long window) const;

    // The colour shown at a point of a viewable window, 0xRRGGBB.
    std::optional<std::uint32_t> pixelAt (unsigned long window, int x, int y) const;

    // A press and a release of the left button at a point of the window.
    void click (unsigned long window, int x, int y) const;

private:
    void* display = nullptr;
};
} // namespace x11test
