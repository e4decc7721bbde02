#!/bin/sh
# Runs the main job on the bundled example.
set -eu
build=${1:-build}
kivqr="$build/app/kivqr"
mkdir -p out
"$kivqr" --version
"$kivqr" convert examples/customers/customers.dfm out/customers.dfm
"$kivqr" convert out/customers.dfm out/customers-again.dfm
cmp out/customers.dfm out/customers-again.dfm
echo "demo: form file round trip ok (out/customers.dfm)"
