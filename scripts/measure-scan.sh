#!/bin/sh
# The directory scan on 65,535 entries (65,533 files, a third with 8.3 names and the rest
# with long names that get aliases, and . and ..) beside `ls -l` of the same directory, in
# one run with the page cache warm: alternating runs of `ls -l DIR > /dev/null` (the whole
# process: every entry read and looked at once, the listing sorted and written) and of
# bench_dir_scan (headless, in the process: entering the directory with no name table kept,
# read, sorted and the first page and home screen drawn; then a rescan of it, as Ctrl-R
# makes). Medians, spread and every run; the verdict comes from the medians. The same two
# times follow for a directory of as many entries of which a third are subdirectories
# (each looked at again by every search that returns directories: their dates move on with
# their own entries).
#
#   scripts/measure-scan.sh [BUILD_DIR] [RUNS]     (default: build, 7 runs)
set -eu

build=${1:-build}
runs=${2:-7}
here=$(dirname "$0")
bench="$build/bench/bench_dir_scan"
dir=${KORDANE_SCAN_DIR:-/tmp/kordane-scan-65535}
[ -x "$bench" ] || { echo "no $bench: configure with benchmarks on and build bench_dir_scan" >&2; exit 2; }
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }

folders="$dir-subdirectories"
# make_directory DIR KIND: 65,533 entries, the third that are not long-named files being
# 8.3-named files (KIND files) or subdirectories (KIND folders).
make_directory() {
    [ "$(ls -f "$1" 2>/dev/null | wc -l)" -eq 65535 ] && return
    rm -rf "$1"
    mkdir -p "$1"
    python3 - "$1" "$2" <<'PY'
import os, sys
d, kind = sys.argv[1], sys.argv[2]
for i in range(65533):
    n = (i * 7919) % 65533
    if i % 3 == 0 and kind == "folders":
        os.mkdir(os.path.join(d, "Folder number %d" % n))
        continue
    name = "F%d.TXT" % n if i % 3 == 0 else "Quarterly report number %d.txt" % n
    with open(os.path.join(d, name), "w") as f:
        f.write(str(i))
PY
}
make_directory "$dir" files
make_directory "$folders" folders

now_ns() { date +%s%N; }
ls -l "$dir" "$folders" > /dev/null   # a warm cache of the entries for all
ls_ms="" first_ms="" rescan_ms="" folders_first_ms="" folders_rescan_ms=""
for run in $(seq "$runs"); do
    start=$(now_ns)
    ls -l "$dir" > /dev/null
    ls_ms="$ls_ms $(awk -v ns=$(( $(now_ns) - start )) 'BEGIN { printf "%.2f", ns / 1e6 }')"
    csv=$("$bench" --dir="$dir" --benchmark_format=csv 2>/dev/null)
    first_ms="$first_ms $(echo "$csv" | awk -F, '/BM_FirstPage/ { print $3 }')"
    rescan_ms="$rescan_ms $(echo "$csv" | awk -F, '/BM_Rescan/ { print $3 }')"
    csv=$("$bench" --dir="$folders" --benchmark_format=csv 2>/dev/null)
    folders_first_ms="$folders_first_ms $(echo "$csv" | awk -F, '/BM_FirstPage/ { print $3 }')"
    folders_rescan_ms="$folders_rescan_ms $(echo "$csv" | awk -F, '/BM_Rescan/ { print $3 }')"
done

echo "directory: $dir ($(ls -f "$dir" | wc -l) entries); $folders ($(ls -f "$folders" | wc -l) entries)"
python3 "$here/runstats.py" load
# shellcheck disable=SC2086
{
    python3 "$here/runstats.py" summary "ls -l, whole process" ms $ls_ms
    python3 "$here/runstats.py" summary "first page, no table kept" ms $first_ms
    python3 "$here/runstats.py" summary "rescan" ms $rescan_ms
    python3 "$here/runstats.py" summary "first page, a third subdirectories" ms $folders_first_ms
    python3 "$here/runstats.py" summary "rescan, a third subdirectories" ms $folders_rescan_ms
}
m_ls=$(python3 "$here/runstats.py" median $ls_ms)
m_first=$(python3 "$here/runstats.py" median $first_ms)
m_rescan=$(python3 "$here/runstats.py" median $rescan_ms)
awk -v l="$m_ls" -v f="$m_first" -v r="$m_rescan" 'BEGIN {
    printf "medians: first page %.1f ms (%s), rescan %.1f ms (%s); the whole ls -l process takes %.2f x the first page (timed inside the process, no start-up)\n",
        f, (f < 150 ? "under 150 ms" : "NOT under 150 ms"), r, (r < 80 ? "under 80 ms" : "NOT under 80 ms"), l / f
}'
