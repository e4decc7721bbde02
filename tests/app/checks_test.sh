#!/bin/sh
# Mistakes that print nothing are told before the run: one warning line each, naming the
# component and property; --strict turns every warning of the load and the checks into a failure.
set -u
kivqr=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
cp "$src/tests/app/fixtures/checks.dfm" "$src/tests/app/fixtures/people.csv" "$work/"
cd "$work"
"$kivqr" render checks.dfm -o c.pdf 2>err
[ $? -eq 0 ] || { echo "FAIL: warnings alone fail the run"; cat err; fail=1; }
[ -s c.pdf ] || { echo "FAIL: no output without --strict"; fail=1; }
for line in \
  "kivqr: warning: City.DataField: no field 'ctiy' in People (its fields: name, city)" \
  "kivqr: warning: Plain.DataField: no field 'nmae' in People (its fields: name, city)" \
  "kivqr: warning: Unbound.DataSet: empty; the control prints nothing" \
  "kivqr: warning: Below.AnchorTop.ToControl: Heading is not on the same parent; the edge is not anchored"; do
  [ "$(grep -cxF "$line" err)" -eq 1 ] || { echo "FAIL: not once: $line"; cat err; fail=1; }
done
[ "$(wc -l <err)" -eq 4 ] || { echo "FAIL: expected four warnings"; cat err; fail=1; }
# The correct parts of the report still print.
if command -v pdftotext >/dev/null 2>&1; then
  pdftotext c.pdf - | grep -q '^Ann$' || { echo "FAIL: the good field did not print"; fail=1; }
fi

"$kivqr" render checks.dfm -o s.pdf --strict 2>err
[ $? -eq 1 ] || { echo "FAIL: --strict with warnings did not exit 1"; fail=1; }
[ -e s.pdf ] && { echo "FAIL: --strict wrote output"; fail=1; }
tail -n 1 err | grep -qx 'kivqr: --strict: 1 warning; nothing written' || { echo "FAIL: --strict message"; cat err; fail=1; }

# A clean report passes --strict; a lenient-mode warning of the load fails it, naming the line.
sed -e "s/'ctiy'/'city'/; s/'nmae'/'name'/; /object Unbound/,/^    end/d; /AnchorTop/d" checks.dfm >clean.dfm
"$kivqr" render clean.dfm -o ok.pdf --strict 2>err
[ $? -eq 0 ] && [ -s ok.pdf ] && [ ! -s err ] || { echo "FAIL: clean report under --strict"; cat err; fail=1; }
sed -e "s/^    Height = 40/    Height = 40\n    Frobnicate = 3/" clean.dfm >lenient.dfm
"$kivqr" --lenient render lenient.dfm -o l.pdf --strict 2>err
[ $? -eq 1 ] && [ ! -e l.pdf ] || { echo "FAIL: a lenient warning under --strict"; cat err; fail=1; }
grep -q 'lenient.dfm([0-9]*): warning: .*Frobnicate' err || { echo "FAIL: load warning not shown"; cat err; fail=1; }
"$kivqr" render lenient.dfm -o l.pdf --lenient 2>err
[ $? -eq 0 ] && [ -s l.pdf ] || { echo "FAIL: a lenient warning without --strict"; cat err; fail=1; }
exit $fail
