#!/usr/bin/env python3
"""Time of examora-quiz-check and of examora-quiz-convert --from aiken on 40 000
questions whose texts are made to share one hash (bench/make_colliding_bank.cpp),
beside 40 000 ordinary questions of the same shape: the memory of question texts
that finds a question given twice must stay linear on any bank. Two kinds of
collision: the unkeyed hash the memory once used, and the low 16 bits of
SipHash-2-4 with the key 0 (the programs draw their key at random on every run,
so this is the best a file can do without it). The keyed bank costs a minute or two to make and is kept in
BUILD_DIR/colliding_banks for the next run (remove it after changing the
generator).

usage: bench/colliding_banks.py BUILD_DIR [--runs 5] [--questions 40000]

Prints figures beside the goal (within 3 times the ordinary bank); asserts nothing.
"""
import argparse
import os
import statistics
import subprocess
import time

KINDS = ("ordinary", "unkeyed", "keyed")
PROGRAMS = (  # (name, format of the bank, the command line before the file)
    ("examora-quiz-check", "quiz.txt", ["examora-quiz-check"]),
    ("examora-quiz-convert --from aiken", "aiken",
     ["examora-quiz-convert", "--from", "aiken", "-o", "out.txt"]),
)


def bank(build, folder, questions, kind, form):
    path = os.path.join(folder, f"{kind}-{questions}.{form}")
    if not os.path.exists(path):
        subprocess.run([os.path.join(build, "make_colliding_bank"), str(questions), kind, form,
                        path + ".part"], check=True)
        os.replace(path + ".part", path)
    return path


def seconds(argv, folder):
    start = time.perf_counter()
    subprocess.run(argv, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--questions", type=int, default=40000)
    args, _ = parser.parse_known_args()
    build = os.path.abspath(args.build_dir)
    folder = os.path.join(build, "colliding_banks")
    os.makedirs(folder, exist_ok=True)
    print(f"\n{args.questions} questions sharing one hash, median of {args.runs} runs, ms "
          "(goal: within 3 times the ordinary bank)")
    print(f"{'program':<36}{'ordinary':>10}{'unkeyed':>10}{'x':>7}{'keyed(0)':>10}{'x':>7}")
    for name, form, command in PROGRAMS:
        files = {kind: bank(build, folder, args.questions, kind, form) for kind in KINDS}
        argv = [os.path.join(build, command[0])] + command[1:]
        times = {kind: [] for kind in KINDS}
        for _ in range(args.runs):
            for kind in KINDS:  # in turn, so that a busy moment falls on all alike
                times[kind].append(seconds(argv + [files[kind]], folder))
        ms = {kind: statistics.median(times[kind]) * 1000 for kind in KINDS}
        print(f"{name:<36}{ms['ordinary']:>10.1f}{ms['unkeyed']:>10.1f}"
              f"{ms['unkeyed'] / ms['ordinary']:>7.2f}{ms['keyed']:>10.1f}"
              f"{ms['keyed'] / ms['ordinary']:>7.2f}")


if __name__ == "__main__":
    main()
