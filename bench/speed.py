#!/usr/bin/env python3
"""Times kovre against the least a program can do for its job, side by side in one run.

Cases, at each listing size (28-byte paths, each numbered by its record):
  floor       bench/floor.cc (built as kovre_floor): the rotation and the file work alone
  redirected  kovre > run.log
  pane 80x25  kovre in an 80x25 tmux pane
  pane 80x12  kovre in an 80x12 tmux pane: the status row is the last row, so every status
              item scrolls the screen

Before every timed run a 28 MB path list and a 28 MB backup are written and synced to disk,
so each run really deletes the one and renames the other. The runs are interleaved (each
round runs every case once, in a rotating order), every time is taken the same way inside the
shell that starts the program, and the medians are compared with the aims. The 80x12 pane's
scrollback is checked after each of its runs: it must end in the last status rows of the run,
in order and without a gap. Peak memory is that of one more, untimed, run of kovre > run.log and of the floor.

  python3 bench/speed.py [--records 1000000,10000000] [--rounds 5] [--build build] [--no-tmux]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

RECORD_SIZE = 96
OLD_FILE_SIZE = 28_000_000
PATH_LIST = "PATHS.LST"
BACKUP = "PATHS.BAK"
LISTING = "LISTING.DIR"
PANE_TIMEOUT = 900

# (name, measured, against, aim)
AIMS = [
    ("redirected", "floor", 1.15),
    ("pane 80x25", "redirected", 1.10),
    ("pane 80x12", "pane 80x25", 1.50),
]
PEAK_MEMORY_AIM_MB = 8


def path_of(number):
    """The 28-byte path of record `number` (from 1)."""
    return b"C:\\FILES\\AREA%03d\\DIR%08d" % (number % 1000, number)


STATUS_ROW = re.compile(rb"^\* C:\\FILES\\AREA\d{3}\\DIR(\d{8})\s*$")


def make_listing(path, records):
    """Records with a blank on either side of the path, so trimming has work to do. A listing
    already there with the right size is the same one and is kept."""
    if os.path.exists(path) and os.path.getsize(path) == records * RECORD_SIZE:
        return
    with open(path + ".tmp", "wb") as listing:
        chunk = 100_000
        for start in range(1, records + 1, chunk):
            listing.write(b"".join(
                b"%-30d %s %-36s" % (n, path_of(n), b"SEC=010 FLAGS=0000")
                for n in range(start, min(start + chunk, records + 1))))
    os.rename(path + ".tmp", path)


OLD_FILE = (b"C:\\OLD\\PATHS\\FROM\\LAST\\RUN000\r\n" * (OLD_FILE_SIZE // 30 + 1))[:OLD_FILE_SIZE]


def put_old_files(work):
    """A path list and a backup of 28 MB each, on disk and not only in the page cache: what
    the previous run's output was is written out too, so no run pays for another's."""
    for name in (PATH_LIST, BACKUP):
        with open(os.path.join(work, name), "wb") as f:
            f.write(OLD_FILE)
    os.sync()


def timing(command, result):
    """A bash command that runs `command` and writes its start and end times (seconds, from
    bash's own clock, so no process is started for them) to `result`."""
    return ('s=$EPOCHREALTIME; %s; e=$EPOCHREALTIME; echo "$s $e" > %s.tmp && mv %s.tmp %s'
            % (command, result, result, result))


def read_seconds(result):
    with open(result) as f:
        start, end = (float(t) for t in f.read().split())
    os.remove(result)
    return end - start


def shell_run(command, work):
    result = os.path.join(work, "time")
    status = subprocess.run(["bash", "-c", timing(command, result)], cwd=work,
                            stdin=subprocess.DEVNULL).returncode
    if status != 0:
        sys.exit("%s ended with status %d" % (command, status))
    return read_seconds(result)


class Pane:
    """An 80-column tmux pane of the given height, a server of its own for each run (one that
    is still shutting down refuses a new session)."""
    runs = 0

    def __init__(self, rows, work):
        Pane.runs += 1
        self.socket = "kovre-speed-%d-%d" % (os.getpid(), Pane.runs)
        self.rows = rows
        self.work = work
        self.conf = os.path.join(work, "tmux.conf")
        with open(self.conf, "w") as f:
            f.write("set -g status off\n")

    def tmux(self, *args, **kwargs):
        return subprocess.run(["tmux", "-L", self.socket, "-f", self.conf] + list(args), **kwargs)

    def run(self, command):
        """Times command in the pane; returns the seconds and every row the pane holds, its
        scrollback first."""
        result = os.path.join(self.work, "time")
        # Waits a little after the run so that tmux has read all that was sent to it.
        script = timing(command, result) + "; sleep 0.5; tmux wait-for -S done; sleep 60"
        self.tmux("new-session", "-d", "-x", "80", "-y", str(self.rows), "-c", self.work,
                  "bash", "-c", script, check=True)
        try:
            self.tmux("wait-for", "done", check=True, timeout=PANE_TIMEOUT)
            rows = self.tmux("capture-pane", "-p", "-S", "-", "-E", "-", check=True,
                             stdout=subprocess.PIPE).stdout.splitlines()
        finally:
            self.tmux("kill-server", stderr=subprocess.DEVNULL)
        return read_seconds(result), rows


def check_scrollback(rows, records):
    """Whether the status rows the pane kept are the last ones of the run, in order, with no
    gap; returns (rows kept, fault or None)."""
    numbers = [int(m.group(1)) for m in map(STATUS_ROW.match, rows) if m]
    if not numbers:
        return 0, "no status row kept"
    if numbers[-1] != records:
        return len(numbers), "the last status row is record %d, not %d" % (numbers[-1], records)
    for before, after in zip(numbers, numbers[1:]):
        if after != before + 1:
            return len(numbers), "record %d follows record %d" % (after, before)
    return len(numbers), None


def peak_memory_mb(command, work):
    """Peak resident set of one run of command, its output to run.log, as GNU time (Debian's
    package "time") measures it: it starts the program from a small process of its own, where
    one started from here would count this script's memory too. None without it."""
    if not os.path.exists("/usr/bin/time"):
        return None
    report = os.path.join(work, "time-report")
    with open(os.path.join(work, "run.log"), "wb") as log:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command, cwd=work,
                       stdin=subprocess.DEVNULL, stdout=log, check=True)
    with open(report) as f:
        return int(f.read().split()[-1]) / 1024


