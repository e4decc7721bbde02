#!/bin/sh
# Installs the Debian packages listed in deps/debian-packages.txt that are not installed yet.
set -eu
here=$(dirname "$0")
list="$here/../deps/debian-packages.txt"
missing=""
for pkg in $(grep -v '^#' "$list" | grep -v '^[[:space:]]*$'); do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $pkg"
  fi
done
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
if [ -n "$missing" ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing
fi
# The locales the tests of --locale format with, made from the locales package's data.
for loc in $(grep -v '^#' "$here/../deps/locales.txt" | grep -v '^[[:space:]]*$'); do
  name=$(echo "$loc" | sed 's/UTF-8$/utf8/')
  if ! locale -a 2>/dev/null | grep -qx "$name"; then
    echo "generating locale $loc"
    $sudo sed -i "s/^# *\($loc UTF-8\)/\1/" /etc/locale.gen
    grep -qx "$loc UTF-8" /etc/locale.gen || echo "$loc UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
  fi
done
