#!/bin/sh
# Renders the list-report workload (rows only: id, name, city, amount) at 1,000, 10,000 and
# 100,000 records and prints pages, wall time, pages per second and peak memory for each.
# usage: bench/report/run.sh [BUILD_DIR] [COUNTS...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
shift 2>/dev/null || true
counts=${*:-"1000 10000 100000"}
kivqr="$build/app/kivqr"
gen="$here/../../../shared/bench/peers/gen_db.py"
[ -f "$gen" ] || { echo "the workload's generator is not here: $gen" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/list_report.dfm" "$work/"
printf '%10s %8s %9s %10s %10s\n' records pages wall_s pages_per_s peak_MiB
for n in $counts; do
  python3 "$gen" "$work/list.db" "$n" >/dev/null
  if ! /usr/bin/time -v "$kivqr" render "$work/list_report.dfm" -o "$work/out.pdf" 2>"$work/time.txt"; then
    cat "$work/time.txt" >&2
    exit 1
  fi
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt" | awk -F: '{ if (NF==3) print $1*3600+$2*60+$3; else print $1*60+$2 }')
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  pages=$(pdfinfo "$work/out.pdf" | awk '/^Pages:/ {print $2}')
  awk -v n="$n" -v p="$pages" -v w="$wall" -v r="$rss" 'BEGIN { printf "%10d %8d %9.2f %10.1f %10.1f\n", n, p, w, (w > 0 ? p / w : 0), r / 1024 }'
  rm -f "$work/list.db"
done
