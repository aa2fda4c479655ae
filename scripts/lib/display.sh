# Sourced by scripts that need an X display (editor tests, the screenshot).
# When DISPLAY is unset, starts Xvfb on a free display and exports DISPLAY;
# the caller stops it with stop_display (it is its child).
#
# The framework's top-level windows ask the server for the window manager's
# atoms and fail without them on a bare Xvfb. The server is kept from
# resetting (-noreset), so atoms interned once stay, and each of those atoms
# is interned by setting and removing a property of that name on the root
# window.

display_atoms=(
    WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE
    _NET_WM_PING _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_COMBO
    _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_STATE_FULLSCREEN _NET_WM_STATE_SKIP_TASKBAR
    _NET_WM_STATE_ABOVE _NET_FRAME_EXTENTS _NET_WORKAREA _NET_WM_ALLOWED_ACTIONS
    _NET_WM_ACTION_RESIZE _NET_WM_ACTION_FULLSCREEN _NET_WM_ACTION_MINIMIZE _NET_WM_ACTION_CLOSE
    _MOTIF_WM_HINTS _WIN_HINTS KWM_WIN_DECORATION _KDE_NET_WM_WINDOW_TYPE_OVERRIDE
)

start_display()
{
    xvfb_pid=""
    if [ -n "${DISPLAY:-}" ] || ! command -v Xvfb >/dev/null; then
        return 0
    fi

    local number
    for number in $(shuf -i 90-489 -n 40); do
        [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] && continue
        Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$number"
        break
    done

    # Ready when it answers; a deadline turns a server that never comes up
    # into a failure.
    local tries=0
    until xprop -root >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -gt 500 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "Xvfb did not start on $DISPLAY" >&2
            return 1
        fi
        sleep 0.02
    done

    local atom
    for atom in "${display_atoms[@]}"; do
        xprop -root -f "$atom" 8s -set "$atom" x
        xprop -root -remove "$atom"
    done
}

stop_display()
{
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
    fi
}
