#!/bin/sh
# The data and page exports through kivqr: CSV rows per record, HTML pages with their drawing
# and title, SVG text that stays text; checked in Chromium when it is installed.
set -u
kivqr=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
cp "$src/tests/app/exports/stock.dfm" "$work/"
cd "$work" || exit 1
# 81 records, every tenth with a note that wraps to three lines; four pages.
{
  echo 'code,item,notes'
  i=1
  while [ $i -le 80 ]; do
    if [ $((i % 10)) -eq 3 ]; then
      echo "$i,Widget $i,\"Keep dry, store upright and away from the sun\""
    else
      echo "$i,\"Widget $i\","
    fi
    i=$((i + 1))
  done
  # A note longer than a page: its band continues on the next one, under that page's header.
  printf '81,Widget 81,"'
  i=1
  while [ $i -le 300 ]; do printf 'w%d ' $i; i=$((i + 1)); done
  printf 'end"\n'
} >stock.csv
render() {  # render OUTPUT
  "$kivqr" render stock.dfm -o "$1" 2>err || { echo "FAIL: render $1"; cat err; fail=1; }
}

# CSV: the header row once, one row per record, the memo's lines in one quoted cell, no page
# header or footer.
render s.csv
printf 'Code,Item,Notes\r\n1,Widget 1,\r\n2,Widget 2,\r\n3,Widget 3,"Keep dry, store\nupright and away\nfrom the sun"\r\n4,Widget 4,\r\n' >want
head -c "$(wc -c <want)" s.csv >got
cmp -s want got || { echo "FAIL: CSV rows"; od -c got | head -20; fail=1; }
[ "$(grep -c '^Code,' s.csv)" -eq 1 ] || { echo "FAIL: the header row is not there once"; fail=1; }
grep -q 'Page header\|Page footer' s.csv && { echo "FAIL: page header or footer in the CSV"; fail=1; }
grep -q "^80,Widget 80,$(printf '\r')\$" s.csv || { echo "FAIL: record 80 is missing"; fail=1; }
# The long note is one cell of one row, whole, though printed on two pages.
[ "$(grep -c '^[0-9][0-9]*,Widget ' s.csv)" -eq 81 ] || { echo "FAIL: not 81 record rows"; fail=1; }
tail -c 20 s.csv | tr '\n' ' ' | grep -q 'w300 end"' || { echo "FAIL: the long note does not end the CSV"; fail=1; }
[ "$(tr '\n' ' ' <s.csv | grep -o 'w[0-9][0-9]*' | sort -u | wc -l)" -eq 300 ] || { echo "FAIL: words of the note lost"; fail=1; }

# HTML: titled by ReportTitle, each page with its drawing, fonts a browser has.
render s.html
grep -q '<title>Stock &lt;list&gt; &amp; more</title>' s.html || { echo "FAIL: HTML title"; fail=1; }
[ "$(grep -c '<div class="page"' s.html)" -eq 4 ] || { echo "FAIL: not four HTML pages"; fail=1; }
[ "$(grep -c '^<svg ' s.html)" -eq 4 ] || { echo "FAIL: not one drawing per page"; fail=1; }
# The column header's bottom rule and a rule per record.
[ "$(grep -c '^<line ' s.html)" -ge 80 ] || { echo "FAIL: rules missing from the HTML"; fail=1; }
grep -q "font-family:'Arial', 'Liberation Sans', sans-serif" s.html ||
  { echo "FAIL: no browser family for Arial"; fail=1; }

# SVG: the page's text as text elements.
render s.svg
grep -q '<text[^>]*>Widget 3</text>' s-1.svg || { echo "FAIL: no text element in the SVG"; fail=1; }
grep -q '<text[^>]*>Widget 80</text>' s-2.svg || { echo "FAIL: page 2 text missing"; fail=1; }

# Characters the chosen face lacks (Chinese in an Arial text) come from a face that has them, in
# every output's text.
cp "$src/tests/app/exports/fallback.dfm" .
if [ -n "$(fc-list ':charset=6771' file 2>/dev/null)" ]; then
  "$kivqr" render fallback.dfm -o f.pdf 2>err || { echo "FAIL: render f.pdf"; cat err; fail=1; }
  pdftotext f.pdf - 2>/dev/null | grep -q 'Client: 東京商事 Ltd' ||
    { echo "FAIL: pdftotext does not find the Chinese text"; fail=1; }
  "$kivqr" render fallback.dfm -o f.svg 2>err || { echo "FAIL: render f.svg"; cat err; fail=1; }
  grep -q '<text[^>]*>東京商事</text>' f-1.svg || { echo "FAIL: no Chinese text element in the SVG"; fail=1; }
else
  echo "no face for U+6771: the fallback checks are skipped"
fi

# In a browser: the text it finds in the page (printed to PDF by Chromium, read back).
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -n "$browser" ] && command -v pdftotext >/dev/null; then
  sandbox=
  [ "$(id -u)" -eq 0 ] && sandbox=--no-sandbox
  in_browser() {  # in_browser FILE PDF
    timeout 120 "$browser" --headless --disable-gpu --disable-quic --no-first-run \
      --disable-background-networking --disable-component-update --disable-sync $sandbox \
      --user-data-dir="$work/profile" --no-pdf-header-footer --print-to-pdf="$2" "file://$work/$1" \
      >/dev/null 2>&1
  }
  in_browser s.html html.pdf
  pdftotext html.pdf html.txt 2>/dev/null
  for t in 'Widget 3' 'Widget 80' 'upright and away'; do
    grep -q "$t" html.txt || { echo "FAIL: Chromium does not find '$t' in the HTML"; fail=1; }
  done
  in_browser s-1.svg svg.pdf
  pdftotext svg.pdf svg.txt 2>/dev/null
  for t in 'Widget 3' 'Page header' 'upright and away'; do
    grep -q "$t" svg.txt || { echo "FAIL: Chromium does not find '$t' in the SVG"; fail=1; }
  done
else
  echo "no Chromium: the browser checks are skipped"
fi
exit $fail
