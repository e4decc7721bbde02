#!/bin/sh
# Runs the main job on the bundled examples: the customer list over its SQLite database, to PDF
# and PNG under out/; the page of every pen and brush style on the shapes, to PDF, PNG and SVG.
set -eu
build=${1:-build}
kivqr="$build/app/kivqr"
example=examples/customers
if [ ! -f "$example/customers.db" ] || [ "$example/customers.sql" -nt "$example/customers.db" ]; then
  rm -f "$example/customers.db"
  sqlite3 "$example/customers.db" < "$example/customers.sql"
fi
mkdir -p out
"$kivqr" --version
"$kivqr" render "$example/customers.dfm" -o out/customers.pdf
"$kivqr" render "$example/customers.dfm" -o out/customers.png --dpi 150
"$kivqr" convert "$example/customers.dfm" out/customers-converted.dfm
"$kivqr" render examples/shapes/shapes.dfm -o out/shapes.pdf
"$kivqr" render examples/shapes/shapes.dfm -o out/shapes.png --dpi 150
"$kivqr" render examples/shapes/shapes.dfm -o out/shapes.svg
echo "demo: out/customers.pdf ($(pdfinfo out/customers.pdf 2>/dev/null | awk '/^Pages:/ {print $2}') pages) and out/customers-*.png; out/shapes.pdf, out/shapes-1.png, out/shapes-1.svg"
