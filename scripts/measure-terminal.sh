#!/bin/sh
# The terminal console's figures. CPU used while waiting for a key, in tmux panes of 80 x 25,
# where users wait: kordane's browser, its viewer on a text file, its test card, and for
# scale less -n on the same file. All four run side by side and are sampled in turn, RUNS
# rounds (at least 5) of a SECONDS window each (from /proc/PID/stat); medians, spread and
# the load. Then the key poll and renderer benchmarks, 5 repetitions with their medians.
# Usage: scripts/measure-terminal.sh [BUILD_DIR] [SECONDS] [RUNS]
set -eu
build=${1:-build}
seconds=${2:-2}
runs=${3:-5}
here=$(dirname "$0")
binary="$(cd "$build" && pwd)/kordane"
bench="$build/bench/bench_terminal_bench"
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }

if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: the CPU figures are skipped" >&2
else
    [ -x "$binary" ] || { echo "no $binary: build first" >&2; exit 1; }
    command -v less >/dev/null || { echo "less is not installed" >&2; exit 2; }
    socket="kd-measure-$$"
    work=$(mktemp -d /tmp/kd-measure-terminal-XXXXXX)
    trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
    mkdir "$work/files" "$work/browser" "$work/viewer"
    awk 'BEGIN { for (i = 1; i <= 20000; i++) printf "%d a line of text to look at while waiting\n", i }' > "$work/files/text.txt"
    pane() { tmux -L "$socket" capture-pane -p -t "$1"; }
    wait_for() {  # session, text
        tries=0
        until pane "$1" | grep -q -- "$2"; do
            tries=$((tries + 1))
            [ "$tries" -lt 1000 ] || { echo "$1 did not show: $2" >&2; pane "$1" >&2; exit 1; }
            sleep 0.01
        done
    }
    start() {  # session, command
        tmux -L "$socket" -f /dev/null new-session -d -s "$1" -x 80 -y 25 "cd '$work/files' && $2"
    }
    start browser "KORDDATA='$work/browser' exec '$binary'"
    start viewer "KORDDATA='$work/viewer' exec '$binary'"
    start card "exec '$binary' --check-terminal"
    start less "exec less -n text.txt"
    for s in browser viewer; do
        wait_for "$s" "Press a key"
        tmux -L "$socket" send-keys -t "$s" Space
        wait_for "$s" "Pmode"
    done
    # The viewer on the file under the cursor.
    tmux -L "$socket" send-keys -t viewer Down Down v v
    wait_for viewer "a line of text to look at"
    wait_for card "Esc leaves"
    wait_for less "a line of text"
    ticks=$(getconf CLK_TCK)
    cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
    sessions="browser viewer card less"
    for s in $sessions; do eval "pid_$s=\$(tmux -L \"\$socket\" display-message -p -t $s '#{pane_pid}')"; eval "cpu_$s=''"; done
    sleep 1   # whatever drawing the last keys started is over
    for run in $(seq "$runs"); do
        for s in $sessions; do
            eval "pid=\$pid_$s"
            before=$(cpu "$pid")
            sleep "$seconds"
            after=$(cpu "$pid")
            percent=$(awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.3f", (a - b) / t / s * 100 }')
            eval "cpu_$s=\"\$cpu_$s $percent\""
        done
    done
    python3 "$here/runstats.py" load
    for s in $sessions; do
        eval "values=\$cpu_$s"
        # shellcheck disable=SC2086
        python3 "$here/runstats.py" summary "CPU waiting for a key, $s (% of one CPU over ${seconds} s, ticks of 1/$ticks s)" % $values
    done
    tmux -L "$socket" send-keys -t card Escape
fi

if [ -x "$bench" ]; then
    "$bench" --benchmark_filter='keyWaiting|fullRepaint|oneChangedCell|unchangedFrame' \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
else
    echo "no $bench: configure with -DKORDANE_BENCH=ON for the poll and byte figures" >&2
fi
