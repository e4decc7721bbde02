#!/bin/sh
# The class reference: `kivqr classes` from the type information, and docs/classes.md kept equal
# to what it prints.
set -u
kivqr=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
no() { echo "FAIL: $*"; fail=1; }
"$kivqr" classes --markdown >"$work/classes.md" || no "classes --markdown failed"
if ! cmp -s "$work/classes.md" "$src/docs/classes.md"; then
  no "docs/classes.md is stale; regenerate it with: kivqr classes --markdown > docs/classes.md"
  diff "$src/docs/classes.md" "$work/classes.md" | head -20
fi
"$kivqr" classes >"$work/all.txt" || no "classes failed"
for cls in TQuickRep TQRBand TKivQRText TKivQRDBText TKivQRLine TSQLiteQuery TCsvDataSet TFont; do
  grep -q "^$cls " "$work/all.txt" || no "$cls not listed"
done
# One class: everything it inherits, with types, defaults and values.
"$kivqr" classes tkivqrdbtext >"$work/one.txt" || no "classes TKivQRDBText failed"
head -n 1 "$work/one.txt" | grep -qx 'TKivQRDBText (TKivQRCustomText) \[KivQRPrintable\]' || no "heading: $(head -n 1 "$work/one.txt")"
for want in \
  "^ from TControl:$" \
  "^  Left  *Integer  *default none; written: always$" \
  "^  Alignment  *TAlignment  *default taLeftJustify; written: unless default; taLeftJustify, taRightJustify, taCenter$" \
  "^  DataSet  *reference to TDataSet  *default nil; written: depends on other properties; the name of a component$" \
  "^  DataField  *String  *default ''; written: unless default$" \
  "^  Font  *TFont  *written: as its properties"; do
  grep -q -- "$want" "$work/one.txt" || no "TKivQRDBText lacks /$want/"
done
"$kivqr" classes TKivQRLine | grep -q "LineTypes  *set of TKivQRLineType  *default \[ltLeft\]" || no "set default"
"$kivqr" classes TNoSuchClass >/dev/null 2>"$work/err"
[ $? -eq 1 ] && grep -q "no class named TNoSuchClass" "$work/err" || no "unknown class: $(cat "$work/err")"
"$kivqr" classes --bogus >/dev/null 2>&1
[ $? -eq 2 ] || no "unknown option is not a usage error"
[ "$fail" -eq 0 ] && echo "classes: all passed"
exit $fail
