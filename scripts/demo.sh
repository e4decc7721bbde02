#!/bin/sh
# Runs the main job on the bundled examples, each over its SQLite database, to PDF and PNG under
# out/: the customer list, the orders by customer, and the sales ledger grouped by customer with
# totals and "Page N of M", and a rich text letter per customer; and the page of every pen and
# brush style on the shapes, to PDF, PNG and SVG.
set -eu
build=${1:-build}
kivqr="$build/app/kivqr"
# Builds examples/NAME/NAME.db from its .sql when it is missing or older.
make_db() {
  if [ ! -f "examples/$1/$1.db" ] || [ "examples/$1/$1.sql" -nt "examples/$1/$1.db" ]; then
    rm -f "examples/$1/$1.db"
    sqlite3 "examples/$1/$1.db" < "examples/$1/$1.sql"
  fi
}
example=examples/customers
make_db customers
make_db orders
make_db ledger
mkdir -p out
"$kivqr" --version
"$kivqr" render "$example/customers.dfm" -o out/customers.pdf
"$kivqr" render "$example/customers.dfm" -o out/customers.png --dpi 150
"$kivqr" convert "$example/customers.dfm" out/customers-converted.dfm
"$kivqr" render examples/shapes/shapes.dfm -o out/shapes.pdf
"$kivqr" render examples/shapes/shapes.dfm -o out/shapes.png --dpi 150
"$kivqr" render examples/shapes/shapes.dfm -o out/shapes.svg
echo "demo: out/customers.pdf ($(pdfinfo out/customers.pdf 2>/dev/null | awk '/^Pages:/ {print $2}') pages) and out/customers-*.png; out/shapes.pdf, out/shapes-1.png, out/shapes-1.svg"
"$kivqr" render examples/orders/orders.dfm -o out/orders.pdf
"$kivqr" render examples/orders/orders.dfm -o out/orders.png --dpi 150
echo "demo: out/orders.pdf ($(pdfinfo out/orders.pdf 2>/dev/null | awk '/^Pages:/ {print $2}') pages) and out/orders-*.png"
"$kivqr" render examples/ledger/ledger.dfm -o out/ledger.pdf
"$kivqr" render examples/ledger/ledger.dfm -o out/ledger.png --dpi 150
echo "demo: out/ledger.pdf ($(pdfinfo out/ledger.pdf 2>/dev/null | awk '/^Pages:/ {print $2}') pages) and out/ledger-*.png"
letters=examples/letters
if [ ! -f "$letters/letters.db" ] || [ "$letters/letters.sql" -nt "$letters/letters.db" ]; then
  rm -f "$letters/letters.db"
  sqlite3 "$letters/letters.db" < "$letters/letters.sql"
fi
"$kivqr" render "$letters/letters.dfm" -o out/letters.pdf
"$kivqr" render "$letters/letters.dfm" -o out/letters.png --dpi 150
echo "demo: out/letters.pdf ($(pdfinfo out/letters.pdf 2>/dev/null | awk '/^Pages:/ {print $2}') pages) and out/letters-*.png"
