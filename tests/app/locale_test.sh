#!/bin/sh
# --locale formats numbers and dates with a system locale's data; without it the output is the
# fixed English one on every machine. scripts/install-deps.sh generates de_DE.UTF-8.
set -u
kivqr=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
no() { echo "FAIL: $*"; fail=1; }
cp "$src/tests/app/fixtures/locale.dfm" "$src/tests/app/fixtures/amounts.csv" "$work/"
cd "$work"
"$kivqr" render locale.dfm -o en.txt 2>err || no "render: $(cat err)"
grep -q "1,234.50  *Friday, 18. December 2026  *1234.50" en.txt || no "English: $(grep 1 en.txt)"
"$kivqr" render locale.dfm -o de.txt --locale de_DE.UTF-8 2>err || no "render --locale de_DE.UTF-8: $(cat err)"
grep -q "1.234,50  *Freitag, 18. Dezember 2026  *1234,50" de.txt || no "German: $(grep 1 de.txt)"
"$kivqr" render locale.dfm -o de.pdf --locale de_DE 2>err || no "render --locale de_DE: $(cat err)"
if command -v pdftotext >/dev/null 2>&1; then
  pdftotext de.pdf - | grep -q "Dezember" || no "the PDF lacks Dezember"
fi
"$kivqr" render locale.dfm -o xx.pdf --locale xx_YY.UTF-8 2>err
[ $? -eq 1 ] && [ ! -e xx.pdf ] && grep -q "locale xx_YY.UTF-8 is not installed" err || no "unknown locale: $(cat err)"
[ "$fail" -eq 0 ] && echo "locale: all passed"
exit $fail
