#!/bin/sh
# Installs the build tree into a temporary prefix and builds two consumers of the facade against
# it: one with find_package, one with pkg-config. Only public headers are installed, and they
# include nothing that is not.
set -eu
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
# The installed program finds its libraries from wherever it is run.
(cd / && "$work/prefix/bin/kivqr" --version >/dev/null) || { echo "FAIL: the installed kivqr does not run"; exit 1; }
inc="$work/prefix/include/KIVQR4"
[ -f "$inc/KIVQR4.h" ] || { echo "FAIL: KIVQR4.h not installed"; exit 1; }
for internal in ReportDraw.h ReportRun.h DateTimeInternal.h ReceiverSnapshot.h; do
  if [ -n "$(find "$inc" -name "$internal")" ]; then echo "FAIL: internal $internal installed"; exit 1; fi
done
if [ -n "$(find "$inc" -type d -name detail)" ]; then echo "FAIL: detail/ installed"; exit 1; fi
missing=$(cd "$inc" && grep -ho '^#include "[^"]*"' $(find . -name '*.h') | sed 's/#include "\(.*\)"/\1/' | sort -u |
  while read -r h; do [ -f "$h" ] || echo "$h"; done)
[ -z "$missing" ] || { echo "FAIL: installed headers include what is not installed: $missing"; exit 1; }
report="$src/examples/shapes/shapes.dfm"
cmake -S "$src/tests/install/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
LD_LIBRARY_PATH="$work/prefix/lib" "$work/consumer/consumer" "$report" "$work/a.pdf"
if command -v pdfinfo >/dev/null 2>&1; then
  title=$(pdfinfo "$work/a.pdf" | sed -n 's/^Title: *//p')
  want=$(tr -d '\r' <"$report" | sed -n "s/^  ReportTitle = '\(.*\)'$/\1/p")
  [ "$title" = "$want" ] || { echo "FAIL: PDF title '$title', expected the ReportTitle '$want'"; exit 1; }
fi
PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" c++ "$src/tests/install/consumer/main.cpp" \
  $(PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --cflags --libs KIVQR4) -o "$work/pc-consumer"
LD_LIBRARY_PATH="$work/prefix/lib" "$work/pc-consumer" "$report" "$work/b.pdf"
