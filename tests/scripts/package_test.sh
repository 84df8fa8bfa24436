#!/usr/bin/env bash
# The packages scripts/package made, as a Windows user gets them: each unpacked into a
# Wine prefix of its own with nothing else in it (no build folder on Wine's path), its
# binaries of the right kind, importing only Windows' own DLLs and each other, with the
# project's version; then the host over the sample book, pbook list, check, and an export
# imported into a new book that lists the same.
# Arguments: the dist folder, the version, the build tree (for a folder to work in).
set -euo pipefail
dist=$1 version=$2 work=$3/test-tmp/packages
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL $kind: $*" >&2; failures=$((failures + 1)); }

windows_dlls=" kernel32.dll user32.dll gdi32.dll advapi32.dll comctl32.dll comdlg32.dll
    shell32.dll ole32.dll odbc32.dll ws2_32.dll version.dll msvcrt.dll "
own_dlls=" marldex.dll dirstore.dll tipward.dll "
files="README.txt copy_book.exe dirstore.dll marldex.dll pbook.exe phones.pbk telvane.exe
    tipward-help.txt tipward.dll"

# The value after NAME in a binary's version resource (UTF-16 strings).
version_value() { x86_64-w64-mingw32-strings -e l "$1" | sed -n "/^$2\$/{n;p;q}"; }

for kind in win64 win32; do
    zip=$dist/marldex-$version-$kind.zip
    if [ ! -f "$zip" ]; then
        fail "no $zip: scripts/package makes it"
        continue
    fi
    case $kind in
        win64) format=pei-x86-64 objdump=x86_64-w64-mingw32-objdump ;;
        win32) format=pei-i386 objdump=i686-w64-mingw32-objdump ;;
    esac
    unzip -q "$zip" -d "$work/$kind"
    folder=$work/$kind/marldex-$version-$kind
    for file in $files; do
        [ -f "$folder/$file" ] || fail "$file is missing"
    done

    for binary in "$folder"/*.exe "$folder"/*.dll; do
        name=$(basename "$binary")
        dump=$("$objdump" -p "$binary")
        grep -q "file format $format" <<<"$dump" || fail "$name is not $format"
        for dll in $(sed -n 's/^\tDLL Name: //p' <<<"$dump" | tr 'A-Z' 'a-z'); do
            if [[ $own_dlls == *" $dll "* ]]; then
                [ -f "$folder/$dll" ] || fail "$name imports $dll, which is not in the package"
            elif [[ $windows_dlls != *" $dll "* ]]; then
                fail "$name imports $dll, which is not one of Windows' own DLLs"
            fi
        done
        for key in FileVersion ProductVersion; do
            value=$(version_value "$binary" "$key")
            [ "$value" = "$version" ] || fail "$name: $key is '$value', not $version"
        done
    done

    export WINEPREFIX=$work/$kind-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    wineboot -i >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    wineserver -w
    # One server for this package's programs, instead of one started for each.
    wineserver -p </dev/null >/dev/null 2>&1
    # Wine's services start with the first program and stay: not with a test's output.
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    at() { echo "Z:${folder//\//\\}\\$1"; }
    # A program that waits (a message box nobody answers) fails the test instead.
    run() { (cd "$folder" && timeout 120 wine "$(at "$1")" "${@:2}"); }

    if ! out=$(run telvane.exe --screenshot "$(at shot.bmp)" --print "$(at phones.pbk)" 2>&1) ||
            ! grep -q '^resultName=Cancel' <<<"$out" || [ ! -s "$folder/shot.bmp" ]; then
        fail "telvane.exe did not show the Phone Book over phones.pbk: $out"
    fi
    if ! list=$(run pbook.exe list "$(at phones.pbk)" 2>&1) || [ "$(wc -l <<<"$list")" -ne 38 ]; then
        fail "pbook list phones.pbk did not list 38 entries: $list"
    fi
    out=$(run pbook.exe check "$(at phones.pbk)" 2>&1) || fail "pbook check phones.pbk: $out"
    out=$(run pbook.exe export "$(at phones.pbk)" "$(at phones.csv)" 2>&1) || fail "pbook export: $out"
    out=$(run pbook.exe import "$(at imported.pbk)" "$(at phones.csv)" 2>&1) || fail "pbook import: $out"
    grep -q '38 added' <<<"$out" || fail "pbook import did not add the 38 entries: $out"
    again=$(run pbook.exe list "$(at imported.pbk)" 2>&1) || true
    [ "$again" = "$list" ] || fail "the imported book lists otherwise than phones.pbk: $again"
    wineserver -k 2>/dev/null || true
done

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "both packages unpack and run"
