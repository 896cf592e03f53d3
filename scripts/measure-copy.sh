#!/bin/sh
# Copy speed of kordane against cp -a, in one run on one file system with the page cache
# warm: a 1 GB file, and a full page of 114 tagged files of 100 KB (the most one copy
# command takes). kordane runs on an 80 x 25 pseudo-terminal; the time runs from the Enter
# that confirms the destination to the moment the last copy has its own name in the
# destination (a copy is renamed into place only when complete). cp -a does the same job:
# the same files into a fresh directory beside it, keeping their dates as kordane's copy
# does. RUNS alternating runs of each (at least 5); medians, spread and the load, the
# verdict from the medians.
# Usage: scripts/measure-copy.sh [path/to/kordane] [runs] [scratch directory]
set -eu
binary=${1:-build/kordane}
runs=${2:-5}
scratch=${3:-${TMPDIR:-/tmp}}
[ "$runs" -ge 5 ] || { echo "at least 5 runs" >&2; exit 2; }
exec python3 - "$binary" "$runs" "$scratch" "$(cd "$(dirname "$0")" && pwd)" <<'PY'
import fcntl, os, pty, select, shutil, struct, subprocess, sys, tempfile, termios, time

binary, runs, scratch = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
sys.path.insert(0, sys.argv[4])
import runstats
SETTINGS_BYTES, PAUSE_AT_TITLE = 362, 213

def spawn(directory, source, destination):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(source)
        os.environ["KORDDATA"] = directory
        os.environ["KORDDRIVES"] = "D=%s;E=%s" % (source, destination)
        os.environ["TERM"] = "xterm-256color"
        os.execv(binary, [binary])
    return pid, fd

def drain(fd, seconds):
    """Reads what the program wrote within the time; the bytes, or None at its end."""
    ready, _, _ = select.select([fd], [], [], seconds)
    if not ready:
        return b""
    try:
        return os.read(fd, 65536) or None
    except OSError:
        return None

def wait_for(fd, texts):
    seen = b""
    while not all(t.encode() in seen for t in texts):
        chunk = drain(fd, 10)
        if chunk is None or chunk == b"":
            sys.exit("kordane did not show %r" % texts)
        seen += chunk

def quit_program(pid, fd):
    os.write(fd, b"\x1b")
    wait_for(fd, ["uit Kordane?"])
    os.write(fd, b"y")
    while drain(fd, 5):
        pass
    os.waitpid(pid, 0)
    os.close(fd)

def settings_directory(directory):
    """Writes a settings file that skips the title screen."""
    source = tempfile.mkdtemp(dir=directory)
    pid, fd = spawn(directory, source, source)
    wait_for(fd, ["Press a key"])
    time.sleep(0.2)
    os.write(fd, b"a")
    wait_for(fd, ["uit Ko"])
    quit_program(pid, fd)
    path = os.path.join(directory, "kord6.dat")
    record = bytearray(open(path, "rb").read())
    record[PAUSE_AT_TITLE] = 0
    open(path, "wb").write(record)

def kordane_copy(directory, source, destination, names):
    """Tags every file of the page with Tab, copies them to E:\\ and times it."""
    pid, fd = spawn(directory, source, destination)
    wait_for(fd, ["uit Ko", "All Tag Tog"])
    os.write(fd, b"\t")
    time.sleep(0.3)
    os.write(fd, b"f")
    wait_for(fd, ["tagged files"])
    os.write(fd, b"c")
    wait_for(fd, ["Enter path to copy to:"])
    os.write(fd, b"E:\\")
    time.sleep(0.3)
    while drain(fd, 0.05):
        pass
    # The files are copied in order: the last one is looked for first.
    targets = [os.path.join(destination, name) for name in reversed(names)]
    start = time.monotonic()
    os.write(fd, b"\r")
    while not all(os.path.exists(t) for t in targets):
        if drain(fd, 0.0005) is None:
            sys.exit("kordane ended during the copy")
    elapsed = time.monotonic() - start
    quit_program(pid, fd)
    return elapsed

def cp_copy(source, destination, names):
    start = time.monotonic()
    subprocess.run(["cp", "-a"] + [os.path.join(source, n) for n in names] + [destination], check=True)
    return time.monotonic() - start

def warm(source, names):
    for name in names:
        with open(os.path.join(source, name), "rb") as f:
            while f.read(1 << 24):
                pass

def measure(label, directory, sizes):
    source = tempfile.mkdtemp(dir=directory)
    names = sorted(sizes)
    block = bytes(range(256)) * 4096
    for name in names:
        with open(os.path.join(source, name), "wb") as f:
            left = sizes[name]
            while left > 0:
                f.write(block[:min(left, len(block))])
                left -= len(block)
    warm(source, names)
    ours, theirs = [], []
    for _ in range(runs):
        for times, copy in ((ours, lambda d: kordane_copy(directory, source, d, names)),
                            (theirs, lambda d: cp_copy(source, d, names))):
            destination = tempfile.mkdtemp(dir=directory)
            times.append(copy(destination))
            for name in names:
                a, b = os.path.join(source, name), os.path.join(destination, name)
                if os.path.getsize(a) != os.path.getsize(b):
                    sys.exit("%s: the copy of %s is not whole" % (label, name))
            shutil.rmtree(destination)
    shutil.rmtree(source)
    total = sum(sizes.values()) / 1e6
    mk, mc = runstats.median(ours), runstats.median(theirs)
    print(runstats.summary("%s, kordane" % label, "s", ours))
    print(runstats.summary("%s, cp -a" % label, "s", theirs))
    print("%s medians: kordane %.0f MB/s, cp -a %.0f MB/s; kordane runs at %.2f times cp -a's speed"
          % (label, total / mk, total / mc, mc / mk))

with tempfile.TemporaryDirectory(dir=scratch) as directory:
    print(runstats.load_line())
    settings_directory(directory)
    measure("1 GB file", directory, {"BIG.BIN": 1 << 30})
    measure("114 files of 100 KB", directory, {"F%03d.TXT" % i: 100 * 1024 for i in range(114)})
PY
