#!/usr/bin/env python3
"""The viewer's figures, measured on the real binary in a pseudo-terminal of 80 x 25.

1. End on a generated text file of SIZE (1 GB by default), the same move on both sides:
   the time from the End key on the viewer's first screen to its last screen, beside
   `less -n FILE` from its first screen to its last after G (-n: less counts no lines, as
   the viewer does not). RUNS alternating runs of each (5 by default), each in a process
   of its own; medians, spread and the load, the verdict from the medians.
2. The bytes the terminal receives for each Page Down and each Down (and, for scale, for
   the viewer's first screen, which changes every cell).
3. The program's resident memory (VmRSS, VmHWM from /proc) idle in the browser and after
   the viewing.

Usage: scripts/measure-viewer.py [BUILD_DIR] [SIZE_MB] [RUNS]
"""
import fcntl
import os
import pty
import random
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import runstats  # noqa: E402

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
SIZE_MB = int(sys.argv[2]) if len(sys.argv) > 2 else 1024
RUNS = int(sys.argv[3]) if len(sys.argv) > 3 else 5
BINARY = os.path.realpath(os.path.join(BUILD, "kordane"))
MARKER = b"THE-LAST-LINE-OF-THE-FILE"
QUIET = 0.25  # seconds without output that end a move's frame

KEY_END = b"\x1b[F"
KEY_PAGE_DOWN = b"\x1b[6~"
KEY_DOWN = b"\x1b[B"


def make_file(path, size_mb):
    """Numbered lines of words, 0 to 78 bytes, up to size_mb, then the marker line. The
    lines differ enough that a page or a line further on nearly every cell changes."""
    random.seed(12)
    words = [bytes(random.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(random.randint(1, 9)))
             for _ in range(500)]
    pool = []
    for _ in range(4093):
        line = b""
        target_length = random.randint(0, 70)
        while len(line) < target_length:
            line += random.choice(words) + b" "
        pool.append(line.rstrip())
    block = bytearray()
    line_number = 0
    with open(path, "wb") as out:
        written = 0
        target = size_mb << 20
        while written < target:
            block.clear()
            for _ in range(16384):
                line_number += 1
                block += b"%d %s\n" % (line_number, pool[line_number % len(pool)])
            out.write(block)
            written += len(block)
        out.write(b"next to last line\n" + MARKER + b"\n")
    return os.path.getsize(path)


