#!/usr/bin/env python3
"""The list-report workload: kivqr side by side with the peers and floors of
../shared/bench (beside the repository), in one run, as ratios.

    python3 bench/list/compare.py --n 1000 --rounds 3 --peers cairo,raw,reportlab,pdfmake,kivqr
    python3 bench/list/compare.py --n 100000 --rounds 1 --peers cairo,raw,reportlab,kivqr --warmup none

The shared peers are read-only and their bench.py writes out/ and results/ next to itself,
so everything runs from a copy in a scratch directory (--work). kivqr reads every row of
its query while the peers take the first N rows of one database, so each N gets its own
copy of the report file whose query ends in "limit N"; all peers read the same file.
Standard library only.
"""
import argparse
import importlib.machinery
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import types

HERE = os.path.dirname(os.path.abspath(__file__))
SHARED = os.path.normpath(os.path.join(HERE, "..", "..", "..", "shared", "bench", "peers"))
DEFAULT_WORK = os.path.normpath(os.path.join(HERE, "..", "..", "build-bench", "list"))
DEFAULT_KIVQR = os.path.normpath(os.path.join(HERE, "..", "..", "build", "app", "kivqr"))
# Pages the floors produce (README of the shared benchmark).
EXPECTED_PAGES = {1000: 112, 10000: 1116, 100000: 11119}
NODE_PEERS = {"pdfmake", "reactpdf"}
QUERY_END = re.compile(r"(from\s+records\s+order\s+by\s+id)(\s+limit\s+\d+)?'", re.I)


def log(msg):
    print(f"# {msg}", flush=True)


def copy_peers(work):
    os.makedirs(work, exist_ok=True)
    for name in sorted(os.listdir(SHARED)):
        src = os.path.join(SHARED, name)
        if name == "node_modules" or not os.path.isfile(src):
            continue
        dst = os.path.join(work, name)
        if os.path.exists(dst):
            os.chmod(dst, 0o644)  # the sources are read-only; a rerun must overwrite its copy
        shutil.copyfile(src, dst)
        os.chmod(dst, 0o755 if name.endswith(".sh") else 0o644)


def ensure_node(work):
    if os.path.isdir(os.path.join(work, "node_modules")):
        return
    log("npm ci (node peers asked for, no node_modules yet)")
    subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=work, check=True)
    ok = subprocess.run(["node", "-e", "require('better-sqlite3')(':memory:')"], cwd=work,
                        capture_output=True).returncode == 0
    if not ok:
        subprocess.run(["npm", "rebuild", "better-sqlite3"], cwd=work, check=True)


def db_rows(path):
    if not os.path.exists(path):
        return 0
    try:
        con = sqlite3.connect(path)
        n = con.execute("select count(*) from records").fetchone()[0]
        con.close()
        return n
    except sqlite3.Error:
        return 0


def ensure_db(work, n_max):
    # gen_db.py draws every value from one stream, record after record, so the first N rows
    # of a bigger database are the N-row database: one file serves every N up to its size.
    db = os.path.join(work, "data", "list.db")
    have = db_rows(db)
    if have < n_max:
        log(f"making data/list.db with {n_max} records (had {have})")
        subprocess.run([sys.executable, "gen_db.py", "data/list.db", str(n_max)], cwd=work, check=True)
    return db_rows(db)


def build_floors(work, rows):
    # build.sh ends with the content check of the 100,000-row database; a smaller one fails
    # only that check, after both floors are built.
    p = subprocess.run(["./build.sh"], cwd=work, capture_output=True, text=True)
    out = (p.stdout + p.stderr).strip()
    built = all(os.path.exists(os.path.join(work, b)) for b in ("cairo_list", "rawpdf_list"))
    if p.returncode != 0 and not (built and rows < 100000 and "DIFFERS" in out):
        sys.exit(f"build.sh failed:\n{out}")
    if rows >= 100000:
        log(out.splitlines()[-1] if out else "build.sh: no output")
    else:
        log(f"floors built; data/list.db has {rows} records (its digest is published for 100,000 only)")


