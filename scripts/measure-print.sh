#!/bin/sh
# Print speed against pr, end to end: the real program in a tmux pane of 80 x 25 prints a
# 200 MB text file to a file named as its output device (the print window and progress bar
# drawn as a user sees them), then counts the file's pages in all four modes (the preview),
# and `pr -l 66 -n -F` formats the same file into a file on the same disk, in one run. The
# program runs under /usr/bin/time -v for its peak memory.
#
#   scripts/measure-print.sh [BUILD_DIR]     (default: build)
set -eu

build=${1:-build}
program="$(cd "$build" && pwd)/kordane"
file=${KORDANE_BENCH_FILE:-/tmp/kordane-print-200mb.txt}
work=$(mktemp -d /tmp/kdpm-XXXXXX)
socket="kordane-measure-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

[ -x "$program" ] || { echo "no $program: build the program first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (apt-get install time)" >&2; exit 2; }
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 2; }
command -v pr >/dev/null || { echo "pr is not installed" >&2; exit 2; }

# Lines of words with some blank lines and tabs, 200 MB, made once.
if [ ! -s "$file" ]; then
    awk 'BEGIN {
        split("the print job reads each file in chunks and formats every byte with margins tabs wrap and page ends", w, " ");
        srand(6); size = 0;
        while (size < 200 * 1024 * 1024) {
            n = int(rand() * 14); line = "";
            for (i = 0; i < n; i++) line = line (i ? " " : "") w[int(rand() * 18) + 1];
            if (rand() < 0.05) line = "\t" line;
            print line; size += length(line) + 1;
        }
    }' > "$file"
fi
bytes=$(wc -c < "$file")

mkdir -p "$work/files" "$work/data"
ln -s "$file" "$work/files/big.txt" 2>/dev/null || cp "$file" "$work/files/big.txt"
device="$work/out.prn"
cat "$file" > /dev/null   # the same warm page cache for both

now_ns() { date +%s%N; }
pane() { tmux -L "$socket" capture-pane -p -t measure; }
wait_for() {  # text, deadline in seconds
    deadline=$(( $(date +%s) + $2 ))
    while ! pane | grep -q -- "$1"; do
        [ "$(date +%s)" -lt "$deadline" ] || { echo "timed out waiting for: $1" >&2; pane >&2; exit 1; }
        sleep 0.02
    done
}
wait_gone() {
    deadline=$(( $(date +%s) + $2 ))
    while pane | grep -q -- "$1"; do
        [ "$(date +%s)" -lt "$deadline" ] || { echo "timed out waiting for the end of: $1" >&2; exit 1; }
        sleep 0.02
    done
}
keys() { tmux -L "$socket" send-keys -t measure "$@"; }

settings="$work/data/kord6.dat"
tmux -L "$socket" new-session -d -s measure -x 80 -y 25 \
    "cd '$work/files' && KORDDATA='$work/data' /usr/bin/time -v -o '$work/time.txt' '$program'"
# First start: the settings file does not exist yet; pass the title, quit, and patch the
# file the program wrote (no title pause, outputPort 2, the device named).
wait_for "Press a key" 20
keys Space
wait_for "View" 20
keys Escape
wait_for "Quit Kordane" 20
keys y
deadline=$(( $(date +%s) + 30 ))
while [ ! -s "$settings" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "no settings file was written" >&2; exit 1; }
    sleep 0.05
done
python3 - "$settings" "$device" <<'PY'
import sys
path, device = sys.argv[1], sys.argv[2].encode()
b = bytearray(open(path, "rb").read())
b[213] = 0                      # pauseAtTitle
b[311] = 2                      # outputPort: the named device
b[319] = len(device)            # outputDeviceLength
b[320:361] = device + bytes(41 - len(device))
open(path, "wb").write(b)
PY
tmux -L "$socket" kill-server 2>/dev/null || true
tmux -L "$socket" new-session -d -s measure -x 80 -y 25 \
    "cd '$work/files' && KORDDATA='$work/data' /usr/bin/time -v -o '$work/time.txt' '$program'; sleep 600"
wait_for "big.txt" 20

# The print: P opens the pull-down, P prints, Enter confirms the file under the cursor.
keys Down Down
keys p
wait_for "\[P\]rint" 20
keys p
wait_for "big.txt " 20
start=$(now_ns)
keys Enter
wait_for "Printing. Press" 20
wait_gone "Printing. Press" 600
print_ns=$(( $(now_ns) - start ))
printed=$(wc -c < "$device")

# The preview: Alt-P counts in the four modes; keys typed meanwhile are dropped by the
# counting, so the first key after the last count closes the window.
sleep 0.3
start=$(now_ns)
keys M-p
wait_for "In print mode" 20
while pane | grep -q "In print mode"; do keys x; sleep 0.02; done
preview_ns=$(( $(now_ns) - start ))

keys Escape
wait_for "Quit Kordane" 20
keys y
deadline=$(( $(date +%s) + 20 ))
while ! grep -q "Maximum resident" "$work/time.txt" 2>/dev/null; do
    [ "$(date +%s)" -lt "$deadline" ] || { echo "the program did not end" >&2; exit 1; }
    sleep 0.05
done
peak_kb=$(awk -F': ' '/Maximum resident/ { print $2 }' "$work/time.txt")

start=$(now_ns)
pr -l 66 -n -F "$file" > "$work/pr.out"
pr_ns=$(( $(now_ns) - start ))

secs() { awk -v ns="$1" 'BEGIN { printf "%.2f", ns / 1e9 }'; }
echo "file: $file ($bytes bytes)"
echo "print to a file device (window and bar drawn): $(secs $print_ns) s, $printed bytes written"
echo "pr -l 66 -n -F into a file:                    $(secs $pr_ns) s"
awk -v p="$print_ns" -v r="$pr_ns" 'BEGIN { printf "print is %.2f x as fast as pr (%s)\n", r / p, ((r / p >= 3) ? "ok" : "below 3x") }'
echo "preview, all four modes:                       $(secs $preview_ns) s ($( [ "$preview_ns" -lt "$pr_ns" ] && echo "less than one pr run" || echo "NOT less than one pr run"))"
echo "peak memory of the program (/usr/bin/time -v):  $peak_kb kB ($( [ "$peak_kb" -lt 12288 ] && echo "under 12 MB" || echo "NOT under 12 MB"))"
