#!/bin/sh
# Pictures through the command line: the image ops of the JSON dump (dest and src, device
# pixels at 600 dpi), the form file written back byte for byte, and the PDF with its picture.
set -u
kivqr=$1
src=$2
report="$src/tests/app/image_report.dfm"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() {  # check DESCRIPTION EXPECTED-LINE FILE
  grep -qF "$2" "$3" || { echo "FAIL: $1: no line $2"; grep '"image"' "$3"; fail=1; }
}
"$kivqr" render "$report" -o "$work/r.json" || fail=1
# 8 x 4 pixels at the natural size (96 dpi), one native unit less than the picture.
check "natural size" '{"op": "image", "dest": [236, 236, 284, 259], "src": [0, 0, 8, 4], "size": [8, 4], "mode": "smooth", "jpeg": false}' "$work/r.json"
# Both axes stretched, aspect kept: the full width, half the height.
check "stretched" '{"op": "image", "dest": [1486, 236, 2086, 535], "src": [0, 0, 8, 4], "size": [8, 4], "mode": "smooth", "jpeg": false}' "$work/r.json"
"$kivqr" convert "$report" "$work/c.dfm" || fail=1
cmp -s "$report" "$work/c.dfm" || { echo "FAIL: Picture.Data not written back as read"; fail=1; }
"$kivqr" render "$report" -o "$work/r.pdf" || fail=1
if command -v pdfimages >/dev/null 2>&1; then
  # The same picture printed twice is one image object.
  objects=$(pdfimages -list "$work/r.pdf" | awk 'NR > 2 {print $4}' | sort -u | wc -l)
  [ "$objects" -eq 1 ] || { echo "FAIL: $objects image objects, expected 1"; fail=1; }
fi
[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
