#!/usr/bin/env python3
"""Time from start to the count prompt, and peak memory, of the release game on
generated banks, beside the getline reference game and `wc -l` on the same file;
then the same for examora-quiz-check, start to end, on the same banks.

Two ways of timing, each paired run by run with `wc -l` on the same file:
- cold: every run of the game (and of the checker) follows the getline reference
  game, which has just given half a gigabyte back to the system, so its fresh pages
  cost what they cost on a machine whose memory was in use a moment ago;
- warm: the program and `wc -l` in turn, back to back, nothing else in between.

usage: bench/whole_program.py BUILD_DIR [--sizes 1000,100000,1000000] [--runs 5]
"""
import argparse
import os
import select
import statistics
import subprocess
import tempfile
import time


def run_game(program, folder):
    """Starts the game, returns (seconds until the count prompt, max RSS in bytes)."""
    start = time.perf_counter()
    child = subprocess.Popen([program], cwd=folder, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             start_new_session=True)  # no terminal: no key wait at the end
    seen = b""
    prompt_at = None
    while prompt_at is None:
        select.select([child.stdout], [], [], 60)
        chunk = os.read(child.stdout.fileno(), 65536)
        if not chunk:
            break
        seen += chunk
        if b"): " in seen:
            prompt_at = time.perf_counter() - start
    child.stdin.write(b"q\n")
    child.stdin.close()
    while os.read(child.stdout.fileno(), 65536):
        pass
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if prompt_at is None:
        raise SystemExit(f"{program} never showed the count prompt")
    return prompt_at, usage.ru_maxrss * 1024


def run_command(argv, folder, quiet=False):
    """Runs argv in folder, its output thrown away (standard error too when quiet);
    returns (seconds, max RSS in bytes)."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, cwd=folder, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL if quiet else None)
    _, _, usage = os.wait4(child.pid, 0)
    return time.perf_counter() - start, usage.ru_maxrss * 1024


def bench_arguments(doc):
    """The command line every benchmark script takes: (build folder, sizes, runs)."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--sizes", default="1000,100000,1000000")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    return (os.path.abspath(args.build_dir), [int(s) for s in args.sizes.split(",")],
            args.runs)


def print_growth(what, small, large, cold, warm):
    """How the times grew from `small` to `large` questions. cold and warm give a
    size's runs, round by round: each round runs every size one right after the other,
    so the growth is the median of the rounds' own ratios, and a machine that drifts
    from round to round (these shared ones do, by a quarter at times) moves both sizes
    of a round alike."""
    def grew(runs):
        return statistics.median(b / a for a, b in zip(runs(small), runs(large)))

    print(f"growth {what}{small} -> {large} questions (x{large / small:g}): "
          f"time x{grew(cold):.2f} cold, x{grew(warm):.2f} warm")


