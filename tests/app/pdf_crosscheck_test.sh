#!/bin/sh
# Every bundled example and a handful of real report files, written by the PDF backend and by
# cairo's: qpdf finds no fault, pdftotext gets the same words, the pages rasterised at 100 dpi
# agree (raster_compare.py: at most 0.5 % of a page's pixels, 2.5 % for the shapes example,
# whose hatches cairo paints from a sampled picture), and a second run gives the same bytes.
set -u
kivqr=$1
src=$2
shared=$3
here=$(cd "$(dirname "$0")" && pwd)
for tool in qpdf pdftoppm pdftotext python3 sqlite3; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool missing; skipped"; exit 0; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() {  # check NAME TOLERANCE -- kivqr arguments...
  name=$1; tolerance=$2; shift 3
  if ! "$kivqr" "$@" -o "$work/$name.pdf" 2>"$work/err"; then
    echo "FAIL: $name: $(cat "$work/err")"; fail=1; return
  fi
  KIVQR_PDF_BACKEND=cairo "$kivqr" "$@" -o "$work/$name-cairo.pdf" 2>/dev/null
  "$kivqr" "$@" -o "$work/$name-again.pdf" 2>/dev/null
  cmp -s "$work/$name.pdf" "$work/$name-again.pdf" || { echo "FAIL: $name: two runs differ"; fail=1; }
  qpdf --check "$work/$name.pdf" >"$work/qpdf" 2>&1 || { echo "FAIL: $name: qpdf"; cat "$work/qpdf"; fail=1; }
  for f in "$name" "$name-cairo"; do
    pdftotext "$work/$f.pdf" - | tr -s ' \n' '\n\n' | sort >"$work/$f.words"
  done
  cmp -s "$work/$name.words" "$work/$name-cairo.words" ||
    { echo "FAIL: $name: text differs"; diff "$work/$name.words" "$work/$name-cairo.words" | head -5; fail=1; }
  python3 "$here/raster_compare.py" "$work/$name.pdf" "$work/$name-cairo.pdf" --tolerance "$tolerance" >"$work/cmp" ||
    { echo "FAIL: $name: $(cat "$work/cmp")"; fail=1; }
}
for e in customers ledger orders; do
  mkdir -p "$work/$e"
  cp "$src/examples/$e/$e.dfm" "$work/$e/"
  sqlite3 "$work/$e/$e.db" <"$src/examples/$e/$e.sql"
  # The report finds its database next to itself.
  cd "$work/$e" || exit 1
  check "$e" 0.5 -- render "$e.dfm"
  cd - >/dev/null || exit 1
done
check shapes 2.5 -- render "$src/examples/shapes/shapes.dfm"
corpus=$shared/corpus/dfm
if [ -d "$corpus" ]; then
  # Reports that print no clock time.
  for r in DebtorStatementReport DocumentsReport Labels QREtqUsers rDueLetter \
           rInvoiceLandscapeNew unRptNotaPagoBancoLegales; do
    [ -f "$corpus/$r.dfm" ] && check "$r" 0.5 -- render --lenient "$corpus/$r.dfm"
  done
fi
[ $fail -eq 0 ] && echo "PDF cross-check passed"
exit $fail
