#!/bin/sh
# Runs that could never end stop early with an error naming the band or control.
set -u
kivqr=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
no() { echo "FAIL: $*"; fail=1; }
{ echo "name"; seq 1 500; } >"$work/rows.csv"
cat >"$work/r.dfm" <<'DFM'
object R: TQuickRep
  DataSet = Rows
  Page.Values = (100.0 2970.0 100.0 2100.0 100.0 100.0 0.0)
  object Rows: TCsvDataSet
  end
  object Header: TQRBand
    Height = 40
    BandType = rbPageHeader
  end
  object Footer: TQRBand
    Height = 40
    BandType = rbPageFooter
  end
  object Detail: TQRBand
    Height = 40
    BandType = rbDetail
    object Name: TKivQRDBText
      Left = 10
      Top = 5
      Width = 100
      Height = 17
      AutoStretch = True
      DataSet = Rows
      DataField = 'name'
    end
  end
end
DFM
# stops FILE SETS -- what the one error line must hold
stops() {
  file=$1; sets=$2; shift 2
  # shellcheck disable=SC2086
  timeout 60 "$kivqr" render "$work/$file" -o "$work/o.json" --data "Rows=$work/rows.csv" $sets \
    >/dev/null 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || no "$file $sets: exit $status, expected 1"
  [ "$(wc -l <"$work/err")" -eq 1 ] || no "$file $sets: not one error line: $(cat "$work/err")"
  for want in "$@"; do
    grep -qF -- "$want" "$work/err" || no "$file $sets: '$want' not in: $(cat "$work/err")"
  done
  [ -e "$work/o.json" ] && no "$file $sets: output written"
}
stops r.dfm "--set Header.Height=5000" "Report R makes no progress" "Header" "band Detail no room"
stops r.dfm "--set Footer.Height=5000" "makes no progress" "Footer" "band Detail"
stops r.dfm "--set Header.Height=600 --set Footer.Height=600" "Header, Footer leave band Detail"
stops r.dfm "--set Name.Font.Height=-20000" "Band Detail makes no progress" "Name cannot finish"
# Zoom in the file scales every band read after it: here far beyond the page.
sed 's/^  DataSet = Rows/  DataSet = Rows\n  Zoom = 1/' "$work/r.dfm" >"$work/zoom.dfm"
stops zoom.dfm "" "makes no progress" "band Detail"
# Margins that meet leave no printable area at all: refused before the first page.
sed 's/Page.Values = (100.0 2970.0 100.0/Page.Values = (1500.0 2970.0 1500.0/' "$work/r.dfm" >"$work/tall.dfm"
stops tall.dfm "" "Report R: the top and bottom margins in Page.Values (150.0 + 150.0 mm)" "no printable length"
sed 's/2100.0 100.0 100.0 0.0)/2100.0 1100.0 1000.0 0.0)/' "$work/r.dfm" >"$work/wide.dfm"
stops wide.dfm "" "left and right margins" "no printable width"
# A band that takes no room never fills a page: printed without end, it still stops.
cat >"$work/loop.dfm" <<'DFM'
object R: TQuickRep
  object Rows: TCsvDataSet
  end
  object Title: TQRBand
    Height = 40
    BandType = rbTitle
  end
  object Loop: TQRLoopBand
    Height = 0
    PrintCount = 2000000000
  end
end
DFM
stops loop.dfm "" "Report R makes no progress: band Loop printed more than 100000 times on page 1"
# Tall headers and footers that leave some room are no runaway.
"$kivqr" render "$work/r.dfm" -o "$work/ok.json" --data "Rows=$work/rows.csv" \
  --set Header.Height=400 --set Footer.Height=300 2>"$work/err" || no "a full page stopped: $(cat "$work/err")"
# A query without end prints until MaxPages: the run never asks it for its count first.
sqlite3 "$work/n.db" "CREATE TABLE t (i INTEGER);"
endless='WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i AS name FROM n'
timeout 60 "$kivqr" render "$work/r.dfm" -o "$work/o.json" --data "Rows=$work/n.db:$endless" \
  --max-pages 3 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || no "endless query: exit $status, expected 1"
grep -qF "Report R stopped: it needs more than 3 pages (MaxPages)" "$work/err" || no "endless query: $(cat "$work/err")"
# The detail count still counts, when a control prints it.
cat >"$work/count.dfm" <<'DFM'
object R: TQuickRep
  DataSet = Rows
  object Rows: TCsvDataSet
  end
  object Summary: TQRBand
    Height = 40
    BandType = rbSummary
    object Count: TQRSysData
      Left = 10
      Top = 5
      Width = 100
      Height = 17
      Data = qrsDetailCount
      Text = 'Rows: '
    end
  end
end
DFM
counted='WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1234) SELECT i FROM n'
"$kivqr" render "$work/count.dfm" -o "$work/c.json" --data "Rows=$work/n.db:$counted" 2>"$work/err" ||
  no "detail count: $(cat "$work/err")"
grep -qF '"text": "Rows: 1234"' "$work/c.json" || no "detail count not printed: $(grep -o '"text": "[^"]*"' "$work/c.json")"
[ "$fail" -eq 0 ] && echo "runaway runs: all passed"
exit $fail