def report_for(work, report, n):
    text = open(report, encoding="utf-8").read()
    text, k = QUERY_END.subn(lambda m: f"{m.group(1)} limit {n}'", text)
    if k != 1:
        sys.exit(f"{report}: expected one query ending in 'from records order by id', found {k}")
    path = os.path.join(work, f"list_report_{n}.dfm")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def load_bench(work):
    path = os.path.join(work, "bench.py")
    loader = importlib.machinery.SourceFileLoader("list_bench", path)
    mod = types.ModuleType(loader.name)
    mod.__file__ = path  # bench.py finds its directory (cwd of the peers, out/, results/) from it
    loader.exec_module(mod)
    return mod


ROW = re.compile(r"^(\d+) [A-Z]")
FURNITURE = re.compile(r"^(List report|Page \d+)$")


def records(pdf, first, last):
    """Records as pdftotext -layout shows them, runs of spaces collapsed: id -> (row line,
    notes lines, how often the row was printed), and the ids whose row is on page `first`."""
    p = subprocess.run(["pdftotext", "-layout", "-f", str(first), "-l", str(last), pdf, "-"],
                       capture_output=True, text=True)
    recs, on_first, cur = {}, [], None
    for page_no, page in enumerate(p.stdout.split("\f"), start=first):
        for raw in page.splitlines():
            line = " ".join(raw.split())
            if not line or FURNITURE.match(line):
                continue
            m = ROW.match(line)
            if m:
                cur = int(m.group(1))
                row, notes, seen = recs.get(cur, (line, [], 0))
                recs[cur] = (row, notes, seen + 1)
                if page_no == first:
                    on_first.append(cur)
            elif cur is not None:
                recs[cur][1].append(line)
    return recs, on_first


def compare_text(work, n, peer, page):
    a = os.path.join(work, "out", f"cairo_{n}.pdf")
    b = os.path.join(work, "out", f"{peer}_{n}.pdf")
    if not (os.path.exists(a) and os.path.exists(b)):
        return
    mine, ids = records(b, page, page + 1)
    ref, _ = records(a, 1, page + 4)
    ids = [i for i in ids if i in ref]
    same = [i for i in ids if mine[i][:2] == ref[i][:2]]
    print(f"\npage {page} of {peer} vs the same records of cairo (pdftotext -layout, spaces collapsed): "
          f"{len(ids)} records, {len(same)} with identical lines")
    shown = 0
    for i in ids:
        row, notes, seen = mine[i]
        if seen > 1:
            print(f"  id {i}: row printed {seen} times")
        if (row, notes) == ref[i][:2] or shown >= 4:
            continue
        shown += 1
        if row != ref[i][0]:
            print(f"  id {i} row:\n    cairo: {ref[i][0]}\n    {peer}: {row}")
        if not notes and ref[i][1]:
            print(f"  id {i}: notes missing ({len(ref[i][1])} lines in cairo)")
        for k, (x, y) in enumerate(zip(ref[i][1] + [""] * len(notes), notes + [""] * len(ref[i][1]))):
            if x != y:
                print(f"  id {i} notes line {k + 1} ({len(notes)} lines vs {len(ref[i][1])}):\n"
                      f"    cairo: {x}\n    {peer}: {y}")
                break


