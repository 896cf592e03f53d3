#!/usr/bin/env bash
# Figures of printing on each kind of CUPS queue, on a private scheduler this script starts
# and ends: a raw queue and a queue with a driver (the Generic PDF PPD) whose jobs go to
# capture files, and a driverless queue on ippeveprinter (needs root for avahi-daemon's own
# /run). For each kind: the pages of a file printed with `kordane --print`, from the screen
# (Print, Print, Enter in tmux) and with `lp`; the time from the run's start (--print) or the
# confirming key (the screen) to the scheduler's report of the job done, median of 5. Then
# the margins of a rendered page on A4 and Letter beside lp's (texttopdf), enscript's and
# paps's, measured with pdftotext -bbox.
#   scripts/print-queue-figures.sh [BUILD_DIR] [FILE]
set -u
build=${1:-build}
kordane=$(cd "$build" && pwd)/kordane
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=$root/../shared/corpus
[ -d "$corpus" ] || corpus=$root/../../shared/corpus  # a worktree under wt/
file=${2:-$corpus/baseline/us-constitution.txt}
[ -x "$kordane" ] || { echo "no $kordane: build first" >&2; exit 1; }
[ -r "$file" ] || { echo "no file $file" >&2; exit 1; }
for tool in cupsd lpadmin lp pdfinfo gs tmux ippeveprinter avahi-daemon dbus-daemon enscript paps ps2pdf bc; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || { echo "missing $tool" >&2; exit 1; }
done
[ "$(id -u)" = 0 ] || { echo "run as root (avahi-daemon needs a /run of its own)" >&2; exit 1; }

