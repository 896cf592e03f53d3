#!/usr/bin/env python3
"""The measuring scripts' one way of summing up repeated runs: the median, the spread (lowest
and highest, and the half-range as a share of the median), the machine's load and its CPUs.

As a program (for the shell scripts):
    runstats.py load                      the load average and the CPUs this process may use
    runstats.py summary LABEL UNIT V...   one line: median, spread and every run
    runstats.py median V...               the median alone
As a module: load_line(), median(values), summary(label, unit, values).
"""
import os
import statistics
import sys


def load_line():
    with open("/proc/loadavg") as f:
        one, five, fifteen = f.read().split()[:3]
    cpus = len(os.sched_getaffinity(0))
    return "load average %s %s %s (1, 5, 15 min); %d of %d CPUs usable" % (one, five, fifteen, cpus, os.cpu_count())


def median(values):
    return statistics.median(values)


def summary(label, unit, values):
    m = median(values)
    low, high = min(values), max(values)
    spread = (high - low) / 2 / m * 100 if m else 0.0
    runs = ", ".join("%.4g" % v for v in values)
    return "%s: median %.4g %s, spread %.4g-%.4g (+-%.1f %%) over %d runs [%s]" % (
        label, m, unit, low, high, spread, len(values), runs)


def main(argv):
    if len(argv) >= 2 and argv[1] == "load":
        print(load_line())
    elif len(argv) >= 4 and argv[1] == "summary":
        print(summary(argv[2], argv[3], [float(v) for v in argv[4:]]))
    elif len(argv) >= 3 and argv[1] == "median":
        print("%.6g" % median([float(v) for v in argv[2:]]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
