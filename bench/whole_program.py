#!/usr/bin/env python3
"""Time from start to the count prompt, and peak memory, of the release game on
generated banks, beside the getline reference game and `wc -l` on the same file.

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


def run_command(argv, folder):
    start = time.perf_counter()
    child = subprocess.Popen(argv, cwd=folder, stdout=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    return time.perf_counter() - start, usage.ru_maxrss * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--sizes", default="1000,100000,1000000")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    build = os.path.abspath(args.build_dir)
    ours = os.path.join(build, "examora-quiz")
    reference = os.path.join(build, "examora-quiz-reference")
    sizes = [int(s) for s in args.sizes.split(",")]

    rows = []
    with tempfile.TemporaryDirectory(prefix="examora-bench-") as top:
        folders = {}
        for size in sizes:
            folders[size] = os.path.join(top, str(size))
            os.mkdir(folders[size])
            subprocess.run([os.path.join(build, "make_bank"), str(size), "42",
                            os.path.join(folders[size], "quiz.txt")], check=True)
            run_game(ours, folders[size])  # warm the page cache
        samples = {(size, name): [] for size in sizes for name in ("ours", "reference", "wc")}
        rss = {(size, name): [] for size in sizes for name in ("ours", "reference")}
        # Every round runs everything once, so drift on a noisy machine hits all alike.
        for _ in range(args.runs):
            for size in sizes:
                for name, program in (("ours", ours), ("reference", reference)):
                    seconds, peak = run_game(program, folders[size])
                    samples[size, name].append(seconds)
                    rss[size, name].append(peak)
                samples[size, "wc"].append(run_command(["wc", "-l", "quiz.txt"], folders[size])[0])
        for size in sizes:
            ratios = [o / r for o, r in zip(samples[size, "ours"], samples[size, "reference"])]
            rows.append({
                "size": size,
                "mb": os.path.getsize(os.path.join(folders[size], "quiz.txt")) / 1e6,
                "wc": statistics.median(samples[size, "wc"]),
                "ours": statistics.median(samples[size, "ours"]),
                "ref": statistics.median(samples[size, "reference"]),
                "ratio": statistics.median(ratios),
                "rss": max(rss[size, "ours"]) / 1e6,
                "ref_rss": max(rss[size, "reference"]) / 1e6,
            })

    print(f"median of {args.runs} runs; times in ms to the count prompt; memory is peak RSS in MB")
    print("(small banks: RSS is the process's own floor, not the questions)")
    header = ("questions", "file MB", "wc -l", "ours", "getline", "ours/getline",
              "ours/wc", "RSS", "getline RSS", "RSS/file")
    print("{:>10} {:>8} {:>8} {:>8} {:>8} {:>12} {:>8} {:>8} {:>11} {:>8}".format(*header))
    for r in rows:
        print(f"{r['size']:>10} {r['mb']:>8.1f} {r['wc'] * 1e3:>8.1f} {r['ours'] * 1e3:>8.1f} "
              f"{r['ref'] * 1e3:>8.1f} {r['ratio']:>12.2f} {r['ours'] / r['wc']:>8.1f} "
              f"{r['rss']:>8.1f} {r['ref_rss']:>11.1f} {r['rss'] / r['mb']:>8.2f}")
    for small, large in zip(rows, rows[1:]):
        factor = large["size"] / small["size"]
        print(f"growth {small['size']} -> {large['size']} questions (x{factor:g}): "
              f"time x{large['ours'] / small['ours']:.2f}")


if __name__ == "__main__":
    main()
