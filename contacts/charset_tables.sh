#!/bin/sh
# Writes the code page tables of the character sets a vCard may declare, from the charmaps
# of the C library (Debian package locales): charset_tables.sh OUTPUT CHARMAP-FOLDER NAME...
set -e
out=$1
folder=$2
shift 2
tmp="$out.tmp"
{
    echo "// Made at build time by contacts/charset_tables.sh from $folder; never edited."
    echo '#include "charsets.h"'
    echo ''
    echo 'namespace contacts {'
    echo ''
    echo 'const CharsetEntry kCharsetEntries[] = {'
} >"$tmp"
charsets=""
first=0
for name in "$@"; do
    map="$folder/$name.gz"
    # "<U3000> /x81/x40 ..." becomes the key (length in the top byte, then the bytes) and
    # the code point, in key order, the first of two the same kept.
    gzip -dc "$map" | awk '
        function hex(text,   i, v) {
            v = 0
            for (i = 1; i <= length(text); i++)
                v = v * 16 + index("0123456789abcdef", substr(tolower(text), i, 1)) - 1
            return v
        }
        /^<U[0-9A-Fa-f]+>[ \t]+\/x/ {
            code = substr($1, 3, length($1) - 3)
            n = split(substr($2, 2), parts, "/")
            if (n < 1 || n > 3 || $2 ~ /\.\./) next
            key = n
            for (i = 1; i <= n; i++) key = key * 256 + hex(substr(parts[i], 2))
            printf "%010d %d\n", key * (n == 3 ? 1 : 256 ^ (3 - n)) , hex(code)
        }' | sort -k1,1 -u -s >"$tmp.entries"
    count=$(wc -l <"$tmp.entries")
    awk '{ printf "    {%su, %su},\n", $1 + 0, $2 }' "$tmp.entries" >>"$tmp"
    names=$(gzip -dc "$map" | awk '/^<code_set_name>/ { print $2 } /^% alias/ { print $3 }' | tr 'A-Z' 'a-z' | tr '\n' '|')
    charsets="$charsets    {\"|$names\", $first, $count},
"
    first=$((first + count))
done
rm -f "$tmp.entries"
{
    echo '};'
    echo ''
    echo 'const Charset kCharsets[] = {'
    printf '%s' "$charsets"
    echo '};'
    echo ''
    echo 'const size_t kCharsetCount = sizeof kCharsets / sizeof kCharsets[0];'
    echo ''
    echo '}  // namespace contacts'
} >>"$tmp"
mv "$tmp" "$out"
