#!/bin/sh
# The formatter's speed beside pr and wc -l, like for like, on 200 MB of the corpus's texts
# (its UTF-8 and ASCII files, one after the other, repeated), page cache warm (each file
# dropped from it and read back first), output to /dev/null for every program, whole
# processes timed:
#   kordane --format FILE          (default settings)     beside  pr -l 66 -F FILE
#   kordane --format FILE          (line numbers on)      beside  pr -l 66 -n -F FILE
#   kordane --format FILE          (default settings)     beside  wc -l FILE
#   kordane --format FILE          (UTF-8 text)           beside  the same on its code page
#                                                                 437 twin (each character
#                                                                 as one code page 437 byte)
# --format writes the bytes a print redirected into a file writes: the print's own byte path.
# The jobs run in turn, RUNS rounds of all of them; each line gives the median, the spread
# and every run, and the verdicts come from the medians alone. Peak memory is the maximum
# resident size /usr/bin/time reports for each kordane job, against a run on an empty file.
#
#   scripts/measure-print.sh [BUILD_DIR] [RUNS]      (default: build, 7 rounds)
# The corpus is looked for at ../shared/corpus beside the project, or at KORDANE_CORPUS.
set -eu

build=${1:-build}
runs=${2:-7}
here=$(cd "$(dirname "$0")" && pwd)
program="$(cd "$build" && pwd)/kordane"
corpus=${KORDANE_CORPUS:-$here/../../shared/corpus}
dir=${KORDANE_BENCH_DIR:-/tmp/kordane-print-bench}
[ -x "$program" ] || { echo "no $program: build the program first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (apt-get install time)" >&2; exit 2; }
[ -d "$corpus" ] || { echo "no corpus at $corpus (set KORDANE_CORPUS)" >&2; exit 2; }
command -v pr >/dev/null || { echo "pr is not installed" >&2; exit 2; }
[ "$runs" -ge 5 ] || { echo "at least 5 rounds" >&2; exit 2; }
mkdir -p "$dir"

exec python3 - "$program" "$runs" "$corpus" "$dir" "$here" <<'PY'
import os, subprocess, sys, time

program, runs, corpus, work, here = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
sys.path.insert(0, here)
import runstats

SIZE = 200_000_000
LINE_NUMBERS = 191  # the lineNumbers byte of the settings file

def make_inputs():
    """The corpus's UTF-8 and ASCII texts repeated to 200 MB, and its code page 437 twin."""
    text, twin = os.path.join(work, "corpus-200mb.txt"), os.path.join(work, "corpus-200mb-cp437.txt")
    if os.path.exists(text) and os.path.getsize(text) >= SIZE and os.path.exists(twin):
        return text, twin
    names = []
    for folder in sorted(os.listdir(corpus)):
        path = os.path.join(corpus, folder)
        if os.path.isdir(path) and folder not in ("cp437", "LICENSES"):
            names += [os.path.join(path, name) for name in sorted(os.listdir(path))]
    one = b"".join(open(name, "rb").read() for name in names)
    copies = SIZE // len(one) + 1
    with open(text, "wb") as out:
        for _ in range(copies):
            out.write(one)
    # Each character as its one code page 437 byte, '?' where the code page has none. The
    # twin is close to what kordane reads, not the same: kordane prints its own stand-ins
    # for some characters the code page lacks and no cell for a few (joining marks), so the
    # two outputs differ by well under 1 % of their bytes.
    cells = bytearray()
    for ch in one.decode("utf-8", errors="replace"):
        try:
            cells += ch.encode("cp437")
        except UnicodeEncodeError:
            cells += b"?"
    with open(twin, "wb") as out:
        for _ in range(copies):
            out.write(cells)
    return text, twin

def settings_with_line_numbers():
    """A settings directory whose file is the built-in one with line numbers on: the
    program writes its file at the end of a first run, in a pseudo-terminal."""
    import pty, select, struct, fcntl, termios
    data = os.path.join(work, "numbers")
    os.makedirs(data, exist_ok=True)
    path = os.path.join(data, "kord6.dat")
    if not os.path.exists(path):
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(work)
            os.environ.update(KORDDATA=data, TERM="xterm-256color")
            os.execv(program, [program])
        # Each text is looked for in what came after the key before it.
        for text, key in ((b"Press a key", b" "), (b"Pmode", b"\x1b"), (b"uit Kordane", b"y")):
            seen, deadline = b"", time.monotonic() + 30
            while text not in seen:
                ready, _, _ = select.select([fd], [], [], 1)
                if time.monotonic() > deadline:
                    sys.exit("the program did not show %r" % text)
                if ready:
                    seen += os.read(fd, 65536)
            time.sleep(0.2)
            os.write(fd, key)
        while True:
            try:
                if not os.read(fd, 65536):
                    break
            except OSError:
                break
        os.waitpid(pid, 0)
        if not os.path.exists(path):
            sys.exit("the program wrote no settings file")
    record = bytearray(open(path, "rb").read())
    record[LINE_NUMBERS] = 1
    open(path, "wb").write(record)
    return data

