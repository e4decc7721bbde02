#!/bin/sh
# The command line a new user meets: help for each command, design in three formats, PNG at a
# preview's resolution, --set for string lists, --pages, --progress away from a terminal.
set -u
kivqr=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
no() { echo "FAIL: $*"; fail=1; }
report="$src/examples/customers/customers.dfm"
shapes="$src/examples/shapes/shapes.dfm"
sqlite3 "$work/c.db" <"$src/examples/customers/customers.sql"
db="Customers.DatabaseName=$work/c.db"

# help COMMAND and COMMAND --help print the same usage.
for cmd in render design convert classes help; do
  "$kivqr" help "$cmd" >"$work/h1" 2>&1 || no "help $cmd failed"
  head -n 1 "$work/h1" | grep -q "^usage: kivqr $cmd" || no "help $cmd: $(head -n 1 "$work/h1")"
done
for cmd in render design convert classes; do
  "$kivqr" help "$cmd" >"$work/h1"
  "$kivqr" "$cmd" --help >"$work/h2" 2>&1 || no "$cmd --help failed: $(cat "$work/h2")"
  cmp -s "$work/h1" "$work/h2" || no "$cmd --help differs from help $cmd"
done
"$kivqr" help render | grep -q -- "--pages FROM-TO" || no "render help lacks --pages"
"$kivqr" help frobnicate >/dev/null 2>&1
[ $? -eq 2 ] || no "help of an unknown command is not a usage error"

# design: the format follows the extension; any other is refused with nothing written.
"$kivqr" design "$report" -o "$work/d.png" && head -c 8 "$work/d.png" | od -An -c | grep -q "P   N   G" || no "design PNG"
"$kivqr" design "$report" -o "$work/d.svg" && grep -q "<svg" "$work/d.svg" || no "design SVG"
"$kivqr" design "$report" -o "$work/d.pdf" && [ "$(head -c 5 "$work/d.pdf")" = "%PDF-" ] || no "design PDF"
if command -v pdfinfo >/dev/null 2>&1; then
  pdfinfo "$work/d.pdf" | grep -q "^Title: *Customer list$" || no "design PDF title"
fi
"$kivqr" design "$report" -o "$work/d.jpg" 2>"$work/err"
[ $? -eq 2 ] || no "design to .jpg is not a usage error"
[ -e "$work/d.jpg" ] && no "design to .jpg wrote a file"
grep -q "png, .svg or .pdf" "$work/err" || no "design .jpg message: $(cat "$work/err")"
ls "$work"/.kivqr-design-* >/dev/null 2>&1 && no "design left a scratch folder"

# PNG at 150 dpi unless --dpi says otherwise: an A4 page is 1240 pixels wide, 794 at 96 dpi.
png_width() { od -An -tu1 -j16 -N4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}'; }
"$kivqr" render "$shapes" -o "$work/s.png" || no "render PNG"
[ "$(png_width "$work/s-1.png")" -eq 1240 ] || no "PNG width $(png_width "$work/s-1.png"), expected 1240"
"$kivqr" render "$shapes" -o "$work/t.png" --dpi 96 || no "render PNG at 96 dpi"
[ "$(png_width "$work/t-1.png")" -eq 794 ] || no "PNG width at 96 dpi $(png_width "$work/t-1.png")"

# --set for a string list: the query's lines, split at \n.
"$kivqr" render "$report" --set "$db" --set 'Customers.SQL=select id, name, city, amount, since, notes\nfrom customers\nwhere id <= 3' -o "$work/q.txt" 2>"$work/err" || no "--set SQL: $(cat "$work/err")"
grep -q "Customers listed: *3" "$work/q.txt" || no "--set SQL did not run the query: $(grep listed "$work/q.txt")"
"$kivqr" render "$report" --set "$db" --set 'Notes.Font=Arial' -o "$work/f.txt" 2>"$work/err"
[ $? -eq 1 ] && grep -q "Notes.Font: give one of its properties" "$work/err" || no "--set of an object: $(cat "$work/err")"

# --pages: only the range is written, laid out as in the whole run.
"$kivqr" render "$report" --set "$db" -o "$work/all.pdf" || no "render all"
"$kivqr" render "$report" --set "$db" -o "$work/p.pdf" --pages 2-3 || no "--pages 2-3"
if command -v pdfinfo >/dev/null 2>&1; then
  all=$(pdfinfo "$work/all.pdf" | awk '/^Pages:/ {print $2}')
  [ "$(pdfinfo "$work/p.pdf" | awk '/^Pages:/ {print $2}')" -eq 2 ] || no "--pages 2-3 did not write two pages"
  [ "$(pdftotext -f 1 -l 1 "$work/p.pdf" -)" = "$(pdftotext -f 2 -l 2 "$work/all.pdf" -)" ] || no "--pages 2-3: page 1 is not page 2"
  [ "$(pdftotext -f 2 -l 2 "$work/p.pdf" -)" = "$(pdftotext -f 3 -l 3 "$work/all.pdf" -)" ] || no "--pages 2-3: page 2 is not page 3"
  "$kivqr" render "$report" --set "$db" -o "$work/last.pdf" --pages "$all"- || no "--pages N-"
  [ "$(pdfinfo "$work/last.pdf" | awk '/^Pages:/ {print $2}')" -eq 1 ] || no "--pages $all- did not write one page"
  "$kivqr" render "$report" --set "$db" -o "$work/none.pdf" --pages "$((all + 1))"- 2>"$work/err"
  [ $? -eq 1 ] && [ ! -e "$work/none.pdf" ] || no "--pages past the end: $(cat "$work/err")"
fi
"$kivqr" render "$report" --set "$db" -o "$work/p3.png" --pages 3 --dpi 30 || no "--pages 3 to PNG"
[ -e "$work/p3-1.png" ] && [ ! -e "$work/p3-2.png" ] || no "--pages 3 to PNG wrote $(ls "$work" | grep -c '^p3-')"
"$kivqr" render "$report" --set "$db" -o "$work/m.pdf" --pages 1 --max-pages 2 2>"$work/err"
[ $? -eq 1 ] && [ ! -e "$work/m.pdf" ] && grep -q MaxPages "$work/err" || no "--pages does not keep MaxPages: $(cat "$work/err")"
for bad in 3-2 x - 0-1; do
  "$kivqr" render "$report" --set "$db" -o "$work/b.pdf" --pages "$bad" 2>/dev/null
  [ $? -eq 2 ] || no "--pages $bad is not a usage error"
done
"$kivqr" render "$report" --set "$db" -o "$work/b.txt" --pages 1-2 2>/dev/null
[ $? -eq 2 ] || no "--pages for a text export is not a usage error"

# --progress away from a terminal: no redrawing, only whole lines.
"$kivqr" render "$report" --set "$db" -o "$work/g.pdf" --progress 2>"$work/err" || no "--progress"
grep -q "$(printf '\r')" "$work/err" && no "--progress redraws when standard error is a file"
[ "$fail" -eq 0 ] && echo "command line: all passed"
exit $fail
