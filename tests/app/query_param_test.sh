#!/bin/sh
# --param binds a query's :NAME parameter when no master field supplies it: bound, never pasted.
set -u
kivqr=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
no() { echo "FAIL: $*"; fail=1; }
sqlite3 "$work/p.db" "CREATE TABLE people (name TEXT, city TEXT, age INTEGER);
INSERT INTO people VALUES ('Ann', 'Paris', 30), ('Bob', 'Rome', 40), ('Cid', 'Paris', 50);"
cat >"$work/p.dfm" <<'DFM'
object R: TQuickRep
  DataSet = People
  object People: TSQLiteQuery
    DatabaseName = 'p.db'
    SQL.Strings = (
      'select name from people where city = :City and age >= :MinAge order by name')
    Active = True
  end
  object Detail: TQRBand
    Height = 40
    BandType = rbDetail
    object Name: TQRDBText
      Left = 10
      Top = 5
      Width = 100
      Height = 17
      DataSet = People
      DataField = 'name'
    end
  end
end
DFM
names() { "$kivqr" render "$work/p.dfm" -o - --format txt "$@" 2>"$work/err" | tr -s ' \r\n' ' '; }
got=$(names --param City=Paris --param MinAge=0)
[ "$got" = " Ann Cid " ] || no "Paris, 0: '$got' $(cat "$work/err")"
got=$(names --param City=Paris --param MinAge=40)
[ "$got" = " Cid " ] || no "Paris, 40 (an integer parameter): '$got' $(cat "$work/err")"
got=$(names --param "City=x' or '1'='1" --param MinAge=0)
[ "$got" = " " ] || [ -z "$got" ] || no "a quote in a value changed the query: '$got'"
"$kivqr" render "$work/p.dfm" -o "$work/o.pdf" --param City=Paris 2>"$work/err" && no "a missing parameter ran"
grep -q "People: parameter ':MinAge' has no value" "$work/err" || no "missing parameter: $(cat "$work/err")"
[ -e "$work/o.pdf" ] && no "output written for a missing parameter"
[ "$fail" -eq 0 ] && echo "query parameters: all passed"
exit $fail
