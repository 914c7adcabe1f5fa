#!/usr/bin/env python3
"""Time, start to end, and peak memory of examora-quiz-convert in each direction on
generated banks: quiz.txt to Aiken, GIFT and Moodle XML, and each of those back to
quiz.txt, writing to a file. Each run is paired with `wc -l` on its input, cold and
warm as the game's rows (bench/whole_program.py):
- cold: every run follows the getline reference game, which has just given half a
  gigabyte back to the system;
- warm: the converter and `wc -l` in turn, back to back, nothing else in between.
Cold and warm, every round runs each size in turn, so the growth from one size to the
next is a median of ratios within rounds (whole_program.print_growth).
The Moodle XML directions are also paired, warm, with xml_parse_floor (expat alone,
no handler) reading the XML file of the run, input or output: the floor under any
conversion that must read the whole document with that parser.

usage: bench/convert_program.py BUILD_DIR [--sizes 1000,100000,1000000] [--runs 5]
"""
import os
import statistics
import subprocess
import tempfile

from whole_program import bench_arguments, print_growth, run_command, run_game


def output_of(name):
    """The file a direction writes: out-to-gift for "to GIFT"."""
    return "out-" + name.lower().replace(" ", "-")


# (name, the converter's direction, its input, the XML file a floor run reads). Each
# direction writes a file of its own (output_of), removed before its next run.
DIRECTIONS = (
    ("to Aiken", ["--to", "aiken"], "quiz.txt", None),
    ("from Aiken", ["--from", "aiken"], "bank.aiken", None),
    ("to GIFT", ["--to", "gift"], "quiz.txt", None),
    ("from GIFT", ["--from", "gift"], "bank.gift", None),
    ("to Moodle XML", ["--to", "moodle-xml"], "quiz.txt", output_of("to Moodle XML")),
    ("from Moodle XML", ["--from", "moodle-xml"], "bank.xml", "bank.xml"),
)


def convert(build, direction, source, output, folder):
    """Runs the converter, its report to standard error thrown away as it comes; returns
    (seconds, max RSS in bytes). The output of the direction's last run is removed
    first, outside the time: the converter keeps a file -o would replace as a backup,
    and the copy is no part of a conversion."""
    path = os.path.join(folder, output)
    if os.path.exists(path):
        os.remove(path)
    argv = [os.path.join(build, "examora-quiz-convert")] + direction + ["-o", output, source]
    return run_command(argv, folder, quiet=True)


def make_banks(build, size, folder):
    """quiz.txt of `size` questions, and what the converter makes of it in each format."""
    subprocess.run([os.path.join(build, "make_bank"), str(size), "42",
                    os.path.join(folder, "quiz.txt")], check=True)
    for direction, output in ((["--to", "aiken"], "bank.aiken"), (["--to", "gift"], "bank.gift"),
                              (["--to", "moodle-xml"], "bank.xml")):
        convert(build, direction, "quiz.txt", output, folder)


def measure(build, sizes, runs, folders):
    reference = os.path.join(build, "examora-quiz-reference")
    floor = os.path.join(build, "xml_parse_floor")
    has_floor = os.path.exists(floor)
    samples = {}
    rss = {}

    def add(key, value):
        samples.setdefault(key, []).append(value)

    # Every round runs every direction once, so drift on a noisy machine hits all alike.
    for _ in range(runs):
        for size in sizes:
            folder = folders[size]
            for name, direction, source, _ in DIRECTIONS:
                run_game(reference, folder)
                seconds, peak = convert(build, direction, source, output_of(name), folder)
                add((size, name, "cold"), seconds)
                rss.setdefault((size, name), []).append(peak)
                add((size, name, "cold wc"), run_command(["wc", "-l", source], folder)[0])
    # Warm: each direction on its own, round by round over the sizes, so that the growth
    # of a round is taken between runs a second apart; the memory a run takes was given
    # back a moment before by the same direction's run on another size, not by other
    # directions' runs many seconds before (the system hands out long-unused memory
    # more slowly).
    for name, direction, source, _ in DIRECTIONS:
        for size in sizes:
            convert(build, direction, source, output_of(name), folders[size])
        for _ in range(runs):
            for size in sizes:
                folder = folders[size]
                add((size, name, "warm"),
                    convert(build, direction, source, output_of(name), folder)[0])
                add((size, name, "warm wc"), run_command(["wc", "-l", source], folder)[0])
    for size in sizes:
        folder = folders[size]
        for name, direction, source, xml in DIRECTIONS:
            if xml is None or not has_floor:
                continue
            for _ in range(runs):
                add((size, name, "floor run"),
                    convert(build, direction, source, output_of(name), folder)[0])
                add((size, name, "floor"), run_command([floor, xml], folder)[0])
    return samples, rss


def main():
    build, sizes, runs = bench_arguments(__doc__)

    with tempfile.TemporaryDirectory(prefix="examora-convert-bench-") as top:
        folders = {}
        for size in sizes:
            folders[size] = os.path.join(top, str(size))
            os.mkdir(folders[size])
            make_banks(build, size, folders[size])
        inputs = {(size, name): os.path.getsize(os.path.join(folders[size], source))
                  for size in sizes for name, _, source, _ in DIRECTIONS}
        samples, rss = measure(build, sizes, runs, folders)

    def median(*key):
        return statistics.median(samples[key])

    def paired(size, name, a, b):
        pairs = zip(samples[size, name, a], samples[size, name, b])
        return statistics.median(x / y for x, y in pairs)

    print(f"examora-quiz-convert -o FILE, start to end; median of {runs} runs; times in ms;")
    print("ratios are medians of run-by-run ratios against wc -l on the input (cold: each run")
    print("follows the getline game; warm: the converter and wc -l back to back); RSS is peak")
    print("RSS in MB, RSS/input its ratio to the input's size; floor: xml_parse_floor on the")
    print("XML file, in turn with the converter. (small banks: RSS is the process's own floor)")
    header = ("direction", "questions", "input MB", "wc -l", "cold", "cold/wc", "warm wc", "warm",
              "warm/wc", "floor", "/floor", "RSS", "RSS/input")
    line = "{:<15} {:>9} {:>8} {:>7} {:>8} {:>7} {:>7} {:>8} {:>7} {:>8} {:>6} {:>7} {:>9}"
    print(line.format(*header))
    for name, _, _, xml in DIRECTIONS:
        for size in sizes:
            mb = inputs[size, name] / 1e6
            floor = ("-", "-")
            if (size, name, "floor") in samples:
                floor = (f"{median(size, name, 'floor') * 1e3:.1f}",
                         f"{paired(size, name, 'floor run', 'floor'):.2f}")
            peak = max(rss[size, name]) / 1e6
            print(line.format(
                name, size, f"{mb:.1f}", f"{median(size, name, 'cold wc') * 1e3:.1f}",
                f"{median(size, name, 'cold') * 1e3:.1f}",
                f"{paired(size, name, 'cold', 'cold wc'):.1f}",
                f"{median(size, name, 'warm wc') * 1e3:.1f}",
                f"{median(size, name, 'warm') * 1e3:.1f}",
                f"{paired(size, name, 'warm', 'warm wc'):.1f}", *floor, f"{peak:.1f}",
                f"{peak / mb:.2f}"))
    for name, _, _, _ in DIRECTIONS:
        for small, large in zip(sizes, sizes[1:]):
            print_growth(f"{name}, ", small, large, lambda n: samples[n, name, "cold"],
                         lambda n: samples[n, name, "warm"])


if __name__ == "__main__":
    main()
