#!/bin/sh
# Errors from bad values and failed writes say where: the file, the record, the control, why.
set -u
kivqr=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
no() { echo "FAIL: $*"; fail=1; }
cat >"$work/r.dfm" <<'DFM'
object R: TQuickRep
  DataSet = D
  object D: TCsvDataSet
    FieldTypes.Strings = ('n=Integer' 'd=Date')
  end
  object Detail: TQRBand
    Height = 40
    BandType = rbDetail
    object N: TKivQRDBText
      Left = 10
      Top = 5
      Width = 100
      Height = 17
      DataSet = D
      DataField = 'n'
    end
    object E: TKivQRDBText
      Left = 10
      Top = 25
      Width = 100
      Height = 17
      DataSet = D
      DataField = 'd'
    end
  end
end
DFM
# fails WHAT QUERY WANT... -- the one error line of a run over QUERY must hold each WANT
fails() {
  what=$1; query=$2; shift 2
  "$kivqr" render "$work/r.dfm" -o "$work/o.json" --data "D=$work/t.db:$query" >/dev/null 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || no "$what: exit $status, expected 1"
  [ "$(wc -l <"$work/err")" -eq 1 ] || no "$what: not one error line: $(cat "$work/err")"
  for want in "$@"; do
    grep -qF -- "$want" "$work/err" || no "$what: '$want' not in: $(cat "$work/err")"
  done
  [ -e "$work/o.json" ] && no "$what: output written"
}
# SQLite values that do not fit their column's declared type.
sqlite3 "$work/t.db" "CREATE TABLE t (n INTEGER, d DATE);
INSERT INTO t VALUES (1, '2020-01-01'), ('abc', '2020-01-02'), (3, '99999-01-01'), (4, 1e300);"
fails "text in an integer column" "SELECT n, d FROM t WHERE n <> 3 AND n <> 4" \
  "Report R, band Detail, control N, record 2: 'abc' is not a valid integer value"
fails "a year of five digits" "SELECT n, d FROM t WHERE n = 3" \
  "control E, record 1: '99999-01-01' is not a valid date and time"
fails "a date number out of range" "SELECT n, d FROM t WHERE n = 4" \
  "control E, record 1: Invalid floating point operation"
# A typed CSV column names the file, the line and the field.
printf 'n,d\n1,2020-01-01\nabc,2020-01-01\n' >"$work/t.csv"
sed "s|    FieldTypes.Strings|    FileName = '$work/t.csv'\n    FieldTypes.Strings|" "$work/r.dfm" >"$work/csv.dfm"
"$kivqr" render "$work/csv.dfm" -o "$work/o.json" 2>"$work/err" && no "a bad CSV value renders"
grep -qF "t.csv(3): 'abc' is not a valid integer value for field 'n'" "$work/err" || no "CSV: $(cat "$work/err")"
# A write that fails (here a file size limit, as a full disk) gives the system's reason, in
# every format, and leaves nothing behind.
printf 'n,d\n' >"$work/many.csv"
seq 1 3000 | sed 's/$/,2020-01-01/' >>"$work/many.csv"
for fmt in pdf png svg json txt csv html; do
  (trap '' XFSZ; ulimit -f 8; exec "$kivqr" render "$work/r.dfm" --data "D=$work/many.csv" --dpi 150 \
    -o "$work/full.$fmt") 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || no "$fmt past the size limit: exit $status"
  grep -q "Cannot write file \".*full.*\": File too large" "$work/err" || no "$fmt: $(cat "$work/err")"
  left=$(find "$work" -name '*full*' | wc -l)
  [ "$left" -eq 0 ] || no "$fmt: $left files left behind"
done
# Out of memory names what was being read (not under the sanitizers, which need more address
# space than the limit leaves).
if (ulimit -v 100000; "$kivqr" --version) >/dev/null 2>&1; then
  { echo n; seq 1 1000000 | sed 's/$/ padding to make the file larger than the limit/'; } >"$work/big.csv"
  (ulimit -v 100000; exec "$kivqr" render "$work/r.dfm" --data "D=$work/big.csv" -o "$work/big.json") 2>"$work/err"
  [ $? -eq 1 ] || no "out of memory: not exit 1"
  grep -qF "D: out of memory opening '$work/big.csv'" "$work/err" || no "out of memory: $(cat "$work/err")"
fi
[ "$fail" -eq 0 ] && echo "error places: all passed"
exit $fail
