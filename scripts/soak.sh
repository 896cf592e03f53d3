#!/usr/bin/env bash
# Runs build/kordane in tmux for a while under random keys, mouse reports, window sizes
# (80 x 25 and larger, and below it and back) and the odd stop and continue, over a
# directory of awkward files, with printing sent to a file. Whenever the program ends (a
# random Esc then Y quits it) the script checks that the terminal was given back, then
# starts it again. At the end it checks that the program uses no CPU while it waits.
# Usage: scripts/soak.sh [SECONDS] [BUILD_DIR]     (default 600 s, build)
set -u
seconds=${1:-600}
build=${2:-build}
binary=$(realpath "$build/kordane" 2>/dev/null) || { echo "no $build/kordane: build first" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }

work=$(mktemp -d /tmp/kd-soak.XXXXXX)
socket="kd-soak-$$"
tm() { tmux -L "$socket" "$@"; }
cleanup() { tm kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# The awkward files.
files="$work/files"
mkdir -p "$files/sub dir" "$work/data"
: >"$files/empty.txt"
truncate -s 3G "$files/sparse.bin"
head -c 200000 /dev/urandom >"$files/random.bin"
printf 'one\r\ntwo\r\nthree' >"$files/crlf.txt"
awk 'BEGIN { for (i = 0; i < 3000; i++) printf "line %d of a text with a\ttab\n", i }' >"$files/long.txt"
head -c 20000 /dev/zero | tr '\0' 'x' >"$files/one line.txt"
printf 'caf\xc3\xa9 \xe2\x94\x80\xe2\x94\x80\n' >"$files/café utf8.txt"
printf 'read only\n' >"$files/readonly.txt" && chmod 444 "$files/readonly.txt"
for n in "A Long File Name.text" "back\\slash" "lpt1" "prn.txt" " lead" "$(printf 'esc\033]0;x\007')"; do
    printf 'awkward\n' >"$files/$n"
done
device="$work/printed.out"
# Random keys can reach C: (the root of the file tree) and delete or move tagged files
# there: as root, the program runs as nobody, who may change only the soak's own files.
as_user=""
if [ "$(id -u)" = 0 ]; then
    chown -R nobody:nogroup "$work"
    chmod 755 "$work"
    as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi

start_program() {
    tm kill-server 2>/dev/null
    tm -f /dev/null new-session -d -x 80 -y 25 -c "$files" \
        "$as_user env HOME='$work/data' TERM=tmux-256color KORDDATA='$work/data' KORDDEVICES='LPT1=$device;LPT2=$device;PRN=$device' \
         '$binary'; status=\$?; stty -a > '$work/stty'; echo \$status > '$work/status'; sleep 86400"
}

keys=(Up Down Left Right Home End PageUp PageDown Enter Escape Space Tab BSpace F1 F2 F4 F5 F8 F9 F10
      M-a M-b M-c M-d M-f M-i M-m M-p M-r M-s M-u C-a C-b C-f C-n C-p C-r C-s C-x
      v p f x d s h q r 0 1 2 3 '#' y n a b c e m t)
sizes=("80 25" "80 25" "100 30" "132 43" "80 24" "79 25" "40 10")

inputs=0 restarts=0 faults=0 server_exits=0
start_program
pid_of() { tm list-panes -F '#{pane_pid}' 2>/dev/null | head -1; }
program_pid() { local p; p=$(pid_of); [ -n "$p" ] && pgrep -P "$p" -x kordane | head -1; }
end=$((SECONDS + seconds))
while [ $SECONDS -lt $end ]; do
    # tmux itself can end under such a storm; that is tmux, not the program: start again.
    if [ $((inputs % 50)) = 0 ] && ! tm has-session 2>/dev/null; then
        server_exits=$((server_exits + 1))
        start_program
    fi
    # The shell writes the terminal's modes, then the exit status, once the program ends
    # (read from files: keys typed after the end echo on the pane and push lines off it).
    if [ -s "$work/status" ]; then
        status=$(cat "$work/status")
        mode=$(tr ' ' '\n' < "$work/stty" | grep -x -e icanon -e -icanon)
        if [ "$status" != 0 ] || [ "$mode" != icanon ] || [ "$(tm display -p '#{alternate_on}')" != 0 ]; then
            faults=$((faults + 1))
            echo "fault: exit status $status, terminal mode '$mode', alternate screen $(tm display -p '#{alternate_on}')" >&2
        fi
        rm -f "$work/stty" "$work/status"
        restarts=$((restarts + 1))
        start_program
        continue
    fi
    r=$((RANDOM % 100))
    if [ $r -lt 70 ]; then
        tm send-keys "${keys[RANDOM % ${#keys[@]}]}" 2>/dev/null
    elif [ $r -lt 92 ]; then
        row=$((RANDOM % 26 + 1)) col=$((RANDOM % 82 + 1)) button=$(((RANDOM % 2) * 2))
        tm send-keys -l $'\e'"[<$button;$col;${row}M" 2>/dev/null
        [ $((RANDOM % 3)) = 0 ] && tm send-keys -l $'\e'"[<$((button + 32));$((col % 80 + 1));${row}M" 2>/dev/null
        tm send-keys -l $'\e'"[<$button;$col;${row}m" 2>/dev/null
    elif [ $r -lt 98 ]; then
        read -r w h <<<"${sizes[RANDOM % ${#sizes[@]}]}"
        tm resize-window -x "$w" -y "$h" 2>/dev/null
    else
        pid=$(program_pid)
        if [ -n "$pid" ]; then kill -TSTP "$pid"; kill -CONT "$pid"; fi
    fi
    inputs=$((inputs + 1))
done

# Idle CPU: back to 80 x 25, then measure while nothing comes.
tm has-session 2>/dev/null || { server_exits=$((server_exits + 1)); start_program; sleep 2; }
tm resize-window -x 80 -y 25 2>/dev/null
for _ in $(seq 100); do pid=$(program_pid); [ -n "$pid" ] && break; sleep 0.02; done
cpu_line="the program had ended"
if [ -n "$pid" ]; then
    sleep 2
    ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
    before=$(ticks)
    sleep 10
    after=$(ticks)
    cpu_line=$(awk -v b="$before" -v a="$after" -v t="$(getconf CLK_TCK)" \
        'BEGIN { printf "CPU while idle: %.2f %% (%d ticks in 10 s)", (a - b) / t / 10 * 100, a - b }')
    [ $((after - before)) -le 10 ] || faults=$((faults + 1))
fi
echo "soak: $seconds s, $inputs inputs, $restarts restarts, $server_exits tmux server exits, $faults faults; $cpu_line"
[ "$faults" = 0 ]
