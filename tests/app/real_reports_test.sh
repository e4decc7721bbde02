#!/bin/sh
# What real report files bring: inherited forms whose ancestors are found in the report's folder
# or with --search, data sets of the application stood in for with --data, and fonts that are
# not installed (one warning per name).
set -u
kivqr=$1
corpus=$2/../shared/corpus/dfm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0
expect() {  # expect STATUS DESCRIPTION -- command...
  want=$1; what=$2; shift 3
  "$@" >"$work/out" 2>"$work/err"
  got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $what: exit $got, expected $want"; cat "$work/err"; fail=1
  fi
  if [ "$want" -ne 0 ] && [ "$(grep -vc ': warning: ' "$work/err")" -ne 1 ]; then
    echo "FAIL: $what: expected one error line"; cat "$work/err"; fail=1
  fi
}
mkdir "$work/lib" "$work/reports"
cat >"$work/lib/base.dfm" <<'DFM'
object BaseRep: TBaseRep
  object Footer: TQRBand
    Width = 718
    Height = 30
    BandType = rbPageFooter
    object Note: TQRLabel
      Width = 200
      Height = 17
      Caption = 'Footer of the base'
    end
  end
end
DFM
cat >"$work/reports/derived.dfm" <<'DFM'
inherited DerivedRep: TDerivedRep
  DataSet = Data
  inherited Footer: TQRBand
    inherited Note: TQRLabel
      Caption = 'Footer of the derived'
    end
  end
  object Detail: TQRBand
    Width = 718
    Height = 20
    BandType = rbDetail
    object People: TQRDBText
      Width = 200
      Height = 17
      DataSet = Data
      DataField = 'name'
    end
  end
  object Data: TAppDataSet
    Provider = 'app'
  end
end
DFM
printf 'name\nAnn\nBob\n' >"$work/people.csv"
derived="$work/reports/derived.dfm"
expect 0 "inherited with --search and --data" -- "$kivqr" render "$derived" --search "$work/lib" --data Data=people.csv -o "$work/d.json"
for t in 'Footer of the derived' Ann Bob; do
  grep -q "\"text\": \"$t\"" "$work/d.json" || { echo "FAIL: '$t' not printed"; fail=1; }
done
[ -s "$work/err" ] && { echo "FAIL: warnings with the ancestor found"; cat "$work/err"; fail=1; }
expect 0 "inherited without its ancestor" -- "$kivqr" render --lenient "$derived" --data Data=people.csv -o "$work/n.json"
grep -q "warning: no ancestor form of TDerivedRep found" "$work/err" || { echo "FAIL: no warning naming the class"; cat "$work/err"; fail=1; }
expect 0 "design with --search" -- "$kivqr" design --lenient "$derived" --search "$work/lib" -o "$work/d.png"
[ -s "$work/d.png" ] || { echo "FAIL: no design picture"; fail=1; }
expect 2 "--search of no folder" -- "$kivqr" render "$derived" --search "$work/none" -o "$work/x.json"
expect 2 "--search without a value" -- "$kivqr" design "$derived" --search
expect 2 "design takes no --data" -- "$kivqr" design "$derived" --data Data=people.csv
expect 2 "--data without a file" -- "$kivqr" render "$derived" --data Data= -o "$work/x.json"
expect 2 "--data given twice" -- "$kivqr" render "$derived" --data Data=a.csv --data data=b.csv -o "$work/x.json"
expect 1 "--data naming no component" -- "$kivqr" render "$derived" --search "$work/lib" --data Nobody=people.csv -o "$work/x.json"
grep -q "no component named Nobody" "$work/err" || { echo "FAIL: the name is not given"; fail=1; }
expect 1 "--data of a missing file" -- "$kivqr" render "$derived" --search "$work/lib" --data Data=none.csv -o "$work/x.json"
grep -q "none.csv" "$work/err" || { echo "FAIL: the missing file is not named"; fail=1; }
[ -e "$work/x.json" ] && { echo "FAIL: output written for a failed run"; fail=1; }
# A real report file whose query belongs to a third-party library, stood in by a CSV file and
# by an SQLite query; the report's data set is set in the application's code, so --set names it.
if [ -d "$corpus" ]; then
  report="$corpus/unQRNotasSRT.dfm"
  printf 'NS_ID,NS_TIPONOTA,TB_DESCRIPCION,NS_NOTA,EM_CUIT\n1,A,Primera,Texto uno,30-1\n2,A,Primera,Texto dos,30-2\n' >"$work/notas.csv"
  expect 0 "corpus file over a CSV file" -- "$kivqr" render --lenient "$report" --data sdqQuery="$work/notas.csv" --set qrNotasSRT.DataSet=sdqQuery -o "$work/c.json"
  for t in 'Texto uno' 'Texto dos' 30-2; do
    grep -q "\"text\": \"$t\"" "$work/c.json" || { echo "FAIL: '$t' not printed from the CSV"; fail=1; }
  done
  sqlite3 "$work/n.db" "create table notas (NS_ID, NS_TIPONOTA, TB_DESCRIPCION, NS_NOTA, EM_CUIT);
