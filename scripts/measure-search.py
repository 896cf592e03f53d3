#!/usr/bin/env python3
"""The viewer's search, measured on the real binary in a pseudo-terminal of 80 x 25.

On a generated text file of SIZE (1 GB by default, the file of measure-viewer.py, whose last
line is its marker), from the first screen:

- the marker, a word at the end of the file: the time from Enter after "/MARKER" to the
  last byte of the screen that shows it, beside `less -n +/MARKER FILE` from its start to
  its drawn screen and `grep -c MARKER FILE` start to end;
- a word the file does not hold: the same three, to the "Not found" notice and to less's
  "Pattern not found";
- the same two searches typed in small letters, so that the viewer ignores case, beside
  `grep -ci`;
- the program's memory before and after the searches.

A screen counts as drawn when the program has sent its last byte: the time of the last
output before the terminal stays quiet (for less, once its screen's text has come; the
viewer sends only the cells that change, so its screen is not searched for a text, and a
quiet of two seconds, far longer than any of its searches here, ends it). Five alternating
runs of each, medians.

Usage: scripts/measure-search.py [BUILD_DIR] [SIZE_MB]
"""
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def load(name, file):
    spec = importlib.util.spec_from_file_location(name, os.path.join(HERE, file))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


viewer = load("measure_viewer", "measure-viewer.py")
runstats = load("runstats", "runstats.py")

RUNS = 5
ABSENT = b"NOWHERE-IN-THIS-FILE"
QUIET = 0.3  # seconds without output after which less's screen is complete
KORDANE_QUIET = 2.0
ENTER = b"\r"
KEY_HOME = b"\x1b[H"


def last_output(term, since, quiet, sign=None):
    """Reads until sign (if any) has come and the terminal has then been quiet for quiet
    seconds; the seconds from since to the last byte that came."""
    last = term.wait_for(sign, timeout=600) if sign else since
    while term.read_some(quiet):
        last = time.monotonic()
    return last - since


def open_viewer(work, data, env):
    term = viewer.Pty([viewer.BINARY], work, dict(env, KORDDATA=data))
    term.wait_for(b"Press a key")
    term.drain()
    term.send(b" ")
    term.wait_for(b"Pmode")
    term.drain()
    term.send(b"\x1b[B\x1b[B")
    term.drain()
    term.mark()
    term.send(b"vv")
    term.wait_for(b"[~Esc~~]")
    term.drain()
    return term


def kordane_search(term, text):
    """From the first screen: / and the text typed, then the time from Enter to the screen."""
    term.send(KEY_HOME)
    term.drain()
    term.send(b"/" + text)
    term.drain()
    term.mark()
    start = time.monotonic()
    term.send(ENTER)
    return last_output(term, start, KORDANE_QUIET)


def less_search(path, work, env, text, sign):
    less_env = {k: v for k, v in env.items() if k not in ("LESS", "LESSOPEN", "LESSCLOSE")}
    start = time.monotonic()
    term = viewer.Pty(["less", "-n", "+/" + text.decode(), path], work, less_env)
    try:
        return last_output(term, start, QUIET, sign)
    finally:
        term.stop()


def grep_count(path, text, count, ignore_case=False):
    start = time.monotonic()
    done = subprocess.run(["grep", "-c"] + (["-i"] if ignore_case else []) + [text.decode(), path],
                          stdout=subprocess.PIPE, check=False)
    seconds = time.monotonic() - start
    if done.stdout.strip().decode() != count:
        sys.exit("grep counted %r, not %s" % (done.stdout, count))
    return seconds


def main():
    if not os.access(viewer.BINARY, os.X_OK):
        sys.exit("no %s: build first" % viewer.BINARY)
    if shutil.which("less") is None:
        sys.exit("less is not installed (apt-get install less)")
    root = tempfile.mkdtemp(prefix="kd-measure-search-")
    try:
        work, data, path, size, env = viewer.prepare(root)
        marker = viewer.MARKER
        # What less shows when it is done, and grep's count.
        jobs = [("word at the end", marker, marker, "1"), ("absent word", ABSENT, b"Pattern not found", "0")]
        figures = {}
        term = open_viewer(work, data, env)
        idle = viewer.memory(term.pid)
        try:
            for run in range(RUNS):
                for label, text, less_sign, count in jobs:
                    small = text.lower()
                    runs = (("kordane", lambda: kordane_search(term, text)),
                            ("less", lambda: less_search(path, work, env, text, less_sign)),
                            ("grep", lambda: grep_count(path, text, count)),
                            ("kordane-i", lambda: kordane_search(term, small)),
                            ("grep-i", lambda: grep_count(path, small, count, ignore_case=True)))
                    for key, measure in runs:
                        figures.setdefault((label, key), []).append(measure() * 1000)
            after = viewer.memory(term.pid)
        finally:
            term.stop()
        print("file: %d bytes (%.2f GB), %s" % (size, size / (1 << 30), path))
        print(runstats.load_line())
        for label, *_ in jobs:
            print("%s:" % label)
            for key, what in (("kordane", "kordane, Enter to drawn screen"),
                              ("less", "less -n +/WORD, start to drawn screen"),
                              ("grep", "grep -c WORD, start to end"),
                              ("kordane-i", "kordane, small letters (case ignored)"),
                              ("grep-i", "grep -ci word, start to end")):
                print("  " + runstats.summary(what, "ms", figures[(label, key)]))
            k = runstats.median(figures[(label, "kordane")])
            print("  kordane / grep %.2f, kordane / less %.2f, kordane %.2f GB/s over the file"
                  % (k / runstats.median(figures[(label, "grep")]), k / runstats.median(figures[(label, "less")]),
                     size / (1 << 30) / (k / 1000)))
        print("memory: VmRSS %d kB viewing the first screen; after the %d searches VmRSS %d kB, peak VmHWM %d kB"
              % (idle["VmRSS"], len(figures[(jobs[0][0], "kordane")]) * 4, after["VmRSS"], after["VmHWM"]))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
