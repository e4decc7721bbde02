#!/bin/sh
# Exit statuses: 0 success, 1 failure, 2 usage; errors are one line on standard error.
set -u
kivqr=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
expect() {  # expect STATUS DESCRIPTION -- command...
  want=$1; what=$2; shift 3
  "$@" >"$work/out" 2>"$work/err"
  got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $what: exit $got, expected $want"; cat "$work/err"; fail=1
  fi
  if [ "$want" -ne 0 ] && [ "$(wc -l <"$work/err")" -ne 1 ]; then
    echo "FAIL: $what: expected one error line"; cat "$work/err"; fail=1
  fi
}
expect 0 "version" -- "$kivqr" --version
expect 0 "help" -- "$kivqr" --help
expect 2 "no command" -- "$kivqr"
expect 2 "unknown command" -- "$kivqr" frobnicate
expect 2 "convert without output" -- "$kivqr" convert "$src/examples/customers/customers.dfm"
expect 1 "missing input" -- "$kivqr" convert "$work/none.dfm" "$work/out.dfm"
[ -e "$work/out.dfm" ] && { echo "FAIL: output written for a failed run"; fail=1; }
printf 'object A: TB\n  X = \n' >"$work/bad.dfm"
expect 1 "malformed input" -- "$kivqr" convert "$work/bad.dfm" "$work/out.dfm"
grep -q "bad.dfm" "$work/err" || { echo "FAIL: error does not name the file"; fail=1; }
[ -e "$work/out.dfm" ] && { echo "FAIL: output written for a failed run"; fail=1; }
expect 0 "convert" -- "$kivqr" convert "$src/examples/customers/customers.dfm" "$work/c.dfm"
cmp -s "$src/examples/customers/customers.dfm" "$work/c.dfm" || { echo "FAIL: round trip differs"; fail=1; }
# A binary form with a null variant value converts; binary places are byte offsets.
printf 'TPF0\002TA\001A\005Value\000\000\000' >"$work/null.dfm"
expect 0 "convert a null value" -- "$kivqr" convert "$work/null.dfm" "$work/null.txt"
grep -q '^  Value = Null' "$work/null.txt" || { echo "FAIL: no Value = Null"; fail=1; }
printf 'TPF0\002TA\001A\005Value\026\000\000' >"$work/tag.dfm"
expect 1 "unknown value tag" -- "$kivqr" convert "$work/tag.dfm" "$work/tag.txt"
grep -q 'tag.dfm(offset 15): unknown value type 22' "$work/err" || { echo "FAIL: no offset"; cat "$work/err"; fail=1; }
# render: the example over a database made here, its formats, --set, --max-pages
sqlite3 "$work/c.db" < "$src/examples/customers/customers.sql"
report="$src/examples/customers/customers.dfm"
for fmt in json pdf svg txt csv html; do
  expect 0 "render $fmt" -- "$kivqr" render "$report" --set "Customers.DatabaseName=$work/c.db" -o "$work/r.$fmt"
  [ -s "$work/r.$fmt" ] || [ -s "$work/r-1.$fmt" ] || { echo "FAIL: no $fmt output"; fail=1; }
done
grep -q '"text": "Customer list"' "$work/r.json" || { echo "FAIL: the title is not in the dump"; fail=1; }
# The orders example: one list row per order under its customer, every order once.
# The order query is opened as the report loads, so the report goes next to its database.
cp "$src/examples/orders/orders.dfm" "$work/orders.dfm"
sqlite3 "$work/orders.db" < "$src/examples/orders/orders.sql"
expect 0 "convert orders" -- "$kivqr" convert "$work/orders.dfm" "$work/o.dfm"
cmp -s "$work/orders.dfm" "$work/o.dfm" || { echo "FAIL: orders round trip differs"; fail=1; }
expect 0 "render orders" -- "$kivqr" render "$work/orders.dfm" -o "$work/o.json"
rows=$(grep -c '"text": "[0-9][0-9] [A-Z][a-z][a-z] 2026"' "$work/o.json")
want=$(grep -c "^INSERT INTO orders" "$src/examples/orders/orders.sql")
[ "$rows" -eq "$want" ] || { echo "FAIL: the orders dump has $rows rows of $want"; fail=1; }
# A thousand records over SQLite in every format; pdftotext finds every one of them.
sqlite3 "$work/k.db" "CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(60), city VARCHAR(40), amount REAL, since DATE, notes MEMO, photo GRAPHIC);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO customers SELECT i, 'Customer ' || i, 'City', i * 1.5, '2020-01-01', CASE WHEN i % 7 = 0 THEN 'Note of ' || i END, NULL FROM n;"
for fmt in pdf png svg json txt csv html; do
  # Pictures at a screen's resolution: at the printer's 600 dpi the test would mostly time zlib.
  dpi=600
  [ "$fmt" = png ] && dpi=96
  expect 0 "render 1000 records as $fmt" -- "$kivqr" render "$report" --set "Customers.DatabaseName=$work/k.db" --dpi $dpi -o "$work/k.$fmt"
