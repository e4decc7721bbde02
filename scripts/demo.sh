#!/bin/sh
# Runs the main job on the bundled examples, each over its SQLite database, to PDF and PNG under
# out/: the customer list, and the sales ledger grouped by customer with totals and
# "Page N of M".
set -eu
build=${1:-build}
kivqr="$build/app/kivqr"
example=examples/customers
for db in examples/customers/customers examples/ledger/ledger; do
  if [ ! -f "$db.db" ] || [ "$db.sql" -nt "$db.db" ]; then
    rm -f "$db.db"
    sqlite3 "$db.db" < "$db.sql"
  fi
done
mkdir -p out
"$kivqr" --version
"$kivqr" render "$example/customers.dfm" -o out/customers.pdf
"$kivqr" render "$example/customers.dfm" -o out/customers.png --dpi 150
"$kivqr" convert "$example/customers.dfm" out/customers-converted.dfm
"$kivqr" render examples/ledger/ledger.dfm -o out/ledger.pdf
"$kivqr" render examples/ledger/ledger.dfm -o out/ledger.png --dpi 150
echo "demo: out/customers.pdf ($(pdfinfo out/customers.pdf 2>/dev/null | awk '/^Pages:/ {print $2}') pages) and out/customers-*.png"
echo "demo: out/ledger.pdf ($(pdfinfo out/ledger.pdf 2>/dev/null | awk '/^Pages:/ {print $2}') pages) and out/ledger-*.png"
