#!/bin/sh
# kivqr inspect, set and palette: reports edited through the property editors.
set -u
kivqr=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
expect() {  # expect STATUS DESCRIPTION -- command...
  want=$1; what=$2; shift 3
  "$@" >"$work/out" 2>"$work/err"
  got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $what: exit $got, expected $want"; cat "$work/err"; fail=1
  fi
  if [ "$want" -ne 0 ] && [ "$(wc -l <"$work/err")" -ne 1 ]; then
    echo "FAIL: $what: expected one error line"; cat "$work/err"; fail=1
  fi
}
has() {  # has LINE: the last command printed exactly this line
  grep -qxF -- "$1" "$work/out" || { echo "FAIL: no line '$1'"; head -5 "$work/out"; fail=1; }
}
cp "$src/examples/orders/orders.dfm" "$work/orders.dfm"
sqlite3 "$work/orders.db" < "$src/examples/orders/orders.sql"
orders="$work/orders.dfm"
shapes="$src/examples/shapes/shapes.dfm"

# inspect: one Component.Property = value line per property, sub-properties dotted
expect 0 "inspect" -- "$kivqr" inspect "$orders"
bad=$(grep -cvE '^[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)+ = ' "$work/out")
[ "$bad" -eq 0 ] || { echo "FAIL: $bad lines not Component.Property = value"; fail=1; }
has "CustName.DataSet = Customers"
has "CustName.Size.Width = 79.4mm"
has "CustName.AnchorTop = Not anchored"
has "CustName.AnchorTop.Edge = edTop"
has "Title.Lines = Orders by customer"
expect 0 "inspect one component" -- "$kivqr" inspect "$orders" City
grep -qv '^City\.' "$work/out" && { echo "FAIL: other components listed"; fail=1; }
expect 1 "inspect unknown component" -- "$kivqr" inspect "$orders" Nobody
expect 2 "inspect without report" -- "$kivqr" inspect
# --values: field names from the control's data set, siblings as anchor targets
expect 0 "field names" -- "$kivqr" inspect "$orders" --values CustName.DataField
[ "$(cat "$work/out" | tr '\n' ' ')" = "id name city " ] || { echo "FAIL: field names"; cat "$work/out"; fail=1; }
expect 0 "anchor targets" -- "$kivqr" inspect "$orders" --values CustName.AnchorLeft.ToControl
grep -qx "CustName" "$work/out" && { echo "FAIL: a control is its own anchor target"; fail=1; }
grep -qx "Title" "$work/out" && { echo "FAIL: a control of another band offered"; fail=1; }
has "City"
expect 1 "values of an unknown property" -- "$kivqr" inspect "$orders" --values CustName.Nothing

# set: through the editors, in the file's own format, only the property changed
cp "$orders" "$work/before.dfm"
expect 0 "set with a unit" -- "$kivqr" set "$orders" "CustName.Size.Width=20MM" "City.Alignment=taRightJustify"
expect 0 "inspect the result" -- "$kivqr" inspect "$orders" City
has "City.Alignment = taRightJustify"
expect 0 "inspect the width" -- "$kivqr" inspect "$orders" CustName
has "CustName.Size.Width = 20.0mm"
cp "$orders" "$work/edited.dfm"
expect 1 "size in another unit" -- "$kivqr" set "$orders" "CustName.Size.Width=20 in"
grep -q "CustName.Size.Width" "$work/err" || { echo "FAIL: the error does not name the property"; fail=1; }
cmp -s "$orders" "$work/edited.dfm" || { echo "FAIL: a refused edit wrote the file"; fail=1; }
expect 1 "a relation cycle" -- "$kivqr" set "$orders" City.AnchorTop.ToControl=CustName CustName.AnchorTop.ToControl=City
grep -q "Cyclic relations detected\|Loop detected" "$work/err" || { echo "FAIL: no cycle message"; fail=1; }
cmp -s "$orders" "$work/edited.dfm" || { echo "FAIL: a refused cycle wrote the file"; fail=1; }
expect 1 "another level" -- "$kivqr" set "$orders" City.AnchorTop.ToControl=Title
grep -q "Master control must be on the same level" "$work/err" || { echo "FAIL: no level message"; fail=1; }
expect 1 "unknown property" -- "$kivqr" set "$orders" City.Nothing=1
expect 2 "no assignment" -- "$kivqr" set "$orders"
expect 2 "not an assignment" -- "$kivqr" set "$orders" City.Alignment
expect 1 "over the data" -- "$kivqr" set "$orders" City.Tag=1 -o "$work/orders.db"
cmp -s "$orders" "$work/edited.dfm" || { echo "FAIL: the report changed"; fail=1; }
expect 0 "set to another file" -- "$kivqr" set "$shapes" PenTitle.AnchorLeft.ToParent=True -o "$work/shapes.dfm"
"$kivqr" convert "$shapes" "$work/a.txt" && "$kivqr" convert "$work/shapes.dfm" "$work/b.txt"
[ "$(diff "$work/a.txt" "$work/b.txt" | grep -c '^[<>]')" -eq 1 ] || { echo "FAIL: more than the property changed"; diff "$work/a.txt" "$work/b.txt"; fail=1; }
grep -q "AnchorLeft.ToParent = True" "$work/b.txt" || { echo "FAIL: the anchor is not written"; fail=1; }

