#!/bin/sh
# Values out of range and bad values are refused where they enter, with the property named.
set -u
kivqr=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
no() { echo "FAIL: $*"; fail=1; }
cat >"$work/r.dfm" <<'DFM'
object R: TQuickRep
  Page.Values = (100.0 2970.0 100.0 2100.0 100.0 100.0 0.0)
  object Detail: TQRBand
    Height = 40
    BandType = rbDetail
    object L: TQRLabel
      Left = 10
      Top = 5
      Width = 100
      Height = 17
      Caption = 'Hello'
    end
  end
end
DFM
# refused SET -- what the one error line must hold
refused() {
  set_arg=$1; shift
  "$kivqr" render "$work/r.dfm" -o "$work/o.pdf" --set "$set_arg" >/dev/null 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || no "--set $set_arg: exit $status, expected 1"
  [ "$(wc -l <"$work/err")" -eq 1 ] || no "--set $set_arg: not one error line"
  for want in "$@"; do
    grep -qF -- "$want" "$work/err" || no "--set $set_arg: '$want' not in: $(cat "$work/err")"
  done
  [ -e "$work/o.pdf" ] && no "--set $set_arg: output written"
}
refused "L.Font.Height=4294967284" "L.Font.Height" "out of range"
refused "L.Width=99999999999" "L.Width" "out of range"
refused "L.Width=abc" "L.Width" "'abc'"
refused "R.MaxPages=0" "R.MaxPages" "at least 1"
refused "R.MaxPages=-5" "R.MaxPages" "at least 1"
refused "Detail.Height=abc" "Detail.Height: 'abc'"
# Enumeration and set errors list the valid values.
refused "L.Alignment=taMiddle" "L.Alignment: 'taMiddle' is not a value of TAlignment (taLeftJustify, taRightJustify, taCenter)"
refused "L.Font.Style=[fsBold,fsBld]" "L.Font.Style: 'fsBld' is not a value of TFontStyle (fsBold, fsItalic, fsUnderline, fsStrikeOut)"
sed 's/    BandType = rbDetail/    BandType = rbDetial/' "$work/r.dfm" >"$work/enum.dfm"
"$kivqr" render "$work/enum.dfm" -o "$work/o.pdf" 2>"$work/err" && no "a misspelt band type loads"
grep -qF "enum.dfm(5): Detail.BandType: 'rbDetial' is not a value of TQRBandType (rbTitle, " "$work/err" || no "form enumeration error: $(cat "$work/err")"
# The same values in a report file name the file, the line and the property.
sed 's/      Width = 100/      Width = 4294967296/' "$work/r.dfm" >"$work/wide.dfm"
"$kivqr" render "$work/wide.dfm" -o "$work/o.pdf" 2>"$work/err" && no "an out-of-range width loads"
grep -q "wide.dfm(9): L.Width: 4294967296 is out of range" "$work/err" || no "form range error: $(cat "$work/err")"
# Extreme values that fit are printed, not overflowed.
for s in "L.Font.Height=-2147483648" "L.Font.Height=2147483647" "L.Top=1000000000" "L.Left=-2147483648"; do
  "$kivqr" render "$work/r.dfm" -o "$work/x.json" --set "$s" 2>"$work/err" || no "--set $s: $(cat "$work/err")"
  "$kivqr" render "$work/r.dfm" -o "$work/x.txt" --set "$s" 2>"$work/err" || no "--set $s to text: $(cat "$work/err")"
done
[ "$fail" -eq 0 ] && echo "input checks: all passed"
exit $fail