def run(argv, env=None):
    """Runs a whole process with its output to /dev/null; its seconds."""
    start = time.perf_counter()
    status = subprocess.run(argv, stdout=subprocess.DEVNULL, env=env).returncode
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit("%s ended with status %d" % (argv[0], status))
    return elapsed

def peak_kb(argv, env):
    """The maximum resident size of a run, as /usr/bin/time reports it."""
    report = os.path.join(work, "time.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + argv, stdout=subprocess.DEVNULL, env=env,
                   check=True)
    return int(open(report).read().split()[-1])

text, twin = make_inputs()
defaults = os.path.join(work, "defaults")
os.makedirs(defaults, exist_ok=True)
default_env = dict(os.environ, KORDDATA=defaults)
numbers_env = dict(os.environ, KORDDATA=settings_with_line_numbers())
empty = os.path.join(work, "empty.txt")
open(empty, "wb").close()

jobs = [
    ("kordane --format (default settings)", [program, "--format", text], default_env),
    ("pr -l 66 -F", ["pr", "-l", "66", "-F", text], None),
    ("kordane --format (line numbers on)", [program, "--format", text], numbers_env),
    ("pr -l 66 -n -F", ["pr", "-l", "66", "-n", "-F", text], None),
    ("wc -l", ["wc", "-l", text], None),
    ("kordane --format (code page 437 twin)", [program, "--format", twin], default_env),
    ("kordane --format (empty file: start-up)", [program, "--format", empty], default_env),
]
def read_afresh(path):
    """The file dropped from the page cache and read back whole in large reads: how long
    the cache has held a file, and how it was written or read in, changes how fast every
    program reads it (wc -l by 2 x), so every run here reads both files in one known state."""
    fd = os.open(path, os.O_RDONLY)
    try:
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        while os.read(fd, 1 << 20):
            pass
    finally:
        os.close(fd)

read_afresh(text)
read_afresh(twin)
for _, argv, env in jobs[:6]:  # the same warm page cache for all
    run(argv, env)
times = {label: [] for label, _, _ in jobs}
for _ in range(runs):
    for label, argv, env in jobs:
        times[label].append(run(argv, env) * 1000)
peaks = {label: peak_kb(argv, env) for label, argv, env in jobs if argv[0] == program}

print("file: %s (%d bytes); twin: %d bytes" % (text, os.path.getsize(text), os.path.getsize(twin)))
print(runstats.load_line())
for label, _, _ in jobs:
    print(runstats.summary(label, "ms", times[label]))
m = {label: runstats.median(values) for label, values in times.items()}
k, kn, kt = m[jobs[0][0]], m[jobs[2][0]], m[jobs[5][0]]
pr, prn, wc = m["pr -l 66 -F"], m["pr -l 66 -n -F"], m["wc -l"]
def verdict(ok):
    return "ok" if ok else "NOT reached"
print("medians: default settings %.2f x pr -l 66 -F (10 x: %s)" % (pr / k, verdict(pr / k >= 10)))
print("medians: line numbers %.2f x pr -l 66 -n -F (10 x: %s)" % (prn / kn, verdict(prn / kn >= 10)))
print("medians: kordane takes %.2f x the time of wc -l (within 5 x: %s)" % (k / wc, verdict(k / wc <= 5)))
print("medians: UTF-8 takes %.2f x the time of its code page 437 twin (within 1.3 x: %s)"
      % (k / kt, verdict(k / kt <= 1.3)))
start_kb = peaks[jobs[6][0]]
worst = max(peaks[label] for label, _, _ in jobs[:6] if label in peaks)
print("peak memory: start-up %d kB, largest kordane run %d kB, %+d kB (under 1 MiB above start-up: %s)"
      % (start_kb, worst, worst - start_kb, verdict(worst - start_kb < 1024)))
PY
