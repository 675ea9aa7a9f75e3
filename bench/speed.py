#!/usr/bin/env python3
"""Times kovre against the least a program can do for its job, side by side in one run.

Cases, at each listing size (28-byte paths, each numbered by its record):
  floor            bench/floor.cc (built as kovre_floor): the rotation, the file work and the
                   flushes alone (the new list's data, then the folder, as kovre does)
  redirected       kovre > run.log
  pane 80x25       kovre in an 80x25 tmux pane
  pane 80x12       kovre in an 80x12 tmux pane: the status row is the last row, so every
                   status item scrolls the screen
With Wine and the Windows build (build-windows/kovre.exe), the same three runs of kovre.exe:
  wine redirected, wine 80x25, wine 80x12
Under a Wine server of the bench's own prefix (build-windows/speed/wineprefix) that stays up
for the whole bench, so no timed run pays for its start. With --flush-cost, three more floors:
  floor no-flush   the same without either flush, to show what durability costs
  floor write-back the floor that also starts each block's write-back as it is written
  floor folder once the floor that flushes the folder only after the last rename, not
                   between the renames, to show what ordering them on the disk costs

Before every timed run the folder holds a path list and a backup as large as the new list,
written out to disk (the previous run's new list and backup, or written by the bench), so
each run really moves the one aside, renames the other and deletes the older backup. With
--cold the listing and those files are also dropped from the page cache. The runs are
interleaved (each round runs every case once, in a rotating order) and every time is taken
the same way, inside the shell that starts the program. A ratio is the median over the
rounds of the ratio of one round's two runs, so the machine's drift from round to round
cancels out; each is compared with its aim. After each run the folder must hold the new list
and the backup, both of the new list's size, and nothing else the run made. Each 80x12
pane's scrollback is checked after each of its runs: it must end in the last status rows of
the run, in order and without a gap. Peak memory is that of one more, untimed, run of
kovre > run.log and of the floor, whose path lists must be the same bytes (and kovre.exe's).

  python3 bench/speed.py [--records 1000000,10000000] [--rounds 5] [--build build]
                         [--windows-build build-windows] [--no-tmux] [--no-wine] [--cold]
                         [--flush-cost] [--cases "wine redirected,wine 80x25"]
"""
import argparse
import contextlib
import hashlib
import os
import re
import shutil
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

RECORD_SIZE = 96
LINE_SIZE = 28 + 2  # a path and CR LF
PATH_LIST = "PATHS.LST"
BACKUP = "PATHS.BAK"
LISTING = "LISTING.DIR"
# What the bench itself keeps in a work folder besides the two files a run leaves.
BENCH_FILES = {LISTING, "kovre.cnf", "run.log", "tmux.conf"}
PANE_TIMEOUT = 900
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"

