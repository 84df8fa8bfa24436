#!/usr/bin/env bash
# A server phone book whose PostgreSQL server really stops while a program has it open,
# and starts again: the program (test_server.exe --stopped-server-client) is told "cannot
# be reached" at once, loses nothing, and goes on once the server is back. The server is
# one of this test's own, so that stopping it disturbs no other test.
# Argument: the project's build tree.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
work=$build/test-tmp/server-stop
source "$top/scripts/pg-server"
marldex_server_dir=$work/pg

rm -rf "$work/signals"
mkdir -p "$work/signals"
finish() {
    marldex_server_stop || true
    rm -rf "$work/signals"
}
trap finish EXIT
marldex_server_start

windows_path() { echo "Z:${1//\//\\}"; }
printf '[Server phone book]\r\nConnection=%s\r\n' "$marldex_server" >"$work/office.pbk"

await() {
    for _ in $(seq 600); do
        [ -e "$work/signals/$1" ] && return 0
        kill -0 "$client" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

MARLDEX_BUILD=$build "$top/cmake/wine-run" "$build/tests/test_server.exe" --stopped-server-client \
    "$(windows_path "$work/office.pbk")" "$(windows_path "$work/signals")" &
client=$!
await ready || { wait "$client" || echo "the client ended before the server was stopped: $?" >&2; exit 1; }
marldex_server_stop
touch "$work/signals/stopped"
await checked || { wait "$client" || echo "the client ended with $? while the server was stopped" >&2; exit 1; }
marldex_server_resume
touch "$work/signals/started"
wait "$client"
