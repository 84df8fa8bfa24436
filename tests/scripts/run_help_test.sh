#!/usr/bin/env bash
# scripts/run --help prints its usage at once, before any set-up or build: over a build tree
# that does not exist, nothing is installed, configured or built.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$1/test-tmp/run-help
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
export MARLDEX_BUILD_DIR=$work/build

fail() { echo "FAILED: $*" >&2; exit 1; }

out=$("$top/scripts/run" --help 2>"$work/err") || fail "status $? (stderr: $(cat "$work/err"))"
[ "${out%%$'\n'*}" = "usage: scripts/run [--server] [telvane.exe's options]" ] || fail "first line: ${out%%$'\n'*}"
grep -q -- '--server' <<<"$out" || fail "no --server in: $out"
[ ! -s "$work/err" ] || fail "standard error: $(cat "$work/err")"
[ ! -e "$MARLDEX_BUILD_DIR" ] || fail "the build tree was made"
echo "the usage came first, and nothing was built"
