#!/usr/bin/env python3
"""Runs the program unattended over the inputs ntfs_damage_campaign made and tallies,
per kind (image, dump), what it told of each damaged input:

  told      it ended with 1 and a line on standard error
  silent    it ended with 0 and lost a row whose record the input marks in use, or
            changed a row's values (beyond the size the changed record states itself)
  invented  a size or allocation beyond the volume, or (told nothing) a row the sound
            input does not hold
  crashed   any other end, or a sanitizer report

  damage-campaign.py PROGRAM CAMPAIGN-DIR [JOBS]
"""
import concurrent.futures
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile

CAPACITY = None  # the volume's size in bytes, read from clean.img


def run(program, target, work):
    out = os.path.join(work, "out.csv")
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=work, XDG_CONFIG_HOME=work)
    try:
        done = subprocess.run([program, "--exportmftrecno=1", "--export=" + out, target], env=env,
                              capture_output=True, timeout=120, text=True, errors="replace")
    except subprocess.TimeoutExpired:
        return None, "timeout", {}
    rows = {}
    if os.path.exists(out):
        with open(out, encoding="utf-8-sig", newline="") as f:
            lines = list(csv.reader(f))
        root = lines[1][0] if len(lines) > 1 else ""
        for line in lines[1:]:
            rows[line[0][len(root):]] = line[1:]
    return done.returncode, done.stderr, rows


def parse_records(text):
    return set() if text == "-" else {int(n) for n in text.split(",")}


def judge(rc, stderr, rows, clean, in_use, record, stated):
    if rc is None or rc not in (0, 1) or "Sanitizer" in stderr or "runtime error:" in stderr:
        return "crashed", stderr[-400:]
    beyond = [p for p, r in rows.items() if int(r[0]) > CAPACITY or int(r[1]) > CAPACITY]
    if beyond:
        return "invented", "beyond the volume: " + ", ".join(beyond[:3])
    if rc == 1:
        return "told", stderr.strip().splitlines()[-1] if stderr.strip() else "(rc 1, nothing on stderr)"
    lost = [p for p, r in clean.items() if p not in rows and int(r[6]) in in_use]
    if lost:
        return "silent", "lost " + ", ".join(lost[:3])
    new = [p for p in rows if p not in clean]
    if new:
        return "invented", "new rows " + ", ".join(new[:3])
    # The changed record's own stated size is a value of the input; its folders change by as much.
    changed = [p for p, r in rows.items() if r != clean[p]]
    restated = [p for p in changed if record is not None and stated is not None and int(rows[p][6]) == record
                and int(rows[p][0]) == stated and rows[p][1:] == clean[p][1:]]
    delta = stated - int(clean[restated[0]][0]) if restated else 0
    # A row whose record the input marks free is a file deleted by the input's own
    # accounting: the folders above it hold its size, allocation and count no more.
    gone = [p for p, r in clean.items() if p not in rows and not p.endswith("/")]

    def without_gone(p):
        below = [g for g in gone if g.startswith(p)]
        row = list(clean[p])
        row[0] = str(int(row[0]) - sum(int(clean[g][0]) for g in below))
        row[1] = str(int(row[1]) - sum(int(clean[g][1]) for g in below))
        row[4] = str(int(row[4]) - len(below))
        return row

    def folder(p):
        return p == "" or p.endswith("/")  # "" is the root's own row
    rest = [p for p in changed if p not in restated and not (folder(p) and rows[p] == without_gone(p)) and not (
        delta != 0 and folder(p) and rows[p][1:] == clean[p][1:] and int(rows[p][0]) - int(clean[p][0]) == delta)]
    if rest:
        return "silent", "changed " + ", ".join(f"{p}: {clean[p]} -> {rows[p]}" for p in rest[:2])
    return "quiet", ""


def main():
    global CAPACITY
    program, folder = sys.argv[1], sys.argv[2]
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else 6
    CAPACITY = int(open(os.path.join(folder, "capacity")).read())
    cases = [line.rstrip("\n").split("\t") for line in open(os.path.join(folder, "cases.tsv"))]
    work_root = tempfile.mkdtemp(prefix="campaign-")
    cleans = {}
    for kind in ("img", "mft"):
        work = os.path.join(work_root, "clean-" + kind)
        os.makedirs(work)
        rc, err, rows = run(program, os.path.join(folder, "clean." + kind), work)
        if rc != 0:
            sys.exit(f"the sound {kind} gives {rc}: {err}")
        cleans[kind] = rows

    def one(case):
        n, description, record, stated, offset, data, in_image, in_dump = case
        work = os.path.join(work_root, "case-" + n)
        os.makedirs(work)
        record = None if record == "-" else int(record)
        stated = None if stated == "-" else int(stated)
        results = []
        image = os.path.join(work, "case.img")
        shutil.copyfile(os.path.join(folder, "clean.img"), image)
        with open(image, "r+b") as f:
            f.seek(int(offset))
            f.write(bytes.fromhex(data))
        rc, err, rows = run(program, image, work)
        results.append(("image", n, description) + judge(rc, err, rows, cleans["img"], parse_records(in_image),
                                                         record, stated))
        os.remove(image)
        dump = os.path.join(folder, f"case-{n}.mft")
        if os.path.exists(dump):
            rc, err, rows = run(program, dump, work)
            results.append(("dump", n, description) + judge(rc, err, rows, cleans["mft"], parse_records(in_dump),
                                                            record, stated))
        shutil.rmtree(work)
        return results

    tally = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for results in pool.map(one, cases):
            for kind, n, description, verdict, detail in results:
                tally.setdefault(kind, {}).setdefault(verdict, 0)
                tally[kind][verdict] += 1
                if verdict not in ("told", "quiet"):
                    print(f"{kind} case {n} ({description}): {verdict}: {detail}")
    shutil.rmtree(work_root)
    print("kind   cases  told  quiet  silent  invented  crashed")
    for kind, counts in tally.items():
        print(f"{kind:6} {sum(counts.values()):5}  {counts.get('told', 0):4}  {counts.get('quiet', 0):5}  "
              f"{counts.get('silent', 0):6}  {counts.get('invented', 0):8}  {counts.get('crashed', 0):7}")


if __name__ == "__main__":
    main()