def check_notes(work, n, peer, last=200):
    """Each record's row and notes as extracted from the first `last` pages against the data:
    catches lost, repeated or garbled text whatever the line breaks."""
    pdf = os.path.join(work, "out", f"{peer}_{n}.pdf")
    if not os.path.exists(pdf):
        return
    mine, _ = records(pdf, 1, last)
    con = sqlite3.connect(os.path.join(work, "data", "list.db"))
    bad = {"row": [], "notes": [], "twice": []}
    seen = sorted(mine)[:-1]  # the last one may go on past the pages read
    for rid in seen:
        name, city, amount, notes = con.execute(
            "select name, city, amount, notes from records where id = ?", (rid,)).fetchone()
        row, lines, times = mine[rid]
        want = " ".join(f"{rid} {name} {city} {amount:,.2f}".split())
        if row != want:
            bad["row"].append(rid)
        if " ".join(lines) != " ".join(notes.split()):
            bad["notes"].append(rid)
        if times > 1:
            bad["twice"].append(rid)
    con.close()
    missing = [i for i in range(1, (seen[-1] if seen else 0) + 1) if i not in mine]
    print(f"\n{peer} text against the data, records 1..{seen[-1] if seen else 0} (pages 1..{last}): "
          f"absent {len(missing)} {missing[:8]}, row differs {len(bad['row'])} {bad['row'][:8]}, "
          f"notes differ {len(bad['notes'])} {bad['notes'][:8]}, row printed again {len(bad['twice'])} {bad['twice'][:8]}")


def report_pages(work, tag, n):
    path = os.path.join(work, "results", f"{tag}.json")
    if not os.path.exists(path):
        return
    peers = json.load(open(path))["peers"]
    want = EXPECTED_PAGES.get(n)
    print(f"\npages at N = {n} (expected {want if want else 'unknown'}):")
    for p, e in peers.items():
        if "pages" not in e:
            continue
        got = e["pages"]
        diff = "" if want is None or got is None else f" ({got - want:+d})"
        print(f"  {p}: {got}{diff}")
    if "kivqr" in peers and "peak_mib_med" in peers["kivqr"]:
        print(f"  kivqr peak RSS {peers['kivqr']['peak_mib_med']:.1f} MiB")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--n", required=True, help="records; a comma list runs each in turn")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--peers", default="cairo,raw,reportlab,kivqr")
    ap.add_argument("--kivqr", default=DEFAULT_KIVQR)
    ap.add_argument("--report", default=os.path.join(HERE, "list_report.dfm"))
    ap.add_argument("--work", default=DEFAULT_WORK)
    ap.add_argument("--warmup", default="all-but-slow")
    ap.add_argument("--limit", type=float, default=600.0)
    ap.add_argument("--text-page", type=int, default=2, help="page whose text is compared with cairo's; 0: none")
    a = ap.parse_args()
    counts = [int(x) for x in a.n.split(",")]
    peers = a.peers.split(",")
    work = os.path.abspath(a.work)
    kivqr = os.path.abspath(a.kivqr)
    report = os.path.abspath(a.report)

    copy_peers(work)
    if NODE_PEERS & set(peers):
        ensure_node(work)
    rows = ensure_db(work, max(counts))
    build_floors(work, rows)
    bench = load_bench(work)
    if "kivqr" in peers:
        for n in counts:
            report_for(work, report, n)
        bench.PEERS["kivqr"] = ([kivqr, "render", os.path.join(work, "list_report_{n}.dfm"),
                                 "--set", "Records.DatabaseName=data/list.db",
                                 "-o", "out/kivqr_{n}.pdf"], True)
    for n in counts:
        tag = f"n{n}"
        sys.argv = ["bench.py", "--n", str(n), "--rounds", str(a.rounds), "--peers", ",".join(peers),
                    "--warmup", a.warmup, "--limit", str(a.limit), "--tag", tag]
        try:
            bench.main()
        except SystemExit as e:
            if e.code not in (None, 0):
                for p in peers:
                    lp = os.path.join(work, "results", "logs", f"{tag}_{p}.log")
                    argv = [x.format(n=n) for x in bench.PEERS[p][0]]
                    if os.path.exists(lp) and str(e.code).startswith(str(argv)):
                        print(f"# tail of {lp}:\n" + "".join(open(lp, errors="replace").readlines()[-5:]))
                raise
        report_pages(work, tag, n)
        if "kivqr" in peers:
            check_notes(work, n, "kivqr")
        if a.text_page and "cairo" in peers:
            for p in peers:
                if p not in ("cairo", "raw") and bench.PEERS[p][1]:
                    compare_text(work, n, p, a.text_page)


if __name__ == "__main__":
    main()
