#!/usr/bin/env python3
"""The same runs on two builds of kovre give the same bytes: the demo, then random
configuration files and listings (a seeded generator, so a failure is made again by its seed).
Each case runs in two copies of one folder, once with each build, as a user starts it
(standard input from /dev/null, standard output to a file, no TERM), and the exit status,
the log and every file the folder holds afterwards must be the same, byte for byte.

  same_across_builds_test.py SEED SOURCE_TREE REFERENCE_PROGRAM -- COMMAND...

COMMAND starts the other build's program (an emulator and the program of a cross build).
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

RECORD_SIZE = 96
FIELD_OFFSET = 30
FIELD_SIZE = 30
CASES = 60


def random_name(rng, stem_choices):
    """A DOS name as a configuration file gives it, in any case, at times in a folder."""
    stem = rng.choice(stem_choices)
    name = "".join(c.upper() if rng.random() < 0.5 else c.lower() for c in stem)
    if rng.random() < 0.2:
        name = rng.choice(["DATA\\", "data/", ".\\"]) + name
    return name.encode()


def random_path(rng):
    """A path field's bytes: blanks around, code page 850 letters, at times control bytes."""
    alphabet = b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\\_-. " + bytes(range(0x80, 0x100))
    if rng.random() < 0.1:
        alphabet += bytes(range(0, 0x20))
    length = rng.randint(0, FIELD_SIZE)
    path = bytes(rng.choice(alphabet) for _ in range(length))
    start = rng.randint(0, FIELD_SIZE - length)
    return b" " * start + path + b" " * (FIELD_SIZE - length - start)


def random_listing(rng):
    records = []
    for _ in range(rng.choice([0, 1, 2, rng.randint(3, 40), rng.randint(41, 400)])):
        filler = bytes(rng.randrange(256) for _ in range(RECORD_SIZE - FIELD_SIZE))
        records.append(filler[:FIELD_OFFSET] + random_path(rng) + filler[FIELD_OFFSET:])
    listing = b"".join(records)
    if rng.random() < 0.15:
        listing += bytes(rng.randrange(256) for _ in range(rng.randint(1, RECORD_SIZE - 1)))
    return listing


def random_case(rng):
    """The files of one folder: kovre.cnf in one of its forms, a listing, at times an old
    path list and its backup."""
    path_list = random_name(rng, ["paths.lst", "areas.txt", "list.dat"])
    listing_name = random_name(rng, ["filearea.dir", "areas.lst", "listing"])
    form = rng.random()
    if form < 0.45:
        config = path_list + b"\r\n" + listing_name + b"\r\n"
    elif form < 0.75:
        config = path_list + b"," + listing_name + b"\r\n"
    elif form < 0.85:
        config = b"\xef\xbb\xbf" + path_list + b"\r\n" + listing_name + b"\r\n"
    elif form < 0.92:
        config = path_list + b"\n" + listing_name + b"\n"
    else:
        config = rng.choice([b"", path_list + b"\r\n", b"\r\n\r\n"])
    files = {b"kovre.cnf": config}
    on_disk = lambda name: name.replace(b"\\", b"/").lower()
    if rng.random() < 0.9:
        files[on_disk(listing_name)] = random_listing(rng)
    if rng.random() < 0.6:
        files[on_disk(path_list)] = b"\\OLD\\LIST\r\n"
        if rng.random() < 0.5:
            files[on_disk(path_list)[:-3] + b"bak"] = b"\\OLDER\\LIST\r\n"
    return files


def write_folder(folder, files):
    for name, data in files.items():
        path = os.path.join(folder, os.fsdecode(name))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def folder_contents(folder):
    found = {}
    for where, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(where, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def run(command, folder):
    with open(folder + ".log", "wb") as log:
        status = subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT, env={"PATH": "/usr/bin:/bin"}).returncode
    with open(folder + ".log", "rb") as log:
        return status, log.read(), folder_contents(folder)


def main():
    seed, source_tree, reference = sys.argv[1:4]
    assert sys.argv[4] == "--"
    other = sys.argv[5:]
    rng = random.Random(int(seed))
    demo_folder = os.path.join(source_tree, "demo")
    demo = {}
    for name in os.listdir(demo_folder):
        with open(os.path.join(demo_folder, name), "rb") as f:
            demo[os.fsencode(name)] = f.read()
    cases = [("demo", demo)] + [("random %d" % n, random_case(rng)) for n in range(1, CASES)]
    faults = []
    statuses = {}
    scratch = tempfile.mkdtemp(prefix="kovre-same-")
    try:
        for number, (name, files) in enumerate(cases):
            outcomes = []
            for which, command in (("reference", [reference]), ("other", other)):
                folder = os.path.join(scratch, "%d-%s" % (number, which))
                os.makedirs(folder)
                write_folder(folder, files)
                outcomes.append(run(command, folder))
            statuses[outcomes[0][0]] = statuses.get(outcomes[0][0], 0) + 1
            for what, index in (("exit status", 0), ("log", 1), ("files", 2)):
                if outcomes[0][index] != outcomes[1][index]:
                    faults.append("%s (seed %s): the %s differs: %r / %r" % (
                        name, seed, what, outcomes[0][index], outcomes[1][index]))
    finally:
        shutil.rmtree(scratch)
    print("%d cases, exit statuses %s" % (len(cases), dict(sorted(statuses.items()))))
    if faults:
        sys.exit("\n".join("FAIL: " + fault[:2000] for fault in faults))
    print("the same bytes from both builds: ok")


if __name__ == "__main__":
    main()
