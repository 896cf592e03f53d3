#!/bin/sh
# Rendering a 1,000-page printout to PDF beside CUPS's own texttopdf, paps | ps2pdf and
# enscript | ps2pdf, the same generated text for each (57,999 lines, about 3 MB: 1,000
# pages in print mode 1, whose first page holds 57 lines and the others 58), A4 paper.
# RUNS rounds of every tool in turn (at least 5); for each: the median elapsed time with its
# spread and every run, the median peak memory (/usr/bin/time; a pipeline's is that of its
# largest process), the pages, the bytes and whether a font is embedded. The verdicts come
# from the medians. A kordane run on ten times the text shows that memory does not grow
# with the page count (pages are written out as they are finished).
#
#   scripts/compare-pdf.sh [BUILD_DIR] [RUNS]     (default: build, 5 rounds)
set -eu

build=${1:-build}
runs=${2:-5}
kordane="$(cd "$build" && pwd)/kordane"
texttopdf=${TEXTTOPDF:-/usr/lib/cups/filter/texttopdf}
[ -x "$kordane" ] || { echo "no $kordane: build the program first" >&2; exit 2; }
[ -x "$texttopdf" ] || { echo "no $texttopdf (apt-get install cups-filters)" >&2; exit 2; }
for tool in paps enscript ps2pdf pdfinfo pdffonts /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (apt-get install paps enscript ghostscript poppler-utils time)" >&2; exit 2; }
done
[ "$runs" -ge 5 ] || { echo "at least 5 rounds" >&2; exit 2; }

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
cat "$work/1000.txt" "$work/10000.txt" > /dev/null   # a warm page cache for every tool

exec python3 - "$work" "$runs" "$kordane" "$texttopdf" "$(cd "$(dirname "$0")" && pwd)" <<'PY'
import os, subprocess, sys, time

work, runs, kordane, texttopdf, here = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
sys.path.insert(0, here)
import runstats

text, ten = os.path.join(work, "1000.txt"), os.path.join(work, "10000.txt")
k = "KORDDATA=%s/data PAPERSIZE=a4 %s --format --pdf --mode 1" % (work, kordane)
tools = [
    ("kordane --format --pdf", "%s %s" % (k, text)),
    ("texttopdf (CUPS)", "%s 1 user title 1 'media=A4' %s" % (texttopdf, text)),
    ("paps | ps2pdf", "paps --paper=a4 %s | ps2pdf -sPAPERSIZE=a4 - -" % text),
    ("enscript | ps2pdf", "enscript -q -B -M A4 -p - %s | ps2pdf -sPAPERSIZE=a4 - -" % text),
]

def measure(command, pdf):
    """Seconds and peak kB of one run writing pdf."""
    report = os.path.join(work, "time.txt")
    start = time.perf_counter()
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, "sh", "-c", "%s > %s 2>/dev/null" % (command, pdf)],
                   check=True)
    return time.perf_counter() - start, int(open(report).read().split()[-1])

def pages(pdf):
    out = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    return next((line.split()[-1] for line in out.splitlines() if line.startswith("Pages:")), "?")

def embedded(pdf):
    lines = subprocess.run(["pdffonts", pdf], capture_output=True, text=True).stdout.splitlines()[2:]
    return any(line.split()[-5:-4] == ["yes"] for line in lines) if lines else False

seconds = {label: [] for label, _ in tools}
peaks = {label: [] for label, _ in tools}
for _ in range(runs):
    for i, (label, command) in enumerate(tools):
        s, peak = measure(command, os.path.join(work, "%d.pdf" % i))
        seconds[label].append(s * 1000)
        peaks[label].append(peak)

print("text: %d lines, %d bytes" % (sum(1 for _ in open(text)), os.path.getsize(text)))
print(runstats.load_line())
for i, (label, _) in enumerate(tools):
    pdf = os.path.join(work, "%d.pdf" % i)
    print(runstats.summary(label, "ms", seconds[label]))
    print("    peak %.1f MB (median), %s pages, %d bytes, font embedded: %s"
          % (runstats.median(peaks[label]) / 1000, pages(pdf), os.path.getsize(pdf), "yes" if embedded(pdf) else "no"))
ours = runstats.median(seconds[tools[0][0]])
for label, _ in tools[1:]:
    theirs = runstats.median(seconds[label])
    print("medians: kordane takes %.3g x the time of %s (%s)" % (ours / theirs, label,
                                                             "faster" if ours < theirs else "slower"))
s, peak = measure("%s %s" % (k, ten), os.path.join(work, "ten.pdf"))
print("kordane on ten times the text: %.0f ms, peak %.1f MB (%.1f MB for the 1,000 pages), %s pages"
      % (s * 1000, peak / 1000, runstats.median(peaks[tools[0][0]]) / 1000, pages(os.path.join(work, "ten.pdf"))))
PY
