#!/bin/sh
# Peak memory of the exports against the JSON page dump in one run: the bundled customer list
# over N generated records (200,000 unless given), each format rendered once with
# /usr/bin/time -v. Every export writes page by page, so all should stay near the dump's figure.
# usage: bench/export/run.sh [BUILD_DIR] [RECORDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
n=${2:-200000}
kivqr="$build/app/kivqr"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sqlite3 "$work/big.db" "CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(60),
  city VARCHAR(40), amount REAL, since DATE, notes MEMO, photo GRAPHIC);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $n)
INSERT INTO customers SELECT i, 'Customer ' || i, 'City', i, '2020-01-01', NULL, NULL FROM n;"
printf '%8s %9s %10s %10s %12s\n' format wall_s peak_MiB x_json out_MiB
json_rss=
for fmt in json txt csv html; do
  /usr/bin/time -v "$kivqr" render "$here/../../examples/customers/customers.dfm" \
    --set "Customers.DatabaseName=$work/big.db" -o "$work/out.$fmt" 2>"$work/time.txt" ||
    { cat "$work/time.txt" >&2; exit 1; }
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt" | awk -F: '{ if (NF==3) print $1*3600+$2*60+$3; else print $1*60+$2 }')
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  [ -n "$json_rss" ] || json_rss=$rss
  size=$(stat -c %s "$work/out.$fmt")
  awk -v f="$fmt" -v w="$wall" -v r="$rss" -v j="$json_rss" -v s="$size" \
    'BEGIN { printf "%8s %9.2f %10.1f %10.2f %12.1f\n", f, w, r / 1024, r / j, s / 1048576 }'
  rm -f "$work/out.$fmt"
done
