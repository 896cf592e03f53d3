#!/bin/sh
# Page counting speed against pr: formats the benchmark's generated 200 MB text file in
# counting-only mode in each print mode, runs `pr -l 66 -n -F` on the same file, and prints
# the speeds and their ratio (the formatter should run at least 4 times as fast as pr).
#
#   scripts/compare-pr.sh [BUILD_DIR]     (default: build; configured with benchmarks on)
set -eu

build=${1:-build}
bench="$build/bench/bench_format_throughput"
file=${KORDANE_BENCH_FILE:-/tmp/kordane-bench-200mb.txt}

if [ ! -x "$bench" ]; then
    echo "no $bench: configure with -DKORDANE_BENCH=ON and build bench_format_throughput" >&2
    exit 2
fi
command -v pr >/dev/null || { echo "pr is not installed" >&2; exit 2; }

# The benchmark makes the file on its first run; its speeds come in bytes per second.
csv=$("$bench" --file="$file" --benchmark_format=csv --benchmark_repetitions=3 \
      --benchmark_report_aggregates_only=true 2>/dev/null | grep '_mean"')
bytes=$(wc -c < "$file")

now_ns() { date +%s%N; }
cat "$file" > /dev/null   # the same warm page cache for pr as for the formatter
best_pr=0
for run in 1 2 3; do
    start=$(now_ns)
    pr -l 66 -n -F "$file" > /dev/null
    end=$(now_ns)
    elapsed=$((end - start))
    if [ "$best_pr" -eq 0 ] || [ "$elapsed" -lt "$best_pr" ]; then best_pr=$elapsed; fi
done
pr_mbps=$(awk -v b="$bytes" -v ns="$best_pr" 'BEGIN { printf "%.1f", b / (ns / 1e9) / 1e6 }')

echo "file: $file ($bytes bytes)"
echo "pr -l 66 -n -F: $pr_mbps MB/s (best of 3)"
echo "$csv" | while IFS=, read -r name iterations real cpu unit bps rest; do
    mode=$(echo "$name" | sed 's/.*CountPages\/\([0-9]\).*/\1/')
    mbps=$(awk -v b="$bps" 'BEGIN { printf "%.1f", b / 1e6 }')
    ratio=$(awk -v a="$mbps" -v p="$pr_mbps" 'BEGIN { printf "%.2f", a / p }')
    verdict=$(awk -v r="$ratio" 'BEGIN { print (r >= 4 ? "ok" : "below 4x") }')
    echo "mode $mode: $mbps MB/s, $ratio x pr ($verdict)"
done
if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "peak memory of one counting run: %M kB" -o /tmp/kordane-compare-time.txt \
        "$bench" --file="$file" --benchmark_filter='CountPages/1$' >/dev/null 2>&1
    cat /tmp/kordane-compare-time.txt
fi