def summary_of(work):
    with open(os.path.join(work, "run.log"), "rb") as f:
        return [l for l in f.read().decode().splitlines() if "directory..." in l][-1].strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--records", default="1000000,10000000",
                        help="comma-separated listing sizes")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--no-tmux", action="store_true")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    kovre = os.path.join(build, "kovre")
    floor = os.path.join(build, "bench", "kovre_floor")
    for program in (kovre, floor):
        if not os.path.exists(program):
            sys.exit("%s is missing: build the project first" % program)
    sizes = [int(n) for n in args.records.split(",")]
    panes = [] if args.no_tmux or not shutil.which("tmux") else [25, 12]

    commands = {
        "floor": "%s %s %s %s" % (floor, LISTING, PATH_LIST, BACKUP),
        "redirected": "%s > run.log < /dev/null" % kovre,
    }
    cases = list(commands) + ["pane 80x%d" % rows for rows in panes]
    works = {}
    for records in sizes:
        work = os.path.join(build, "speed", str(records))
        os.makedirs(work, exist_ok=True)
        make_listing(os.path.join(work, LISTING), records)
        with open(os.path.join(work, "kovre.cnf"), "wb") as cnf:
            cnf.write(b"%s\r\n%s\r\n" % (PATH_LIST.encode(), LISTING.encode()))
        works[records] = work

    print("load before: %s" % open("/proc/loadavg").read().strip(), flush=True)
    times = {(records, case): [] for records in sizes for case in cases}
    scrollback = {}
    for round_number in range(args.rounds):
        shift = round_number % len(cases)
        for records in sizes:
            work = works[records]
            for case in cases[shift:] + cases[:shift]:
                put_old_files(work)
                if case in commands:
                    seconds = shell_run(commands[case], work)
                else:
                    rows = int(case.split("x")[1])
                    seconds, pane_rows = Pane(rows, work).run(kovre)
                    if rows == 12:
                        kept, fault = check_scrollback(pane_rows, records)
                        scrollback.setdefault(records, []).append((kept, fault))
                times[(records, case)].append(seconds)
        print("round %d of %d done" % (round_number + 1, args.rounds), flush=True)
    print("load after:  %s" % open("/proc/loadavg").read().strip())

    median = {key: statistics.median(values) for key, values in times.items()}
    print("\nmedian of %d interleaved runs, seconds (min-max)" % args.rounds)
    print("%-12s" % "records" + "".join("%24s" % case for case in cases))
    for records in sizes:
        print("%-12d" % records + "".join(
            "%24s" % ("%.3f (%.3f-%.3f)" % (median[(records, case)], min(times[(records, case)]),
                                             max(times[(records, case)])))
            for case in cases))
    if len(sizes) > 1:
        low, high = sizes[0], sizes[-1]
        print("%-12s" % "ns/record" + "".join(
            "%24.1f" % ((median[(high, case)] - median[(low, case)]) / (high - low) * 1e9)
            for case in cases) + "   (from %d to %d records)" % (low, high))

    print("\n%-26s %10s %8s %8s" % ("ratio", "records", "measured", "aim"))
    for measured, against, aim in AIMS:
        if measured not in cases:
            continue
        for records in sizes:
            ratio = median[(records, measured)] / median[(records, against)]
            print("%-26s %10d %8.2f %8s  %s" % (
                "%s / %s" % (measured, against), records, ratio, "<= %.2f" % aim,
                "met" if ratio <= aim else "NOT MET"))

    print()
    for records in sizes:
        work = works[records]
        peaks = {}
        for name, command in (("floor", [floor, LISTING, PATH_LIST, BACKUP]), ("kovre", [kovre])):
            put_old_files(work)
            peaks[name] = peak_memory_mb(command, work)
        if peaks["kovre"] is None:
            print("peak memory not measured: /usr/bin/time is missing")
            break
        print("peak memory, %d records: kovre > run.log %.1f MB (aim < %d MB, %s), floor %.1f MB" % (
            records, peaks["kovre"], PEAK_MEMORY_AIM_MB,
            "met" if peaks["kovre"] < PEAK_MEMORY_AIM_MB else "NOT MET", peaks["floor"]))
        print("  run.log: %s" % summary_of(work))
    for records, checks in sorted(scrollback.items()):
        faults = [fault for _, fault in checks if fault]
        print("80x12 scrollback, %d records: kept %s status rows; %s" % (
            records, "/".join(str(kept) for kept, _ in checks),
            "every run ends in the last ones, in order, no gap" if not faults
            else "FAULT: " + faults[0]))


if __name__ == "__main__":
    main()