# A file with line feeds alone keeps them; an edit that changes nothing leaves the file alone.
tr -d '\r' <"$shapes" >"$work/lf.dfm"
expect 0 "set in a file with line feeds" -- "$kivqr" set "$work/lf.dfm" PenTitle.Frame.DrawTop=True
[ "$(tr -d '\r' <"$shapes" | diff - "$work/lf.dfm" | grep -c '^[<>]')" -eq 1 ] || { echo "FAIL: line ends changed"; fail=1; }
touch -d '2001-01-01' "$work/lf.dfm"
expect 0 "set to the same value" -- "$kivqr" set "$work/lf.dfm" PenTitle.Frame.DrawTop=True
[ -n "$(find "$work/lf.dfm" -newermt '2002-01-01')" ] && { echo "FAIL: an edit without change wrote the file"; fail=1; }

# An inherited file: an edit of a component it takes from its ancestor adds an inherited entry,
# and a value set back to its default, where the ancestor sets another, is written.
mkdir "$work/inh"
printf 'object BaseRep: TBaseRep\n  object Band: TQRBand\n    Height = 40\n    BandType = rbDetail\n    object T1: TKivQRText\n      Width = 60\n      Height = 17\n      Alignment = taCenter\n    end\n  end\nend\n' >"$work/inh/base.dfm"
printf 'inherited ChildRep: TChildRep\n  inherited Band: TQRBand\n    Height = 50\n  end\nend\n' >"$work/inh/child.dfm"
expect 0 "set back to the default in an inherited file" -- "$kivqr" set "$work/inh/child.dfm" T1.Alignment=taLeftJustify T1.Frame.DrawLeft=True
expect 0 "inspect the inherited file" -- "$kivqr" inspect "$work/inh/child.dfm" T1
has "T1.Alignment = taLeftJustify"
has "T1.Frame.DrawLeft = True"
grep -q "inherited T1: TKivQRText" "$work/inh/child.dfm" || { echo "FAIL: no inherited entry"; cat "$work/inh/child.dfm"; fail=1; }
grep -q "object T1" "$work/inh/child.dfm" && { echo "FAIL: the ancestor's component copied"; fail=1; }
cmp -s "$work/inh/base.dfm" - <<EOF2 || { echo "FAIL: the ancestor changed"; fail=1; }
$(printf 'object BaseRep: TBaseRep\n  object Band: TQRBand\n    Height = 40\n    BandType = rbDetail\n    object T1: TKivQRText\n      Width = 60\n      Height = 17\n      Alignment = taCenter\n    end\n  end\nend')
EOF2

# Round trips on the real report files: one property set, nothing else differs, format kept.
corpus=$src/../shared/corpus/dfm
if [ -d "$corpus" ]; then
  for f in "$corpus"/*.dfm "$corpus"/binary/*.dfm; do
    name=$(basename "$f" .dfm)
    comp=$("$kivqr" --lenient inspect --search "$corpus" "$f" 2>/dev/null | grep -m1 '\.Frame\.DrawTop = False' | cut -d. -f1)
    [ -n "$comp" ] || comp=$("$kivqr" --lenient inspect --search "$corpus" "$f" 2>/dev/null | grep -m1 '\.Tag = 0' | cut -d. -f1)
    [ -n "$comp" ] || { echo "FAIL: $name: nothing to set"; fail=1; continue; }
    case $comp in *) prop="$comp.Tag=7" ;; esac
    "$kivqr" --lenient inspect --search "$corpus" "$f" "$comp" 2>/dev/null | grep -q '\.Frame\.DrawTop = False' && prop="$comp.Frame.DrawTop=True"
    if ! "$kivqr" --lenient set --search "$corpus" "$f" "$prop" -o "$work/$name.dfm" 2>"$work/err"; then
      echo "FAIL: $name: set $prop"; grep -v ': warning: ' "$work/err"; fail=1; continue
    fi
    if [ "$(head -c 4 "$f")" = "TPF0" ] && [ "$(head -c 4 "$work/$name.dfm")" != "TPF0" ]; then
      echo "FAIL: $name: a binary file written as text"; fail=1
    fi
    "$kivqr" convert "$f" "$work/a.txt" && "$kivqr" convert "$work/$name.dfm" "$work/b.txt"
    changed=$(diff "$work/a.txt" "$work/b.txt" | grep '^[<>]' | grep -cv 'Tag = \|Frame.DrawTop = ')
    [ "$changed" -eq 0 ] || { echo "FAIL: $name: more than $prop changed"; diff "$work/a.txt" "$work/b.txt" | head; fail=1; }
    [ "$(diff "$work/a.txt" "$work/b.txt" | grep -c '^>')" -eq 1 ] || { echo "FAIL: $name: $prop not written once"; fail=1; }
  done
fi

# palette: fourteen BMP files and a PNG sheet
expect 0 "palette" -- "$kivqr" palette -o "$work/palette"
[ "$(ls "$work/palette"/*.bmp | wc -l)" -eq 14 ] || { echo "FAIL: not fourteen bitmaps"; fail=1; }
[ -s "$work/palette/TKIVQRDBRICHTEXT.bmp" ] || { echo "FAIL: no TKIVQRDBRICHTEXT.bmp"; fail=1; }
[ "$(head -c 8 "$work/palette/palette.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "FAIL: no PNG sheet"; fail=1; }
ls -a "$work/palette" | grep -q '^\.kivqr' && { echo "FAIL: a temporary left behind"; fail=1; }
expect 2 "palette without a folder" -- "$kivqr" palette
touch "$work/file"
expect 1 "palette into a file" -- "$kivqr" palette -o "$work/file"
exit $fail