def main():
    build, sizes, runs = bench_arguments(__doc__)
    ours = os.path.join(build, "examora-quiz")
    reference = os.path.join(build, "examora-quiz-reference")
    checker = [os.path.join(build, "examora-quiz-check"), "quiz.txt"]

    rows = []
    with tempfile.TemporaryDirectory(prefix="examora-bench-") as top:
        folders = {}
        for size in sizes:
            folders[size] = os.path.join(top, str(size))
            os.mkdir(folders[size])
            subprocess.run([os.path.join(build, "make_bank"), str(size), "42",
                            os.path.join(folders[size], "quiz.txt")], check=True)
            run_game(ours, folders[size])  # warm the page cache
        names = ("ours", "reference", "wc", "warm", "warm wc",
                 "check", "check wc", "check warm", "check warm wc")
        samples = {(size, name): [] for size in sizes for name in names}
        rss = {(size, name): [] for size in sizes for name in ("ours", "reference", "check")}
        # Every round runs everything once, so drift on a noisy machine hits all alike.
        for _ in range(runs):
            for size in sizes:
                for name, program in (("reference", reference), ("ours", ours)):
                    seconds, peak = run_game(program, folders[size])
                    samples[size, name].append(seconds)
                    rss[size, name].append(peak)
                samples[size, "wc"].append(run_command(["wc", "-l", "quiz.txt"], folders[size])[0])
                # The checker cold as the game: right after the getline game.
                run_game(reference, folders[size])
                seconds, peak = run_command(checker, folders[size])
                samples[size, "check"].append(seconds)
                rss[size, "check"].append(peak)
                samples[size, "check wc"].append(
                    run_command(["wc", "-l", "quiz.txt"], folders[size])[0])
        # Warm, round by round too: each program and wc -l back to back on each size.
        for size in sizes:
            run_game(ours, folders[size])
            run_command(checker, folders[size])
        for _ in range(runs):
            for size in sizes:
                samples[size, "warm"].append(run_game(ours, folders[size])[0])
                samples[size, "warm wc"].append(
                    run_command(["wc", "-l", "quiz.txt"], folders[size])[0])
            for size in sizes:
                samples[size, "check warm"].append(run_command(checker, folders[size])[0])
                samples[size, "check warm wc"].append(
                    run_command(["wc", "-l", "quiz.txt"], folders[size])[0])

        def paired(size, a, b):
            return statistics.median(x / y for x, y in zip(samples[size, a], samples[size, b]))

        for size in sizes:
            rows.append({
                "size": size,
                "mb": os.path.getsize(os.path.join(folders[size], "quiz.txt")) / 1e6,
                "wc": statistics.median(samples[size, "wc"]),
                "ours": statistics.median(samples[size, "ours"]),
                "ref": statistics.median(samples[size, "reference"]),
                "ratio": paired(size, "ours", "reference"),
                "cold": paired(size, "ours", "wc"),
                "warm": statistics.median(samples[size, "warm"]),
                "warm_wc": statistics.median(samples[size, "warm wc"]),
                "warm_ratio": paired(size, "warm", "warm wc"),
                "rss": max(rss[size, "ours"]) / 1e6,
                "ref_rss": max(rss[size, "reference"]) / 1e6,
                "check_wc": statistics.median(samples[size, "check wc"]),
                "check": statistics.median(samples[size, "check"]),
                "check_cold": paired(size, "check", "check wc"),
                "check_warm_wc": statistics.median(samples[size, "check warm wc"]),
                "check_warm": statistics.median(samples[size, "check warm"]),
                "check_warm_ratio": paired(size, "check warm", "check warm wc"),
                "check_rss": max(rss[size, "check"]) / 1e6,
            })
            # Each program against wc -l in its own loop: the checker against the game's load.
            rows[-1]["check_game"] = rows[-1]["check_warm_ratio"] / rows[-1]["warm_ratio"]

    print(f"median of {runs} runs; times in ms to the count prompt; memory is peak RSS in MB;")
    print("ratios are medians of run-by-run ratios. cold: each game run follows the getline game;")
    print("warm: the game and wc -l back to back. (small banks: RSS is the process's own floor)")
    header = ("questions", "file MB", "wc -l", "cold", "cold/wc", "warm wc", "warm", "warm/wc",
              "getline", "ours/getline", "RSS", "getline RSS", "RSS/file")
    print("{:>10} {:>8} {:>7} {:>8} {:>7} {:>7} {:>8} {:>7} {:>8} {:>12} {:>7} {:>11} {:>8}"
          .format(*header))
    for r in rows:
        print(f"{r['size']:>10} {r['mb']:>8.1f} {r['wc'] * 1e3:>7.1f} {r['ours'] * 1e3:>8.1f} "
              f"{r['cold']:>7.1f} {r['warm_wc'] * 1e3:>7.1f} {r['warm'] * 1e3:>8.1f} "
              f"{r['warm_ratio']:>7.1f} {r['ref'] * 1e3:>8.1f} {r['ratio']:>12.2f} "
              f"{r['rss']:>7.1f} {r['ref_rss']:>11.1f} {r['rss'] / r['mb']:>8.2f}")
    for small, large in zip(sizes, sizes[1:]):
        print_growth("", small, large, lambda n: samples[n, "ours"], lambda n: samples[n, "warm"])

    print()
    print("examora-quiz-check FILE, start to end (cold: after the getline game; warm: the checker")
    print("and wc -l back to back); check/game: its warm ratio to wc -l over the game's")
    header = ("questions", "file MB", "wc -l", "cold", "cold/wc", "warm wc", "warm", "warm/wc",
              "check/game", "RSS", "RSS/file")
    print("{:>10} {:>8} {:>7} {:>8} {:>7} {:>7} {:>8} {:>7} {:>10} {:>7} {:>8}".format(*header))
    for r in rows:
        print(f"{r['size']:>10} {r['mb']:>8.1f} {r['check_wc'] * 1e3:>7.1f} "
              f"{r['check'] * 1e3:>8.1f} {r['check_cold']:>7.1f} "
              f"{r['check_warm_wc'] * 1e3:>7.1f} {r['check_warm'] * 1e3:>8.1f} "
              f"{r['check_warm_ratio']:>7.1f} {r['check_game']:>10.2f} "
              f"{r['check_rss']:>7.1f} {r['check_rss'] / r['mb']:>8.2f}")
    for small, large in zip(sizes, sizes[1:]):
        print_growth("", small, large, lambda n: samples[n, "check"],
                     lambda n: samples[n, "check warm"])


if __name__ == "__main__":
    main()
