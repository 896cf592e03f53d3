#!/bin/sh
# Rendering a 1,000-page printout to PDF against paps | ps2pdf and enscript | ps2pdf, side
# by side in one run: the same generated text (57,999 lines, about 3 MB: 1,000 pages in
# print mode 1, whose first page holds 57 lines and the others 58), each tool's elapsed
# time and peak memory (/usr/bin/time -v), and the
# pages it made. A second kordane run on ten times the text shows that memory does not
# grow with the page count (pages are written out as they are finished).
#
#   scripts/compare-pdf.sh [BUILD_DIR]     (default: build)
set -eu

build=${1:-build}
kordane="$build/kordane"
[ -x "$kordane" ] || { echo "no $kordane: build the program first" >&2; exit 2; }
for tool in paps enscript ps2pdf pdfinfo /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (apt-get install paps enscript ghostscript poppler-utils time)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/kordane-pdf-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
# Default settings, as the program starts with them.
mkdir "$work/data"

# Lines of 48 to 58 characters of words, numbered so that no two pages are alike.
awk -v lines="$((58 * 1000 - 1))" 'BEGIN {
    split("printer page line column header margin form feed pitch text file copy run mode", w, " ")
    for (i = 1; i <= lines; i++) {
        s = sprintf("%05d", i)
        for (j = 0; length(s) < 48; j++) s = s " " w[(i * 7 + j * 3) % 15 + 1]
        print s
    }
}' > "$work/1000.txt"
for i in 1 2 3 4 5 6 7 8 9 10; do cat "$work/1000.txt"; done > "$work/10000.txt"

# Runs a command line under /usr/bin/time -v; prints seconds, peak MB and the PDF's pages.
measure() {
    label=$1 pdf=$2
    shift 2
    /usr/bin/time -v -o "$work/time.txt" sh -c "$*" 2> /dev/null
    seconds=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt" |
              awk -F: '{ print ($1 * 60) + $2 }')
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
    pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
    printf '%-34s %8.2f s %8.1f MB %7s pages %9s bytes\n' "$label" "$seconds" "$((peak))e-3" "$pages" \
        "$(wc -c < "$pdf")"
}

echo "text: $(wc -l < "$work/1000.txt") lines, $(wc -c < "$work/1000.txt") bytes"
cat "$work/1000.txt" "$work/10000.txt" > /dev/null   # a warm page cache for every tool
k="KORDDATA=$work/data PAPERSIZE=a4 $kordane --format --pdf --mode 1"
measure "kordane --format --pdf" "$work/k.pdf" "$k $work/1000.txt > $work/k.pdf"
measure "paps | ps2pdf" "$work/p.pdf" "paps --paper=a4 $work/1000.txt | ps2pdf -sPAPERSIZE=a4 - $work/p.pdf"
measure "enscript | ps2pdf" "$work/e.pdf" \
    "enscript -q -B -M A4 -p - $work/1000.txt | ps2pdf -sPAPERSIZE=a4 - $work/e.pdf"
measure "kordane, ten times the text" "$work/k10.pdf" "$k $work/10000.txt > $work/k10.pdf"
echo "peak memory of a pipeline is that of its largest process"
