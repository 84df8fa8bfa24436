# Shared by the scripts that show windows with no display: a private Xvfb (24-bit colour),
# stopped when the script ends. Source it; call marldex_start_xvfb LOGFILE WIDTHxHEIGHT,
# which exports DISPLAY.

marldex_xvfb_pid=
marldex_stop_xvfb() {
    wineserver -k 2>/dev/null || true
    if [ -n "$marldex_xvfb_pid" ]; then
        kill "$marldex_xvfb_pid" 2>/dev/null || true
        wait "$marldex_xvfb_pid" 2>/dev/null || true
    fi
    marldex_xvfb_pid=
}

marldex_start_xvfb() {
    local log=$1 size=$2 display_file
    display_file=$(mktemp)
    # Xvfb picks a free display and writes its number once it accepts clients.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$display_file" 2>"$log" &
    marldex_xvfb_pid=$!
    trap marldex_stop_xvfb EXIT
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        kill -0 "$marldex_xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$display_file" ]; then
        rm -f "$display_file"
        echo "Xvfb did not start, see $log" >&2
        return 1
    fi
    export DISPLAY=:$(cat "$display_file")
    rm -f "$display_file"
}
