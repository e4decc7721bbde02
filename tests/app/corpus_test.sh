#!/bin/sh
# Every real report file that nobody here wrote renders in lenient mode: no crash, and either
# pages or one clear error line.
set -u
kivqr=$1
corpus=$2/corpus/dfm
if [ ! -d "$corpus" ]; then
  echo "corpus not present; skipped"
  echo "0 passed, 0 failed"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
for f in "$corpus"/*.dfm "$corpus"/binary/*.dfm; do
  name=$(basename "$f" .dfm)
  "$kivqr" render --lenient "$f" -o "$work/$name.json" >"$work/out" 2>"$work/err"
  status=$?
  # Expression controls and what makes a group break load whole.
  if grep -E ': warning: .*(\((TQRExpr|TQRExprMemo)\)|class TQRExpr|(Expression|FooterBand|Master) of [A-Za-z0-9_]+ \(TQRGroup\))' "$work/err"; then
    echo "FAIL: $name: an expression or group property was skipped"
    failed=$((failed + 1))
    continue
  fi
  if [ $status -eq 0 ] && [ -s "$work/$name.json" ]; then
    passed=$((passed + 1))
  elif [ $status -eq 1 ] && [ "$(grep -vc ': warning: ' "$work/err")" -eq 1 ]; then
    # A clean refusal (a report file that holds no report, say) is not a crash.
    echo "refused: $name: $(grep -v ': warning: ' "$work/err")"
    passed=$((passed + 1))
  else
    echo "FAIL: $name (exit $status)"
    tail -5 "$work/err"
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
