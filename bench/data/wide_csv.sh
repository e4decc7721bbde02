#!/bin/sh
# Loading a CSV file of many columns: time and peak memory per column count, in one run, so
# that the growth from one count to the next shows whether loading stays linear.
# usage: bench/data/wide_csv.sh [BUILD_DIR] [COLUMN_COUNTS...]
set -eu
build=${1:-build}
shift 2>/dev/null || true
counts=${*:-"10000 40000 100000"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/wide.dfm" <<'DFM'
object R: TQuickRep
  DataSet = Wide
  object Wide: TCsvDataSet
    FileName = 'wide.csv'
    Active = True
  end
  object Detail: TQRBand
    Height = 40
    BandType = rbDetail
  end
end
DFM
printf '%10s %9s %10s\n' columns wall_s peak_MiB
for n in $counts; do
  python3 -c "
n = $n
print(','.join('c%d' % i for i in range(n)))
for r in range(3):
    print(','.join(str(i) for i in range(n)))" >"$work/wide.csv"
  /usr/bin/time -v "$build/app/kivqr" render "$work/wide.dfm" -o "$work/out.json" 2>"$work/time.txt" ||
    { cat "$work/time.txt" >&2; exit 1; }
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt" | awk -F: '{ if (NF==3) print $1*3600+$2*60+$3; else print $1*60+$2 }')
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
  awk -v n="$n" -v w="$wall" -v r="$rss" 'BEGIN { printf "%10d %9.2f %10.1f\n", n, w, r / 1024 }'
done
