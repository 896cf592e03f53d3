#!/bin/sh
# The terminal console's figures: CPU used by kordane while it waits for a key in tmux
# (over 10 seconds, from /proc/PID/stat), then the key poll and renderer benchmarks.
# Usage: scripts/measure-terminal.sh [BUILD_DIR] [SECONDS]
set -eu
build=${1:-build}
seconds=${2:-10}
binary="$build/kordane"
bench="$build/bench/bench_terminal_bench"

if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: the CPU figure is skipped" >&2
else
    [ -x "$binary" ] || { echo "no $binary: build first" >&2; exit 1; }
    socket="kd-measure-$$"
    trap 'tmux -L "$socket" kill-server 2>/dev/null || true' EXIT
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 "exec '$(realpath "$binary")' --check-terminal"
    # Wait (with a deadline) for the card to be drawn.
    tries=0
    until tmux -L "$socket" capture-pane -p | grep -q "Esc leaves"; do
        tries=$((tries + 1))
        [ "$tries" -lt 500 ] || { echo "the test card did not show" >&2; exit 1; }
        sleep 0.01
    done
    pid=$(tmux -L "$socket" display-message -p '#{pane_pid}')
    ticks=$(getconf CLK_TCK)
    cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
    before=$(cpu)
    sleep "$seconds"
    after=$(cpu)
    awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$seconds" \
        'BEGIN { printf "CPU while waiting for a key: %.3f %% (%d ticks of 1/%d s in %d s)\n", (a - b) / t / s * 100, a - b, t, s }'
    tmux -L "$socket" send-keys Escape
fi

if [ -x "$bench" ]; then
    "$bench" --benchmark_filter='keyWaiting|fullRepaint|oneChangedCell|unchangedFrame'
else
    echo "no $bench: configure with -DKORDANE_BENCH=ON for the poll and byte figures" >&2
fi
