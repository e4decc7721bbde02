#!/bin/sh
# What kivqr writes and what it never touches: its inputs, special files, symlinks, modes,
# numbered pages of other runs, the output's lock, and its temporaries when interrupted.
set -u
kivqr=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
no() { echo "FAIL: $*"; fail=1; }
run() {  # run STATUS DESCRIPTION -- command...
  want=$1; what=$2; shift 3
  "$@" >"$work/out" 2>"$work/err"
  got=$?
  [ "$got" -eq "$want" ] || { no "$what: exit $got, expected $want"; cat "$work/err"; }
}
leftovers() { find "$work" -name '.*.tmp-*' -o -name '.*.lock' | grep -q . && no "$1: temporaries or locks left"; }

sqlite3 "$work/c.db" <"$src/examples/customers/customers.sql"
cp "$src/examples/customers/customers.dfm" "$work/r.dfm"
report="$work/r.dfm"
db="Customers.DatabaseName=$work/c.db"
sum_report=$(sha256sum <"$report")
sum_db=$(sha256sum <"$work/c.db")

# Inputs are never replaced, whatever the format says.
run 1 "report as output" -- "$kivqr" render "$report" --set "$db" --format json -o "$report"
grep -q "input of this run" "$work/err" || no "the refusal does not say why: $(cat "$work/err")"
run 1 "database as output" -- "$kivqr" render "$report" --set "$db" --format pdf -o "$work/c.db"
ln -s c.db "$work/db-link.pdf"
run 1 "database through a symlink" -- "$kivqr" render "$report" --set "$db" -o "$work/db-link.pdf"
run 1 "convert over its input" -- "$kivqr" convert "$report" "$report"
[ "$(sha256sum <"$report")" = "$sum_report" ] || no "the report was changed"
[ "$(sha256sum <"$work/c.db")" = "$sum_db" ] || no "the database was changed"

# Special files are refused, standard output is written with -o -.
mkfifo "$work/fifo.pdf"
run 1 "FIFO" -- "$kivqr" render "$report" --set "$db" -o "$work/fifo.pdf"
[ -p "$work/fifo.pdf" ] || no "the FIFO was replaced"
mkdir "$work/dir.pdf"
run 1 "folder" -- "$kivqr" render "$report" --set "$db" -o "$work/dir.pdf"
"$kivqr" render "$report" --set "$db" -o - >"$work/stdout.pdf" 2>"$work/err" || no "-o - failed: $(cat "$work/err")"
[ "$(head -c 5 "$work/stdout.pdf")" = "%PDF-" ] || no "-o - did not write a PDF to standard output"
"$kivqr" render "$report" --set "$db" --format txt -o - | grep -q "Customer list" || no "-o - --format txt"
run 2 "PNG to standard output" -- "$kivqr" render "$report" --set "$db" --format png -o -

# A symlink is written through; an existing file keeps its mode; a new one follows the umask.
echo old >"$work/real.pdf"
ln -s real.pdf "$work/link.pdf"
run 0 "through a symlink" -- "$kivqr" render "$report" --set "$db" -o "$work/link.pdf"
[ -L "$work/link.pdf" ] || no "the symlink was replaced by a file"
[ "$(head -c 5 "$work/real.pdf")" = "%PDF-" ] || no "the symlink's target was not written"
echo old >"$work/private.pdf"
chmod 600 "$work/private.pdf"
run 0 "existing private file" -- "$kivqr" render "$report" --set "$db" -o "$work/private.pdf"
[ "$(stat -c %a "$work/private.pdf")" = 600 ] || no "mode became $(stat -c %a "$work/private.pdf")"
(umask 027 && "$kivqr" render "$report" --set "$db" -o "$work/new.pdf") || no "new file"
[ "$(stat -c %a "$work/new.pdf")" = 640 ] || no "a new file under umask 027 is $(stat -c %a "$work/new.pdf")"

# Numbered pages this run did not write stay, and are mentioned once.
for i in 11 12 13; do echo "someone else's" >"$work/p-$i.png"; done
run 0 "pages beside others'" -- "$kivqr" render "$report" --set "$db" --dpi 30 -o "$work/p.png"
for i in 11 12 13; do [ -e "$work/p-$i.png" ] || no "p-$i.png was deleted"; done
pages=$(ls "$work"/p-*.png | wc -l)
[ "$pages" -gt 3 ] || no "no pages written"
# The run wrote 10 pages: 11 directly follows, so it is named.
grep -q "p-11.png" "$work/err" || no "the older pages are not mentioned: $(cat "$work/err")"

# The output's lock: a run waits for the one that holds it.
if command -v flock >/dev/null 2>&1; then
  flock "$work/.held.pdf.lock" sleep 2 &
  holder=$!
  sleep 0.3
  start=$(date +%s)
  run 0 "waiting for the lock" -- "$kivqr" render "$report" --set "$db" -o "$work/held.pdf"
  wait $holder
  grep -q "waiting for another run" "$work/err" || no "the wait is not said: $(cat "$work/err")"
  [ $(( $(date +%s) - start )) -ge 1 ] || no "the run did not wait for the lock"
fi
# Two runs writing the same pages at once both finish, one after the other.
"$kivqr" render "$report" --set "$db" --dpi 30 -o "$work/same.png" 2>/dev/null &
a=$!
"$kivqr" render "$report" --set "$db" --dpi 30 -o "$work/same.png" 2>/dev/null || no "second concurrent run"
wait $a || no "first concurrent run"
leftovers "after the runs"

# Interrupted runs leave no temporaries and end with the signal's status.
sqlite3 "$work/big.db" "CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(60), city VARCHAR(40), amount REAL, since DATE, notes MEMO, photo GRAPHIC);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000)
INSERT INTO customers SELECT i, 'Customer ' || i, 'City', i, '2020-01-01', NULL, NULL FROM n;"
for sig_num in INT:2 TERM:15 HUP:1; do
  sig=${sig_num%:*}
  for fmt in png json; do
    rm -f "$work"/s-* "$work"/s.json
    "$kivqr" render "$report" --set "Customers.DatabaseName=$work/big.db" --dpi 300 -o "$work/s.$fmt" 2>/dev/null &
    pid=$!
    sleep 0.5
    kill -$sig $pid
    wait $pid
    status=$?
    want=$(( 128 + ${sig_num#*:} ))
    [ "$status" -eq "$want" ] || no "SIG$sig on $fmt: exit $status, expected $want"
    ls "$work"/s-*.png "$work"/s.json >/dev/null 2>&1 && no "SIG$sig on $fmt: output left"
    leftovers "SIG$sig on $fmt"
  done
done

# Bytes from a file or the command line reach the terminal escaped.
esc=$(printf '\033')
run 1 "escape in a name" -- "$kivqr" render "$report" --set "Nope${esc}[2J.Width=1" -o "$work/e.pdf"
grep -q "$esc" "$work/err" && no "an escape character reached the terminal"
grep -q 'Nope\\x1b\[2J' "$work/err" || no "the escape is not shown: $(cat "$work/err")"

[ "$fail" -eq 0 ] && echo "output safety: all passed"
exit $fail
