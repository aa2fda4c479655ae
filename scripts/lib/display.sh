# Sourced by scripts that need an X display (editor tests, the screenshot).
# When DISPLAY is unset, starts Xvfb on a free display and exports DISPLAY;
# the caller stops it with stop_display (it is its child). The server does
# not reset when its last client leaves (-noreset), so what one test process
# set up on it (the window manager's atoms that the host test interns) stays
# for the next.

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
        if [ "$tries" -gt 500 ] || ! kill -0 "${xvfb_pid:-0}" 2>/dev/null; then
            echo "Xvfb did not start" >&2
            return 1
        fi
        sleep 0.02
    done
}

stop_display()
{
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
    fi
}