insert into notas values (1, 'A', 'D', 'Nota uno', '20-1'), (2, 'A', 'D', 'Nota dos', '20-2');"
  cp "$work/n.db" "$work/n.copy"
  # The query is the user's own, but it only reads.
  expect 1 "a query that would change the database" -- "$kivqr" render --lenient "$report" --data "sdqQuery=$work/n.db:select * from notas; drop table notas" --set qrNotasSRT.DataSet=sdqQuery -o "$work/s.json"
  expect 1 "a query that would change the database" -- "$kivqr" render --lenient "$report" --data "sdqQuery=$work/n.db:delete from notas" --set qrNotasSRT.DataSet=sdqQuery -o "$work/s.json"
  cmp -s "$work/n.db" "$work/n.copy" || { echo "FAIL: the database changed"; fail=1; }
  expect 0 "corpus file over an SQLite query" -- "$kivqr" render --lenient "$report" --data "sdqQuery=$work/n.db:select * from notas where NS_ID > 1" --set qrNotasSRT.DataSet=sdqQuery -o "$work/s.json"
  grep -q '"text": "Nota dos"' "$work/s.json" || { echo "FAIL: the query's row is not printed"; fail=1; }
  grep -q '"text": "Nota uno"' "$work/s.json" && { echo "FAIL: the query's condition is ignored"; fail=1; }
fi
# Two labels in a printer's font and one in a Chinese family: one warning per name.
cat >"$work/fonts.dfm" <<'DFM'
object Fonts: TQuickRep
  object Title: TQRBand
    Width = 718
    Height = 60
    BandType = rbTitle
    object A: TQRLabel
      Width = 200
      Height = 17
      Caption = 'Draft text'
      Font.Name = 'Draft'
    end
    object B: TQRLabel
      Top = 20
      Width = 200
      Height = 17
      Caption = 'Draft bold'
      Font.Name = 'Draft'
      Font.Style = [fsBold]
    end
    object C: TQRLabel
      Top = 40
      Width = 200
      Height = 17
      Caption = #23435#20307
      Font.Name = #23435#20307
    end
  end
end
DFM
expect 0 "fonts that are not installed" -- "$kivqr" render "$work/fonts.dfm" -o "$work/f.pdf"
[ "$(grep -c 'warning: font "Draft" is not installed; "Liberation Mono" is used instead' "$work/err")" -eq 1 ] ||
  { echo "FAIL: not one warning for Draft"; cat "$work/err"; fail=1; }
[ "$(grep -c 'warning: font ".*" is not installed' "$work/err")" -eq 2 ] ||
  { echo "FAIL: not one warning per name"; cat "$work/err"; fail=1; }
[ $fail -eq 0 ] && echo "all passed"
exit $fail
