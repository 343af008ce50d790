#!/usr/bin/env python3
"""The cost of building from Python: catoptrix.build() (the build, its copies
into numpy arrays and the JSON) against the report tool's own sequence run
natively in the same process (build, scene, spot analysis, JSON), as a ratio.

The two alternate, run after run, so that both see the same machine; the
ratio is of the medians. Goal: within 5 %.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_build_bench.py [RUNS] [THREADS]
"""

import statistics
import sys
import time

import catoptrix
from catoptrix import _catoptrix


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 40
    threads = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    design = catoptrix.Design.builtin()
    python, native = [], []
    for _ in range(3):  # warm-up: page faults, first allocations
        catoptrix.build(design, threads=threads)
        _catoptrix.report_build(design._record, 2, threads)
    for _ in range(runs):
        start = time.perf_counter()
        catoptrix.build(design, threads=threads)
        python.append(time.perf_counter() - start)
        start = time.perf_counter()
        _catoptrix.report_build(design._record, 2, threads)
        native.append(time.perf_counter() - start)
    p, n = statistics.median(python), statistics.median(native)
    print(f"runs {runs}, threads {threads}")
    print(f"report tool's build   {n * 1e3:8.3f} ms (median)")
    print(f"catoptrix.build       {p * 1e3:8.3f} ms (median)")
    print(f"ratio                 {p / n:8.4f}   (goal: at most 1.05)")


if __name__ == "__main__":
    main()