# (measured, against, aim, what): each ratio of medians must be at most its aim.
AIMS = [
    ("redirected", "floor", 1.00, "aim"),
    ("redirected", "floor", 0.70, "stretch"),
    ("pane 80x25", "redirected", 1.10, "aim"),
    ("pane 80x12", "pane 80x25", 1.50, "aim"),
    ("wine 80x25", "wine redirected", 1.30, "aim"),
    ("wine 80x12", "wine 80x25", 1.50, "aim"),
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


# A line of the old files, as long as each line of the new list.
OLD_LINE = path_of(0).replace(b"FILES", b"OLDER") + b"\r\n"


def put_old_files(work, records, cold):
    """A path list and a backup as large as the new list, on disk and not only in the page
    cache, so no run pays for another's writing. Those the last run left are kept; the bench
    writes them where they are missing or of another size. Cold, the listing and both files
    leave the page cache too."""
    size = records * LINE_SIZE
    for name in (PATH_LIST, BACKUP):
        path = os.path.join(work, name)
        if not os.path.exists(path) or os.path.getsize(path) != size:
            with open(path, "wb") as f:
                for _ in range(records // 100_000):
                    f.write(OLD_LINE * 100_000)
                f.write(OLD_LINE * (records % 100_000))
    os.sync()
    if cold:
        for name in (LISTING, PATH_LIST, BACKUP):
            fd = os.open(os.path.join(work, name), os.O_RDONLY)
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
            os.close(fd)


def fault_in_folder(work, records):
    """What is wrong with the folder a run left, or None: the new list and the backup of the
    new list's size, and no other file the run made."""
    size = records * LINE_SIZE
    for name in (PATH_LIST, BACKUP):
        path = os.path.join(work, name)
        if not os.path.exists(path):
            return "%s is missing" % name
        if os.path.getsize(path) != size:
            return "%s has %d bytes, not %d" % (name, os.path.getsize(path), size)
    left = set(os.listdir(work)) - BENCH_FILES - {PATH_LIST, BACKUP}
    return "the run left %s" % ", ".join(sorted(left)) if left else None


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


def time_file(work):
    """Where a run's times go: beside the work folder, so the folder holds only what runs
    leave."""
    return work + ".time"


def shell_run(command, work):
    result = time_file(work)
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
        result = time_file(self.work)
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


class WineServer:
    """A Wine server for the bench's own prefix, up from the start of the bench to its end,
    with Wine's background services running: no timed run pays for their start. A prefix of
    its own, so the server ended at the end is no one else's."""

    def __init__(self, windows_build):
        self.prefix = os.path.join(windows_build, "speed", "wineprefix")
        self.environment = "WINEPREFIX=%s WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=" % (
            self.prefix)

    def __enter__(self):
        os.makedirs(self.prefix, exist_ok=True)
        # Persistent until ended; then the preparation creates the prefix or starts its
        # services under it (its own server start is refused, as one is running).
        subprocess.run(["env"] + self.environment.split() + [WINESERVER, "-p"], check=True)
        subprocess.run(["bash", os.path.join(ROOT, "scripts", "wine-prepare.sh"), self.prefix],
                       check=True)
        return self

    def __exit__(self, *exception):
        subprocess.run(["env"] + self.environment.split() + [WINESERVER, "-k"])

    def command(self, program):
        return "%s %s %s" % (self.environment, WINE, program)


def peak_memory_mb(command, work):
    """Peak resident set of one run of command, its output to run.log, as GNU time (Debian's
    package "time") measures it: it starts the program from a small process of its own, where
    one started from here would count this script's memory too. None without it."""
    if not os.path.exists("/usr/bin/time"):
        return None
    report = time_file(work)
    with open(os.path.join(work, "run.log"), "wb") as log:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command, cwd=work,
                       stdin=subprocess.DEVNULL, stdout=log, check=True)
    with open(report) as f:
        peak = int(f.read().split()[-1]) / 1024
    os.remove(report)
    return peak


def digest_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        while block := f.read(1 << 20):
            digest.update(block)
    return digest.hexdigest()


def summary_of(work):
    with open(os.path.join(work, "run.log"), "rb") as f:
        return [l for l in f.read().decode().splitlines() if "directory..." in l][-1].strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--records", default="1000000,10000000",
                        help="comma-separated listing sizes")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--windows-build", default=os.path.join(ROOT, "build-windows"))
    parser.add_argument("--no-tmux", action="store_true")
    parser.add_argument("--no-wine", action="store_true")
    parser.add_argument("--cold", action="store_true",
                        help="drop the listing and the old files from the page cache first")
    parser.add_argument("--flush-cost", action="store_true",
                        help="also time the floor without flushing, with early write-back and"
                             " with the folder flushed once")
    parser.add_argument("--cases", help="comma-separated cases to time, of those above")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    kovre = os.path.join(build, "kovre")
    floor = os.path.join(build, "bench", "kovre_floor")
    for program in (kovre, floor):
        if not os.path.exists(program):
            sys.exit("%s is missing: build the project first" % program)
    kovre_exe = os.path.join(os.path.abspath(args.windows_build), "kovre.exe")
    wine = not args.no_wine and os.path.exists(WINE) and os.path.exists(kovre_exe)
    if not args.no_wine and not wine:
        print("no Wine runs: %s or %s is missing" % (WINE, kovre_exe))
    sizes = [int(n) for n in args.records.split(",")]
    panes = [] if args.no_tmux or not shutil.which("tmux") else [25, 12]
    server = WineServer(os.path.abspath(args.windows_build)) if wine else None

    files = "%s %s %s" % (LISTING, PATH_LIST, BACKUP)
    # Each case: a command run redirected, or a program and the rows of its pane.
    cases = {"floor": ("%s %s" % (floor, files), None)}
    if args.flush_cost:
        cases["floor no-flush"] = ("%s --no-flush %s" % (floor, files), None)
        cases["floor write-back"] = ("%s --write-back %s" % (floor, files), None)
        cases["floor folder once"] = ("%s --flush-folder-once %s" % (floor, files), None)
    cases["redirected"] = ("%s > run.log < /dev/null" % kovre, None)
    for rows in panes:
        cases["pane 80x%d" % rows] = (kovre, rows)
    if wine:
        cases["wine redirected"] = ("%s > run.log < /dev/null" % server.command(kovre_exe), None)
        for rows in panes:
            cases["wine 80x%d" % rows] = (server.command(kovre_exe), rows)
    if args.cases:
        chosen = args.cases.split(",")
        unknown = [name for name in chosen if name not in cases]
        if unknown:
            sys.exit("no case %s here; the cases are %s" % (", ".join(unknown), ", ".join(cases)))
        cases = {name: cases[name] for name in chosen}
        wine = wine and any(name.startswith("wine") for name in cases)
    names = list(cases)

    works = {}
    for records in sizes:
        work = os.path.join(build, "speed", str(records))
        os.makedirs(work, exist_ok=True)
        make_listing(os.path.join(work, LISTING), records)
        with open(os.path.join(work, "kovre.cnf"), "wb") as cnf:
            cnf.write(b"%s\r\n%s\r\n" % (PATH_LIST.encode(), LISTING.encode()))
        works[records] = work

    faults = []
    with server if wine else contextlib.nullcontext():
        print("load before: %s" % open("/proc/loadavg").read().strip(), flush=True)
        times = {(records, name): [] for records in sizes for name in names}
        scrollback = {}
        for round_number in range(args.rounds):
            shift = round_number % len(names)
            for records in sizes:
                work = works[records]
                for name in names[shift:] + names[:shift]:
                    put_old_files(work, records, args.cold)
                    command, rows = cases[name]
                    if rows is None:
                        seconds = shell_run(command, work)
                    else:
                        seconds, pane_rows = Pane(rows, work).run(command)
                        if rows == 12:
                            kept, fault = check_scrollback(pane_rows, records)
                            scrollback.setdefault((name, records), []).append((kept, fault))
                    fault = fault_in_folder(work, records)
                    if fault:
                        sys.exit("%s, %d records: %s" % (name, records, fault))
                    times[(records, name)].append(seconds)
            print("round %d of %d done" % (round_number + 1, args.rounds), flush=True)
        print("load after:  %s" % open("/proc/loadavg").read().strip())

        outputs = {}
        summaries = {}
        for records in sizes:
            work = works[records]
            runs = [("floor", [floor, LISTING, PATH_LIST, BACKUP]), ("kovre", [kovre])]
            if wine:
                runs.append(("kovre.exe", ["env"] + server.command(kovre_exe).split()))
            for name, command in runs:
                put_old_files(work, records, False)
                outputs[(records, name)] = (peak_memory_mb(command, work),
                                            digest_of(os.path.join(work, PATH_LIST)))
                if name == "kovre":
                    summaries[records] = summary_of(work)

    median = {key: statistics.median(values) for key, values in times.items()}
    # Milliseconds where every run is that short (small listings), so the figures keep digits.
    scale, unit = (1000, "ms") if max(median.values()) < 0.1 else (1, "seconds")
    print("\n%s cache, median of %d interleaved runs, %s (min-max)" % (
        "cold" if args.cold else "warm", args.rounds, unit))
    print("%-20s" % "case" + "".join("%26s" % ("%d records" % records) for records in sizes)
          + ("%12s" % "ns/record" if len(sizes) > 1 else ""))
    for name in names:
        row = "%-20s" % name + "".join(
            "%26s" % ("%.3f (%.3f-%.3f)" % (median[(records, name)] * scale,
                                             min(times[(records, name)]) * scale,
                                             max(times[(records, name)]) * scale))
            for records in sizes)
        if len(sizes) > 1:
            low, high = sizes[0], sizes[-1]
            row += "%12.1f" % ((median[(high, name)] - median[(low, name)]) / (high - low) * 1e9)
        print(row)
    if len(sizes) > 1:
        print("(ns/record: the difference from %d to %d records)" % (sizes[0], sizes[-1]))

    def paired(records, measured, against, combine):
        """The median over the rounds of combine(measured, against), each pair from one
        round, so that the machine's drift from round to round cancels out."""
        return statistics.median(combine(a, b) for a, b in zip(times[(records, measured)],
                                                               times[(records, against)]))

    if {"floor", "floor no-flush", "floor write-back"} <= set(cases):
        print()
        for records in sizes:
            print("%d records: flushing costs the floor %.0f ms (%.0f ms with early write-back);"
                  " medians of the differences in each round" % (
                      records,
                      paired(records, "floor", "floor no-flush", lambda a, b: a - b) * 1000,
                      paired(records, "floor write-back", "floor no-flush",
                             lambda a, b: a - b) * 1000))
    if {"floor", "floor folder once"} <= set(cases):
        print()
        for records in sizes:
            print("%d records: flushing the folder between the renames costs the floor %.1f ms;"
                  " median of the differences in each round" % (
                      records,
                      paired(records, "floor", "floor folder once", lambda a, b: a - b) * 1000))

    print("\n%-36s %10s %8s %8s" % ("median of the ratios in each round", "records", "measured",
                                     "aim"))
    for measured, against, aim, what in AIMS:
        if measured not in cases or against not in cases:
            continue
        for records in sizes:
            ratio = paired(records, measured, against, lambda a, b: a / b)
            print("%-36s %10d %8.2f %8s  %s" % (
                "%s / %s" % (measured, against), records, ratio, "<= %.2f" % aim,
                ("met" if ratio <= aim else "NOT MET") + ("" if what == "aim" else " (stretch)")))

    print()
    for records in sizes:
        peak, digest = outputs[(records, "kovre")]
        if peak is None:
            print("peak memory not measured: /usr/bin/time is missing")
        else:
            print("peak memory, %d records: kovre > run.log %.1f MB (aim < %d MB, %s), "
                  "floor %.1f MB" % (records, peak, PEAK_MEMORY_AIM_MB,
                                     "met" if peak < PEAK_MEMORY_AIM_MB else "NOT MET",
                                     outputs[(records, "floor")][0]))
        print("  run.log: %s" % summaries[records])
        differing = [name for (size, name), (_, other) in outputs.items()
                     if size == records and other != digest]
        if differing:
            faults.append("%d records: the path list of %s differs from kovre's" % (
                records, " and ".join(differing)))
    for (name, records), checks in sorted(scrollback.items()):
        kept_faults = [fault for _, fault in checks if fault]
        print("%s scrollback, %d records: kept %s status rows; %s" % (
            name, records, "/".join(str(kept) for kept, _ in checks),
            "every run ends in the last ones, in order, no gap" if not kept_faults
            else "FAULT: " + kept_faults[0]))
        faults += ["%s, %d records: %s" % (name, records, f) for f in kept_faults[:1]]
    if faults:
        sys.exit("\n".join(["FAULT: " + fault for fault in faults]))


if __name__ == "__main__":
    main()