done
if command -v pdftotext >/dev/null 2>&1; then
  found=$(pdftotext "$work/k.pdf" - | grep -c '^Customer [0-9][0-9]*$')
  [ "$found" -eq 1000 ] || { echo "FAIL: pdftotext finds $found of 1000 records"; fail=1; }
fi
expect 1 "render past MaxPages" -- "$kivqr" render "$report" --set "Customers.DatabaseName=$work/c.db" --max-pages 1 -o "$work/m.pdf"
grep -q "MaxPages" "$work/err" || { echo "FAIL: MaxPages not named"; fail=1; }
[ -e "$work/m.pdf" ] && { echo "FAIL: output written for a failed run"; fail=1; }
expect 1 "render with a missing database" -- "$kivqr" render "$report" --set "Customers.DatabaseName=$work/none.db" -o "$work/n.pdf"
grep -q "none.db" "$work/err" || { echo "FAIL: the missing database is not named"; fail=1; }
[ -e "$work/none.db" ] && { echo "FAIL: a database file was created"; fail=1; }
# The ledger example: groups with totals and "Page N of M".
sqlite3 "$work/l.db" < "$src/examples/ledger/ledger.sql"
ledger="$src/examples/ledger/ledger.dfm"
expect 0 "render the ledger" -- "$kivqr" render "$ledger" --set "Invoices.DatabaseName=$work/l.db" -o "$work/l.txt"
grep -q "Page 1 of 4" "$work/l.txt" || { echo "FAIL: no page count in the ledger"; fail=1; }
grep -q "9 invoices for Adler & Sons" "$work/l.txt" || { echo "FAIL: no group total in the ledger"; fail=1; }
# Report parameters reach the expressions; a malformed one is a usage error.
sed -e "s/Expression = 'SUM(amount)'/Expression = 'SUM(amount) * Rate'/" \
    -e "s/'Sales ledger 2026'/'Sales ledger'/" "$ledger" >"$work/p.dfm"
expect 0 "render with --param" -- "$kivqr" render "$work/p.dfm" --set "Invoices.DatabaseName=$work/l.db" --param Rate=2 -o "$work/p.txt"
grep -q "316,083.68" "$work/p.txt" || { echo "FAIL: --param Rate=2 does not double the grand total"; fail=1; }
expect 2 "render with a malformed --param" -- "$kivqr" render "$ledger" --param "no name=1" -o "$work/q.txt"
printf 'object R: TQuickRep\n  object B: TQRBand\n    BandType = rbDetail\n    object E: TQRExpr\n      Expression = %s\n    end\n  end\nend\n' "'1 +'" >"$work/e.dfm"
expect 1 "render with a broken expression" -- "$kivqr" render "$work/e.dfm" -o "$work/e.pdf"
grep -q "E: expression '1 +' at position 4" "$work/err" || { echo "FAIL: the broken expression is not named"; cat "$work/err"; fail=1; }
[ -e "$work/e.pdf" ] && { echo "FAIL: output written for a failed run"; fail=1; }
expect 1 "render with a bad --set" -- "$kivqr" render "$report" --set "Nobody.X=1" -o "$work/b.pdf"
expect 2 "render with an unknown format" -- "$kivqr" render "$report" --format doc
[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