class Pty:
    """A program on a pseudo-terminal of 80 x 25, its output read as it comes."""

    def __init__(self, argv, cwd, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        self.resize(25, 80)
        self.received = bytearray()

    def resize(self, rows, columns):
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def send(self, data):
        os.write(self.fd, data)

    def read_some(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return b""
        try:
            data = os.read(self.fd, 1 << 16)
        except OSError:
            return b""
        self.received += data
        return data

    def wait_for(self, needle, timeout=60.0):
        """Reads until needle has arrived since the last mark; returns the time it came."""
        deadline = time.monotonic() + timeout
        while needle not in self.received:
            if time.monotonic() > deadline:
                raise TimeoutError("no %r on the terminal" % needle)
            self.read_some(0.05)
        return time.monotonic()

    def drain(self, quiet=QUIET):
        """Reads until the terminal has been quiet for a while; returns the bytes read."""
        start = len(self.received)
        while self.read_some(quiet):
            pass
        return len(self.received) - start

    def mark(self):
        self.received.clear()

    def stop(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
            os.waitpid(self.pid, 0)
        except OSError:
            pass
        os.close(self.fd)


def memory(pid):
    figures = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                figures[key] = int(value.split()[0])
    return figures


def open_viewer(directory, data, env):
    """The program started on the file under the cursor's viewer, with its first screen
    drawn and the terminal quiet; the terminal and the idle memory in the browser."""
    term = Pty([BINARY], directory, dict(env, KORDDATA=data))
    term.wait_for(b"Press a key")
    term.drain()
    term.send(b" ")
    term.wait_for(b"Pmode")
    term.drain()
    idle = memory(term.pid)
    term.send(KEY_DOWN + KEY_DOWN)
    term.drain()
    term.mark()
    term.send(b"vv")
    term.wait_for(b"[~Esc~~]")
    term.drain()
    return term, idle


def timed_end(term):
    """End from the first screen: the seconds until the last screen has arrived."""
    term.mark()
    start = time.monotonic()
    term.send(KEY_END)
    shown = term.wait_for(MARKER)
    term.drain()
    return shown - start


def kordane_end(directory, data, env):
    term, _ = open_viewer(directory, data, env)
    try:
        return timed_end(term)
    finally:
        term.stop()


def measure_kordane(directory, data, env):
    """The bytes of each move and the memory, in one viewing."""
    term, idle = open_viewer(directory, data, env)
    try:
        # A resize makes the terminal console paint every cell again: one screen's worth.
        term.resize(26, 81)
        term.drain()
        term.mark()
        term.resize(25, 80)
        term.drain()
        full_screen = len(term.received)
        page_downs = []
        for _ in range(20):
            term.mark()
            term.send(KEY_PAGE_DOWN)
            page_downs.append(term.drain())
        downs = []
        for _ in range(20):
            term.mark()
            term.send(KEY_DOWN)
            downs.append(term.drain())
        timed_end(term)
        after = memory(term.pid)
        return {
            "full_screen": full_screen,
            "page_downs": page_downs,
            "downs": downs,
            "idle": idle,
            "after": after,
        }
    finally:
        term.stop()


def less_end(path, directory, env):
    """less -n: G from its first screen to its last."""
    less_env = {k: v for k, v in env.items() if k not in ("LESS", "LESSOPEN", "LESSCLOSE")}
    term = Pty(["less", "-n", path], directory, less_env)
    try:
        term.wait_for(b"\n2 ")
        term.drain()
        term.mark()
        start = time.monotonic()
        term.send(b"G")
        return term.wait_for(MARKER) - start
    finally:
        term.stop()


def prepare(root):
    """Under root: the program's start directory holding the generated file (read once, so
    that every program finds it in the page cache), its settings directory, and the
    terminal's environment. Returns (work, data, path, size, env)."""
    work = os.path.join(root, "work")
    data = os.path.join(root, "data")
    os.makedirs(work)
    os.makedirs(data)
    path = os.path.join(work, "BIG.TXT")
    size = make_file(path, SIZE_MB)
    env = dict(os.environ, TERM="xterm-256color")
    env.pop("NO_COLOR", None)
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass
    return work, data, path, size, env


def main():
    if not os.access(BINARY, os.X_OK):
        sys.exit("no %s: build first" % BINARY)
    if shutil.which("less") is None:
        sys.exit("less is not installed (apt-get install less)")
    root = tempfile.mkdtemp(prefix="kd-measure-viewer-")
    try:
        work, data, path, size, env = prepare(root)
        ours, theirs = [], []
        for _ in range(RUNS):
            ours.append(kordane_end(work, data, env) * 1000)
            theirs.append(less_end(path, work, env) * 1000)
        k = measure_kordane(work, data, env)
        print("file: %d bytes (%.2f GB), %s" % (size, size / (1 << 30), path))
        print(runstats.load_line())
        print(runstats.summary("kordane End, first screen to last screen", "ms", ours))
        print(runstats.summary("less -n, G from first screen to last", "ms", theirs))
        ratio = runstats.median(ours) / runstats.median(theirs)
        print("medians: kordane's End takes %.2f x the time of less -n's G (%s)"
              % (ratio, "no slower" if ratio <= 1 else "slower"))
        print("bytes for one whole screen of the viewer (repainted after a resize): %d" % k["full_screen"])
        print("bytes per Page Down: max %d, mean %.0f (20 moves)"
              % (max(k["page_downs"]), sum(k["page_downs"]) / len(k["page_downs"])))
        print("bytes per Down:      max %d, mean %.0f (20 moves)"
              % (max(k["downs"]), sum(k["downs"]) / len(k["downs"])))
        print("memory idle in the browser: VmRSS %d kB, VmHWM %d kB" % (k["idle"]["VmRSS"], k["idle"]["VmHWM"]))
        print("memory after viewing and End: VmRSS %d kB, peak VmHWM %d kB, %+d kB above idle"
              % (k["after"]["VmRSS"], k["after"]["VmHWM"], k["after"]["VmHWM"] - k["idle"]["VmRSS"]))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
