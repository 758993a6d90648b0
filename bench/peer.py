#!/usr/bin/python3
"""The benchmark's peers: general DBF libraries from Debian doing one job.

  peer.py dbfread-count TABLE   deleted records, counted by python3-dbfread
  peer.py dbf-count TABLE       deleted records, counted by python3-dbf
  peer.py dbf-pack TABLE        deleted records packed out by python3-dbf

Each prints the deleted count (for pack: the records left) so the runner can
check that the peer did the same job as talvik-cli.
"""
import sys


def dbfread_count(path):
    import dbfread
    # load=False streams the file; raw=True leaves the fields undecoded, so the
    # library is timed at its fastest. Its `deleted` view reads every record's
    # flag and yields the deleted ones.
    table = dbfread.DBF(path, load=False, raw=True, ignore_missing_memofile=True)
    return sum(1 for _ in table.deleted)


def dbf_count(path):
    import dbf
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    try:
        return sum(1 for record in table if dbf.is_deleted(record))
    finally:
        table.close()


def dbf_pack(path):
    import dbf
    table = dbf.Table(path)
    table.open(dbf.READ_WRITE)
    try:
        table.pack()
        return len(table)
    finally:
        table.close()


JOBS = {"dbfread-count": dbfread_count, "dbf-count": dbf_count, "dbf-pack": dbf_pack}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in JOBS:
        sys.exit(__doc__)
    print(JOBS[sys.argv[1]](sys.argv[2]))
