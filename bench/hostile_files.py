#!/usr/bin/env python3
"""Time and peak memory of examora-quiz-check, and of the game's load, on files made
to exhaust them: an answer line of two million commas, and 200 MB of garbage lines.

usage: bench/hostile_files.py BUILD_DIR [--runs 3] [--garbage-mb 200]

Prints figures beside the goals; it asserts nothing.
"""
import argparse
import os
import random
import statistics
import subprocess
import tempfile
import time


# The files are written a megabyte at a time: a child process inherits the peak
# memory figure of the process that starts it, so this one must stay small.

def comma_line(out):
    out.write(b"Q\nA\nB\nC\nD\nCorrect: X")
    for _ in range(2):
        out.write(b"," * 1_000_000)
    out.write(b"\n")


def garbage(out, megabytes, seed=7):
    """Random bytes cut into lines of 64 bytes on average: control bytes, CRs, NULs
    and bytes from 0x80 up included; no 0x1A, which would end the text early."""
    rng = random.Random(seed)
    table = bytearray(range(256))
    for b in (0x00, 0x41, 0x80, 0xC3):
        table[b] = 0x0A
    table[0x1A] = 0x20
    for _ in range(megabytes):
        out.write(rng.randbytes(1_000_000).translate(bytes(table)))


def run(argv, folder, stdin=b""):
    """Runs to the end with output discarded; returns (seconds, peak RSS in bytes)."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, cwd=folder, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True)
    child.stdin.write(stdin)
    child.stdin.close()
    _, _, usage = os.wait4(child.pid, 0)
    return time.perf_counter() - start, usage.ru_maxrss * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--garbage-mb", type=int, default=200)
    args = parser.parse_args()
    build = os.path.abspath(args.build_dir)
    checker = os.path.join(build, "examora-quiz-check")
    game = os.path.join(build, "examora-quiz")

    cases = [("2 MB comma line", comma_line, "< 0.5 s, < 30 MB"),
             (f"{args.garbage_mb} MB garbage lines", lambda out: garbage(out, args.garbage_mb),
              "peak < 64 MB")]
    print(f"median of {args.runs} runs; output discarded; memory is peak RSS")
    print("(a few MB of it are the floor this script's own process passes on)")
    header = ("file", "program", "file MB", "seconds", "peak MB", "checker goal")
    print("{:<22} {:<18} {:>8} {:>8} {:>8}  {}".format(*header))
    for name, make, goal in cases:
        with tempfile.TemporaryDirectory(prefix="examora-hostile-") as folder:
            with open(os.path.join(folder, "quiz.txt"), "wb") as out:
                make(out)
            size = os.path.getsize(os.path.join(folder, "quiz.txt")) / 1e6
            for label, argv, stdin in (("examora-quiz-check", [checker], b""),
                                       ("examora-quiz load", [game], b"q\n")):
                run(argv, folder, stdin)  # warm the page cache
                samples = [run(argv, folder, stdin) for _ in range(args.runs)]
                seconds = statistics.median(s for s, _ in samples)
                peak = max(p for _, p in samples) / 1e6
                print(f"{name:<22} {label:<18} {size:>8.1f} {seconds:>8.3f} {peak:>8.1f}  "
                      f"{goal if label == 'examora-quiz-check' else ''}")


if __name__ == "__main__":
    main()
