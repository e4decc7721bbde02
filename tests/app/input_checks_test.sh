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
# Page values a page cannot have (a binary form may also hold Inf or NaN there).
sed 's/Page.Values = (100.0 2970.0/Page.Values = (100.0 1E30/' "$work/r.dfm" >"$work/huge.dfm"
"$kivqr" render "$work/huge.dfm" -o "$work/o.pdf" 2>"$work/err" && no "a page 1E30 long loads"
grep -q "huge.dfm(2): R.Page.Values: item 1 (1E30) is out of range" "$work/err" || no "page values: $(cat "$work/err")"
sed 's/      Height = 17/      Height = 17\n      Size.Values = (1E30 1E30 1E30 1E30)/' "$work/r.dfm" >"$work/size.dfm"
"$kivqr" render "$work/size.dfm" -o "$work/o.pdf" 2>"$work/err" && no "a control 1E30 wide loads"
grep -q "size.dfm(11): L.Size.Values: out of range" "$work/err" || no "size values: $(cat "$work/err")"
# Extreme values that fit are printed, not overflowed.
for s in "L.Font.Height=-2147483648" "L.Font.Height=2147483647" "L.Top=1000000000" "L.Left=-2147483648"; do
  "$kivqr" render "$work/r.dfm" -o "$work/x.json" --set "$s" 2>"$work/err" || no "--set $s: $(cat "$work/err")"
  "$kivqr" render "$work/r.dfm" -o "$work/x.txt" --set "$s" 2>"$work/err" || no "--set $s to text: $(cat "$work/err")"
done
# Extreme values where they meet: a caption as wide as 2^31 pixels at the largest font, shapes
# a long way down a page with a huge top margin. Under the sanitizer build any overflow halts.
cat >"$work/x.dfm" <<'DFM'
object R: TQuickRep
  Page.Values = (100.0 2970.0 100.0 2100.0 100.0 100.0 0.0)
  object Detail: TQRBand
    Height = 100
    BandType = rbDetail
    object L: TQRLabel
      Left = 10
      Top = 5
      Width = 100
      Height = 17
      Caption = 'Hello'
    end
    object T: TKivQRText
      Left = 10
      Top = 25
      Width = 100
      Height = 17
      AutoSize = True
      Caption = 'Hello'
    end
    object S: TQRShape
      Left = 10
      Top = 45
      Width = 100
      Height = 17
      Shape = qrsHorLine
    end
    object E: TKivQREllipse
      Left = 10
      Top = 65
      Width = 100
      Height = 17
      Symmetrical = True
    end
  end
end
DFM
wide=$(awk 'BEGIN { while (i++ < 70000) printf "a" }')
sed 's/Page.Values = (100.0 2970.0 100.0/Page.Values = (100.0 900000000.0 899000000.0/' "$work/x.dfm" >"$work/deep.dfm"
for fmt in json txt; do
  for c in L T; do
    "$kivqr" render "$work/x.dfm" -o "$work/x.$fmt" --set "$c.Font.Height=-2147483648" \
      --set "$c.Caption=$wide" 2>"$work/err" || no "$c with a caption 2^31 pixels wide to $fmt: $(cat "$work/err")"
  done
  for s in "S.Top=1000000000" "E.Top=1000000000" "S.Height=2147483647" "E.Width=2147483647"; do
    "$kivqr" render "$work/deep.dfm" -o "$work/x.$fmt" --set "$s" 2>"$work/err" ||
      no "--set $s below a deep top margin to $fmt: $(cat "$work/err")"
  done
done
# What one read may take is bounded: a form file's size (a device has none to check first), the
# elements of its lists, a CSV value.
timeout 20 "$kivqr" convert /dev/zero "$work/z.dfm" >/dev/null 2>"$work/err"
[ $? -eq 1 ] || no "convert /dev/zero: not refused"
grep -q "/dev/zero: larger than 64 MiB" "$work/err" || no "convert /dev/zero: $(cat "$work/err")"
awk 'BEGIN { print "object R: TQuickRep\n  Tag = 0\n  Page.Values = ("; for (i = 0; i < 1048577; ++i) print "    1.0"; print "  )\nend" }' >"$work/long.dfm"
"$kivqr" convert "$work/long.dfm" "$work/l2.dfm" >/dev/null 2>"$work/err" && no "a list of 2^20 + 1 elements loads"
grep -q "long.dfm([0-9]*): more than 1048576 list and set elements" "$work/err" || no "list bound: $(cat "$work/err")"
head -c 300000000 /dev/zero | tr '\0' 'a' | { printf 'a\n'; cat; printf '\n'; } >"$work/big.csv"
cat >"$work/csv.dfm" <<'DFM'
object R: TQuickRep
  DataSet = Big
  object Big: TCsvDataSet
    FileName = 'big.csv'
    Active = True
  end
end
DFM
"$kivqr" render "$work/csv.dfm" -o "$work/c.json" >/dev/null 2>"$work/err" && no "a 300 MB CSV value loads"
grep -q "big.csv(2).*more than 256 MiB" "$work/err" || no "value bound: $(cat "$work/err")"
rm -f "$work/big.csv"
[ "$fail" -eq 0 ] && echo "input checks: all passed"
exit $fail
