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


def timed(argv, cwd, stdout):
    """Wall time, exit status and peak resident set (KiB, as GNU time measures it; 0 where
    the machine lacks GNU time, from Debian's package "time")."""
    report = os.path.join(cwd, "time-report")
    measure = ["/usr/bin/time", "-f", "%M", "-o", report] if os.path.exists("/usr/bin/time") else []
    start = time.perf_counter()
    child = subprocess.run(measure + argv, cwd=cwd, stdout=stdout, stdin=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    peak = 0
    if measure:
        with open(report) as f:
            peak = int(f.read().split()[-1])
    return elapsed, child.returncode, peak


def best(runs, measure):
    results = [measure() for _ in range(runs)]
    return min(results, key=lambda r: r[0])


# A server of its own for each run: one that is still shutting down refuses a new session.
TMUX_RUNS = itertools.count(1)


def tmux_run(kovre, work):
    socket = "kovre-bench-%d-%d" % (os.getpid(), next(TMUX_RUNS))
    result = os.path.join(work, "tmux-time")
    if os.path.exists(result):
        os.remove(result)
    script = 't0=$(date +%%s%%N); %s; t1=$(date +%%s%%N); echo $((t1-t0)) > %s.tmp; mv %s.tmp %s' % (
        kovre, result, result, result)
    subprocess.run(["tmux", "-L", socket, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
                    "-c", work, "sh", "-c", script + "; sleep 1"], check=True)
    deadline = time.time() + 600
    while not os.path.exists(result) and time.time() < deadline:
        time.sleep(0.05)
    subprocess.run(["tmux", "-L", socket, "kill-server"], stderr=subprocess.DEVNULL)
    with open(result) as f:
        return int(f.read()) / 1e9, 0, 0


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

    log = open(os.path.join(work, "run.log"), "wb")
    cat = best(args.runs, lambda: timed(["cat", listing], work, subprocess.DEVNULL))
    redirected = best(args.runs, lambda: (log.seek(0), log.truncate(), timed([kovre], work, log))[2])
    if redirected[1] != 0:
        sys.exit("kovre ended with status %d" % redirected[1])
    size = os.path.getsize(listing)
    print("records %d (%s, %.1f MB)" % (args.records, "sparse" if args.sparse else "paths", size / 1e6))
    print("cat LISTING > /dev/null   %8.3f s" % cat[0])
    print("kovre > run.log           %8.3f s   %.2f x cat   peak RSS %.1f MB" % (
        redirected[0], redirected[0] / cat[0], redirected[2] / 1024))
    if not args.no_tmux and shutil.which("tmux"):
        pane = best(min(args.runs, 3), lambda: tmux_run(kovre, work))
        print("kovre in 80x25 tmux pane  %8.3f s   %.2f x redirected" % (pane[0], pane[0] / redirected[0]))
    with open(os.path.join(work, "run.log"), "rb") as f:
        print("summary: " + [l for l in f.read().decode().splitlines() if "directory..." in l][-1].strip())


if __name__ == "__main__":
    main()