dir=$(mktemp -d /tmp/kd-figures-XXXXXX)
pids=()
finish() {
  tmux -L kdfig kill-server 2>/dev/null
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null; done
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 1' INT TERM

# The scheduler: its own configuration, spool and socket.
mkdir -p "$dir"/{state,cache,spool,tmp,log,bin/backend,files,data,eve,out}
chmod 1777 "$dir/tmp"
ln -s /usr/lib/cups/daemon "$dir/bin/daemon"
ln -s /usr/lib/cups/filter "$dir/bin/filter"
ln -s /usr/lib/cups/backend/ipp "$dir/bin/backend/ipp"
cat > "$dir/bin/backend/capture" <<'EOF'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Capture"'; exit 0; }
out="${DEVICE_URI#capture:}"
if [ -n "$6" ]; then cat "$6" > "$out.$1"; else cat > "$out.$1"; fi
EOF
chmod 700 "$dir/bin/backend/capture"
cat > "$dir/cups-files.conf" <<EOF
ServerRoot $dir
StateDir $dir/state
ServerBin $dir/bin
CacheDir $dir/cache
RequestRoot $dir/spool
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
EOF
cat > "$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
Browsing No
ErrorPolicy abort-job
DefaultAuthType None
WebInterface No
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
EOF
export CUPS_SERVER=$dir/cups.sock
cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" & pids+=($!)
until lpstat -r 2>/dev/null | grep -q 'is running'; do sleep 0.05; done

# The driverless printer and the DNS-SD daemon it needs, on a bus of their own.
cat > "$dir/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><listen>unix:path=$dir/bus.sock</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/><allow user="*"/></policy></busconfig>
EOF
printf '[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\n[wide-area]\nenable-wide-area=no\n[publish]\ndisable-publishing=yes\n' > "$dir/avahi.conf"
dbus-daemon --nofork --config-file="$dir/bus.conf" 2>/dev/null & pids+=($!)
until [ -S "$dir/bus.sock" ]; do sleep 0.05; done
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$dir/bus.sock
unshare -m sh -c "mount -t tmpfs none /run && exec avahi-daemon --no-chroot --no-drop-root --no-rlimits -f $dir/avahi.conf" > "$dir/log/avahi" 2>&1 & pids+=($!)
until grep -q 'startup complete' "$dir/log/avahi"; do sleep 0.05; done
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
ippeveprinter -p "$port" -n localhost -k -d "$dir/eve" -f application/pdf,image/pwg-raster "Figures" > "$dir/log/eve" 2>&1 & pids+=($!)
until (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do sleep 0.05; done

lpadmin -p raw -E -v "capture:$dir/out/raw"
lpadmin -p laser -E -v "capture:$dir/out/laser" -P /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd 2>/dev/null
lpadmin -p eve -E -v "ipp://localhost:$port/ipp/print" -m everywhere 2>/dev/null
cp "$file" "$dir/files/report.txt"
export KORDDATA=$dir/data KORDDEVICES=

wait_done() { while lpstat -W not-completed -o 2>/dev/null | grep -q .; do sleep 0.01; done; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# The pages of the last job a queue got: form feeds of a raw job, PDF pages otherwise.
pages() {
  local queue=$1 last
  if [ "$queue" = eve ]; then last=$(ls -t "$dir"/eve/* | head -1); else last=$(ls -t "$dir/out/$queue".* | head -1); fi
  if [ "$queue" = raw ] && ! grep -q '%PDF-' "$last"; then
    # A text printer's sheets: a form feed ends one, and so does the 66th line.
    python3 -c '
import sys
pages, lines, marked = 0, 0, False
for byte in open(sys.argv[1], "rb").read():
    if byte == 12:
        pages, lines, marked = pages + 1, 0, False
    elif byte == 10:
        lines += 1
        if lines == 66: pages, lines, marked = pages + 1, 0, False
    elif byte > 32 and byte != 27:
        marked = True
print(pages + (1 if marked else 0))' "$last"
    return
  fi
  # A driver's output may carry a job header before the document.
  python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); open(sys.argv[2],"wb").write(d[d.find(b"%PDF-"):])' "$last" "$dir/last.pdf"
  pdfinfo "$dir/last.pdf" | awk '/^Pages:/ {print $2}'
}
now() { date +%s.%N; }
# Presses a key until the screen shows the pattern: a key typed while a run ends is flushed.
press() {
  local tries=0
  until tmux -L kdfig capture-pane -p | grep -q "$2"; do
    if [ $((tries % 50)) -eq 0 ]; then tmux -L kdfig send-keys "$1"; fi
    tries=$((tries + 1)); sleep 0.02
    if [ $tries -gt 1500 ]; then echo "the screen never showed $2:" >&2; tmux -L kdfig capture-pane -p >&2; exit 1; fi
  done
}

echo "pages of $(basename "$file") and seconds to the job done (median of 5)"
printf '%-8s %8s %8s %8s %12s %12s\n' queue --print screen lp "--print s" "screen s"
for queue in raw laser eve; do
  times=()
  for i in 1 2 3 4 5; do
    t0=$(now); "$kordane" --print --device "cups:$queue" "$dir/files/report.txt" 2>/dev/null; wait_done; t1=$(now)
    times+=("$(echo "$t1 - $t0" | bc)")
  done
  printPages=$(pages $queue)
  # The screen: Print, Print, then Enter confirms the file under the cursor.
  tmux -L kdfig kill-server 2>/dev/null
  tmux -L kdfig new-session -d -x 80 -y 25 -e CUPS_SERVER="$CUPS_SERVER" -e KORDDATA="$KORDDATA" \
    -e KORDDEVICES="LPT1=cups:$queue" -c "$dir/files" "$kordane"
  tmux -L kdfig set-option -g remain-on-exit on
  until tmux -L kdfig capture-pane -p | grep -q 'Press a key'; do sleep 0.05; done
  tmux -L kdfig send-keys Space
  until tmux -L kdfig capture-pane -p | grep -q 'report.txt'; do sleep 0.05; done
  tmux -L kdfig send-keys Down Down
  screen=()
  for i in 1 2 3 4 5; do
    before=$(lpstat -W completed -o | wc -l)
    press p '\[P\]rint'
    press p '║report.txt   ║'
    t0=$(now); tmux -L kdfig send-keys Enter
    until [ "$(lpstat -W completed -o | wc -l)" -gt "$before" ]; do sleep 0.01; done; t1=$(now)
    screen+=("$(echo "$t1 - $t0" | bc)")
    # The run is over when its print window has gone.
    while tmux -L kdfig capture-pane -p | grep -q 'to abort'; do sleep 0.05; done
  done
  screenPages=$(pages $queue)
  lp -d "$queue" "$dir/files/report.txt" > /dev/null; wait_done
  lpPages=$(pages $queue)
  printf '%-8s %8s %8s %8s %12s %12s\n' "$queue" "$printPages" "$screenPages" "$lpPages" \
    "$(printf '%s\n' "${times[@]}" | median)" "$(printf '%s\n' "${screen[@]}" | median)"
done

# Margins of the first page's ink (ghostscript's bounding box), in inches: left, right,
# top, bottom. paps draws its characters as outlines, so text extraction sees nothing.
margins() {
  local size box
  size=$(pdfinfo -f 1 -l 1 "$1" | awk '/^Page +1 size:/ {print $4, $6}')
  box=$(gs -q -dNOPAUSE -dBATCH -sDEVICE=bbox -dFirstPage=1 -dLastPage=1 "$1" 2>&1 | awk '/HiResBoundingBox/ {print $2, $3, $4, $5}')
  echo "$size $box" | awk '{printf "%.2f\" %.2f\" %.2f\" %.2f\"\n", $3/72, ($1-$5)/72, ($2-$6)/72, $4/72}'
}
echo
echo "margins of the first page's ink (left right top bottom)"
for paper in a4 letter; do
  size=$([ $paper = a4 ] && echo A4 || echo Letter)
  PAPERSIZE=$paper "$kordane" --format --pdf "$dir/files/report.txt" > "$dir/ours.pdf" 2>/dev/null
  lpadmin -p laser -o PageSize=$size 2>/dev/null
  lp -d laser "$dir/files/report.txt" > /dev/null; wait_done; pages laser > /dev/null; cp "$dir/last.pdf" "$dir/lp.pdf"
  enscript -q -B -M $size -p - "$dir/files/report.txt" | ps2pdf -sPAPERSIZE=$paper - "$dir/enscript.pdf"
  paps --paper=$paper "$dir/files/report.txt" 2>/dev/null | ps2pdf -sPAPERSIZE=$paper - "$dir/paps.pdf"
  for who in ours lp enscript paps; do printf '%-7s %-9s %s\n' "$size" "$who" "$(margins "$dir/$who.pdf")"; done
done
