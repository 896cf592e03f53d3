#!/bin/sh
# Start-up time of kordane: from starting the process on an 80 x 25 pseudo-terminal to the
# moment the first full main screen (the menu bar's last word) has been written to it.
# The settings file sets pauseAtTitle to 0 so that the title does not wait for a key.
# Usage: scripts/measure-startup.sh [path/to/kordane] [runs]
set -eu
binary=${1:-build/kordane}
runs=${2:-20}
exec python3 - "$binary" "$runs" <<'PY'
import fcntl, os, pty, select, struct, sys, tempfile, termios, time

binary, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
SETTINGS_BYTES, PAUSE_AT_TITLE = 362, 213

def spawn(directory):
    pid, fd = pty.fork()
    if pid == 0:
        # The terminal has its size before the program looks at it.
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(directory)
        os.environ["KORDDATA"] = directory
        os.environ["TERM"] = "xterm-256color"
        os.execv(binary, [binary])
    return pid, fd

def wait_for(fd, texts, seen=b""):
    """Reads the program's output until every text has appeared; the output, or None."""
    while not all(t.encode() in seen for t in texts):
        ready, _, _ = select.select([fd], [], [], 5)
        if not ready:
            return None
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return None
        if not chunk:
            return None
        seen += chunk
    return seen

def quit_program(pid, fd):
    os.write(fd, b"\x1b")
    wait_for(fd, ["uit Kordane?"])
    os.write(fd, b"y")
    try:
        while os.read(fd, 65536):
            pass
    except OSError:
        pass
    os.waitpid(pid, 0)
    os.close(fd)

def run_once(directory):
    start = time.monotonic()
    pid, fd = spawn(directory)
    seen = wait_for(fd, ["uit Ko", "All Tag Tog"])
    elapsed = time.monotonic() - start if seen is not None else None
    quit_program(pid, fd)
    return elapsed

with tempfile.TemporaryDirectory() as directory:
    # A first run with the title writes the defaults; then pauseAtTitle becomes 0.
    pid, fd = spawn(directory)
    wait_for(fd, ["Press a key"])
    time.sleep(0.2)  # the title discards keys typed before it waits
    os.write(fd, b"a")
    wait_for(fd, ["uit Ko"])
    quit_program(pid, fd)
    path = os.path.join(directory, "kord6.dat")
    record = bytearray(open(path, "rb").read())
    if len(record) != SETTINGS_BYTES:
        sys.exit("the settings file was not written")
    record[PAUSE_AT_TITLE] = 0
    with open(path, "wb") as out:
        out.write(record)
    os.chmod(path, 0o600)

    times = []
    for _ in range(runs):
        t = run_once(directory)
        if t is None:
            sys.exit("the main screen did not appear")
        times.append(t * 1000)
    times.sort()
    print("start-up to the first full frame over %d runs: median %.1f ms, best %.1f ms, worst %.1f ms"
          % (runs, times[len(times) // 2], times[0], times[-1]))
PY
