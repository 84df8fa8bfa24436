#!/usr/bin/env bash
# scripts/setup.sh over a build tree whose first configure failed (the cross compiler not
# yet installed, say): the next run configures again and leaves a build system to build.
# Argument: the project's build tree, whose SQLite tarball spares a fetch from the registry.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$1/test-tmp/setup-script
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
export MARLDEX_BUILD_DIR=$work/build
mkdir -p "$MARLDEX_BUILD_DIR/_deps/sqlite" "$work/bin"
cp "$1"/_deps/sqlite/*.tgz "$MARLDEX_BUILD_DIR/_deps/sqlite/"
source "$top/scripts/setup.sh"

# Neither the packages nor the compiling are under test: the list of targets needs only
# the build system.
marldex_install_packages() { :; }
real_cmake=$(command -v cmake)
for tool in cmake make sh bash; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
first=1
cmake() {
    if [ "$1" = --build ]; then
        "$real_cmake" --build "$2" --target help >/dev/null
    elif [ "$first" = 1 ]; then
        first=0
        PATH=$work/bin "$real_cmake" "$@"
    else
        "$real_cmake" "$@"
    fi
}

fail() { echo "FAILED: $*" >&2; exit 1; }

if marldex_setup >"$work/first.log" 2>&1; then
    fail "the first run succeeded without a compiler"
fi
[ -f "$MARLDEX_BUILD_DIR/CMakeCache.txt" ] || fail "the failed configure left no cache: nothing to mend"
marldex_setup >"$work/second.log" 2>&1 || { cat "$work/second.log" >&2; fail "the second run"; }
[ -f "$MARLDEX_BUILD_DIR/Makefile" ] || fail "no Makefile after the second run"
echo "the second run configured and built"
