#!/bin/sh
# kordane --format on a 200 MB UTF-8 text against `pr -l 66 -n -F` on the same file, and on
# a 200 MB ASCII text against a baseline binary (a build from before UTF-8 reading), best of
# three runs each by CPU time, page cache warm.
#
#   scripts/compare-utf8.sh [BUILD_DIR] [BASELINE_KORDANE]
set -eu
build=${1:-build}
baseline=${2:-}
binary="$build/kordane"
[ -x "$binary" ] || { echo "no $binary: build first" >&2; exit 2; }
command -v pr >/dev/null || { echo "pr is not installed" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (apt-get install time)" >&2; exit 2; }
dir=${TMPDIR:-/tmp}/kordane-utf8-bench
mkdir -p "$dir"
utf8="$dir/utf8-200mb.txt"
ascii="$dir/ascii-200mb.txt"
size=200000000

corpus="$(dirname "$0")/../../shared/corpus"
# Real UTF-8 text where the corpus is there (German prose, tables drawn in box characters,
# curly quotes), else German and box-drawing lines with a third of their characters outside
# ASCII.
if [ ! -s "$utf8" ] && [ -d "$corpus/utf8" ]; then
    cat "$corpus/utf8/jargon-4.4.7.txt" "$corpus/utf8/fortunes-de-infodrom" \
        "$corpus/gutenberg/pg22367-die-verwandlung.txt" "$corpus/utf8/UTF-8-demo.txt" > "$dir/line"
    : > "$utf8"; while [ "$(wc -c < "$utf8")" -lt $size ]; do cat "$dir/line" >> "$utf8"; done
fi
if [ ! -s "$utf8" ]; then
    printf 'Gr\303\274\303\237e aus K\303\266ln \342\200\224 \342\224\214\342\224\200\342\224\200\342\224\220 sch\303\266ne Stra\303\237e, \342\200\234Zitat\342\200\235 und \303\244\303\266\303\274 \303\251t\303\251\n' > "$dir/line"
    while [ "$(wc -c < "$dir/line")" -lt 1000000 ]; do cat "$dir/line" "$dir/line" > "$dir/line2"; mv "$dir/line2" "$dir/line"; done
    : > "$utf8"; while [ "$(wc -c < "$utf8")" -lt $size ]; do cat "$dir/line" >> "$utf8"; done
fi
if [ ! -s "$ascii" ]; then
    awk 'BEGIN { for (i = 0; i < 3000000; i++) printf "line %d of plain ASCII text, with a\ttab and some words\n", i }' > "$ascii"
fi

# Best of three runs' CPU time (user + system), in ns: steadier than wall-clock time on a
# machine doing other work.
best() {
    b=0
    for run in 1 2 3; do
        /usr/bin/time -f '%U %S' -o "$dir/time" "$@" > /dev/null
        t=$(awk '{ printf "%d", ($1 + $2) * 1e9 }' "$dir/time")
        if [ "$b" -eq 0 ] || [ "$t" -lt "$b" ]; then b=$t; fi
    done
    echo "$b"
}
mbps() { awk -v b="$(wc -c < "$1")" -v ns="$2" 'BEGIN { printf "%.1f", b / (ns / 1e9) / 1e6 }'; }

cat "$utf8" "$ascii" > /dev/null
k=$(best "$binary" --format --mode 1 "$utf8")
p=$(best pr -l 66 -n -F "$utf8")
echo "UTF-8 ($(wc -c < "$utf8") bytes): kordane --format $(mbps "$utf8" "$k") MB/s, pr $(mbps "$utf8" "$p") MB/s, ratio $(awk -v a="$p" -v b="$k" 'BEGIN { printf "%.2f", a / b }')"
a=$(best "$binary" --format --mode 1 "$ascii")
echo "ASCII ($(wc -c < "$ascii") bytes): kordane --format $(mbps "$ascii" "$a") MB/s"
if [ -n "$baseline" ]; then
    base=$(best "$baseline" --format --mode 1 "$ascii")
    echo "ASCII baseline $baseline: $(mbps "$ascii" "$base") MB/s; change $(awk -v a="$a" -v b="$base" 'BEGIN { printf "%+.1f %%", (b / a - 1) * 100 }') in speed"
fi
