#!/usr/bin/env python3
"""Times whole kovre runs on a large listing.

(a) output redirected to a file, against `cat LISTING > /dev/null` in the same run;
(b) in an 80x25 tmux pane, against (a).
Reports the best of several runs and the peak resident memory of kovre.

  python3 bench/speed.py [--records N] [--sparse] [--runs K] [--no-tmux]
"""
import argparse
import itertools
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def make_listing(path, records, sparse):
    with open(path, "wb") as listing:
        if sparse:
            # Zero bytes throughout: every path is 30 NUL bytes.
            listing.truncate(records * 96)
            return
        block = bytearray()
        for i in range(1000):
            field = ("C:\\BBS\\FILES\\AREA%04d\\SUB%d" % (i, i % 7)).encode().ljust(30)
            block += b"%-30d" % i + field + b"SEC=010 FLAGS=0000".ljust(36)
        whole, rest = divmod(records, 1000)
        for _ in range(whole):
            listing.write(block)
        listing.write(block[: rest * 96])


def shell_timing(command, result):
    """A shell command that runs `command` and writes its wall time in ns to `result`, so that
    every figure is measured the same way, inside the shell that starts the program."""
    return 't0=$(date +%%s%%N); %s; t1=$(date +%%s%%N); echo $((t1-t0)) > %s.tmp; mv %s.tmp %s' % (
        command, result, result, result)


def read_seconds(result):
    with open(result) as f:
        return int(f.read()) / 1e9


def timed(command, work):
    result = os.path.join(work, "shell-time")
    status = subprocess.run(["sh", "-c", shell_timing(command, result)], cwd=work,
                            stdin=subprocess.DEVNULL).returncode
    if status != 0:
        sys.exit("%s ended with status %d" % (command, status))
    return read_seconds(result)


# A server of its own for each run: one that is still shutting down refuses a new session.
TMUX_RUNS = itertools.count(1)


def tmux_timed(kovre, work):
    socket = "kovre-bench-%d-%d" % (os.getpid(), next(TMUX_RUNS))
    result = os.path.join(work, "tmux-time")
    if os.path.exists(result):
        os.remove(result)
    subprocess.run(["tmux", "-L", socket, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
                    "-c", work, "sh", "-c", shell_timing(kovre, result) + "; sleep 1"], check=True)
    deadline = time.time() + 600
    while not os.path.exists(result) and time.time() < deadline:
        time.sleep(0.05)
    subprocess.run(["tmux", "-L", socket, "kill-server"], stderr=subprocess.DEVNULL)
    return read_seconds(result)


def peak_rss_mb(kovre, work):
    """Peak resident set of one redirected run, as GNU time (Debian's package "time") measures
    it; None where the machine lacks it."""
    if not os.path.exists("/usr/bin/time"):
        return None
    report = os.path.join(work, "time-report")
    with open(os.path.join(work, "run.log"), "wb") as log:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, kovre], cwd=work, stdout=log,
                       stdin=subprocess.DEVNULL, check=True)
    with open(report) as f:
        return int(f.read().split()[-1]) / 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--records", type=int, default=1_000_000)
    parser.add_argument("--sparse", action="store_true")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--no-tmux", action="store_true")
    parser.add_argument("--kovre", default=os.path.join(ROOT, "build", "kovre"))
    args = parser.parse_args()

    kovre = os.path.abspath(args.kovre)
    work = os.path.join(ROOT, "build", "bench")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    listing = os.path.join(work, "listing.dir")
    make_listing(listing, args.records, args.sparse)
    with open(os.path.join(work, "kovre.cnf"), "wb") as cnf:
        cnf.write(b"paths.lst\r\nlisting.dir\r\n")

    cat = min(timed("cat listing.dir > /dev/null", work) for _ in range(args.runs))
    redirected = min(timed("%s > run.log < /dev/null" % kovre, work) for _ in range(args.runs))
    peak = peak_rss_mb(kovre, work)
    size = os.path.getsize(listing)
    print("records %d (%s, %.1f MB), best of %d" % (
        args.records, "sparse" if args.sparse else "paths", size / 1e6, args.runs))
    print("cat LISTING > /dev/null   %8.3f s" % cat)
    print("kovre > run.log           %8.3f s   %.2f x cat   peak RSS %s" % (
        redirected, redirected / cat, "%.1f MB" % peak if peak is not None else "not measured"))
    if not args.no_tmux and shutil.which("tmux"):
        pane = min(tmux_timed(kovre, work) for _ in range(min(args.runs, 3)))
        print("kovre in 80x25 tmux pane  %8.3f s   %.2f x redirected" % (pane, pane / redirected))
    with open(os.path.join(work, "run.log"), "rb") as f:
        print("summary: " + [l for l in f.read().decode().splitlines() if "directory..." in l][-1].strip())


if __name__ == "__main__":
    main()
